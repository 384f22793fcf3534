// libFuzzer target: the form text translation on arbitrary language files and
// form texts (see RunFormTextFuzzInput for the layout of an input).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/form_text_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vsk::engine::RunFormTextFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
