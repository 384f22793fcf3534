/*
 * Builds binary forms byte by byte, converts them to text and compares the whole text, or the
 * message and offset of the failure, with what is expected. The value builders put a type byte
 * before their data, and their results are nested through Prop and Obj until Binary or FormFile
 * adds what stands before the root object. Expected texts are written with plain LF and pass
 * through Crlf before the comparison. Later tests push nesting to its bound and convert real forms
 * from the shared corpus, and those are skipped when its folder is absent.
 */
#include "formfile/form_file_to_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "formfile/resource_header.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::formfile {
namespace {

// ---- building binary fixtures -------------------------------------------

std::string U8(unsigned v) { return std::string(1, static_cast<char>(v)); }
// Low byte first, and the wider builders are made from this one, so U16(0x8000) gives 00 80 and
// U32(0x7FFFFFFF) gives FF FF FF 7F.
std::string U16(unsigned v) { return U8(v & 0xFF) + U8((v >> 8) & 0xFF); }
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
std::string U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v)) + U32(static_cast<std::uint32_t>(v >> 32)); }
// The length takes a single byte, so the text must be at most 255 bytes long; a longer one would
// wrap its length and shift everything behind it. S("") is one zero byte, the same byte that ends
// a property list or a set.
std::string S(std::string_view s) { return U8(static_cast<unsigned>(s.size())) + std::string(s); }

std::string VString(std::string_view s) { return U8(6) + S(s); }
// The length takes four bytes here, which is why the tests with 300 characters use this and not
// VString.
std::string VLString(std::string_view s) { return U8(12) + U32(static_cast<std::uint32_t>(s.size())) + std::string(s); }
std::string VIdent(std::string_view s) { return U8(7) + S(s); }
std::string VInt8(int v) { return U8(2) + U8(static_cast<unsigned>(v) & 0xFF); }
std::string VWString(std::u16string_view s) {
    // The count is in UTF-16 units, not bytes: u"a\U0001F600" has three units, so the length is 3
    // and six bytes follow.
    std::string r = U8(18) + U32(static_cast<std::uint32_t>(s.size()));
    for (char16_t c : s) r += U16(c);
    return r;
}
// Unlike the wide string, the count is in bytes: "Cant\xC3\xB9" has length 6 although it holds
// five characters. The bytes are not checked, so the failure tests can pass malformed UTF-8
// through it.
std::string VUtf8(std::string_view bytes) { return U8(20) + U32(static_cast<std::uint32_t>(bytes.size())) + std::string(bytes); }
std::string VBinary(std::string_view bytes) { return U8(10) + U32(static_cast<std::uint32_t>(bytes.size())) + std::string(bytes); }
// The value must already carry its type byte, as the V builders give it; raw bytes would have
// their first one read as the type.
std::string Prop(std::string_view name, const std::string& value) { return S(name) + value; }

// An object record: header, properties, children.
std::string Obj(std::string_view cls, std::string_view name, const std::string& props = "",
                const std::string& children = "", const std::string& prefix = "") {
    // The first zero ends the properties and the second ends the children, each standing where the
    // next name would begin. The prefix goes before the class name and holds a flag byte from 0xF0
    // up, followed by a position value when the flags ask for one.
    return prefix + S(cls) + S(name) + props + U8(0) + children + U8(0);
}

std::string Binary(const std::string& root) { return "TPF0" + root; }
std::string FormFile(const std::string& root) {
    const std::string binary = Binary(root);
    // The header carries the true size of the binary; the test that needs a wrong size overwrites
    // it afterwards.
    return MakeResourceHeader("TFORM1", binary.size()) + binary;
}

