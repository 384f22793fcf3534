#pragma once
// Letter case as the form text and the language file know it: ASCII a-z and
// A-Z only, never a byte of 0x80-0xFF, whatever the locale. Word-at-a-time
// forms for the paths every line and every lookup take.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vsk::engine {

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// `s` with UpperAscii applied to every byte: a key under which names that
// differ only in ASCII letter case meet.
inline std::string UpperAsciiCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

// UpperAscii on each of the eight bytes of a word at once: a byte below 0x80
// whose low seven bits lie in 'a'..'z' loses bit 5.
inline std::uint64_t UpperAsciiWord(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low7 = w & (0x7F * kOnes);
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;   // bit 7 set from 'a' up
    const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;  // bit 7 set above 'z'
    const std::uint64_t lower = atLeastA & ~aboveZ & ~w & (0x80 * kOnes);
    return w ^ (lower >> 2);
}

inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline std::uint64_t LoadHalfWord(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// True when `text` begins with `upper` (which holds no lower-case letter)
// once text's a-z are upper-cased. Whole words where the keyword allows;
// the last word overlaps the one before it.
inline bool StartsWithUpperAscii(std::string_view text, std::string_view upper) {
    const std::size_t n = upper.size();
    if (text.size() < n) return false;
    const char* t = text.data();
    const char* k = upper.data();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (UpperAsciiWord(LoadWord(t + i)) != LoadWord(k + i)) return false;
        return UpperAsciiWord(LoadWord(t + n - 8)) == LoadWord(k + n - 8);
    }
    if (n >= 4)
        return UpperAsciiWord(LoadHalfWord(t)) == LoadHalfWord(k) &&
               UpperAsciiWord(LoadHalfWord(t + n - 4)) == LoadHalfWord(k + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (UpperAscii(t[i]) != k[i]) return false;
    return true;
}

}  // namespace vsk::engine
