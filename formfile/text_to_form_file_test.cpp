/*
 * Checks the conversion of form text to the binary form format by comparing produced bytes with
 * expected ones written in a small hex-and-quotes notation. Tables of cases drive most tests:
 * value cases are wrapped in a minimal object and stripped of that frame again, error cases are
 * checked for exception type, message and position. ObjectTextToBinary yields the bare object
 * data, while TextToFormFile puts a resource header in front of it. The nesting test also feeds
 * results back through FormFileToText, and the last test runs over a folder of real forms and is
 * skipped when that folder yields no files.
 */
#include "formfile/text_to_form_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formfile/form_file_to_text.h"
#include "platform/errors.h"

namespace vsk::formfile {
namespace {

// "06 41 42" -> bytes; a quoted 'xyz' stands for its ASCII bytes.
std::string Bytes(const std::string& pattern) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            // Quoted bytes are copied raw up to the next apostrophe, which the pattern must
            // contain. Nothing escapes an apostrophe here, so a case that expects one writes it as
            // 27, as in 49 74 27 73 for It's.
            std::size_t close = pattern.find('\'', i + 1);
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // Exactly two hex digits make one byte, so a single-digit value needs its leading
            // zero. "F1" gives 241, stored as the byte 0xF1.
            out += static_cast<char>(std::stoi(pattern.substr(i, 2), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Expected and actual bytes both go through this before most comparisons, so a mismatch prints as
// readable hex and the spacing used in a pattern has no effect.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    // The loop variable is unsigned so that bytes from 0x80 up give valid indexes: 0xE9 splits
    // into 14 and 9, hence "E9". A signed char would make b >> 4 negative.
    for (unsigned char b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The bytes of the value of property P in "object A: T  P = <value>  end".
std::string ValueBytes(const std::string& value) {
    std::string bin = ObjectTextToBinary("object A: T\r\n  P = " + value + "\r\nend\r\n");
    // The binary puts the class name before the object name, the reverse of the text. Each name is
    // a length byte followed by its characters, so this head is 10 bytes long.
    const std::string head = Bytes("'TPF0' 01 'T' 01 'A' 01 'P'");
    // A wrong frame is returned as text instead of thrown, so the caller's comparison fails and
    // shows the whole output in hex.
    if (bin.compare(0, head.size(), head) != 0) return "bad head: " + Hex(bin);
    // The two zero bytes at the end close the property list and the child list of A. The size is
    // tested first, so that substr never starts before the data and the tail cannot overlap the
    // head.
    if (bin.size() < head.size() + 2 || bin.substr(bin.size() - 2) != std::string(2, '\0'))
        return "bad tail: " + Hex(bin);
    // For the value 127 the output has 14 bytes: 10 of head, 02 7F, and 00 00. The middle 14 - 10
    // - 2 = 2 bytes remain. Null keeps its own 00, because only the last two zeros are cut.
    return Hex(bin.substr(head.size(), bin.size() - head.size() - 2));
}

struct ValueCase {
    std::string text;
    std::string bytes;  // as Bytes() reads them
};

// Exceptions are caught inside the loop, so one value that is refused is reported with its text
// and the remaining cases still run.
void ExpectValues(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        try {
            EXPECT_EQ(ValueBytes(c.text), Hex(Bytes(c.bytes))) << "value: " << c.text;
        } catch (const Exception& e) {
            ADD_FAILURE() << "value: " << c.text << " threw " << e.what();
        }
    }
}

// Values are stored little-endian in two's complement under the type bytes 02, 03, 04 and 13 (hex)
// for 8, 16, 32 and 64 bits. The cases sit on both sides of each limit: 127 fits one byte, while
// 128 needs two because 80 alone means -128. Hex digits carry no sign, so $FFFFFFFF is 4294967295
// and takes 64 bits. Leading zeros do not count towards the size.
TEST(TextToFormFile, IntegersTakeTheSmallestType) {
    ExpectValues({
        {"0", "02 00"},
        {"-0", "02 00"},
        {"007", "02 07"},
        {"127", "02 7F"},
        {"128", "03 80 00"},
        {"-128", "02 80"},
        {"-129", "03 7F FF"},
        {"32767", "03 FF 7F"},
        {"32768", "04 00 80 00 00"},
        {"-32768", "03 00 80"},
        {"-32769", "04 FF 7F FF FF"},
        {"2147483647", "04 FF FF FF 7F"},
        {"2147483648", "13 00 00 00 80 00 00 00 00"},
        {"-2147483648", "04 00 00 00 80"},
        {"-2147483649", "13 FF FF FF 7F FF FF FF FF"},
        {"9223372036854775807", "13 FF FF FF FF FF FF FF 7F"},
        {"-9223372036854775808", "13 00 00 00 00 00 00 00 80"},
        {"$FF", "03 FF 00"},
        {"$7f", "02 7F"},
        {"$FFFFFFFF", "13 FF FF FF FF 00 00 00 00"},
        {"$0000000000000000000000001", "02 01"},
        {"$7FFFFFFFFFFFFFFF", "13 FF FF FF FF FF FF FF 7F"},
    });
}

// No suffix gives an 80-bit extended, s a single, c a currency and d a date. For 1.5 the extended
// holds the mantissa C0 00.. with its explicit top bit, then the exponent 3FFF, low byte first.
// The number before c is the stored int64 itself, with no scaling by 10000: 15000c is 0x3A98.
// Halves there round to the even neighbour, so 1.5C and 2.5c both store 2. A date too small for a
// double becomes zero, whereas one too large is an error.
TEST(TextToFormFile, FloatsByTheirSuffix) {
    ExpectValues({
        {"1.5", "05 00 00 00 00 00 00 00 C0 FF 3F"},
        {"100.000000000000000000", "05 00 00 00 00 00 00 00 C8 05 40"},
        {"-1.500000000000000000", "05 00 00 00 00 00 00 00 C0 FF BF"},
        {"0.100000000000000000", "05 CD CC CC CC CC CC CC CC FB 3F"},
        {"1E2", "05 00 00 00 00 00 00 00 C8 05 40"},
        {"-0.0", "05 00 00 00 00 00 00 00 00 00 80"},
        {"12.5s", "0F 00 00 48 41"},
        {"2.5S", "0F 00 00 20 40"},
        {"0.100000001490116s", "0F CD CC CC 3D"},
        {"15000c", "10 98 3A 00 00 00 00 00 00"},
        {"0c", "10 00 00 00 00 00 00 00 00"},
        {"1.5C", "10 02 00 00 00 00 00 00 00"},
        {"2.5c", "10 02 00 00 00 00 00 00 00"},
        {"-2.5c", "10 FE FF FF FF FF FF FF FF"},
        {"9223372036854775807c", "10 FF FF FF FF FF FF FF 7F"},
        {"-9223372036854775808c", "10 00 00 00 00 00 00 00 80"},
        {"42653d", "11 00 00 00 00 A0 D3 E4 40"},
        {"42653D", "11 00 00 00 00 A0 D3 E4 40"},
        {"0d", "11 00 00 00 00 00 00 00 00"},
        {"1e-400d", "11 00 00 00 00 00 00 00 00"},
    });
}

// Quoted pieces and # codes that touch form one string, and + joins pieces across blanks and line
// breaks. The form is picked by the joined length: up to 255 bytes take type 06 with a length
// byte, 256 take type 0C with the dword 00 01 00 00. Raw bytes above 127 pass through unchanged as
// long as no # code exceeds 127.
TEST(TextToFormFile, ByteStringsStayBytes) {
    const std::string x255(255, 'x');
    const std::string x256(256, 'x');
    ExpectValues({
        {"''", "06 00"},
        {"'abc'", "06 03 'abc'"},
        {"'It''s'", "06 04 49 74 27 73"},
        {"''''", "06 01 27"},
        {"#39", "06 01 27"},
        {"'a'#13#10'b'", "06 04 61 0D 0A 62"},
        {"#", "06 01 00"},
        {"#65#066", "06 02 41 42"},
        {"#127", "06 01 7F"},
        {"'\t'", "06 01 09"},
        {"'\xE9t\xE9'", "06 03 E9 74 E9"},
        {"'\xD6\xD0\xCE\xC4'", "06 04 D6 D0 CE C4"},
        {"'a' + 'b'", "06 02 61 62"},
        {"'a' +\r\n    'b'+'c'", "06 03 61 62 63"},
        {"'" + x255 + "'", "06 FF '" + x255 + "'"},
        {"'" + x256 + "'", "0C 00 01 00 00 '" + x256 + "'"},
        {"'" + x255 + "' + 'x'", "0C 00 01 00 00 '" + x256 + "'"},
    });
}

// One # code above 127 turns the whole joined value into Unicode, including pieces before it. The
// shorter encoding wins and a tie goes to UTF-16. 'ab'#1072 needs 6 bytes as UTF-16 but 1 + 1 + 2
// = 4 as UTF-8, so it becomes type 14 with byte count 4. #233 needs 2 bytes either way and becomes
// type 12, whose count is in UTF-16 units, not bytes.
TEST(TextToFormFile, ACodeAbove127MakesAUnicodeValue) {
    ExpectValues({
        // UTF-8 no shorter than UTF-16: wide.
        {"#233", "12 01 00 00 00 E9 00"},
        {"#128", "12 01 00 00 00 80 00"},
        {"#1072#1073", "12 02 00 00 00 30 04 31 04"},
        {"#20013", "12 01 00 00 00 2D 4E"},
        // Raw bytes in a Unicode value count as U+0080..U+00FF.
        {"'\xE9'#1072", "12 02 00 00 00 E9 00 30 04"},
        {"'\xE9' + #1072", "12 02 00 00 00 E9 00 30 04"},
        {"#1072 + '\xE9'", "12 02 00 00 00 30 04 E9 00"},
        // UTF-8 shorter: UTF-8.
        {"'abc'#233", "14 05 00 00 00 61 62 63 C3 A9"},
        {"'ab'#1072", "14 04 00 00 00 61 62 D0 B0"},
        {"'ab' + #1072", "14 04 00 00 00 61 62 D0 B0"},
        {"'a\xE9'#1072'bc'", "14 07 00 00 00 61 C3 A9 D0 B0 62 63"},
        // Leading zeros count for nothing; the largest code is one UTF-16 unit.
        {"#00000233", "12 01 00 00 00 E9 00"},
        {"#000065", "06 01 'A'"},
        {"#65535", "12 01 00 00 00 FF FF"},
        // A surrogate pair is one 4-byte sequence; a lone surrogate has no
        // UTF-8 form, so its value stays UTF-16.
        {"#55357#56832", "12 02 00 00 00 3D D8 00 DE"},
        {"'a'#55357#56832", "14 05 00 00 00 61 F0 9F 98 80"},
        {"'abc'#55357", "12 04 00 00 00 61 00 62 00 63 00 3D D8"},
        {"'abc'#56832#55357", "12 05 00 00 00 61 00 62 00 63 00 00 DE 3D D8"},
    });
}

// The constants match in any letter case and are stored as a bare type byte. A dot after the word
// makes it an ordinary identifier, so True.x is kept as a name. The word end is also a plain
// identifier where a value is expected.
TEST(TextToFormFile, IdentifiersAndConstants) {
    ExpectValues({
        {"alClient", "07 08 'alClient'"},
        {"Form1.Button1", "07 0D 'Form1.Button1'"},
        {"a.b.c_1", "07 07 'a.b.c_1'"},
        {"_x", "07 02 '_x'"},
        {"True", "09"},
        {"TRUE", "09"},
        {"false", "08"},
        {"nil", "0D"},
        {"NIL", "0D"},
        {"Null", "00"},
        {"True.x", "07 06 'True.x'"},
        {"end", "07 03 'end'"},
    });
}

// Set elements are short strings without type bytes, closed by an empty one, and numbers are
// stored as decimal text: $1F becomes '31', while 007 keeps its zeros. List entries are complete
// typed values closed by 00, so 'a' 'b' are two entries but 'a' + 'b' is one. A collection item is
// an optional index, the byte 01, its properties and 00, with a further 00 closing the collection.
// Item [300] therefore starts 03 2C 01, the index as a 16-bit value, then 01.
TEST(TextToFormFile, SetsListsBinaryAndCollections) {
    ExpectValues({
        {"[]", "0B 00"},
        {"[ ]", "0B 00"},
        {"[akLeft, akTop]", "0B 06 'akLeft' 05 'akTop' 00"},
        {"[fsBold]", "0B 06 'fsBold' 00"},
        {"[1,2]", "0B 01 '1' 01 '2' 00"},
        {"[$1F, -3, 007]", "0B 02 '31' 02 '-3' 03 '007' 00"},
        {"()", "01 00"},
        {"(1 'a' (2) ())", "01 02 01 06 01 61 01 02 02 00 01 00 00"},
        {"('a' 'b')", "01 06 01 61 06 01 62 00"},
        {"('a' + 'b' 'c')", "01 06 02 61 62 06 01 63 00"},
        {"(\r\n    'a'\r\n    'b')", "01 06 01 61 06 01 62 00"},
        {"(x.y True 1.5s)", "01 07 03 'x.y' 09 0F 00 00 C0 3F 00"},
        {"(Null.x nil)", "01 07 06 'Null.x' 0D 00"},
        {"{}", "0A 00 00 00 00"},
        {"{0aFF}", "0A 02 00 00 00 0A FF"},
        {"{\r\n    0102\r\n    03 04}", "0A 04 00 00 00 01 02 03 04"},
        {"{ 00 }", "0A 01 00 00 00 00"},
        {"<>", "0E 00"},
        {"<\r\n    item\r\n      Width = 1\r\n    end>", "0E 01 05 'Width' 02 01 00 00"},
        {"<item end item Caption = 'x' end>", "0E 01 00 01 07 'Caption' 06 01 'x' 00 00"},
        {"<ITEM END>", "0E 01 00 00"},
        {"<item [3] end>", "0E 02 03 01 00 00"},
        {"<item [300] end item [-1] end>", "0E 03 2C 01 01 00 02 FF 01 00 00"},
        {"<item Sub = <item end> end>", "0E 01 03 'Sub' 0E 01 00 00 00 00"},
        {"<item Font.Name = 'A' end>", "0E 01 09 'Font.Name' 06 01 'A' 00 00"},
    });
}

// A prefix byte 0xF0 | flags appears only when a flag is set: inherited with position 0 gives F0 |
// 1 | 2 = F3, then the position as an integer value 02 00. A negative position is dropped along
// with its flag. A header with a single name gives the class and leaves the object name empty.
// Children follow the 00 that ends their parent's properties, and another 00 ends the child list.
TEST(TextToFormFile, ObjectHeadersAndNesting) {
    struct Case {
        // This is a std::string because one case carries a zero byte inside the text. That case
        // passes its length, since construction from a plain literal would stop at the zero.
        std::string text;
        std::string bytes;
    } cases[] = {
        {"object Form1: TForm1\r\nend\r\n", "'TPF0' 06 'TForm1' 05 'Form1' 00 00"},
        {"object TPage end", "'TPF0' 05 'TPage' 00 00 00"},
        {"OBJECT A : T END", "'TPF0' 01 'T' 01 'A' 00 00"},
        {"inherited A: T end", "'TPF0' F1 01 'T' 01 'A' 00 00"},
        {"Inherited A: T end", "'TPF0' F1 01 'T' 01 'A' 00 00"},
        {"inline A: T end", "'TPF0' F4 01 'T' 01 'A' 00 00"},
        {"object A: T [3] end", "'TPF0' F2 02 03 01 'T' 01 'A' 00 00"},
        {"object A: T [300] end", "'TPF0' F2 03 2C 01 01 'T' 01 'A' 00 00"},
        {"inherited A: T [0] end", "'TPF0' F3 02 00 01 'T' 01 'A' 00 00"},
        {"inline A: T [ 2 ] end", "'TPF0' F6 02 02 01 'T' 01 'A' 00 00"},
        {"inherited A: T [-1] end", "'TPF0' F1 01 'T' 01 'A' 00 00"},
        {"object A: T [-5] end", "'TPF0' 01 'T' 01 'A' 00 00"},
        {"object T [1] end", "'TPF0' F2 02 01 01 'T' 00 00 00"},
        {"object A: T\r\n  X = 1\r\n  object B: U\r\n    Y = 2\r\n  end\r\n  inherited C: V [1]\r\n  end\r\n"
         "  object TPage\r\n  end\r\nend\r\n",
         "'TPF0' 01 'T' 01 'A' 01 'X' 02 01 00 01 'U' 01 'B' 01 'Y' 02 02 00 00 F3 02 01 01 'V' 01 'C' 00 00 "
         "05 'TPage' 00 00 00 00"},
        // Dotted property names may have blanks around the dots.
        {"object A: T Font . Name = 'x' end", "'TPF0' 01 'T' 01 'A' 09 'Font.Name' 06 01 'x' 00 00"},
        // Every byte from 1 to 32 separates tokens; only LF counts lines.
        {"object\tA:\x01T\x1f\r\x0b\x0c X=1 end", "'TPF0' 01 'T' 01 'A' 01 'X' 02 01 00 00"},
        // Whatever follows the root's end is not read.
        {"object A: T end 'unterminated", "'TPF0' 01 'T' 01 'A' 00 00"},
        {"object A: T end\r\n}{ garbage", "'TPF0' 01 'T' 01 'A' 00 00"},
        {std::string("object A: T end\0 anything", 25), "'TPF0' 01 'T' 01 'A' 00 00"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(Hex(ObjectTextToBinary(c.text)), Hex(Bytes(c.bytes))) << c.text;
        } catch (const Exception& e) {
            ADD_FAILURE() << c.text << " threw " << e.what();
        }
    }
}

// Only the name in the resource header is upper-cased. The class name inside the object data keeps
// its spelling, which is why the body is taken from ObjectTextToBinary unchanged.
TEST(TextToFormFile, ResourceHeaderNamesTheRootClassInUpperCase) {
    const std::string body = ObjectTextToBinary("inherited Form2: tForm2_ab9 [1]\r\nend\r\n");
    const std::string file = TextToFormFile("inherited Form2: tForm2_ab9 [1]\r\nend\r\n");
    std::string header = Bytes("FF 0A 00 'TFORM2_AB9' 00 30 10");
    // The size is a little-endian dword that counts the object data without the header. Writing
    // one byte and three zeros holds only while the body stays below 256 bytes; here it has 26.
    header += static_cast<char>(body.size());
    header += std::string(3, '\0');
    EXPECT_EQ(Hex(file), Hex(header + body));
}

TEST(TextToFormFile, NoLimitOnTheLengthOfALine) {
    // A joined list entry can be far longer than 4 KB on a single line.
    const std::string longText(100000, 'w');
    std::string text = "object A: T\r\n  Lines.Strings = (\r\n    '" + longText + "' '" + longText + "')\r\nend\r\n";
    const std::string bin = ObjectTextToBinary(text);
    // 0D is the length of Lines.Strings, 13 characters, and the final 01 opens the list. The two
    // strings are separated by just a blank, so they stay two entries.
    std::string expected = Bytes("'TPF0' 01 'T' 01 'A' 0D 'Lines.Strings' 01");
    // 100000 is 0x186A0, so the dword length reads A0 86 01 00 behind the long string type 0C.
    for (int i = 0; i < 2; ++i) expected += Bytes("0C A0 86 01 00") + longText;
    // The three zeros end the list, the property list and the child list, in that order.
    expected += Bytes("00 00 00");
    EXPECT_EQ(bin, expected);
}

struct ErrorCase {
    std::string text;
    std::string message;
    // The line is checked separately from the message because the messages of conversion errors do
    // not mention it. Counting starts at 1.
    int line;
};

// E is the exact kind of failure a table expects, and it must offer Message(), line and offset.
// Its handler comes first, so any other standard exception lands in the second one and is reported
// as the wrong failure.
template <typename E>
void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        try {
            ObjectTextToBinary(c.text);
            ADD_FAILURE() << "no failure for: " << c.text;
        } catch (const E& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_GE(e.offset, 0) << c.text;
            // The offset may equal the text size, which leaves room for a failure at the end of
            // the text to point just past the last byte.
            EXPECT_LE(e.offset, static_cast<std::int64_t>(c.text.size())) << c.text;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "wrong failure for: " << c.text << ": " << e.what();
        }
    }
}

TEST(TextToFormFile, ParserErrorsNameTheLine) {
    ExpectErrors<EParserError>({
        {"", "OBJECT expected on line 1", 1},
        {"\r\n\r\n", "OBJECT expected on line 3", 3},
        {"thing A: T end", "OBJECT expected on line 1", 1},
        {"'object' A: T end", "OBJECT expected on line 1", 1},
        {"object\r\n", "Identifier expected on line 2", 2},
        {"object A:\r\n 5 end", "Identifier expected on line 2", 2},
        {"object A: T [x] end", "Number expected on line 1", 1},
        {"object A: T [1.5] end", "Number expected on line 1", 1},
        {"object A: T [1\r\nend", "'']'' expected on line 2", 2},
        {"object A: T\r\n  Left 5\r\nend", "''='' expected on line 2", 2},
        {"object A: T\r\n  Left\r\n  = \r\n)", "Invalid property value on line 4", 4},
        {"object A: T\r\n  Left = )\r\nend", "Invalid property value on line 2", 2},
        {"object A: T\r\n  Left =", "Invalid property value on line 2", 2},
        {"object A: T\r\n  Left = \xE9\r\nend", "Invalid property value on line 2", 2},
        {"object A: T\r\n  Caption = 'abc\r\nend", "Invalid string constant on line 2", 2},
        {"object A: T\r\n  Caption = 'abc\nend", "Invalid string constant on line 2", 2},
        {"object A: T\r\n  Caption = 'abc", "Invalid string constant on line 2", 2},
        {"object A: T\r\n  Caption = 'a'#13'b\rc'\r\nend", "Invalid string constant on line 2", 2},
        {std::string("object A: T\r\n  Caption = 'ab\0c'\r\nend", 32), "Invalid string constant on line 2", 2},
        {"object A: T\r\n  Caption = 'a' +\r\n    5\r\nend", "String expected on line 3", 3},
        // A code is one UTF-16 unit: a larger one names no character the
        // binary can hold.
        {"object A: T\r\n  Caption = #65601\r\nend", "Character code #65601 is above 65535 on line 2", 2},
        {"object A: T\r\n  Caption = 'a' +\r\n    'b'#65536'c'\r\nend",
         "Character code #65536 is above 65535 on line 3", 3},
        {"object A: T\r\n  L = (\r\n    #000000000000000000000000000070000)\r\nend",
         "Character code #000000000000000000000000000070000 is above 65535 on line 3", 3},
        {"object A: T\r\n  Caption = #1234567890123456789012345678901234567890\r\nend",
         "Character code #12345678901234567890123... is above 65535 on line 2", 2},
        {"object A: T\r\n  Caption = 'a' + + 'b'\r\nend", "String expected on line 2", 2},
        {"object A: T\r\n  Caption = 'a' +", "String expected on line 2", 2},
        {"object A: T\r\n  S = [a b]\r\nend", "'','' expected on line 2", 2},
        {"object A: T\r\n  S = [a,\r\n'x']\r\nend", "Identifier expected on line 3", 3},
        {"object A: T\r\n  S = [a,]\r\nend", "Identifier expected on line 2", 2},
        {"object A: T\r\n  S = [1.5]\r\nend", "Identifier expected on line 2", 2},
        {"object A: T\r\n  S = [", "Identifier expected on line 2", 2},
        {"object A: T\r\n  C = <\r\n    x\r\nend", "item expected on line 3", 3},
        {"object A: T\r\n  C = <", "item expected on line 2", 2},
        {"object A: T\r\n  C = <item [a] end>\r\nend", "Number expected on line 2", 2},
        {"object A: T\r\n  C = <item [1 end>\r\nend", "'']'' expected on line 2", 2},
        {"object A: T\r\n  C = <item\r\n  X = 1\r\n", "Identifier expected on line 4", 4},
        {"object A: T\r\n  D = {0\r\n}\r\nend", "Invalid binary value on line 2", 2},
        {"object A: T\r\n  D = {00\r\n 0G}\r\nend", "Invalid binary value on line 3", 3},
        {"object A: T\r\n  D = {00\r\n 0 0}\r\nend", "Invalid binary value on line 3", 3},
        {"object A: T\r\n  D = {00\r\n", "Invalid binary value on line 3", 3},
        {"object A: T\r\n  D = {00,01}\r\nend", "Invalid binary value on line 2", 2},
        {"object A: T\r\n  V = Form1.\r\nend", "Identifier expected on line 2", 2},
        {"object A: T\r\n  V = Form1.5\r\nend", "Identifier expected on line 2", 2},
        {"object A: T\r\n  V = Form1. Button1\r\nend", "Identifier expected on line 2", 2},
        {"object A: T\r\n  Font.\r\n  = 1\r\nend", "Identifier expected on line 3", 3},
        {"object A: T\r\n  'Left' = 1\r\nend", "Identifier expected on line 2", 2},
        {"object A: T\r\n  Left = 1\r\n", "Identifier expected on line 3", 3},
        {"object A: T\r\n  object B: T\r\n  end\r\n", "OBJECT expected on line 4", 4},
        {"object A: T\r\n  object B: T end\r\n  Left = 1\r\nend", "OBJECT expected on line 3", 3},
        {"object A: T\r\n  L = (\r\n    1\r\n", "Invalid property value on line 4", 4},
        // Null's type byte is the end mark of a list: the list would end early.
        {"object A: T\r\n  L = (\r\n    1\r\n    null\r\n    2)\r\nend", "Null cannot be a list entry on line 4", 4},
        {"object A: T\r\n  L = ((NULL))\r\nend", "Null cannot be a list entry on line 2", 2},
        // A zero byte ends the text.
        {std::string("object A: T\0 end", 16), "Identifier expected on line 1", 1},
        // Only LF counts lines.
        {"object A: T\r  Left 5\rend", "''='' expected on line 1", 1},
    });
}

// The message quotes the number without its type suffix, so 1.5e+d is reported as '1.5e+'. A minus
// inside a number makes it a malformed float, not two integers. Hex does not wrap into negatives:
// $8000000000000000 is refused, being one above the largest int64. Child positions and collection
// indexes are limited to 32 bits, so 2147483648 is refused there although it is valid as a
// property value.
TEST(TextToFormFile, MalformedNumbersAreConvertErrors) {
    ExpectErrors<EConvertError>({
        {"object A: T\r\n  V = -\r\nend", "'-' is not a valid integer value", 2},
        {"object A: T\r\n  V = $\r\nend", "'$' is not a valid integer value", 2},
        {"object A: T\r\n  V = $G\r\nend", "'$' is not a valid integer value", 2},
        {"object A: T\r\n  V = 9223372036854775808\r\nend", "'9223372036854775808' is not a valid integer value", 2},
        {"object A: T\r\n  V = -9223372036854775809\r\nend", "'-9223372036854775809' is not a valid integer value", 2},
        {"object A: T\r\n  V = $8000000000000000\r\nend", "'$8000000000000000' is not a valid integer value", 2},
        {"object A: T\r\n  V = 99999999999999999999999\r\nend", "'99999999999999999999999' is not a valid integer value", 2},
        {"object A: T [-] end", "'-' is not a valid integer value", 1},
        {"object A: T\r\n  S = [a, -]\r\nend", "'-' is not a valid integer value", 2},
        {"object A: T\r\n  S = [$]\r\nend", "'$' is not a valid integer value", 2},
        {"object A: T\r\n\r\n  V = 1-2\r\nend", "'1-2' is not a valid floating point value", 3},
        {"object A: T\r\n  V = 1.2.3\r\nend", "'1.2.3' is not a valid floating point value", 2},
        {"object A: T\r\n  V = 1e\r\nend", "'1e' is not a valid floating point value", 2},
        {"object A: T\r\n  V = 1.5e+d\r\nend", "'1.5e+' is not a valid floating point value", 2},
        {"object A: T\r\n  V = -s\r\nend", "'-' is not a valid floating point value", 2},
        {"object A: T\r\n  V = 0-1-2-3\r\nend", "'0-1-2-3' is not a valid floating point value", 2},
        {"object A: T\r\n  V = 0-65536-1\r\nend", "'0-65536-1' is not a valid floating point value", 2},
        {"object A: T\r\n  V = 0-4294967296s\r\nend", "'0-4294967296' is not a valid floating point value", 2},
        {"object A: T\r\n  V = 0-5c\r\nend", "'0-5' is not a valid floating point value", 2},
        // Valid numbers that the stored type cannot hold.
        {"object A: T\r\n  V = 1e39s\r\nend", "'1e39' is out of the range of a single value", 2},
        {"object A: T\r\n  V = 1e400d\r\nend", "'1e400' is out of the range of a date value", 2},
        {"object A: T\r\n  V = 9223372036854775808c\r\nend", "'9223372036854775808' is out of the range of a currency value", 2},
        {"object A: T\r\n  V = -1e19c\r\nend", "'-1e19' is out of the range of a currency value", 2},
        {"object A: T [2147483648] end", "'2147483648' is out of the range of a child position value", 1},
        {"object A: T\r\n  C = <item [-2147483649] end>\r\nend", "'-2147483649' is out of the range of a collection index value", 2},
    });
}

TEST(TextToFormFile, NamesLongerThanAShortStringAreRefused) {
    const std::string n255(255, 'N');
    const std::string n256(256, 'N');
    // 255 bytes fit everywhere but in the class name, whose length byte must
    // stay below the prefix mark 0xF0.
    const std::string n239(239, 'C');
    // This goes through TextToFormFile so that the longest permitted class name passes through the
    // resource header too. The 255-byte name is tried as object name, property name, identifier
    // value and set element.
    EXPECT_NO_THROW(TextToFormFile("object " + n255 + ": " + n239 + "\r\n  " + n255 + " = " + n255 + "\r\n  S = [" +
                                   n255 + "]\r\nend"));
    // A length of 240 would be the byte 0xF0, which cannot be told apart from an object prefix.
    // The second text has a single name, which is therefore the class name, so its 255 bytes are
    // too many even though an object name may have them.
    for (const std::string& text : {"object A: " + std::string(240, 'C') + " end", "object " + n255 + " end",
                                    "object A: T\r\n object " + std::string(240, 'C') + " end\r\nend"}) {
        try {
            ObjectTextToBinary(text);
            ADD_FAILURE() << "accepted a class name of 240 or more bytes";
        } catch (const EParserError& e) {
            EXPECT_NE(e.reason.find("longer than 239 characters"), std::string::npos) << e.what();
        }
    }
    // The failure names the line where the name begins.
    const std::string refused[] = {
        "object " + n256 + ": T\r\n  Left = 1\r\nend",
        "object A: T\r\n  " + n256 + "\r\n  = 1\r\nend",
        "object A: T\r\n  Font.\r\n" + n255 + " = 1\r\nend",
        "object A: T\r\n  V = " + n256 + "\r\nend",
        "object A: T\r\n  V = Form1." + n255 + "\r\nend",
        "object A: T\r\n  V = [" + n256 + "]\r\nend",
        "object A: T\r\n  V = <item " + n256 + " = 1 end>\r\nend",
    };
    const int lines[] = {1, 2, 2, 2, 2, 2, 2};
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        try {
            TextToFormFile(refused[i]);
            ADD_FAILURE() << "accepted: " << refused[i].substr(0, 40);
        } catch (const EParserError& e) {
            EXPECT_NE(e.reason.find("longer than 255 characters"), std::string::npos) << e.what();
            EXPECT_EQ(e.line, lines[i]) << e.what();
        }
    }
}

TEST(TextToFormFile, DeepNestingIsAnErrorNotACrash) {
    // Each nests `depth` levels below the root object (which is at depth 0).
    auto lists = [](int depth) {
        return "object A: T\r\n  V = " + std::string(depth, '(') + std::string(depth, ')') + "\r\nend";
    };
    auto objects = [](int depth) {
        std::string t;
        // The bound is inclusive because the root counts as depth 0: nesting to depth 200 takes
        // 201 objects. The lists and collections sit inside a root already, so they need just
        // `depth` levels of their own.
        for (int i = 0; i <= depth; ++i) t += "object A: T\n";
        for (int i = 0; i <= depth; ++i) t += "end\n";
        return t;
    };
    auto collections = [](int depth) {
        std::string t = "object A: T\r\n  V = ";
        for (int i = 0; i < depth; ++i) t += "<item V = ";
        t += "1";
        for (int i = 0; i < depth; ++i) t += " end>";
        return t + "\r\nend";
    };
    EXPECT_NO_THROW(ObjectTextToBinary(lists(kMaxNesting)));
    EXPECT_NO_THROW(ObjectTextToBinary(objects(kMaxNesting)));
    EXPECT_NO_THROW(ObjectTextToBinary(collections(kMaxNesting)));
    // What the parser writes at the deepest level, the reader reads.
    EXPECT_NO_THROW(FormFileToText(TextToFormFile(lists(kMaxNesting))));
    EXPECT_NO_THROW(FormFileToText(TextToFormFile(objects(kMaxNesting))));
    EXPECT_NO_THROW(FormFileToText(TextToFormFile(collections(kMaxNesting))));
    // The first three go one level past the limit. The huge ones show that parsing stops at the
    // limit and does not recurse with the input, which would exhaust the stack and end the whole
    // test run.
    for (const std::string& text : {lists(kMaxNesting + 1), objects(kMaxNesting + 1), collections(kMaxNesting + 1),
                                    lists(1000000), objects(100000), collections(100000)}) {
        try {
            ObjectTextToBinary(text);
            ADD_FAILURE() << "no failure deeper than " << kMaxNesting << " levels";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.reason, "Objects and values nested deeper than " + std::to_string(kMaxNesting) + " levels");
        }
    }
}