// Expected texts are written with \n; the converter writes CR LF.
std::string Crlf(std::string_view lf) {
    // Puts a CR before each LF without looking at what precedes it, so the input must not hold CR
    // LF already, or the CR would be doubled.
    std::string r;
    for (char c : lf) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

// The object and property names are fixed, so a value test states only the text after "P = ". The
// offsets of a failure would count from the signature, as no resource header is added.
std::string OnePropertyText(const std::string& value) {
    return ObjectBinaryToText(Binary(Obj("TForm1", "Form1", Prop("P", value))));
}

// ---- values ------------------------------------------------------------

TEST(FormFileToText, EveryValueType) {
    // Numbers are given as raw bits, so the expected text can be worked out by hand. The extended
    // 0xC000000000000000 with 0xBFFF has mantissa 1.5, exponent 0 and the sign bit set, hence
    // -1.5. The currency keeps its stored integer, 15000c, without a decimal point. The four UTF-8
    // bytes F0 9F 98 80 are U+1F600, which becomes the units D83D and DE00, written #55357#56832.
    struct Case {
        const char* what;
        std::string binary;
        std::string text;
    } cases[] = {
        {"null", U8(0 + 0), "Null"},
        {"int8", VInt8(-128), "-128"},
        {"int16", U8(3) + U16(0x8000), "-32768"},
        {"int32", U8(4) + U32(0x7FFFFFFF), "2147483647"},
        {"int64", U8(19) + U64(0x8000000000000000u), "-9223372036854775808"},
        {"extended", U8(5) + U64(0x8000000000000000u) + U16(0x3FFF), "1.000000000000000000"},
        {"extended -1.5", U8(5) + U64(0xC000000000000000u) + U16(0xBFFF), "-1.500000000000000000"},
        {"single", U8(15) + U32(0x3DCCCCCD), "0.100000001490116s"},
        {"currency", U8(16) + U64(15000), "15000c"},
        {"date", U8(17) + U64(0x40E4D3A000000000u), "42653d"},
        {"double", U8(21) + U64(0x3FF8000000000000u), "1.500000000000000000"},
        {"string", VString("abc"), "'abc'"},
        {"empty string", VString(""), "''"},
        {"apostrophe", VString("It's"), "'It'#39's'"},
        {"only apostrophes", VString("''"), "#39#39"},
        {"control bytes", VString("a\r\nb\t"), "'a'#13#10'b'#9"},
        {"bytes 128-255 raw", VString("Cant\xF9 \xFF\x80"), "'Cant\xF9 \xFF\x80'"},
        {"byte 127 plain", VString("\x7F"), "'\x7F'"},
        {"byte 0", VString(std::string("a\0b", 3)), "'a'#0'b'"},
        {"long string, short", VLString("xyz"), "'xyz'"},
        {"wide string", VWString(u"Cant\u00F9"), "'Cant'#249"},
        {"wide cyrillic", VWString(u"\u0411\u0438 \u0442"), "#1041#1080' '#1090"},
        {"wide apostrophe and 127", VWString(u"'\u007F"), "#39'\x7F'"},
        {"wide surrogate pair", VWString(u"a\U0001F600"), "'a'#55357#56832"},
        {"wide empty", VWString(u""), "''"},
        {"utf8", VUtf8("Cant\xC3\xB9"), "'Cant'#249"},
        {"utf8 three bytes", VUtf8("\xE2\x82\xAC!"), "#8364'!'"},
        {"utf8 four bytes", VUtf8("\xF0\x9F\x98\x80"), "#55357#56832"},
        {"utf8 surrogate unit by unit", VUtf8("\xED\xA0\xBD\xED\xB8\x80"), "#55357#56832"},
        {"ident", VIdent("clBlack"), "clBlack"},
        {"dotted ident", VIdent("Form1.Button1"), "Form1.Button1"},
        {"false", U8(8), "False"},
        {"true", U8(9), "True"},
        {"nil", U8(13), "nil"},
        {"empty set", U8(11) + U8(0), "[]"},
        {"set", U8(11) + S("fsBold") + S("fsItalic") + U8(0), "[fsBold, fsItalic]"},
        {"set of integers", U8(11) + S("1") + S("-20") + U8(0), "[1, -20]"},
        {"empty binary", VBinary(""), "{}"},
        {"short binary", VBinary("\x0A\xBF\x00\xFF" + std::string()), "{0ABF}"},
        {"empty list", U8(1) + U8(0), "()"},
        {"empty collection", U8(14) + U8(0), "<>"},
    };
    // The whole text is compared, so a value that consumed too few or too many bytes also shows up
    // in the closing "end". The label tells which case failed, and the loop goes on to the others.
    for (const Case& c : cases)
        EXPECT_EQ(OnePropertyText(c.binary), Crlf("object Form1: TForm1\n  P = " + c.text + "\nend\n")) << c.what;
}

// The limit differs from that of strings: 31 bytes stay on the property line, but exactly 32
// already move to a line of their own, while a string of exactly 64 characters stays.
TEST(FormFileToText, BinaryDataAt32BytesALine) {
    std::string b31, b32, b33;
    for (int i = 0; i < 33; ++i) {
        const std::string byte = U8(static_cast<unsigned>(i * 7 + 1));
        if (i < 31) b31 += byte;
        if (i < 32) b32 += byte;
        b33 += byte;
    }
    // Holds the digits of the first 32 bytes, 64 in all, so the 31-byte case takes the first 62.
    // The 33rd byte is 32 * 7 + 1 = 225, the E1 on the last line.
    const std::string hex33 = "01080F161D242B323940474E555C636A71787F868D949BA2A9B0B7BEC5CCD3DA";
    EXPECT_EQ(OnePropertyText(VBinary(b31)), Crlf("object Form1: TForm1\n  P = {" + hex33.substr(0, 62) + "}\nend\n"));
    EXPECT_EQ(OnePropertyText(VBinary(b32)), Crlf("object Form1: TForm1\n  P = {\n    " + hex33 + "}\nend\n"));
    EXPECT_EQ(OnePropertyText(VBinary(b33)),
              Crlf("object Form1: TForm1\n  P = {\n    " + hex33 + "\n    E1}\nend\n"));
}

// ---- layout ------------------------------------------------------------

TEST(FormFileToText, StringsOfMoreThan64CharactersAreCut) {
    // The limit counts characters of the value, not of the text, so a code such as #13 counts as
    // one. In the case cut inside a run, 10 x, one CR and 53 y make 64, which leaves 7 y for the
    // second line. A value that is cut leaves "P = " with its trailing blank on the property line,
    // and that blank is part of the expected text.
    const std::string a64(64, 'a');
    struct Case {
        const char* what;
        std::string value;
        std::string text;
    } cases[] = {
        {"64 characters stay on the property line", VString(a64), "  P = '" + a64 + "'\n"},
        {"64 characters with codes count each code as one",
         VString(std::string(60, 'a') + "\r\n''"), "  P = '" + std::string(60, 'a') + "'#13#10#39#39\n"},
        {"65 characters: own line, one level deeper", VString(a64 + "b"),
         "  P = \n    '" + a64 + "' +\n    'b'\n"},
        {"cut inside a run", VString(std::string(10, 'x') + "\r" + std::string(60, 'y')),
         "  P = \n    '" + std::string(10, 'x') + "'#13'" + std::string(53, 'y') + "' +\n    '" +
             std::string(7, 'y') + "'\n"},
        {"cut right after a code", VString(std::string(63, 'x') + "'" + "zz"),
         "  P = \n    '" + std::string(63, 'x') + "'#39 +\n    'zz'\n"},
        {"exactly 128: no empty last line", VLString(std::string(128, 'q')),
         "  P = \n    '" + std::string(64, 'q') + "' +\n    '" + std::string(64, 'q') + "'\n"},
        {"long string of 300 bytes", VLString(std::string(300, 'w')),
         "  P = \n    '" + std::string(64, 'w') + "' +\n    '" + std::string(64, 'w') + "' +\n    '" +
             std::string(64, 'w') + "' +\n    '" + std::string(64, 'w') + "' +\n    '" + std::string(44, 'w') +
             "'\n"},
        {"wide string: codes above 127 count as one", VWString(std::u16string(64, u'\u00E9') + u"ab"),
         [] {
             // Each code takes four characters of text but counts as one, so all 64 stand on the
             // first line, 256 characters wide, and only "ab" moves to the second.
             std::string codes;
             for (int i = 0; i < 64; ++i) codes += "#233";
             return "  P = \n    " + codes + " +\n    'ab'\n";
         }()},
    };
    // The expected texts hold the property line and what follows it; the object line and the
    // closing "end" are added here.
    for (const Case& c : cases)
        EXPECT_EQ(OnePropertyText(c.value), Crlf("object Form1: TForm1\n" + c.text + "end\n")) << c.what;
}

TEST(FormFileToText, ListsWithBareIndentationBeforeLongItems) {
    const std::string a70(70, 'a');
    // The zero after "in" ends the inner list and the last zero ends the outer one. In the text
    // the closing parenthesis stands right after the last item, so 'in') and 'Last') share a line
    // with it.
    const std::string list = U8(1) + VString("First") + VString(a70) + VInt8(5) + U8(1) + VString("in") + U8(0) +
                             VString("Last") + U8(0);
    EXPECT_EQ(ObjectBinaryToText(Binary(Obj("TForm1", "Form1", "",
                                            Obj("TMemo", "Memo1", Prop("Lines.Strings", list))))),
              Crlf("object Form1: TForm1\n"
                   "  object Memo1: TMemo\n"
                   "    Lines.Strings = (\n"
                   "      'First'\n"
                   "      \n"
                   "        '" + a70.substr(0, 64) + "' +\n"
                   "        'aaaaaa'\n"
                   "      5\n"
                   "      (\n"
                   "        'in')\n"
                   "      'Last')\n"
                   "  end\n"
                   "end\n"));
}

TEST(FormFileToText, CollectionsWithAndWithoutItemIndex) {
    // An item is a list, type byte 1, whose contents are properties up to a zero. An index may
    // stand before that byte as an integer value: item2 has the 8-bit 3 and item3 the 16-bit 300,
    // and both are written in brackets. The zero added to columns ends the collection, which puts
    // the > after the last "end".
    const std::string item1 = U8(1) + Prop("Caption", VString("Name")) + Prop("Width", U8(3) + U16(200)) + U8(0);
    const std::string item2 = VInt8(3) + U8(1) + Prop("Caption", VString("Size")) + U8(0);
    const std::string item3 = U8(3) + U16(300) + U8(1) + U8(0);
    const std::string columns = U8(14) + item1 + item2 + item3 + U8(0);
    EXPECT_EQ(OnePropertyText(columns), Crlf("object Form1: TForm1\n"
                                             "  P = <\n"
                                             "    item\n"
                                             "      Caption = 'Name'\n"
                                             "      Width = 200\n"
                                             "    end\n"
                                             "    item [3]\n"
                                             "      Caption = 'Size'\n"
                                             "    end\n"
                                             "    item [300]\n"
                                             "    end>\n"
                                             "end\n"));
    // A collection and binary data inside a collection item, one level deeper.
    const std::string inner = U8(14) + U8(1) + Prop("B", VBinary(std::string(32, '\x11'))) + U8(0) + U8(0);
    // Each collection adds two levels, one for "item" and one for its properties: P stands at 2
    // blanks, Sub at 6, B at 10, and the binary data one level deeper at 12.
    EXPECT_EQ(OnePropertyText(U8(14) + U8(1) + Prop("Sub", inner) + U8(0) + U8(0)),
              Crlf("object Form1: TForm1\n"
                   "  P = <\n"
                   "    item\n"
                   "      Sub = <\n"
                   "        item\n"
                   "          B = {\n"
                   "            " + std::string(64, '1') + "}\n"
                   "        end>\n"
                   "    end>\n"
                   "end\n"));
}

TEST(FormFileToText, ObjectHeadersAndNesting) {
    // The low bits of the flag byte can be combined: 1 gives inherited, 2 says that a position
    // value follows, and 4 gives inline. With both 1 and 4 set, as in 0xF5, the text says
    // inherited.
    const std::string inherited = U8(0xF1);
    const std::string inl = U8(0xF4);
    const std::string both = U8(0xF5);
    const std::string childPos = U8(0xF2) + VInt8(0);
    const std::string inheritedAt = U8(0xF3) + U8(3) + U16(1000);
    // The page has an empty name, so its line is "object TTabPage" without a colon. Bevel has the
    // flag byte 0xF0 with no flag set, which must read the same as no flag byte at all.
    const std::string children = Obj("TFrame1", "Frame1", "", "", inl) + Obj("TLabel", "Label8", "", "", childPos) +
                                 Obj("TButton", "B", "", "", inheritedAt) + Obj("TFrame2", "F2", "", "", both) +
                                 Obj("TTabPage", "", Prop("Caption", VString("Page")),
                                     Obj("TEdit", "Edit1", Prop("Top", VInt8(1)))) +
                                 Obj("TBevel", "Bevel", "", "", U8(0xF0));
    EXPECT_EQ(FormFileToText(FormFile(Obj("TForm1", "Form1", Prop("Left", VInt8(2)), children, inherited))),
              Crlf("inherited Form1: TForm1\n"
                   "  Left = 2\n"
                   "  inline Frame1: TFrame1\n"
                   "  end\n"
                   "  object Label8: TLabel [0]\n"
                   "  end\n"
                   "  inherited B: TButton [1000]\n"
                   "  end\n"
                   "  inherited F2: TFrame2\n"
                   "  end\n"
                   "  object TTabPage\n"
                   "    Caption = 'Page'\n"
                   "    object Edit1: TEdit\n"
                   "      Top = 1\n"
                   "    end\n"
                   "  end\n"
                   "  object Bevel: TBevel\n"
                   "  end\n"
                   "end\n"));
}

TEST(FormFileToText, BytesAfterTheRootObjectAndTheHeaderSizeAreIgnored) {
    const std::string root = Obj("TForm1", "Form1", Prop("Tag", VInt8(1)));
    std::string file = FormFile(root) + "garbage \xFF\x00 after";
    // A size field that is wrong (0) is not relied on either.
    const std::size_t sizeAt = 3 + 6 + 1 + 2;
    // The size field starts at offset 12: three bytes before the name, six for TFORM1, one for its
    // terminator and two more before the size. Another class name would move it.
    for (int i = 0; i < 4; ++i) file[sizeAt + static_cast<std::size_t>(i)] = 0;
    EXPECT_EQ(FormFileToText(file), Crlf("object Form1: TForm1\n  Tag = 1\nend\n"));
}

TEST(FormFileToText, LinesEndInCrLfOnly) {
    // A string of 100 characters inside a list gives the line kinds most likely to lose a CR: the
    // bare indentation, the line ending in " +" and the last line with its closing parenthesis.
    const std::string text = OnePropertyText(U8(1) + VString(std::string(100, 'z')) + U8(0));
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
        }
    EXPECT_EQ(text.substr(text.size() - 5), "end\r\n");
}

