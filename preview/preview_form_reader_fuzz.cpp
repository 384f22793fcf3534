// libFuzzer target: the preview's form reader against the converter on
// arbitrary form texts (see RunPreviewFormReaderFuzzInput for what must hold):
//     bash scripts/fuzz.sh preview_form_reader_fuzz SECONDS
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "preview/preview_form_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vsk::preview::RunPreviewFormReaderFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
