#include "helper-protocol/value_rules.h"

namespace helper_protocol {

namespace {

bool is_lower_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool isLowercaseHex(std::string_view text) {
  for (char c : text)
    if (!is_lower_hex_digit(c)) return false;
  return true;
}

bool schemaRule(int64_t schemaVersion) { return schemaVersion == currentSchemaVersion; }

bool jobIdRule(std::string_view jobId) {
  if (jobId.size() != 36) return false;
  for (size_t k = 0; k < jobId.size(); ++k) {
    const bool dash_position = k == 8 || k == 13 || k == 18 || k == 23;
    if (dash_position ? jobId[k] != '-' : !is_lower_hex_digit(jobId[k])) return false;
  }
  return true;
}

bool identityRule(std::string_view identity) { return identity.size() == 64 && isLowercaseHex(identity); }

bool geometryRule(uint64_t sizeBytes, uint64_t logicalSectorSizeBytes) {
  if (sizeBytes == 0) return false;
  // At least 512 first, so that "minus one" below cannot wrap; then a power of two: exactly
  // one bit set makes s ^ (s - 1) cover every bit of s - 1 and one more.
  if (logicalSectorSizeBytes < 512) return false;
  const uint64_t below = logicalSectorSizeBytes - 1;
  if (!(below < (logicalSectorSizeBytes ^ below))) return false;
  return sizeBytes % logicalSectorSizeBytes == 0;
}

bool statusTokenRule(std::string_view token) {
  if (token.empty() || token.size() > 64) return false;
  for (char c : token)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

}  // namespace helper_protocol
