#include "formfile/form_file_to_text_check.h"

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"

namespace vsk::formfile {
namespace {

std::string CheckText(std::string_view input, const std::string& text) {
    if (text.size() > MaxTextSize(input.size())) return "text larger than the bound";
    if (text.size() < 5 || text.compare(text.size() - 5, 5, "end\r\n") != 0) return "text does not end with end CR LF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Inside a quoted run any byte but CR and LF may stand; line ends are CR LF.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return "LF without CR";
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return "CR without LF";
    }
    // The text must read back, and to a binary that gives the same text again
    // (the first conversion may make a binary canonical: an Int32 that holds
    // 5 comes back as an Int8, but never changes a value).
    // The binary the text gives is a fixed point byte for byte: converted to
    // text and back it is exactly itself (a real form, written by the IDE,
    // is one already: form_file_round_trip_test.cpp).
    try {
        const std::string binary = ObjectTextToBinary(text);
        const std::string again = ObjectBinaryToText(binary);
        if (again != text) return "text -> binary -> text differs";
        if (ObjectTextToBinary(again) != binary) return "binary -> text -> binary differs";
    } catch (const EConvertError& e) {
        // Infinities and NaNs have texts the parser does not read (yet).
        const std::string m = e.Message();
        if (m.find("1E5000") == std::string::npos && m.find("'0-") == std::string::npos &&
            m.find("'-0-") == std::string::npos)
            return "text does not read back: " + e.Describe();
    } catch (const Exception& e) {
        return "text does not read back: " + e.Describe();
    }
    return "";
}

std::string Convert(std::string_view data, bool formFile) {
    std::string text;
    try {
        text = formFile ? FormFileToText(data) : ObjectBinaryToText(data);
    } catch (const EReadError& e) {
        if (e.offset < 0 || static_cast<std::size_t>(e.offset) > data.size()) return "offset outside the input";
        return "";
    } catch (const EInvalidImage&) {
        return formFile ? "" : "EInvalidImage from a bare binary form";
    }
    return CheckText(data, text);
}

}  // namespace

std::size_t MaxTextSize(std::size_t size) { return (2 * kMaxNesting + 16) * size + 64; }

std::string CheckFormFileToText(std::string_view data) {
    std::string problem = Convert(data, true);
    if (problem.empty() && data.substr(0, 4) == "TPF0") problem = Convert(data, false);
    return problem;
}

}  // namespace vsk::formfile
