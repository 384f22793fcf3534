// Speed of TextToFormFile on a generated form text of more than 50 MB, next
// to copying the same bytes in the same program.
//   build/formfile/formfile_benchmarks --benchmark_filter='TextToFormFile|CopyText'
// Target: TextToFormFile takes at most 3 times as long as the copy. Compare
// CPU times: other work on the machine inflates the wall-clock times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "formfile/text_to_form_file.h"

namespace {

// A string in the text form's layout: 64 characters a line, " +" between.
void AppendLongString(std::string& t, const std::string& indent, const std::string& value) {
    // The value starts on its own line under the property, so the caller writes only "Hint = "
    // before the call.
    t += "\r\n";
    for (std::size_t i = 0; i < value.size(); i += 64) {
        t += indent;
        t += '\'';
        t.append(value, i, 64);
        t += '\'';
        // Only a piece with another one after it gets the plus sign. A value of 300 characters
        // makes pieces at 0, 64, 128, 192 and 256; the last holds 44 characters and ends without
        // it.
        if (i + 64 < value.size()) t += " +";
        t += "\r\n";
    }
    // Takes off the last line break, because the caller adds its own. For an empty value this
    // removes the opening break instead and leaves t as it was.
    t.pop_back();
    t.pop_back();
}

// Built on the first call and kept until the program ends, so the benchmarks measure the same
// bytes and may hold the reference.
const std::string& GeneratedText() {
    static const std::string text = [] {
        std::string t;
        t.reserve(56u << 20);
        t += "object MainForm: TMainForm\r\n  Left = 192\r\n  Top = 107\r\n  Caption = 'Generated'\r\n";
        // A fixed seed gives the same text in every run. The unsigned arithmetic wraps at 32 bits
        // by definition; the first call returns 1103527590, so Panel0 has Left = 590.
        std::uint32_t seed = 1;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        const char* hex = "0123456789ABCDEF";
        for (int n = 0; t.size() < (52u << 20); ++n) {
            std::string id = std::to_string(n);
            t += "  object Panel" + id + ": TPanel\r\n";
            t += "    Left = " + std::to_string(next() % 1000) + "\r\n";
            t += "    Top = " + std::to_string(next() % 1000) + "\r\n";
            // Values up to 69999 mix integers that need one, two and four bytes in the binary.
            t += "    Width = " + std::to_string(next() % 70000) + "\r\n";
            t += "    Caption = 'Panel number " + id + "'#39's caption'\r\n";
            std::string hint;
            // 300 letters are more than a one-byte length can count, so each Hint takes the long
            // string form.
            for (int i = 0; i < 300; ++i) hint += static_cast<char>('a' + next() % 26);
            t += "    Hint = ";
            AppendLongString(t, "      ", hint);
            t += "\r\n    Font.Style = [fsBold, fsItalic]\r\n";
            t += "    Anchors = [akLeft, akTop, akRight]\r\n";
            t += "    Scale = 1.500000000000000000\r\n";
            t += "    Align = alClient\r\n";
            t += "    OnClick = PanelClick\r\n";
            t += "    Items.Strings = (\r\n";
            for (int i = 0; i < 8; ++i) t += "      'Entry " + std::to_string(i) + " of panel " + id + "'\r\n";
            // Drops the last line break so that the closing bracket follows the last entry
            // directly.
            t.resize(t.size() - 2);
            t += ")\r\n";
            t += "    Columns = <\r\n";
            for (int i = 0; i < 3; ++i)
                t += "      item\r\n        Caption = 'Column'\r\n        Width = " + std::to_string(50 + i) +
                     "\r\n      end\r\n";
            t.resize(t.size() - 2);
            t += ">\r\n";
            t += "    Glyph.Data = {\r\n";
            for (int line = 0; line < 24; ++line) {
                t += "      ";
                for (int i = 0; i < 32; ++i) {
                    // The low bits of this generator repeat after few calls (the lowest one just
                    // alternates), so the byte is taken from bits 16 to 23.
                    std::uint32_t b = next() >> 16;
                    t += hex[(b >> 4) & 15];
                    t += hex[b & 15];
                }
                t += "\r\n";
            }
            t.resize(t.size() - 2);
            t += "}\r\n";
            t += "  end\r\n";
        }
        t += "end\r\n";
        return t;
    }();
    return text;
}

void BM_TextToFormFile(benchmark::State& state) {
    // Fetched before the loop, which keeps generating the text out of the measured time.
    const std::string& text = GeneratedText();
    for (auto _ : state) {
        std::string file = vsk::formfile::TextToFormFile(text);
        benchmark::DoNotOptimize(file.data());
    }
    // Counts the text read, not the binary written, so the rate compares directly with the copies.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
    // Converts once more after the timed loop, only to learn the size of the result.
    state.counters["binary_MB"] = static_cast<double>(vsk::formfile::TextToFormFile(text).size()) / (1 << 20);
}
BENCHMARK(BM_TextToFormFile)->Unit(benchmark::kMillisecond)->MinTime(2);

// The yardsticks: a fresh string holding the same bytes (allocating its
// memory as the conversion allocates its result) ...
void BM_CopyText(benchmark::State& state) {
    const std::string& text = GeneratedText();
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond)->MinTime(2);

// ... and the bare copy into memory already in use.
void BM_CopyTextIntoReusedBuffer(benchmark::State& state) {
    const std::string& text = GeneratedText();
    // Filling the buffer here touches its memory before timing starts.
    std::string buffer(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.data(), text.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyTextIntoReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
