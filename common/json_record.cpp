#include "common/json_record.h"

#include <cstdlib>

namespace json::detail {

void duplicate_in_declaration() {
  // Declarations are evaluated while compiling, where reaching this is an error; a
  // declaration evaluated at run time with a key twice is a programming error.
  std::abort();
}

namespace {

int lower_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two lower-case digits per byte into `out` (`size` bytes); false on any other text.
bool decode_hex(std::string_view text, uint8_t* out, size_t size) {
  if (text.size() != size * 2) return false;
  for (size_t i = 0; i < size; ++i) {
    const int hi = lower_hex_digit(text[2 * i]);
    const int lo = lower_hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

Status hex_into(const Value& v, uint8_t* out, size_t size) {
  const std::string* text = v.as_string();
  if (text && decode_hex(*text, out, size)) return common::ok();
  const std::string expected = std::to_string(size * 2) + " lower-case hexadecimal digits";
  return text ? invalid_value(v, expected) : invalid_type(v, expected);
}

Status hex_into(const Value& v, std::vector<uint8_t>& out) {
  static constexpr std::string_view kExpected = "an even number of lower-case hexadecimal digits";
  const std::string* text = v.as_string();
  if (!text) return invalid_type(v, kExpected);
  if (text->size() % 2 != 0) return invalid_value(v, kExpected);
  std::vector<uint8_t> bytes(text->size() / 2);  // bounded by the text already in memory
  if (!decode_hex(*text, bytes.data(), bytes.size())) return invalid_value(v, kExpected);
  out = std::move(bytes);
  return common::ok();
}

Status whole_number_refused(const Value& v, std::string_view integer_name, bool fraction) {
  return fraction ? invalid_type(v, integer_name) : invalid_value(v, integer_name);
}

}  // namespace json::detail
