/*
 * Works out what surrounds the form inside a form file and puts a newly built form back into the
 * same surroundings. WrappingOf measures the header and the bytes behind the form,
 * WhatTheTextLeavesOut words that result for the user, and WrapLike rebuilds a file from an
 * original's surroundings and a new form.
 */
#include "formfile/form_wrapping.h"

#include <cstdint>

#include "formfile/form_file_to_text.h"
#include "formfile/resource_header.h"
#include "platform/digit_grouping.h"

namespace vsk::formfile {
namespace {

// The root object's class, from the first line of the text form
// ("object Name: TClass", "inherited Name: TClass [2]", "object TClass").
std::string_view RootClass(std::string_view text) {
    std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    const std::size_t colon = line.find(':');
    // Without a colon there is no object name, so the class is the second word: "object TClass"
    // gives "TClass".
    std::string_view rest = colon != std::string_view::npos ? line.substr(colon + 1) : line.substr(line.find(' ') + 1);
    // An all-blank rest yields npos here; the minimum then empties it instead of removing too
    // much.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
    return rest.substr(0, rest.find_first_of(" ["));
}

}  // namespace

// Needs headerSize <= formEnd <= formFile.size(), as both subtractions are unsigned.
FormWrapping WrappingOf(std::string_view formFile, std::string_view text, std::size_t formEnd) {
    FormWrapping w;
    w.headerSize = SkipResourceHeader(formFile);
    w.formEnd = formEnd;
    w.bytesAfterForm = formFile.size() - formEnd;
    w.ownHeader = formFile.substr(0, w.headerSize) != MakeResourceHeader(RootClass(text), formEnd - w.headerSize);
    return w;
}

std::string WhatTheTextLeavesOut(const FormWrapping& w) {
    std::string out;
    if (w.ownHeader) out = "the 16-bit resource header in front of the form (it is not the standard one)";
    if (w.bytesAfterForm > 0) {
        if (!out.empty()) out += " and ";
        out += "the " + GroupedDigits(w.bytesAfterForm) + (w.bytesAfterForm == 1 ? " byte" : " bytes") + " after the form";
    }
    return out;
}

std::string WrapLike(std::string_view newFormFile, std::string_view original) {
    std::size_t originalEnd = 0;
    // Only the end offset is wanted; the text is dropped.
    FormFileToText(original, originalEnd);
    const std::size_t originalHeader = SkipResourceHeader(original);
    const std::string_view form = newFormFile.substr(SkipResourceHeader(newFormFile));
    std::string out(original.substr(0, originalHeader));
    // The header ends in the size of the form that follows it.
    const auto size = static_cast<std::uint32_t>(form.size());
    // A header has at least 10 bytes, so the index stays in range.
    for (int i = 0; i < 4; ++i) out[originalHeader - 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    out += form;
    out += original.substr(originalEnd);
    return out;
}

}  // namespace vsk::formfile
