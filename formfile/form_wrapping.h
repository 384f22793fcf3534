#pragma once
// What a form file holds around its form that the form's text form cannot:
// the 16-bit resource header in front of it (which the text form only
// implies: converting back writes the standard one) and bytes after the form
// (a copy of it as text, a second resource, ...). A run keeps both; a form
// taken out to text and back by hand gets them back from its original.
#include <cstddef>
#include <string>
#include <string_view>

namespace vsk::formfile {

struct FormWrapping {
    std::size_t headerSize = 0;
    // The header is not the one converting the text form back writes (other
    // memory flags, a name other than the root's class, a size that does
    // not match).
    bool ownHeader = false;
    std::size_t formEnd = 0;        // the offset after the form resource
    std::size_t bytesAfterForm = 0;
    bool Plain() const { return !ownHeader && bytesAfterForm == 0; }
};

// The wrapping of `formFile`, given its text form and where its form
// resource ends (FormFileToText).
FormWrapping WrappingOf(std::string_view formFile, std::string_view text, std::size_t formEnd);

// For the user: what the text form of `formFile` leaves out, or empty when
// nothing: "the 16-bit resource header in front of the form (other than the
// standard one) and the 6,924 bytes after the form".
std::string WhatTheTextLeavesOut(const FormWrapping& wrapping);

// `newFormFile` (a resource header and a form, as TextToFormFile writes it)
// put into the wrapping of `original`: the original's header with the new
// form's size, the new form, the bytes that follow the original's form.
// Raises as FormFileToText when `original` is no form file.
std::string WrapLike(std::string_view newFormFile, std::string_view original);

}  // namespace vsk::formfile
