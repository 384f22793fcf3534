/*
 * Measures the resource header in front of a binary form and builds such a header. Both directions
 * share one layout in which the name's length is the only variable part: for class TA it comes to
 * 3 + 2 + 1 + 2 + 4 = 12 bytes.
 */
#include "formfile/resource_header.h"

#include <cstdint>

#include "formfile/form_file_look.h"
#include "platform/errors.h"

namespace vsk::formfile {

std::size_t SkipResourceHeader(std::string_view f) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(f[i]); };
    if (f.size() < 3 || byte(0) != 0xFF || byte(1) != 10 || byte(2) != 0) {
        EInvalidImage e("Invalid stream format");
        e.offset = 0;
        e.detail = NotAFormFileDetail(f);
        e.commandLineHint = NotAFormFileHint(f);
        throw e;
    }
    // The search starts at 3 because byte 2, the high byte of the type, is itself zero.
    std::size_t zero = f.find('\0', 3);
    if (zero == std::string_view::npos || zero + 7 > f.size()) {
        EInvalidImage e("Invalid stream format");
        e.offset = 3;
        throw e;
    }
    return zero + 7;  // the name's terminator, flags (2) and size (4)
}

std::string MakeResourceHeader(std::string_view className, std::size_t binarySize) {
    std::string h;
    h.reserve(className.size() + 10);
    h += '\xFF';
    h += '\x0A';
    h += '\x00';
    for (char c : className) h += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    h += '\0';
    h += '\x30';
    h += '\x10';
    auto size = static_cast<std::uint32_t>(binarySize);
    for (int i = 0; i < 4; ++i) h += static_cast<char>((size >> (8 * i)) & 0xFF);
    return h;
}

}  // namespace vsk::formfile