// ---- failures ----------------------------------------------------------

template <typename E>
void ExpectFailure(const std::function<void()>& f, const std::string& message, std::int64_t offset,
                   const char* what) {
    // The first handler also accepts classes derived from E. Another standard exception is
    // recorded as a failure with its text and does not end the test, so the remaining cases of a
    // table still run.
    try {
        f();
        ADD_FAILURE() << what << ": no exception";
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message) << what;
        EXPECT_EQ(e.offset, offset) << what;
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": wrong exception " << e.what();
    }
}

// Zero bytes are added as std::string(1, '\0') because a zero inside a literal would end it when
// it is converted to a string. A wrong start of the header is reported at offset 0, and a name or
// rest that is cut short at offset 3, where the name begins.
TEST(FormFileToText, NoResourceHeaderIsAnInvalidImage) {
    const std::string root = Binary(Obj("TForm1", "Form1"));
    struct Case {
        const char* what;
        std::string file;
        std::int64_t offset;
    } cases[] = {
        {"empty file", "", 0},
        {"one byte", "\xFF", 0},
        {"two bytes", "\xFF\x0A", 0},
        {"a form kept as text", "object Form1: TForm1\r\nend\r\n", 0},
        {"wrong resource type", "\xFF\x0B" + std::string(1, '\0') + "TFORM1" + std::string(7, '\0') + root, 0},
        {"a bare binary form", root, 0},
        {"name not terminated", "\xFF\x0A" + std::string(1, '\0') + "TFORM1", 3},
        {"header cut after the name", "\xFF\x0A" + std::string(1, '\0') + "TFORM1" + std::string(3, '\0'), 3},
    };
    for (const Case& c : cases)
        ExpectFailure<EInvalidImage>([&] { FormFileToText(c.file); }, "Invalid stream format", c.offset, c.what);
}

