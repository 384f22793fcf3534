#pragma once
// The value types of the binary form format: one byte in front of every value.
#include <cstdint>

namespace vsk::formfile {

enum class ValueType : std::uint8_t {
    Null = 0,        // also ends every list, property list and child list
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,    // 80-bit x87 extended
    String = 6,      // length byte, bytes
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,     // dword count, bytes
    Set = 11,        // short strings up to an empty one
    LString = 12,    // dword length, bytes
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,   // int64 = value * 10000
    Date = 17,       // IEEE double
    WString = 18,    // dword count of UTF-16 units
    Int64 = 19,
    UTF8String = 20, // dword byte count
    Double = 21,
};

inline constexpr std::uint8_t kLastValueType = 21;

// Object prefix flags: a byte 0xF0 | flags in front of the class name.
enum ObjectFlags : std::uint8_t {
    kFlagInherited = 1,
    kFlagChildPos = 2,
    kFlagInline = 4,
};

// Objects, lists and collections nested deeper than this (the root object at
// depth 0) are refused in both directions, so that no input can exhaust the
// stack, and what one direction writes the other reads.
inline constexpr int kMaxNesting = 200;

inline constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

}  // namespace vsk::formfile