// ---- the corpus of real text forms ----

std::filesystem::path CorpusDir(const char* kind) {
    return std::filesystem::path(VSK_SHARED_DIR) / "corpus" / kind;
}

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps CR LF pairs as they are on platforms that would otherwise translate line
    // ends. A file that cannot be opened yields an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> CorpusFiles(const char* kind) {
    std::vector<std::filesystem::path> files;
    // With an error code the iterator does not throw for a missing folder but compares equal to
    // the end, so the result is empty and the caller can skip.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir(kind), ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of reported failures the same from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(TextToFormFile, EveryCorpusTextParses) {
    const auto files = CorpusFiles("text");
    if (files.empty()) GTEST_SKIP() << "corpus folder missing: " << CorpusDir("text");
    for (const auto& path : files) {
        const std::string text = ReadFile(path);
        try {
            const std::string file = TextToFormFile(text);
            // The header names the class of the first object line.
            std::istringstream first(text.substr(0, text.find('\n')));
            // "object Form1: TForm1" splits into three words with the class last. For "object
            // TPage" the third read finds nothing, so cls stays empty and the second word is the
            // class.
            std::string keyword, name, cls;
            first >> keyword >> name >> cls;
            if (cls.empty()) cls = name;
            for (char& c : cls)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            // The name starts after the three bytes FF 0A 00. Including the zero in the comparison
            // makes sure the name ends there and is not merely the start of a longer one.
            EXPECT_EQ(file.substr(3, cls.size() + 1), cls + '\0') << path.filename();
            // Ten bytes surround the name: FF 0A 00 before it, then the closing zero, 30 10 and
            // the four size bytes. For TFORM1 the header has 16 bytes, the size is at 12 to 15 and
            // TPF0 starts at 16.
            const std::size_t headerSize = cls.size() + 10;
            EXPECT_EQ(file.substr(headerSize, 4), "TPF0") << path.filename();
            // The size is put together from its low byte up, whatever the byte order of the
            // machine. The cast to unsigned char keeps bytes from 0x80 up from spreading sign bits
            // over the rest.
            std::uint32_t size = 0;
            for (int i = 0; i < 4; ++i)
                size |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[headerSize - 4 + i])) << (8 * i);
            EXPECT_EQ(size, file.size() - headerSize) << path.filename();
        } catch (const Exception& e) {
            ADD_FAILURE() << path.filename() << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace vsk::formfile