TEST(FormFileToText, ReadErrorsWithOffsets) {
    // The size 0 does no harm, as the size field is not relied on, and the same header serves
    // every case.
    const std::string header = MakeResourceHeader("TFORM1", 0);
    const auto h = static_cast<std::int64_t>(header.size());
    const std::string start = S("TForm1") + S("Form1");  // offsets: root at 4 + header
    // The names take 7 and 6 bytes, so the first property stands at h + 17. For data cut short,
    // the offset is where the failed read began: the int32 after S("P") and its type byte is at p
    // + 3. A bad identifier is reported at its length byte, and an unknown type or bad UTF-8 at
    // the type byte.
    const auto p = h + 4 + static_cast<std::int64_t>(start.size());  // the first property
    struct Case {
        const char* what;
        std::string afterHeader;
        const char* message;
        std::int64_t offset;
    } cases[] = {
        {"no signature", "TPF1" + start, "Invalid stream format", h},
        {"signature cut", "TPF", "Stream read error", h},
        {"nothing after the header", "", "Stream read error", h},
        {"cut in the class name", "TPF0" + S("TForm1").substr(0, 3), "Stream read error", h + 5},
        {"no end of properties", "TPF0" + start, "Stream read error", p},
        {"cut in a property name", "TPF0" + start + U8(5) + "Ca", "Stream read error", p + 1},
        {"cut in an int32", "TPF0" + start + S("P") + U8(4) + "\1\2", "Stream read error", p + 3},
        {"cut in an extended", "TPF0" + start + S("P") + U8(5) + std::string(9, '\1'), "Stream read error", p + 3},
        {"string longer than the data", "TPF0" + start + S("P") + U8(6) + U8(200) + "abc", "Stream read error",
         p + 4},
        {"huge long string", "TPF0" + start + S("P") + U8(12) + U32(0xFFFFFFFF) + "abc", "Stream read error", p + 7},
        {"huge wide string", "TPF0" + start + S("P") + U8(18) + U32(0x80000001) + "abcdef", "Stream read error",
         p + 7},
        {"huge utf8 string", "TPF0" + start + S("P") + U8(20) + U32(0xFFFFFFF0) + "x", "Stream read error", p + 7},
        {"huge binary", "TPF0" + start + S("P") + U8(10) + U32(0x7FFFFFFF) + "x", "Stream read error", p + 7},
        {"no end of children", "TPF0" + start + U8(0), "Stream read error", p + 1},
        {"no end of a list", "TPF0" + start + S("P") + U8(1) + VInt8(1), "Stream read error", p + 5},
        {"set without its empty name", "TPF0" + start + S("P") + U8(11) + S("a"), "Stream read error", p + 5},
        {"unknown value type", "TPF0" + start + S("Caption") + U8(22) + U8(0) + U8(0), "Error reading Form1.Caption: 22",
         p + 8},
        {"unknown value type in a list", "TPF0" + start + S("Items") + U8(1) + VInt8(1) + U8(99),
         "Error reading Form1.Items: 99", p + 9},
        {"unknown value type in a collection item",
         "TPF0" + start + S("Columns") + U8(14) + U8(1) + S("Width") + U8(0xEE),
         "Error reading Form1.Width: 238", p + 16},
        {"child position not an integer", "TPF0" + start + U8(0) + U8(0xF2) + VString("x"),
         "Invalid property value", p + 2},
        {"negative child position", "TPF0" + start + U8(0) + U8(0xF2) + U8(3) + U16(0xFC0F) + S("T") + S("") + U8(0) + U8(0),
         "Invalid property value", p + 2},
        {"collection item not a list", "TPF0" + start + S("C") + U8(14) + VInt8(1) + U8(2),
         "Invalid property value", p + 5},
        {"collection index not a small integer", "TPF0" + start + S("C") + U8(14) + U8(19) + U64(1),
         "Invalid property value", p + 3},
        {"line break in an identifier", "TPF0" + start + S("P") + VIdent("a\r\n  Q = 1"), "Invalid identifier", p + 3},
        {"blank in an identifier", "TPF0" + start + S("P") + VIdent("a b"), "Invalid identifier", p + 3},
        {"identifier read back as a value", "TPF0" + start + S("P") + VIdent("TRUE"), "Invalid identifier", p + 3},
        {"identifier ending in a dot", "TPF0" + start + S("P") + VIdent("Form1."), "Invalid identifier", p + 3},
        {"empty identifier", "TPF0" + start + S("P") + VIdent(""), "Invalid identifier", p + 3},
        {"blank in a property name", "TPF0" + start + S("A B") + VInt8(1), "Invalid identifier", p},
        {"digit first in a class name", "TPF0" + S("1Form") + S("Form1"), "Invalid identifier", h + 4},
        {"dot in an object name", "TPF0" + S("TForm1") + S("Form.1"), "Invalid identifier", h + 11},
        {"comma in a set element", "TPF0" + start + S("P") + U8(11) + S("a,b") + U8(0), "Invalid identifier", p + 3},
        {"invalid utf-8", "TPF0" + start + S("Caption") + VUtf8("a\xC3"), "Error reading Form1.Caption: Invalid UTF-8 string",
         p + 8},
        {"overlong utf-8", "TPF0" + start + S("Caption") + VUtf8("\xC0\xAF"),
         "Error reading Form1.Caption: Invalid UTF-8 string", p + 8},
        {"stray continuation byte", "TPF0" + start + S("Caption") + VUtf8("\x80"),
         "Error reading Form1.Caption: Invalid UTF-8 string", p + 8},
    };
    // The wide string with 0x80000001 units guards the size arithmetic: doubled in 32 bits, the
    // count would wrap to 2 and fit into the six bytes that follow. The position 0xFC0F is -1009
    // as a signed 16-bit integer.
    for (const Case& c : cases)
        ExpectFailure<EReadError>([&] { FormFileToText(header + c.afterHeader); }, c.message, c.offset, c.what);
    // Without the header, offsets count from the signature.
    ExpectFailure<EReadError>([&] { ObjectBinaryToText("TPF1"); }, "Invalid stream format", 0, "bare");
    // The same cut as in the table, but without the header: p - h is 17, the end of the data.
    ExpectFailure<EReadError>([&] { ObjectBinaryToText("TPF0" + start); }, "Stream read error", p - h, "bare cut");
}

