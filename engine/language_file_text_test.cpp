/*
 * Checks that a language file gives the same code page text however an editor saved it, and that a
 * file which cannot be converted is refused with its name, line and cause. Small encoders of the
 * test's own build the input bytes, so the expected results do not rest on the decoder under test.
 * Tables of texts, ways of saving and broken inputs go through DecodeLanguageText, and
 * LanguageFile parses or loads some of them. The last test holds TakeLanguageText to the same
 * result as decoding a copy.
 */
#include "engine/language_file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/language_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

// The test's own encoders, from UTF-16 text.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate is joined with the unit after it, which ++i also steps over: 0xD83D
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The caller must pass whole pairs.
        if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Writes the byte-order mark and then each 16-bit unit as it stands, without pairing surrogates.
// Ш, U+0428, becomes 28 04 in little-endian order and 04 28 in big-endian.
std::string Utf16(std::u16string_view text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

// A sample with one section, Form1, and two entries, of which the one named by key is looked up
// after decoding.
struct Language {
    const char* name;
    CodePage codePage;
    std::u16string text;      // the language file as a translator wrote it
    std::string codePageBytes;  // the same in the language's code page
    const char* key;
    std::string value;        // in the code page
};

// The same texts in each language's code page, from the code charts.
std::vector<Language> Languages() {
    // A hex escape takes in as many hex digits as follow it, so a literal is split where the next
    // character is one: \xDF before e, \xB9 before 1.
    return {
        {"German", CodePage::Windows1252,
         u"[Form1]\r\nLabel1.Caption=Linksbündig\r\nCheck1.Caption=&Größe sperren\r\n",
         "[Form1]\r\nLabel1.Caption=Linksb\xFCndig\r\nCheck1.Caption=&Gr\xF6\xDF" "e sperren\r\n", "Check1.Caption",
         "&Gr\xF6\xDF" "e sperren"},
        {"Hungarian", CodePage::Windows1250, u"[Form1]\nLabel1.Caption=Betűméret\nCheck1.Caption=Előnézet – kész\n",
         "[Form1]\nLabel1.Caption=Bet\xFBm\xE9ret\nCheck1.Caption=El\xF5n\xE9zet \x96 k\xE9sz\n", "Check1.Caption",
         "El\xF5n\xE9zet \x96 k\xE9sz"},
        {"Russian", CodePage::Windows1251, u"[Form1]\r\nLabel1.Caption=Шрифт\r\nCheck1.Caption=«Размер» №1\r\n",
         "[Form1]\r\nLabel1.Caption=\xD8\xF0\xE8\xF4\xF2\r\nCheck1.Caption=\xAB\xD0\xE0\xE7\xEC\xE5\xF0\xBB \xB9" "1\r\n",
         "Check1.Caption", "\xAB\xD0\xE0\xE7\xEC\xE5\xF0\xBB \xB9" "1"},
    };
}

struct Saved {
    const char* how;
    TextEncoding encoding;
    std::string (*bytes)(const Language&);
};

// The row without a mark relies on each sample holding letters beyond ASCII; a pure ASCII text
// would be reported as CodePageBytes.
const Saved kSaved[] = {
    {"code page bytes", TextEncoding::CodePageBytes, [](const Language& l) { return l.codePageBytes; }},
    {"UTF-8", TextEncoding::Utf8, [](const Language& l) { return Utf8(l.text); }},
    {"UTF-8 with BOM", TextEncoding::Utf8WithBom, [](const Language& l) { return "\xEF\xBB\xBF" + Utf8(l.text); }},
    {"UTF-16 LE", TextEncoding::Utf16Le, [](const Language& l) { return Utf16(l.text, true); }},
    {"UTF-16 BE", TextEncoding::Utf16Be, [](const Language& l) { return Utf16(l.text, false); }},
};

TEST(LanguageFileText, EveryEncodingOfAFileGivesTheSameCodePageBytes) {
    for (const Language& language : Languages()) {
        for (const Saved& saved : kSaved) {
            SCOPED_TRACE(std::string(language.name) + ", " + saved.how);
            LanguageText decoded = DecodeLanguageText(saved.bytes(language), language.codePage, "VSKLANG.X");
            EXPECT_EQ(decoded.text, language.codePageBytes);
            EXPECT_EQ(decoded.encoding, saved.encoding);
            // The first line is a section header: a byte-order mark must not
            // make it something else.
            LanguageFile file = LanguageFile::Parse(decoded.text);
            const std::string_view* value = file.Find("Form1", language.key);
            // Ends the test at a missing entry, since the next line reads through the pointer.
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, language.value);
            EXPECT_EQ(file.Sections().size(), 1u);
        }
    }
}

