// libFuzzer target: the language file's reader on arbitrary bytes (see
// RunLanguageFileFuzzInput for the layout of an input and what must hold):
//     bash scripts/fuzz.sh language_file_fuzz SECONDS
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "language/language_file_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vsk::engine::RunLanguageFileFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
