/*
 * Turns scalars, text and string maps into compact JSON and reads them back, as the building
 * blocks for whole messages. On the way out, the writer appends to one string and remembers a
 * failure in its status, which encode checks before it takes the text. On the way in, the read
 * overloads pull from a shared stream reader, and the first error ends the decoding and is
 * returned with its position. The size check has to come before decodeInto, which sizes its buffer
 * by the data.
 */
#include "helper-protocol/helper_json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace helper_protocol {

namespace coding {

using common::Error;
using common::Result;
using common::Status;

// The separator is written here and not by the value overloads below, so a value goes directly
// after its key.
void CompactWriter::key(std::string_view key) {
  separate();
  out_ += json::quote(key);
  out_.push_back(':');
}

// The longest result, -9223372036854775808, takes 20 characters, so the conversion cannot run out
// of room. to_chars adds no terminator; r.ptr marks the end.
void CompactWriter::value(int64_t v) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  out_.append(buffer, r.ptr);
}

void CompactWriter::value(uint64_t v) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  out_.append(buffer, r.ptr);
}

void CompactWriter::value(double v) {
  // The common writer would write null here; a message must never carry a number its reader
  // would refuse in a required field, so the message cannot be encoded at all.
  if (!std::isfinite(v)) {
    // A later non-finite number leaves the first error in place.
    if (status_.ok())
      status_ = Error("cannot encode the non-finite number " + std::string(std::isnan(v) ? "NaN" : "infinity"),
                      common::ErrorKind::invalid_input);
    out_ += "null";
    return;
  }
  out_ += json::format_double(v);
}

void CompactWriter::value(std::string_view v) { out_ += json::quote(v); }

namespace {

// For int32_t, 3000000000 fits as_i64 but exceeds 2147483647, so it is an invalid value, not an
// invalid type.
template <typename T>
Result<T> to_signed(const json::Value& v, std::string_view name) {
  if (auto i = v.as_i64()) {
    if (*i >= std::numeric_limits<T>::min() && *i <= std::numeric_limits<T>::max()) return static_cast<T>(*i);
    return json::error_at("invalid value: " + json::describe_unexpected(v) + ", expected " + std::string(name),
                          v.position);
  }
  if (v.is_integer())  // above the signed 64-bit range
    return json::error_at("invalid value: " + json::describe_unexpected(v) + ", expected " + std::string(name),
                          v.position);
  return json::error_at("invalid type: " + json::describe_unexpected(v) + ", expected " + std::string(name),
                        v.position);
}

}  // namespace

Status read(json::StreamReader& in, int64_t& out) {
  const json::Value v = TRY(json::read_scalar(in, "i64"));
  out = TRY(to_signed<int64_t>(v, "i64"));
  return common::ok();
}

Status read(json::StreamReader& in, int32_t& out) {
  const json::Value v = TRY(json::read_scalar(in, "i32"));
  out = TRY(to_signed<int32_t>(v, "i32"));
  return common::ok();
}

Status read(json::StreamReader& in, uint64_t& out) { return json::read_into(in, out); }
Status read(json::StreamReader& in, uint32_t& out) { return json::read_into(in, out); }
Status read(json::StreamReader& in, bool& out) { return json::read_into(in, out); }
Status read(json::StreamReader& in, std::string& out) { return json::read_into(in, out); }

Status read(json::StreamReader& in, double& out) {
  const json::Value v = TRY(json::read_scalar(in, "f64"));
  out = TRY(json::to_f64(v));
  return common::ok();
}

// Entries read before a failure stay in `out`, so its content counts only on success.
Status read(json::StreamReader& in, Dictionary& out) {
  out.clear();
  const json::Type type = TRY(in.peek_type());
  if (type != json::Type::object) {
    if (type == json::Type::array) {
      TRY(in.skip_value());
      return json::error_at("invalid type: sequence, expected a map", in.position());
    }
    const json::Value v = TRY(in.read_value());
    return json::error_at("invalid type: " + json::describe_unexpected(v) + ", expected a map", v.position);
  }
  TRY(in.begin_object());
  std::string key;
  while (TRY(in.next_key(key))) {
    if (out.count(key)) {
      // Taken before the value is read, so the error points at the repeated key's value.
      const json::Position at = TRY(in.next_value_position());
      return json::error_at("duplicate key `" + key + "`", at);
    }
    std::string value;
    TRY(json::read_into(in, value));
    out.emplace(key, std::move(value));
  }
  return common::ok();
}

// On false the value is still unread, and the caller goes on to read it.
Result<bool> takeNull(json::StreamReader& in) {
  if (TRY(in.peek_type()) != json::Type::null) return false;
  TRY(in.read_value());
  return true;
}

// Refuses arrays alone; any other type passes, unread, to the caller's own reading. The position
// is taken before the skip so that it marks the array's start.
Status requireObject(json::StreamReader& in, std::string_view messageName) {
  if (TRY(in.peek_type()) != json::Type::array) return common::ok();
  const json::Position at = TRY(in.next_value_position());
  TRY(in.skip_value());
  return json::error_at("invalid type: sequence, expected struct " + std::string(messageName), at);
}

}  // namespace coding

namespace HelperJSON {

Checked checkDecodableSize(std::string_view data) {
  if (data.size() > limit) return HelperProtocolError::messageTooLarge;
  return {};
}

common::Status decodeInto(std::string_view data, const std::function<common::Status(json::StreamReader&)>& read) {
  json::TextByteSource source(data);
  // Empty data still gets a buffer of one byte, and the reader itself reports the missing value.
  json::StreamReader in(source, data.empty() ? 1 : data.size());
  TRY(read(in));
  return in.finish();
}

}  // namespace HelperJSON

}  // namespace helper_protocol
