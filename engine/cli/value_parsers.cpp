/*
 * Turns option text into range-checked numbers, or into an invalid-input error. Unsigned values
 * end in one strict digit parser, and the callers differ in what they remove first: sizes lose
 * underscores, outer blanks and the unit, frame rates lose the blanks around each half, while
 * ranges and counts go in as written. Signed counts use from_chars directly because they may carry
 * a minus.
 */
#include "engine/cli/value_parsers.h"

#include <charconv>
#include <limits>

namespace cli {

using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

// Unicode white space that may surround a value: ASCII blanks and the other White_Space
// code points (written in UTF-8).
size_t leading_space(std::string_view s) {
  static const std::string_view wide[] = {
      "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82",
      "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87",
      "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9",
      "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
  // An empty view gives 0 here, which matches no blank and no table entry, so trim's loops end.
  char c = s.empty() ? 0 : s[0];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto w : wide)
    if (s.substr(0, w.size()) == w) return w.size();
  return 0;
}

size_t trailing_space(std::string_view s) {
  if (s.empty()) return 0;
  char c = s.back();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  // The match must fill the whole suffix: in " x" the two-byte suffix starts with a one-byte
  // blank, 1 is not 2, and the x is kept.
  for (size_t n = 2; n <= 3 && n <= s.size(); ++n)
    if (leading_space(s.substr(s.size() - n)) == n) return n;
  return 0;
}

std::string_view trim(std::string_view s) {
  while (size_t n = leading_space(s)) s.remove_prefix(n);
  while (size_t n = trailing_space(s)) s.remove_suffix(n);
  return s;
}

// An optional "+" and at least one digit of `base`, fitting in 64 bits.
bool parse_unsigned(std::string_view s, int base, uint64_t& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    bool digit = (c >= '0' && c <= '9') || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
  // On overflow from_chars still moves ptr past all the digits and reports it only in ec, so both
  // are tested.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

Error usage(std::string message) { return Error(std::move(message), ErrorKind::invalid_input); }

}  // namespace

// "1_500KB" becomes "1500kb" and gives 1,500,000. Only outer blanks are trimmed, so "1500 kb" is
// refused.
Result<uint64_t> parse_byte_size(std::string_view value) {
  std::string v;
  for (char c : trim(value)) {
    if (c == '_') continue;
    v.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  std::string as_written(value);
  uint64_t n = 0;
  // Hexadecimal goes first because b is also a digit: "0x1b" is 27, not a count with the unit b.
  if (v.rfind("0x", 0) == 0) {
    if (!parse_unsigned(std::string_view(v).substr(2), 16, n))
      return usage("invalid hexadecimal size: " + as_written);
    return n;
  }
  // The bare "b" must stay last, since the other units end in it too: tried first, it would leave
  // "2ki" of "2kib" and refuse it.
  static const std::pair<std::string_view, uint64_t> units[] = {
      {"gib", 1ull << 30}, {"mib", 1ull << 20}, {"kib", 1ull << 10}, {"gb", 1000000000ull},
      {"mb", 1000000ull},  {"kb", 1000ull},     {"b", 1ull}};
  for (const auto& [unit, multiplier] : units) {
    if (v.size() >= unit.size() && std::string_view(v).substr(v.size() - unit.size()) == unit) {
      if (!parse_unsigned(std::string_view(v).substr(0, v.size() - unit.size()), 10, n))
        return usage("invalid size: " + as_written);
      uint64_t product;
      // 17179869184gib is 2^34 times 2^30, one past the 64-bit range, and is refused instead of
      // wrapping to 0.
      if (__builtin_mul_overflow(n, multiplier, &product)) return usage("size overflow: " + as_written);
      return product;
    }
  }
  if (!parse_unsigned(v, 10, n)) return usage("invalid size: " + as_written);
  return n;
}

Result<FrameRate> parse_frame_rate(std::string_view value) {
  std::string_view num = value, den = "1";
  // A second slash stays in the denominator and fails as a non-digit. Without a slash the
  // denominator is 1, so "25" is 25/1.
  if (size_t slash = value.find('/'); slash != std::string_view::npos) {
    num = value.substr(0, slash);
    den = value.substr(slash + 1);
  }
  uint64_t n = 0, d = 0;
  // Refuses zero on either side and keeps the narrowing casts below lossless. The fraction is not
  // reduced: 50/2 stays 50/2.
  auto fits = [](uint64_t x) { return x >= 1 && x <= std::numeric_limits<uint32_t>::max(); };
  if (!parse_unsigned(trim(num), 10, n) || !parse_unsigned(trim(den), 10, d) || !fits(n) || !fits(d))
    return usage("invalid frame rate: " + std::string(value));
  return FrameRate{static_cast<uint32_t>(n), static_cast<uint32_t>(d)};
}

Result<FrameRange> parse_frame_range(std::string_view value) {
  size_t colon = value.find(':');
  if (colon == std::string_view::npos) return usage("expected START:END");
  uint64_t start = 0, end = 0;
  if (!parse_unsigned(value.substr(0, colon), 10, start)) return usage("invalid range start");
  if (!parse_unsigned(value.substr(colon + 1), 10, end)) return usage("invalid range end");
  // "10:20" covers frames 10 to 19; "10:10" would be empty and is refused.
  if (end <= start) return usage("range end must be greater than its start");
  return FrameRange{start, end};
}

Result<uint64_t> parse_count(std::string_view value, uint64_t max) {
  uint64_t n = 0;
  if (!parse_unsigned(value, 10, n)) {
    // parse_unsigned fails alike for bad text and overflow, so the characters are read again to
    // pick the message: 18446744073709551616 is too large, "12a" has an invalid digit.
    bool digits_only = !value.empty();
    for (char c : value.substr(!value.empty() && value[0] == '+' ? 1 : 0))
      if (c < '0' || c > '9') digits_only = false;
    return usage(digits_only ? "number too large to fit in target type" : "invalid digit found in string");
  }
  if (n > max) return usage("number too large to fit in target type");
  return n;
}

Result<int64_t> parse_signed_count(std::string_view value) {
  int64_t n = 0;
  std::string_view s = value;
  // One sign at most: "+" is dropped here, so a "-" behind it would be a second sign.
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return usage("invalid digit found in string");
  }
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  // Tested before the range, so an overlong number followed by a letter is reported as a bad
  // digit.
  if (s.empty() || r.ptr != s.data() + s.size()) return usage("invalid digit found in string");
  if (r.ec == std::errc::result_out_of_range) return usage("number too large to fit in target type");
  if (r.ec != std::errc()) return usage("invalid digit found in string");
  return n;
}

const char* output_format_name(OutputFormat f) { return f == OutputFormat::json ? "json" : "text"; }
const char* source_kind_name(SourceKind k) {
  return k == SourceKind::forensic_image ? "forensic-image" : "regular-file";
}

}  // namespace cli
