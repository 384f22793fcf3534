// libFuzzer target: any text must convert or fail cleanly (see the check).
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
