// libFuzzer target: the preview's form reader, layout and width diagnosis on
// arbitrary form texts, measured with the system's fonts as check and
// preview measure them (see RunPreviewFormFuzzInput for what must hold):
//     bash scripts/fuzz.sh preview_form_fuzz SECONDS
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "preview/preview_form_fuzzing.h"
#include "preview/text_measure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<vsk::preview::TextMeasure> measure = vsk::preview::MakeSystemTextMeasure();
    vsk::preview::RunPreviewFormFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size), *measure);
    return 0;
}
