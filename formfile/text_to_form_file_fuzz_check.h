#pragma once
// What must hold for ANY input of TextToFormFile: it returns a well-formed
// form file no bigger than a small multiple of the text, or it fails with
// EParserError / EConvertError naming a place inside the text. And what it
// returns reads back: FormFileToText accepts it, and that text is a fixed
// point (text -> binary -> text gives it again). The fuzz
// target runs this on generated inputs and the tests replay the inputs it
// found, so both share this one function. Returns an empty string when all
// holds, else what went wrong.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"

namespace vsk::formfile {

inline std::string CheckTextToFormFile(std::string_view text) {
    const std::size_t used = std::min(text.find('\0'), text.size());
    const auto lines = static_cast<int>(std::count(text.begin(), text.begin() + used, '\n')) + 1;
    auto place = [&](const Exception& e) -> std::string {
        if (e.line < 1 || e.line > lines) return "line " + std::to_string(e.line) + " outside the text";
        if (e.offset < 0 || e.offset > static_cast<std::int64_t>(used))
            return "offset " + std::to_string(e.offset) + " outside the text";
        return "";
    };
    std::string file;
    try {
        file = TextToFormFile(text);
    } catch (const EParserError& e) {
        std::string m = e.Message();
        if (m != e.reason + " on line " + std::to_string(e.line)) return "malformed message: " + m;
        return place(e);
    } catch (const EConvertError& e) {
        return place(e);
    } catch (const std::exception& e) {
        return std::string("unexpected failure: ") + e.what();
    }
    // Output grows at most about 4.5 times the text (a date "1d" makes 9 bytes).
    if (file.size() > 5 * used + 64) return "output of " + std::to_string(file.size()) + " bytes for a text of " +
                                            std::to_string(used);
    if (file.size() < 3 || file.compare(0, 3, std::string("\xFF\x0A\x00", 3)) != 0) return "no resource header";
    const std::size_t zero = file.find('\0', 3);
    if (zero == std::string::npos || zero + 11 > file.size()) return "header not terminated";
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t{static_cast<unsigned char>(file[zero + 3 + i])} << (8 * i);
    if (size != file.size() - (zero + 7)) return "size field does not match";
    if (file.compare(zero + 7, 4, "TPF0") != 0) return "no signature";

    std::string text2, file2;
    try {
        text2 = FormFileToText(file);
    } catch (const std::exception& e) {
        return std::string("the binary does not read back: ") + e.what();
    }
    try {
        file2 = TextToFormFile(text2);
    } catch (const std::exception& e) {
        return std::string("the text of the binary does not parse: ") + e.what();
    }
    try {
        if (FormFileToText(file2) != text2) return "the text of the binary is not stable";
    } catch (const std::exception& e) {
        return std::string("the second binary does not read back: ") + e.what();
    }
    return "";
}

}  // namespace vsk::formfile
