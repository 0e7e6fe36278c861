// File names kept as UTF-16 code units (exFAT, FAT long names, NTFS, HFS+), decoded to UTF-8
// without losing the file: a unit that is no character becomes U+FFFD and is counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace utf16_names {

// Whether a NUL unit is a character of the name (exFAT keeps it as read) or a bad unit (NTFS
// and HFS+ names, where a NUL cannot be typed and a path cannot carry it).
enum class Nul { kept, replaced };

struct DecodedName {
  std::string text;
  size_t units_replaced = 0;  // unpaired surrogates (and NULs, when they are bad), each now U+FFFD
};

// The damage text of a file or folder whose name took replaced units.
inline constexpr std::string_view kNameUnitsReplaced =
    "name holds a NUL or an unpaired UTF-16 surrogate, each replaced by U+FFFD";

DecodedName decode(std::span<const uint16_t> units, Nul nul);
// The same of little-endian (NTFS) and big-endian (HFS+) units; an odd last byte is ignored.
DecodedName decode_le(std::span<const uint8_t> bytes, Nul nul);
DecodedName decode_be(std::span<const uint8_t> bytes, Nul nul);

}  // namespace utf16_names
