// libFuzzer target: any text must convert or fail cleanly (see the check).
//   cmake -S . -B fuzz-build -DVSK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DVSK_BUILD_UI=OFF \
//         -DVSK_BUILD_TESTS=OFF -DVSK_BUILD_BENCHMARKS=OFF
//   cmake --build fuzz-build --target text_to_form_file_fuzz
//   mkdir -p fuzz-build/work fuzz-build/artifacts
//   fuzz-build/formfile/text_to_form_file_fuzz fuzz-build/work ../shared/corpus/text \
//         formfile/fuzz_corpus/text_to_form_file -dict=formfile/text_to_form_file_fuzz.dict \
//         -max_total_time=600 -max_len=131072 -rss_limit_mb=1024 -malloc_limit_mb=64 \
//         -artifact_prefix=fuzz-build/artifacts/
// A finding goes, reduced by hand to a few lines of our own, into
// formfile/fuzz_corpus/text_to_form_file/, which the tests replay.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formfile/text_to_form_file_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem =
        vsk::formfile::CheckTextToFormFile({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "TextToFormFile: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
