/*
 * Guesses from the first bytes what some data is and words the guess for an error message. Looks
 * does the guessing for both message functions: one quotes the opening bytes and adds the guess,
 * the other compares the guess with one fixed wording to offer a command. Nothing is kept between
 * calls.
 */
#include "formfile/form_file_look.h"

namespace vsk::formfile {
namespace {

// Counts input bytes, not characters written: byte 239 alone becomes the four characters #239.
constexpr std::size_t kShown = 24;

bool StartsWithWordIgnoringCase(std::string_view s, std::string_view lowerWord) {
    if (s.size() < lowerWord.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// The first match wins, so order matters: a form's text behind a UTF-8 mark must be caught before
// the plain UTF-8 test. Null means nothing fitted.
const char* Looks(std::string_view b) {
    std::string_view text = b;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    if (StartsWithWordIgnoringCase(text, "object ") || StartsWithWordIgnoringCase(text, "inherited ") ||
        StartsWithWordIgnoringCase(text, "inline "))
        return "a form's text form";
    if (b.starts_with("TPF0")) return "a binary form without the resource header that a form file begins with";
    if (b.starts_with("PK\x03\x04")) return "a ZIP archive";
    if (b.starts_with("MZ")) return "a Windows program or library";
    if (b.starts_with("%PDF")) return "a PDF document";
    if (b.starts_with("\x89PNG")) return "a PNG image";
    if (b.starts_with("BM")) return "perhaps a bitmap image";
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF")) return "a UTF-16 text";
    if (b.starts_with("\xEF\xBB\xBF")) return "a UTF-8 text";
    bool text7 = true;
    // Bytes from 128 up still pass as text; control characters other than tab, CR and LF do not.
    for (std::size_t i = 0; i < b.size() && i < 512; ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (c < 32 && c != '\r' && c != '\n' && c != '\t') text7 = false;
    }
    return text7 ? "a text" : nullptr;
}

}  // namespace

bool LooksLikeBinaryForm(std::string_view bytes) {
    // The explicit length 3 keeps the zero byte, at which a plain literal would end.
    return bytes.starts_with(std::string_view("\xFF\x0A\x00", 3)) || bytes.starts_with("TPF0");
}

std::string NotAFormFileHint(std::string_view bytes) {
    const char* looks = Looks(bytes);
    // Compares characters, not pointers, so this wording must stay identical to the one in Looks.
    return looks && std::string_view(looks) == "a form's text form" ? "vsktrans tobinary makes a binary form file of it."
                                                                   : "";
}

std::string NotAFormFileDetail(std::string_view bytes) {
    if (bytes.empty()) return "Not a binary form file: it is empty.";
    std::string shown;
    for (std::size_t i = 0; i < bytes.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 32 && c < 127)
            shown += static_cast<char>(c);
        else
            shown += "#" + std::to_string(c);
    }
    std::string out = "Not a binary form file: it begins with \"" + shown + "\"";
    // Goes in before the closing quote, the last character so far.
    if (bytes.size() > kShown) out.insert(out.size() - 1, "...");
    if (const char* looks = Looks(bytes)) out += std::string(" (") + looks + ")";
    return out + ".";
}

}  // namespace vsk::formfile