TEST(FormFileToText, NestingIsBounded) {
    // Lists inside lists, just within the bound and one beyond it.
    auto nestedLists = [](int depth) {
        // The number in the middle adds no level of its own, so a depth of n means n lists below
        // the root.
        std::string v = VInt8(1);
        for (int i = 0; i < depth; ++i) v = U8(1) + v + U8(0);
        return Binary(Obj("TForm1", "Form1", Prop("P", v)));
    };
    const std::string message = "Objects and values nested deeper than " + std::to_string(kMaxNesting) + " levels";
    EXPECT_NO_THROW(ObjectBinaryToText(nestedLists(kMaxNesting)));  // the root is at depth 0
    // The signature, the two names and S("P") take 4 + 13 + 2 = 19 bytes, and each list opens with
    // one byte. The list numbered kMaxNesting + 1 therefore has its type byte at 19 + kMaxNesting,
    // which is 219 for 200 levels.
    ExpectFailure<EReadError>([&] { ObjectBinaryToText(nestedLists(kMaxNesting + 1)); }, message, 19 + kMaxNesting,
                              "lists");
    // Objects inside objects, far beyond the bound: an error, not a crash.
    std::string deep = "TPF0";
    // Each object takes four bytes: two for the class T, one for the empty name and one to end the
    // properties. The next object is then its child. No children list is ever closed, as the bound
    // must stop the reading long before the data ends.
    for (int i = 0; i < 100000; ++i) deep += S("T") + S("") + U8(0);
    // The root at depth 0 begins at offset 4, so the first object beyond the bound begins at 4 + 4
    // * 201 = 808.
    ExpectFailure<EReadError>([&] { ObjectBinaryToText(deep); }, message, 4 + 4 * (kMaxNesting + 1), "objects");
    // Collections count too.
    auto nestedCollections = [](int depth) {
        std::string v = VInt8(1);
        // One round adds a collection with a single item whose property X holds the previous
        // value. It counts as one level although the text is indented by two; the zeros end the
        // item and the collection.
        for (int i = 0; i < depth; ++i) v = U8(14) + U8(1) + S("X") + v + U8(0) + U8(0);
        return Binary(Obj("TForm1", "Form1", Prop("P", v)));
    };
    EXPECT_NO_THROW(ObjectBinaryToText(nestedCollections(kMaxNesting)));
    EXPECT_THROW(ObjectBinaryToText(nestedCollections(kMaxNesting + 1)), EReadError);
}

