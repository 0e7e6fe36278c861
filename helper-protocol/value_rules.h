// The value rules that several messages share. Every check of the protocol, in requests, in
// replies and in the helper's own records, calls these functions, so that one id is never
// judged two ways. Each answers whether the value passes; a validate() turns a false into
// invalidRequest (`require` in protocol_error.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace helper_protocol {

// The only schema version a request may carry.
inline constexpr int64_t currentSchemaVersion = 1;

// True when every byte is "0"–"9" or "a"–"f" (the empty text passes: callers test the length
// first).
bool isLowercaseHex(std::string_view text);

// Schema rule: the request's schemaVersion is 1.
bool schemaRule(int64_t schemaVersion);

// Job id rule: exactly 36 bytes, "-" at 8, 13, 18 and 23, lower-case hexadecimal elsewhere: a
// canonical UUID in lower case.
bool jobIdRule(std::string_view jobId);

// Identity rule: 64 lower-case hexadecimal digits (a SHA-256).
bool identityRule(std::string_view identity);

// Geometry rule: the size is not 0, the sector size is a power of two of at least 512, and the
// size is a whole multiple of it. Written so that no value can overflow or divide by zero.
bool geometryRule(uint64_t sizeBytes, uint64_t logicalSectorSizeBytes);

// Status token rule: 1 to 64 bytes, each "a"–"z" or "_" (the state, phase and error code of
// every job status reply).
bool statusTokenRule(std::string_view token);

// The id carried where no job exists (a refused start), and the identity where no device
// applies.
inline constexpr std::string_view zeroJobId = "00000000-0000-0000-0000-000000000000";
inline constexpr std::string_view zeroIdentity =
    "0000000000000000000000000000000000000000000000000000000000000000";

}  // namespace helper_protocol
