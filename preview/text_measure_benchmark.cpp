#include <benchmark/benchmark.h>

#include "preview/text_measure.h"

namespace vsk::preview {
namespace {

// A check asks for the width of every translated caption: the same few fonts,
// texts of a few dozen characters.
void BM_LineWidth(benchmark::State& state) {
    auto measure = MakeSystemTextMeasure();
    const char* names[] = {"MS Sans Serif", "Arial", "Tahoma"};
    const std::string text = "Einstellungen speichern und schliessen";
    std::size_t i = 0;
    for (auto _ : state) {
        FontSpec font;
        font.name = names[i++ % 3];
        font.bold = (i & 4) != 0;
        benchmark::DoNotOptimize(measure->LineWidth(font, text));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LineWidth);

}  // namespace
}  // namespace vsk::preview