TEST(FormFileToText, DeepCollectionsAreIndentedWithBlanksOnly) {
    // Each collection indents its items' properties two levels deeper, so
    // collections within the nesting bound indent far deeper than objects or
    // lists can; a long string and binary data there go one level deeper yet.
    const std::string longString(70, 'x');
    for (int depth : {120, 160, kMaxNesting}) {
        SCOPED_TRACE(depth);
        // The innermost properties are chosen for their extra lines: 70 characters are cut into 64
        // and 6, and 40 bytes into 32 and 8.
        std::string inner = Prop("S", VString(longString)) + Prop("B", VBinary(std::string(40, '\x5A')));
        std::string value;
        // Works from the inside out: each round makes the current properties the only item of a
        // new collection, then makes that collection the property P of the next level. The last P
        // becomes the root's own property.
        for (int i = 0; i < depth; ++i) {
            value = U8(14) + U8(1) + inner + U8(0) + U8(0);
            inner = Prop("P", value);
        }
        const std::string binary = Binary(Obj("TForm1", "Form1", inner));
        const std::string text = ObjectBinaryToText(binary);
        std::size_t lineStart = 0;
        std::size_t deepest = 0;
        while (lineStart < text.size()) {
            const std::size_t lineEnd = text.find("\r\n", lineStart);
            ASSERT_NE(lineEnd, std::string::npos);
            // A view into the text, not a copy, since these lines can be hundreds of characters
            // wide; text must stay unchanged while it is in use.
            const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
            const std::size_t indent = line.find_first_not_of(' ');
            ASSERT_NE(indent, std::string_view::npos) << "a line of blanks only at " << lineStart;
            // Every line begins with a name, a keyword, a quote or hex digits.
            ASSERT_NE(std::string_view("SBPeoi'5").find(line[indent]), std::string_view::npos)
                << "line at " << lineStart << ": " << line.substr(0, 80);
            deepest = std::max(deepest, indent);
            lineStart = lineEnd + 2;
        }
        // The root's property stands at 2 blanks, each collection adds 4, and the cut string and
        // the data add 2 more: 4 * depth + 4, which is 484 for depth 120 and 804 for 200.
        EXPECT_EQ(deepest, static_cast<std::size_t>(2 * (2 * depth + 2)));
        // Byte equality can be asked because the fixture already uses the forms that the text
        // parser writes, such as the short string type for 70 characters. An integer stored wider
        // than needed would come back narrower.
        EXPECT_EQ(ObjectTextToBinary(text), binary);
    }
}

