// Speed of the binary -> text conversion on a generated form file of about
// 60 MB, against copying the same bytes in the same program.
//   build/formfile/formfile_benchmarks --benchmark_filter='ToText|CopyBinary'
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "formfile/form_file_to_text.h"
#include "formfile/resource_header.h"

namespace {

// Builds one large synthetic form file in memory and times its conversion to text against a plain
// string copy of the same bytes. The builder appends values in the binary layout the converter
// reads, nesting panels recursively; the result gets a resource header and is cached, so both
// benchmarks share it. The fixed seed gives the same bytes on every run.
struct Builder {
    std::string b;
    std::mt19937 rng{42};

    void U8(unsigned v) { b += static_cast<char>(v); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF);
    }
    // The length goes into one byte, so a string here must not exceed 255 bytes.
    void S(std::string_view s) {
        U8(static_cast<unsigned>(s.size()));
        b += s;
    }
    void Text(std::size_t n) {  // words, now and then a line break or an apostrophe
        static const char* words[] = {"form ", "caption ", "Vesko ", "translation ", "it's ", "\r\n", "data ",
                                      "\xE9t\xE9 ", "window "};
        std::string s;
        while (s.size() < n) s += words[rng() % 9];
        s.resize(n);
        // A one-byte length reaches 255; longer text needs the marker with a 32-bit length.
        // Captions (20 to 59 bytes) take the first form, hints (100 to 999) take either.
        if (n <= 255) {
            U8(6);
            S(s);
        } else {
            U8(12);
            U32(static_cast<std::uint32_t>(n));
            b += s;
        }
    }
    void Object(int depth, int& budget) {
        S("TPanel");
        S("Panel" + std::to_string(budget));
        S("Left");
        U8(3);
        U8(0x34);
        U8(0x12);
        S("Align");
        U8(7);
        S("alClient");
        S("Caption");
        Text(20 + rng() % 40);
        S("Hint");
        Text(100 + rng() % 900);
        S("Font.Style");
        U8(11);
        S("fsBold");
        S("fsItalic");
        // An empty name ends the set.
        U8(0);
        S("Items.Strings");
        U8(1);
        for (int i = 0; i < 8; ++i) Text(10 + rng() % 100);
        U8(0);
        S("Columns");
        U8(14);
        for (int i = 0; i < 3; ++i) {
            U8(1);
            S("Width");
            U8(2);
            U8(64);
            S("Title.Caption");
            Text(12);
            U8(0);
        }
        U8(0);
        S("Multiplier");
        U8(5);
        // Written low byte first: mantissa 0x8000000000000000, then exponent word 0x3FFF, which is
        // 1.0.
        for (int i = 0; i < 10; ++i) U8(i == 9 ? 0x3F : (i == 8 ? 0xFF : (i == 7 ? 0x80 : 0)));
        S("Glyph.Data");
        U8(10);
        const std::uint32_t n = 1000 + rng() % 3000;
        U32(n);
        for (std::uint32_t i = 0; i < n; ++i) U8(rng() & 0xFF);
        U8(0);
        // The budget is shared by the whole recursion: starting at 300 it allows 299 descendants,
        // named Panel299 down to Panel1, where three children per panel over six levels would give
        // 364.
        for (int i = 0; i < 3 && depth < 6 && --budget > 0; ++i) Object(depth + 1, budget);
        U8(0);
    }
};

const std::string& GeneratedFormFile() {
    static const std::string file = [] {
        Builder root;
        root.b = "TPF0";
        root.S("TForm1");
        root.S("Form1");
        root.U8(0);
        int budget = 1 << 30;
        while (root.b.size() < 60u * 1000 * 1000) {
            // Refilled for each tree; a spent budget would go negative and give names like
            // Panel-1, which the converter refuses.
            budget = 300;
            root.Object(1, budget);
        }
        root.U8(0);
        return vsk::formfile::MakeResourceHeader("TForm1", root.b.size()) + root.b;
    }();
    return file;
}

void BM_FormFileToText(benchmark::State& state) {
    // Fetched before the loop, so generating the file is not timed.
    const std::string& file = GeneratedFormFile();
    std::size_t textSize = 0;
    for (auto _ : state) {
        std::string text = vsk::formfile::FormFileToText(file);
        textSize = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["binary_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["text_MB"] = static_cast<double>(textSize) / 1e6;
}
BENCHMARK(BM_FormFileToText)->Unit(benchmark::kMillisecond)->MinTime(2);

// The yardstick: the same bytes copied into a new string, as the conversion
// makes a new string of its text.
void BM_CopyBinary(benchmark::State& state) {
    const std::string& file = GeneratedFormFile();
    for (auto _ : state) {
        std::string copy(file);
        benchmark::DoNotOptimize(copy.data());
    }
    // Both benchmarks count input bytes, so their rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopyBinary)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
