#include "engine/folder_order.h"

#include <algorithm>

#include "language/code_page_utf8.h"

namespace vsk::engine {
namespace {

// The upper case of a UTF-16 code unit as NTFS's table gives it for the
// scripts of the product's languages (Latin, Greek, Cyrillic); other units
// stand as they are.
char16_t UpperUnit(char16_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c;
    if (c == 0xB5) return 0x39C;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs of capital and small letters; the odd ranges where the capital is odd.
        if (c == 0x131) return 'I';
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    return c;
}

}  // namespace

std::u16string WindowsSortKey(std::string_view name) {
    std::u16string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t c;
        if (!NextUtf8(name, i, c)) {
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Surrogates are compared as they are, as NTFS compares them.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += UpperUnit(static_cast<char16_t>(c));
        }
    }
    return out;
}

bool WindowsListsBefore(std::string_view a, std::string_view b) {
    const std::u16string ka = WindowsSortKey(a), kb = WindowsSortKey(b);
    if (ka != kb) return ka < kb;
    return a < b;
}

void SortAsWindowsLists(std::vector<platform::FolderEntry>& entries) {
    std::vector<std::pair<std::u16string, platform::FolderEntry>> keyed;
    keyed.reserve(entries.size());
    for (platform::FolderEntry& e : entries) keyed.emplace_back(WindowsSortKey(e.name), std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second.name < y.second.name;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].second);
}

}  // namespace vsk::engine