// ---- real files ----------------------------------------------------------

std::filesystem::path Corpus(const char* sub) { return std::filesystem::path(VSK_SHARED_DIR) / "corpus" / sub; }

// The folder must exist, as the iterator throws otherwise; callers test for it first and skip.
// Directory order is unspecified, so sorting keeps the order of the files the same from run to
// run.
std::vector<std::filesystem::path> Files(const char* sub) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus(sub)))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Unlike Crlf, leaves a CR LF that is already there, so a corpus text compares equal whichever
// line ends it was stored with: "a\nb\r\n" becomes "a\r\nb\r\n".
std::string ToCrlf(const std::string& text) {
    std::string r;
    r.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) r += '\r';
        r += text[i];
    }
    return r;
}

TEST(FormFileToTextCorpus, TheBinaryOfAKnownTextGivesThatText) {
    if (!std::filesystem::is_directory(Corpus("binary"))) GTEST_SKIP() << "corpus not found at " << Corpus("");
    // The same form kept in both forms by its project.
    const std::string text = FormFileToText(platform::ReadWholeFile((Corpus("binary") / "cnpack__cnwizards__ToParse_bin.dfm").string()));
    EXPECT_EQ(text, ToCrlf(platform::ReadWholeFile((Corpus("text") / "cnpack__cnwizards__ToParse_txt.dfm").string())));
}

