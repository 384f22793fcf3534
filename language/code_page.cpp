/*
 * Converts single bytes of three Windows code pages to Unicode characters and back, and picks a
 * code page from a typed name or from a language file's name. Byte to character is an index into a
 * 128-entry table; character to byte is a binary search in a sorted copy made from that same
 * table, so a change to a table reaches both directions. Bytes and characters below 0x80 bypass
 * the tables. Windows-1252 is the fallback for table lookup and for CodePageForLanguageFile,
 * whereas ParseCodePage and CodePageNamedBy answer nothing for a name they do not know.
 */
#include "language/code_page.h"

#include <array>

#include "language/ascii_case.h"

namespace vsk::engine {
namespace {

// U+FFFF is a Unicode noncharacter, so it cannot clash with a real table entry. It stays inside
// this namespace: ToUnicode turns it into kNoCharacter and MakeReverse leaves it out.
constexpr char16_t kNone = 0xFFFF;

// The upper halves, 0x80 to 0xFF; the lower halves are ASCII. Positions the
// code page leaves undefined hold kNone.
constexpr std::array<char16_t, 128> kWindows1250 = {
    0x20AC, kNone , 0x201A, kNone , 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    kNone , 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    kNone , 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kNone , 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

constexpr std::array<char16_t, 128> kWindows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kNone , 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

constexpr std::array<char16_t, 128> kWindows1252 = {
    0x20AC, kNone , 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kNone , 0x017D, kNone ,  // 88
    kNone , 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNone , 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// Windows1252 leaves the switch for the last return, so a value outside the enumerators gets a
// table too.
const std::array<char16_t, 128>& UpperHalf(CodePage codePage) {
    switch (codePage) {
    case CodePage::Windows1250: return kWindows1250;
    case CodePage::Windows1251: return kWindows1251;
    case CodePage::Windows1252: break;
    }
    return kWindows1252;
}

// The way back, built once per code page: the upper half's characters sorted,
// each with its byte.
struct Reverse {
    // Only the first `size` entries count, in ascending order; those behind them are zero and must
    // stay out of the search.
    std::array<char16_t, 128> characters{};
    // bytes[k] belongs to characters[k], so the two arrays must be moved together.
    std::array<unsigned char, 128> bytes{};
    std::size_t size = 0;
};

Reverse MakeReverse(CodePage codePage) {
    const auto& table = UpperHalf(codePage);
    Reverse r;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A hole left in would give U+FFFF a byte. Without the holes `size` comes to 123 for
        // Windows-1250 and Windows-1252 and to 127 for Windows-1251.
        if (table[i] == kNone) continue;
        // Insertion: 128 entries, once per code page.
        std::size_t j = r.size++;
        // Larger characters move up one slot until the new one fits. In Windows-1252, U+20AC (byte
        // 0x80) takes slot 0 first; then U+201A (byte 0x82) is smaller, pushes it to slot 1 and
        // takes slot 0.
        for (; j > 0 && r.characters[j - 1] > table[i]; --j) {
            r.characters[j] = r.characters[j - 1];
            r.bytes[j] = r.bytes[j - 1];
        }
        r.characters[j] = table[i];
        r.bytes[j] = static_cast<unsigned char>(0x80 + i);
    }
    return r;
}

// The first call builds all three tables, whichever code page it asks for. C++ initializes local
// statics once even with several threads, and the returned reference stays valid after the call.
const Reverse& ReverseOf(CodePage codePage) {
    static const Reverse r1250 = MakeReverse(CodePage::Windows1250);
    static const Reverse r1251 = MakeReverse(CodePage::Windows1251);
    static const Reverse r1252 = MakeReverse(CodePage::Windows1252);
    switch (codePage) {
    case CodePage::Windows1250: return r1250;
    case CodePage::Windows1251: return r1251;
    case CodePage::Windows1252: break;
    }
    return r1252;
}

}  // namespace

std::string CodePageName(CodePage codePage) {
    // The enumerators' values are the code page numbers themselves. Names, ParseCodePage and the
    // record in a language file all derive from them, so renumbering would change all three.
    return "Windows-" + std::to_string(static_cast<int>(codePage));
}

std::optional<CodePage> ParseCodePage(std::string_view text) {
    std::string upper = UpperAsciiCopy(text);
    // `number` is a view into `upper`, which therefore has to live as long as it is used.
    std::string_view number = upper;
    for (std::string_view prefix : {"WINDOWS-", "CP"})
        if (number.starts_with(prefix)) {
            number.remove_prefix(prefix.size());
            // At most one prefix is taken off: "cp1252" leaves "1252", but "windows-cp1252" leaves
            // "CP1252", which matches no number.
            break;
        }
    // Compared as text and not as a parsed number, so "01252" or "1252 " is refused.
    for (CodePage codePage : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252})
        if (number == std::to_string(static_cast<int>(codePage))) return codePage;
    return std::nullopt;
}

char32_t ToUnicode(CodePage codePage, unsigned char byte) {
    if (byte < 0x80) return byte;
    char16_t c = UpperHalf(codePage)[byte - 0x80];
    // The marker must not get out as it is, since callers would take 0xFFFF for a character.
    return c == kNone ? kNoCharacter : c;
}

std::optional<unsigned char> FromUnicode(CodePage codePage, char32_t character) {
    if (character < 0x80) return static_cast<unsigned char>(character);
    // The tables hold 16-bit values, so nothing above can match and the search is spared.
    if (character > 0xFFFF) return std::nullopt;
    const Reverse& r = ReverseOf(codePage);
    std::size_t lo = 0, hi = r.size;
    // Finds the first entry not below `character`. When all are smaller, `lo` ends at `size`,
    // which is why the bound is tested before the entry is read: in Windows-1252 the largest is
    // U+2122, so U+FB01 ends at 123.
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (r.characters[mid] < character)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < r.size && r.characters[lo] == character) return r.bytes[lo];
    return std::nullopt;
}

CodePage CodePageForLanguageFile(std::string_view path) {
    // Walks back to just behind the last '/', '\' or ':', so "C:VSKLANG.RUS" is cut correctly as
    // well. A path ending in a separator leaves an empty name, which gets Windows-1252.
    std::size_t cut = path.size();
    while (cut > 0 && path[cut - 1] != '/' && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
    const std::string name = UpperAsciiCopy(path.substr(cut));
    if (name == "VSKLANG.HUN") return CodePage::Windows1250;
    if (name == "VSKLANG.RUS") return CodePage::Windows1251;
    return CodePage::Windows1252;
}

}  // namespace vsk::engine

namespace vsk::engine {

// Only checks that the name is one of the ten, then leaves the choice to CodePageForLanguageFile,
// so the mapping is kept in one place. The whole name must match: "VSKLANG.HUN.BAK" gives nothing.
// A new language with a code page other than Windows-1252 needs an entry in both functions.
std::optional<CodePage> CodePageNamedBy(std::string_view path) {
    std::size_t cut = path.size();
    while (cut > 0 && path[cut - 1] != '/' && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
    const std::string name = UpperAsciiCopy(path.substr(cut));
    for (const char* language : {"DK", "FIN", "FR", "GER", "ITA", "NED", "POR", "SPA", "HUN", "RUS"})
        if (name == std::string("VSKLANG.") + language) return CodePageForLanguageFile(name);
    return std::nullopt;
}

}  // namespace vsk::engine
