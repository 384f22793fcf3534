#include "review/pseudo_translation.h"

#include <gtest/gtest.h>

#include "language/language_file.h"
#include "review/text_marks.h"

namespace vsk::engine {
namespace {

const CodePage kAll[] = {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252};

// Known results, in the code pages' bytes: letters accented (Windows-1252:
// O 0xD6, i 0xEE, e 0xE9, a 0xE5; Windows-1250, whose Polish, Czech and
// Hungarian share only ó: O 0xD3; Windows-1251: S 0xBD, a 0xE0, v 0xE2,
// e 0xE5), longer as translations of texts that long are (+100% up to 10
// characters), in brackets, the marks where they were.
TEST(PseudoTranslation, KnownTexts) {
    struct Case {
        CodePage cp;
        const char* text;
        const char* pseudo;
    };
    const Case cases[] = {
        {CodePage::Windows1252, "OK", "[\xD6K \xEE]"},
        {CodePage::Windows1252, "&File", "[&F\xEEl\xE9 \xEEp\x9A\xFC]"},
        {CodePage::Windows1252, "Save as...", "[\x8A\xE5v\xE9 \xE5\x9A \xEEp\x9A\xFCm \xF0\xF6l]..."},
        {CodePage::Windows1252, "  x", "  [x \xEEp]"},
        // A lone "&" at the end marks nothing, and still marks nothing.
        {CodePage::Windows1252, "x&", "[x \xEE]&"},
        {CodePage::Windows1250, "Open", "[\xD3pen ips]"},
        {CodePage::Windows1251, "Save", "[\xBD\xE0\xE2\xE5 \xB3\xF0\xBE]"},
        // Only blanks, or nothing: nothing to translate.
        {CodePage::Windows1252, "", ""},
        {CodePage::Windows1252, "   ", "   "},
    };
    for (const Case& c : cases) EXPECT_EQ(PseudoTranslate(c.text, c.cp), c.pseudo) << c.text << " in " << CodePageName(c.cp);
}

// Whatever the text and the code page, the translation keeps every mark that
// check compares, so it raises none of those findings; it is longer as
// translations of a text that long are, every byte a character of the code page, and letters of a
// Cyrillic pseudo-translation are Cyrillic but for the accelerator and the
// placeholders' type letters.
TEST(PseudoTranslation, KeepsEveryMarkInEveryCodePage) {
    const char* texts[] = {
        "&File",
        "E&xit",
        "Save &as...",
        "Print\x85",
        "Tom && Jerry",
        "&& and &Next",
        "100% sure",
        "%s of %d files",
        "%0:d items in %1:s",
        "Total: %-8.2f EUR",
        "Error %1 at line %2",
        "%*d and %5.3s, 50%% off",
        "&%d copies",
        "  Indented",
        "Trailing  ",
        " both ",
        "Line one\r\nLine two",
        "a\nb\rc",
        "Very long caption text that will surely need more room than the button gives it",
        "&",
        "x&",
        "x& ",
        "x&...",
        "x&&",
        "...",
        "Wait... ",
        "AVeryLongSingleWordWithoutAnyBlanksInIt",
    };
    for (CodePage cp : kAll) {
        for (const char* t : texts) {
            const std::string text = t;
            const std::string pseudo = PseudoTranslate(text, cp);
            const std::string where = "\"" + text + "\" in " + CodePageName(cp) + ": \"" + pseudo + "\"";
            for (const MarkChange& change : CompareMarks(text, pseudo)) ADD_FAILURE() << where << ": " << change.reason;
            EXPECT_EQ(AcceleratorKey(pseudo), AcceleratorKey(text)) << where;
            EXPECT_EQ(Placeholders(pseudo), Placeholders(text)) << where;
            EXPECT_NE(pseudo, text) << where;
            // Short texts grow far more than long ones: +100% up to 10
            // characters, +80% to 20, +60% to 30, +40% to 50, +30% beyond,
            // and the brackets.
            const std::size_t n = text.size();
            const std::size_t percent = n <= 10 ? 100 : n <= 20 ? 80 : n <= 30 ? 60 : n <= 50 ? 40 : 30;
            EXPECT_GE(pseudo.size(), n + n * percent / 100 + 2) << where;
            EXPECT_LE(pseudo.size(), n + n * percent / 100 + 5) << where;
            for (char c : pseudo) EXPECT_NE(ToUnicode(cp, static_cast<unsigned char>(c)), kNoCharacter) << where;
            EXPECT_NE(pseudo.find('['), std::string::npos) << where;
            EXPECT_NE(pseudo.find(']'), std::string::npos) << where;
        }
    }
    // In Windows-1251 the Latin letters give way to Cyrillic ones.
    const std::string cyrillic = PseudoTranslate("Open the &file %s now", CodePage::Windows1251);
    std::string latinLeft;
    for (char c : cyrillic)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) latinLeft += c;
    EXPECT_EQ(latinLeft, "fs");  // the accelerator and the placeholder's type
}

// Two captions with different accelerators keep them different, and the
// same letter stays on the same letter in every code page.
TEST(PseudoTranslation, AcceleratorsStayOnTheirLetter) {
    for (CodePage cp : kAll) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            std::string text = std::string("&") + letter + "bc";
            EXPECT_EQ(AcceleratorKey(PseudoTranslate(text, cp)), letter) << text;
            std::string lower = std::string("x&") + static_cast<char>(letter + 32);
            EXPECT_EQ(AcceleratorKey(PseudoTranslate(lower, cp)), letter) << lower;
        }
    }
}


}  // namespace
}  // namespace vsk::engine