// No text of the other binaries exists: check the shapes the scanner relies on.
TEST(FormFileToTextCorpus, EveryBinaryGivesAWellShapedText) {
    if (!std::filesystem::is_directory(Corpus("binary"))) GTEST_SKIP() << "corpus not found at " << Corpus("");
    for (const auto& path : Files("binary")) {
        SCOPED_TRACE(path.filename().string());
        const std::string file = platform::ReadWholeFile(path.string());
        std::string text;
        ASSERT_NO_THROW(text = FormFileToText(file));
        // The first line names the root's class, which the header names upper-cased.
        const std::size_t colon = text.find(": ");
        const std::size_t eol = text.find("\r\n");
        ASSERT_TRUE(text.starts_with("object ") || text.starts_with("inherited ") || text.starts_with("inline "));
        // Needs a named root, since the line of an unnamed object has no ": " to find.
        std::string cls = text.substr(colon + 2, eol - colon - 2);
        for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The name in the header begins at offset 3. Its terminator is compared too, so that a
        // header name that only starts with the class name, such as TFORM12 for TFORM1, does not
        // pass.
        EXPECT_EQ(file.substr(3, cls.size() + 1), cls + '\0');
        EXPECT_TRUE(text.ends_with("\r\nend\r\n"));
        // Lines: CR LF only, indentation in blanks by two, no line of a
        // quoted string over 64 characters plus its quotes and " +".
        int objects = 0, ends = 0;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t next = text.find("\r\n", pos);
            ASSERT_NE(next, std::string::npos);
            const std::string line = text.substr(pos, next - pos);
            ASSERT_EQ(line.find('\n'), std::string::npos);
            ASSERT_EQ(line.find('\r'), std::string::npos);
            const std::size_t indent = line.find_first_not_of(' ');
            // A line of bare indentation, written before a long string in a list, gives an empty
            // body and passes the checks below without being counted.
            const std::string body = indent == std::string::npos ? "" : line.substr(indent);
            if (indent != std::string::npos) {
                EXPECT_EQ(indent % 2, 0u) << line;
            }
            // Collection items are counted with the objects because both close with an "end".
            if (body.starts_with("object ") || body.starts_with("inherited ") || body.starts_with("inline ") ||
                body == "item" || body.starts_with("item ["))
                ++objects;
            // The last item of a collection closes with "end>", which is one end and not two, as
            // the opening "<" was not counted either.
            if (body == "end" || body == "end>" || body.ends_with("end>")) ++ends;
            if (body.ends_with("' +")) {
                // Allows four characters for each of the 64, as in #255, plus four for the two
                // quotes and the " +", which makes 260.
                EXPECT_LE(body.size(), 64u * 4 + 4) << line;
            }
            pos = next + 2;
        }
        // The totals are compared once per file, after its last line; a difference means that an
        // object or item was left open or closed twice.
        EXPECT_EQ(objects, ends);
    }
}

}  // namespace
}  // namespace vsk::formfile
