#include "language/language_file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/code_page_utf8.h"
#include "language/language_file.h"
#include "language/test_utf16.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

// The test's encoders, from UTF-16 text.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out += Utf8Of(c);
    }
    return out;
}

std::string Utf16(std::u16string_view text, bool littleEndian) { return test::Utf16Bytes(text, littleEndian); }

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
    EXPECT_EQ(DescribeReading(TextEncoding::CodePageBytes, CodePage::Windows1252), "Windows-1252 bytes");
}

// Bytes that are not all UTF-8, or UTF-8 that is all ASCII, stay as they are.
// (UTF-8 with one stray byte among two characters is damaged UTF-8 now: see
// ADamagedUtf8FileIsRefusedNamingTheLineAndTheBytes.)
TEST(LanguageFileText, WhatIsNotEvidentlyUtf8IsTakenAsCodePageBytes) {
    const std::pair<const char*, std::string> cases[] = {
        {"plain ASCII", "[F]\r\nK=v\r\n"},
        {"code page letters", "[F]\r\nK=Gr\xF6\xDF" "e\r\n"},
        {"one UTF-8 character, one stray byte", "[F]\r\nK=Gr\xC3\xB6" "e \xFC\r\n"},
        {"an overlong form", "[F]\r\nK=\xC0\xAF\r\n"},
        {"a surrogate in UTF-8", "[F]\r\nK=\xED\xA0\x80\r\n"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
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
         "U+0171 \"\xC5\xB1\" has no place in Windows-1252"
         "; Windows-1250 holds it: name it with --code-page 1250, or record it in the file with the line "
         "\";~ code page: 1250\" before the first section"},
        {"Cyrillic in Windows-1250, UTF-16", Utf16(u"[F]\nK=Шрифт\n", true), CodePage::Windows1250, 2,
         "U+0428 \"\xD0\xA8\" has no place in Windows-1250 (and 4 more, on line 2)"
         "; Windows-1251 holds them all: name it with --code-page 1251, or record it in the file with the line "
         "\";~ code page: 1251\" before the first section"},
        {"lines counted across CR, LF and CR LF", Utf16(u"[F]\rA=1\nB=2\r\nK=€ ok, ✓ not\r\n", false),
         CodePage::Windows1251, 4, "U+2713 \"\xE2\x9C\x93\" has no place in Windows-1251"},
        {"beyond the basic plane", "\xEF\xBB\xBF[F]\nK=\xF0\x9F\x98\x80\n", CodePage::Windows1252, 2,
         "U+1F600 \"\xF0\x9F\x98\x80\" has no place in Windows-1252"},
        {"broken UTF-8 after a byte-order mark", "\xEF\xBB\xBF[F]\nK=\xC3(\n", CodePage::Windows1252, 2,
         "bytes that are not UTF-8: 0xC3"},
        {"a broken sequence's sound neighbours not blamed", "\xEF\xBB\xBF[F]\nK=Gesch\xE4\xE4" "ftlich\n",
         CodePage::Windows1252, 2, "bytes that are not UTF-8: 0xE4 0xE4"},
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
        bool unpaddedFails[3] = {false, false, false};
        for (std::size_t pad = 0; pad <= 16; ++pad) {
            // Byte-order marks only count at the start; in UTF-16 the ASCII
            // takes two bytes a character.
            std::string bytes = std::string(pad, 'a') + sample;
            if (sample.starts_with("\xEF\xBB\xBF")) bytes = sample.substr(0, 3) + std::string(pad, 'a') + sample.substr(3);
            for (bool little : {true, false})
                if (sample.starts_with(little ? "\xFF\xFE" : "\xFE\xFF"))
                    bytes = Utf16(std::u16string(pad, u'a'), little) + sample.substr(2);
            for (CodePage codePage : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252}) {
                std::string expectedFailure, takenFailure;
                LanguageText expected, taken;
                try {
                    expected = DecodeLanguageText(bytes, codePage, "L");
                } catch (const EEncodingError& e) {
                    expectedFailure = e.Message();
                }
                try {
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

// Real texts of the three code pages, long enough that by chance a letter
// and the byte after it may form a UTF-8 character: such a file is still
// read as the code page's bytes, and the same texts in UTF-8 with a byte or
// two damaged are refused, naming each damaged line and its bytes.
std::vector<Language> LongerTexts() {
    return {
        {"German", CodePage::Windows1252,
         u"[MainForm]\r\nN1.Caption=&Öffnen...\r\nN2.Caption=Speichern &unter...\r\nN3.Caption=Schließen\r\n"
         u"N4.Caption=Größe ändern\r\nN5.Caption=Schriftart wählen\r\nN6.Hint=Fuß„note“ einfügen\r\n"
         u"N7.Caption=Übernehmen\r\nN8.Caption=Zurück\r\n",
         "", "N4.Caption", "Gr\xF6\xDF" "e \xE4ndern"},
        {"Hungarian", CodePage::Windows1250,
         u"[MainForm]\r\nN1.Caption=&Megnyitás...\r\nN2.Caption=&Mentés\r\nN3.Caption=Betűtípus\r\n"
         u"N4.Caption=Előnézet\r\nN5.Caption=Rendelések (három adatforrással)\r\nN6.Hint=Kilépés a programból\r\n"
         u"N7.Caption=Szűrő törlése\r\nN8.Caption=Új ügyfél\r\n",
         "", "N4.Caption", "El\xF5n\xE9zet"},
        {"Russian", CodePage::Windows1251,
         u"[MainForm]\r\nN1.Caption=&Открыть...\r\nN2.Caption=&Сохранить\r\nN3.Caption=Шрифт\r\n"
         u"N4.Caption=Предварительный просмотр\r\nN5.Caption=Заказы «Всё»\r\nN6.Hint=Выход из программы\r\n"
         u"N7.Caption=Удалить фильтр\r\nN8.Caption=Новый клиент №1\r\n",
         "", "N3.Caption", "\xD8\xF0\xE8\xF4\xF2"},
    };
}

// The test's own code page encoder, from the code page's table.
std::string InCodePage(std::u16string_view text, CodePage codePage) {
    std::string out;
    for (char16_t c : text) {
        std::optional<unsigned char> b = FromUnicode(codePage, c);
        out += static_cast<char>(b ? *b : '?');
    }
    return out;
}

TEST(LanguageFileText, CodePageFilesStayCodePageBytesAndDamagedUtf8IsRefused) {
    for (const Language& language : LongerTexts()) {
        SCOPED_TRACE(language.name);
        const std::string codePageBytes = InCodePage(language.text, language.codePage);
        ASSERT_EQ(codePageBytes.find('?'), std::string::npos);
        LanguageText asBytes = DecodeLanguageText(codePageBytes, language.codePage, "L");
        EXPECT_EQ(asBytes.encoding, TextEncoding::CodePageBytes);
        EXPECT_EQ(asBytes.text, codePageBytes);
        EXPECT_EQ(*LanguageFile::Parse(asBytes.text).Find("MainForm", language.key), language.value);

        // UTF-8 with the first letter beyond ASCII of lines 4 and 8 put back
        // as code page bytes: an editor's paste, a lost byte.
        const std::string utf8 = Utf8(language.text);
        std::string damaged;
        std::vector<std::string> damage;
        int line = 1;
        bool done = false;
        for (std::size_t i = 0; i < language.text.size(); ++i) {
            const char16_t c = language.text[i];
            if (c == u'\n') ++line, done = false;
            if (c >= 0x80 && (line == 4 || line == 8) && !done) {
                const std::string b = InCodePage(std::u16string(1, c), language.codePage);
                damaged += b;
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(b[0]));
                damage.push_back(hex);
                done = true;
            } else {
                damaged += Utf8(std::u16string(1, c));
            }
        }
        ASSERT_EQ(damage.size(), 2u);
        EXPECT_EQ(DecodeLanguageText(utf8, language.codePage, "L").text, codePageBytes) << "undamaged";
        try {
            DecodeLanguageText(damaged, language.codePage, "/v/VSKLANG.X");
            ADD_FAILURE() << "damaged UTF-8 read";
        } catch (const EEncodingError& e) {
            EXPECT_EQ(e.line, 4);
            EXPECT_NE(e.Message().find("Language file /v/VSKLANG.X, line 4: bytes that are not UTF-8: " + damage[0] +
                                       " (the rest of the file is UTF-8"),
                      std::string::npos)
                << e.Message();
            EXPECT_NE(e.Message().find("(and 1 more, on line 8)"), std::string::npos) << e.Message();
        }
        // Every damaged place is listed, the rest read as UTF-8.
        LanguageText read = ReadLanguageText(std::string(damaged), language.codePage, std::nullopt);
        EXPECT_EQ(read.encoding, TextEncoding::Utf8);
        ASSERT_EQ(read.problems.size(), 2u);
        EXPECT_EQ(read.problems[0].line, 4);
        EXPECT_EQ(read.problems[1].line, 8);
        EXPECT_NE(read.problems[1].what.find(damage[1]), std::string::npos) << read.problems[1].what;
        // Named as code page bytes, the damaged file is taken as such: the
        // guess is not made.
        LanguageText named = ReadLanguageText(std::string(damaged), language.codePage,
                                              NamedEncoding{TextEncoding::CodePageBytes, language.codePage});
        EXPECT_TRUE(named.problems.empty());
        EXPECT_EQ(named.text, damaged);
    }
}

// Every character the code page cannot hold is listed with its line, not
// only the first; the refusal names the first and the lines of the others.
TEST(LanguageFileText, EveryProblemIsListedWithItsLine) {
    const std::string bytes = Utf8(u"[F]\r\nA=Őr\r\nB=ok\r\nC=Шрифт ✓\r\n");
    LanguageText read = ReadLanguageText(std::string(bytes), CodePage::Windows1252, std::nullopt);
    ASSERT_EQ(read.problems.size(), 7u);
    const std::pair<int, char32_t> expected[] = {{2, U'Ő'}, {4, U'Ш'}, {4, U'р'}, {4, U'и'},
                                                 {4, U'ф'}, {4, U'т'}, {4, U'✓'}};
    for (std::size_t i = 0; i < read.problems.size(); ++i) {
        EXPECT_EQ(read.problems[i].line, expected[i].first) << i;
        EXPECT_EQ(read.problems[i].character, expected[i].second) << i;
    }
    EXPECT_EQ(read.text, "[F]\r\nA=?r\r\nB=ok\r\nC=????? ?\r\n");
    // On a comment line they do no harm; on the line after one, they do.
    const std::string commented = "\xEF\xBB\xBF" + Utf8(u"; Шрифт\r\n  \t; ✓\r\n");
    LanguageText comments = ReadLanguageText(commented + "\xFF" + Utf8(u"Ш=1\r\n"), CodePage::Windows1252, std::nullopt);
    ASSERT_EQ(comments.problems.size(), 2u);
    EXPECT_EQ(comments.problems[0].line, 3);
    EXPECT_NE(comments.problems[0].what.find("0xFF"), std::string::npos) << comments.problems[0].what;
    EXPECT_EQ(comments.problems[1].character, U'Ш');
    try {
        DecodeLanguageText(bytes, CodePage::Windows1252, "L");
        ADD_FAILURE() << "read";
    } catch (const EEncodingError& e) {
        EXPECT_EQ(e.Message(), "Language file L, line 2: the character U+0150 \"\xC5\x90\" has no place in "
                               "Windows-1252 (and 6 more, on line 4)");
    }
}

TEST(LanguageFileText, ANamedEncodingIsReadAsNamed) {
    const std::u16string text = u"[F]\r\nK=Größe\r\n";
    const std::string expected = "[F]\r\nK=Gr\xF6\xDF" "e\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"utf-8", Utf8(text), TextEncoding::Utf8},
        {"UTF8", "\xEF\xBB\xBF" + Utf8(text), TextEncoding::Utf8WithBom},
        {"utf-16le", Utf16(text, true).substr(2), TextEncoding::Utf16Le},
        {"utf-16", Utf16(text, true), TextEncoding::Utf16Le},
        {"utf-16be", Utf16(text, false).substr(2), TextEncoding::Utf16Be},
        {"windows-1252", expected, TextEncoding::CodePageBytes},
        {"cp1250", InCodePage(text, CodePage::Windows1250), TextEncoding::CodePageBytes},
    };
    for (const Case& c : cases) {
        std::optional<NamedEncoding> named = ParseEncodingName(c.name);
        ASSERT_TRUE(named) << c.name;
        LanguageText read = ReadLanguageText(std::string(c.bytes), CodePage::Windows1252, named);
        EXPECT_TRUE(read.problems.empty()) << c.name;
        EXPECT_EQ(read.text, expected) << c.name;
        EXPECT_EQ(read.encoding, c.encoding) << c.name;
    }
    for (const char* unknown : {"latin1", "utf-32", "", "1253"}) EXPECT_FALSE(ParseEncodingName(unknown)) << unknown;
    // Code page bytes named as UTF-8 are broken UTF-8.
    LanguageText wrong = ReadLanguageText(std::string(expected), CodePage::Windows1252, ParseEncodingName("utf-8"));
    ASSERT_EQ(wrong.problems.size(), 1u);
    EXPECT_EQ(wrong.problems[0].line, 2);
}

// A file written in each encoding reads back as the very text, comments
// with characters the code page lacks included (as "?"). The byte-order mark
// settles that "GrÃ¶ÃŸe" in the code page, which is valid UTF-8, is no UTF-8.
TEST(LanguageFileText, EncodedTextReadsBackInItsEncoding) {
    const std::string utf8 = Utf8(u"; über Шрифт\r\n[F]\r\nK=Größe\r\nL=GrÃ¶ÃŸe\r\n");
    const std::string inCodePage = "[F]\r\nK=Gr\xF6\xDF" "e\r\nL=Gr\xC3\xB6\xC3\x9F" "e\r\n";
    for (const char* name : {"utf-8", "utf-16le", "utf-16be", "cp1252"}) {
        const NamedEncoding encoding = *ParseEncodingName(name);
        const std::string bytes = EncodeLanguageText(utf8, encoding, "T");
        LanguageText read = ReadLanguageText(std::string(bytes), CodePage::Windows1252,
                                             encoding.encoding == TextEncoding::CodePageBytes
                                                 ? std::optional<NamedEncoding>(encoding)
                                                 : std::nullopt);
        EXPECT_EQ(read.text, "; \xFC" "ber ?????\r\n" + inCodePage) << name;
        // The comment's Cyrillic is no problem: no form reads a comment.
        EXPECT_TRUE(read.problems.empty()) << name;
    }
    try {
        EncodeLanguageText(Utf8(u"[F]\r\nK=Шрифт\r\n"), *ParseEncodingName("cp1252"), "the template");
        ADD_FAILURE() << "written";
    } catch (const EEncodingError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_EQ(e.Message(), "the template, line 2: the character U+0428 \"\xD0\xA8\" has no place in Windows-1252");
    }
}

}  // namespace
}  // namespace vsk::engine