TEST(LanguageFileText, TellsHowItWasRead) {
    EXPECT_EQ(DescribeReading(TextEncoding::Utf8, CodePage::Windows1252), "UTF-8, converted to Windows-1252");
    EXPECT_EQ(DescribeReading(TextEncoding::Utf8WithBom, CodePage::Windows1250),
              "UTF-8 with byte-order mark, converted to Windows-1250");
    EXPECT_EQ(DescribeReading(TextEncoding::Utf16Be, CodePage::Windows1251),
              "UTF-16 BE with byte-order mark, converted to Windows-1251");
    // Bytes taken as they stand had no conversion, so the phrase names the code page alone.
    EXPECT_EQ(DescribeReading(TextEncoding::CodePageBytes, CodePage::Windows1252), "Windows-1252 bytes");
}

// Bytes that are not all UTF-8, or UTF-8 that is all ASCII, stay as they are.
TEST(LanguageFileText, WhatIsNotEvidentlyUtf8IsTakenAsCodePageBytes) {
    // One invalid sequence rules out UTF-8 for the whole file: in the third case the valid ö and ß
    // stay as four bytes because of the lone 0xFC. 0xC0 0xAF would be the slash, 0x2F, in two
    // bytes instead of one, and 0xED 0xA0 0x80 the surrogate 0xD800; UTF-8 allows neither.
    const std::pair<const char*, std::string> cases[] = {
        {"plain ASCII", "[F]\r\nK=v\r\n"},
        {"code page letters", "[F]\r\nK=Gr\xF6\xDF" "e\r\n"},
        {"UTF-8 with one stray byte", "[F]\r\nK=Gr\xC3\xB6\xC3\x9F" "e \xFC\r\n"},
        {"an overlong form", "[F]\r\nK=\xC0\xAF\r\n"},
        {"a surrogate in UTF-8", "[F]\r\nK=\xED\xA0\x80\r\n"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        // None of the cases has a byte-order mark, so no encoding is declared and a broken
        // sequence raises no exception.
        LanguageText decoded = DecodeLanguageText(bytes, CodePage::Windows1252, "L");
        EXPECT_EQ(decoded.text, bytes) << what;
        EXPECT_EQ(decoded.encoding, TextEncoding::CodePageBytes) << what;
    }
}

struct Refused {
    const char* what;
    std::string bytes;
    CodePage codePage;
    int line;
    std::string named;  // part of the message
};

TEST(LanguageFileText, ACharacterTheCodePageCannotHoldIsNamedWithItsLine) {
    const Refused cases[] = {
        {"Hungarian ő in a German file", Utf8(u"[F]\r\nA=x\r\nK=Betűméret\r\n"), CodePage::Windows1252, 3,
         "U+0171 \"\xC5\xB1\" has no place in Windows-1252"},
        {"Cyrillic in Windows-1250, UTF-16", Utf16(u"[F]\nK=Шрифт\n", true), CodePage::Windows1250, 2,
         "U+0428 \"\xD0\xA8\" has no place in Windows-1250"},
        {"lines counted across CR, LF and CR LF", Utf16(u"[F]\rA=1\nB=2\r\nK=€ ok, ✓ not\r\n", false),
         CodePage::Windows1251, 4, "U+2713 \"\xE2\x9C\x93\" has no place in Windows-1251"},
        {"beyond the basic plane", "\xEF\xBB\xBF[F]\nK=\xF0\x9F\x98\x80\n", CodePage::Windows1252, 2,
         "U+1F600 \"\xF0\x9F\x98\x80\" has no place in Windows-1252"},
        {"broken UTF-8 after a byte-order mark", "\xEF\xBB\xBF[F]\nK=\xC3(\n", CodePage::Windows1252, 2,
         "bytes that are not UTF-8: 0xC3 0x28 0x0A"},
        {"a lone UTF-16 surrogate", Utf16(u"[F]\nK=", true) + std::string("\x00\xD8", 2), CodePage::Windows1252, 2,
         "a UTF-16 surrogate without its partner: 0xD800"},
        {"an odd UTF-16 length", Utf16(u"[F]\nK=v", true) + "x", CodePage::Windows1252, 2,
         "the file ends in the middle of a UTF-16 character"},
    };
    for (const Refused& c : cases) {
        try {
            DecodeLanguageText(c.bytes, c.codePage, "/vesko/VSKLANG.GER");
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const EEncodingError& e) {
            EXPECT_EQ(e.line, c.line) << c.what;
            EXPECT_EQ(e.file, "/vesko/VSKLANG.GER") << c.what;
            // The whole message is compared. Causes that name a code point follow the words "the
            // character"; the others come straight after the colon.
            EXPECT_EQ(e.Message(), "Language file /vesko/VSKLANG.GER, line " + std::to_string(c.line) + ": " +
                                       (c.named.starts_with("U+") ? "the character " : "") + c.named)
                << c.what;
        }
    }
}

// Loading takes the code page from the file's name, or the one it is given.
TEST(LanguageFileText, LoadDecodesByTheLanguageOfTheFileName) {
    test::TempTree tree;
    const std::u16string russian = u"[Form1]\r\nLabel1.Caption=Шрифт\r\n";
    tree.Write("VSKLANG.RUS", Utf16(russian, true));
    tree.Write("VSKLANG.TST", Utf8(russian));
    LanguageFile rus = LanguageFile::Load(tree.Path("VSKLANG.RUS"));
    EXPECT_EQ(*rus.Find("Form1", "Label1.Caption"), "\xD8\xF0\xE8\xF4\xF2");
    EXPECT_EQ(rus.Reading(), "UTF-16 LE with byte-order mark, converted to Windows-1251");
    // Ш has no place in Windows-1252, so a wrong code page shows itself as an exception and not as
    // garbled text.
    EXPECT_THROW(LanguageFile::Load(tree.Path("VSKLANG.TST")), EEncodingError) << "Windows-1252 by its name";
    LanguageFile tst = LanguageFile::Load(tree.Path("VSKLANG.TST"), CodePage::Windows1251);
    EXPECT_EQ(*tst.Find("Form1", "Label1.Caption"), "\xD8\xF0\xE8\xF4\xF2");
    EXPECT_EQ(tst.Reading(), "UTF-8, converted to Windows-1251");
}

}  // namespace
}  // namespace vsk::engine

