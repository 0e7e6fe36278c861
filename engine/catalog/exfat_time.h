// exFAT time stamps as the catalog writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace file_catalog {

// The ISO text of an exFAT time stamp: "YYYY-MM-DDThh:mm:ss", followed by the entry's UTC
// offset ("+hh:mm" or "-hh:mm") only when the offset byte says it is valid. Nothing for a
// zero stamp or one whose day, month, hour or minute is out of range. exFAT stamps are
// wall-clock fields, so the day is not checked against its month, and seconds up to 63 (the
// 10 ms increment adding one) are written as recorded.
std::optional<std::string> decode_exfat_timestamp(uint32_t timestamp, uint8_t increment_10ms,
                                                  uint8_t utc_offset);

}  // namespace file_catalog
