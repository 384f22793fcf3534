// libFuzzer target: vsk-build-fuzz/formfile/form_file_to_text_fuzz CORPUS_DIR
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formfile/form_file_to_text_check.h"

// Hands the fuzzer's bytes unchanged to CheckFormFileToText and turns a non-empty answer into a
// message on stderr and an abort, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem =
        vsk::formfile::CheckFormFileToText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "form_file_to_text: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