namespace vsk::engine {
namespace {

// Taking the file's bytes over reads them exactly as decoding a copy does:
// the same text, encoding and code page, or the same failure. Every sample
// is tried after ASCII of each length up to two words, so that the bytes
// beyond ASCII fall on every place of an eight-byte word.
TEST(LanguageFileText, TakingTheBytesOverReadsThemAsDecodingDoes) {
    // Some samples fail, and for some that depends on the code page: é fits Windows-1250 and
    // Windows-1252 but not Windows-1251.
    const std::vector<std::string> samples = {
        "",
        "[F]\r\nK=v\r\n",
        "K=Gr\xF6\xDF" "e",                     // code page letters
        "K=Gr\xC3\xB6\xC3\x9F" "e",             // UTF-8
        "K=Gr\xC3\xB6\xC3\x9F" "e \xFC",        // UTF-8 with one stray byte
        "K=\xE2\x82\xAC\xF0\x9F\x98\x80",       // three and four bytes
        "K=\xC3",                               // cut short at the end
        "K=\xC0\xAF",                           // overlong
        "\xEF\xBB\xBF" "K=\xC3\xA9",            // byte-order marks
        "\xEF\xBB\xBF" "K=\xC3(",
        Utf16(u"K=Шрифт", true),
        Utf16(u"K=\u00E9", false),
    };
    for (const std::string& sample : samples) {
        // What the sample reads as without ASCII before it; with ASCII
        // before it, it must read the same, the ASCII ahead of its text.
        LanguageText unpadded[3];
        // Both arrays are indexed by code page and filled in the round with pad 0, which therefore
        // has to come first.
        bool unpaddedFails[3] = {false, false, false};
        for (std::size_t pad = 0; pad <= 16; ++pad) {
            // Byte-order marks only count at the start; in UTF-16 the ASCII
            // takes two bytes a character.
            std::string bytes = std::string(pad, 'a') + sample;
            if (sample.starts_with("\xEF\xBB\xBF")) bytes = sample.substr(0, 3) + std::string(pad, 'a') + sample.substr(3);
            // Utf16 brings a mark of its own, so the sample's is dropped: with pad 2 in
            // little-endian order the bytes are FF FE 61 00 61 00, then the sample from its third
            // byte.
            for (bool little : {true, false})
                if (sample.starts_with(little ? "\xFF\xFE" : "\xFE\xFF"))
                    bytes = Utf16(std::u16string(pad, u'a'), little) + sample.substr(2);
            for (CodePage codePage : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252}) {
                // An empty message stands for success. After a failure both results keep their
                // defaults, so the comparisons below hold then as well.
                std::string expectedFailure, takenFailure;
                LanguageText expected, taken;
                try {
                    expected = DecodeLanguageText(bytes, codePage, "L");
                } catch (const EEncodingError& e) {
                    expectedFailure = e.Message();
                }
                try {
                    // Passes a copy, because the call may take over its argument and bytes is
                    // needed again for the next code page.
                    taken = TakeLanguageText(std::string(bytes), codePage, "L");
                } catch (const EEncodingError& e) {
                    takenFailure = e.Message();
                }
                const std::string where = "pad " + std::to_string(pad) + ", " + CodePageName(codePage);
                EXPECT_EQ(takenFailure, expectedFailure) << where;
                EXPECT_EQ(taken.text, expected.text) << where;
                EXPECT_EQ(taken.encoding, expected.encoding) << where;
                EXPECT_EQ(taken.codePage, expected.codePage) << where;
                const std::size_t c = codePage == CodePage::Windows1250 ? 0 : codePage == CodePage::Windows1251 ? 1 : 2;
                if (pad == 0) {
                    unpadded[c] = taken;
                    unpaddedFails[c] = !takenFailure.empty();
                    continue;
                }
                EXPECT_EQ(!takenFailure.empty(), unpaddedFails[c]) << where;
                EXPECT_EQ(taken.encoding, unpadded[c].encoding) << where;
                // Padding must add exactly pad bytes to the text, for UTF-16 too: K=é is 3 bytes
                // in Windows-1252, so 8 with pad 5. The sizes are compared first because substr
                // throws when it starts beyond the end.
                if (takenFailure.empty() && unpadded[c].text.size() + pad == taken.text.size()) {
                    EXPECT_EQ(taken.text.substr(0, pad), std::string(pad, 'a')) << where;
                    EXPECT_EQ(taken.text.substr(pad), unpadded[c].text) << where;
                } else if (takenFailure.empty()) {
                    ADD_FAILURE() << where << ": " << taken.text.size() << " bytes against " << unpadded[c].text.size();
                }
            }
        }
    }
}

}  // namespace
}  // namespace vsk::engine
