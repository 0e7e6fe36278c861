// The JSON text of every document the programs write and read.
//
// Writing: a `Value` keeps object members in the order they were added, so a typed record
// builds its object member by member in declaration order. Generic values (documents read
// and written again without a record) go through `sorted()` first, which orders keys by
// their bytes at every level. Two forms: pretty (two spaces per level, one member or element
// per line) and compact (no white space); both end with exactly one line feed.
//
// Numbers: integers up to 64 bits are kept exactly, signed or unsigned; floating values are
// written with the fewest digits that read back to the same double, NaN and infinities as null.
//
// Reading: `parse` reads exactly one value (white space around it allowed) and records where
// each value starts, so that `RecordReader` can report "missing field `x` at line 3 column 1".
// Keys given twice are kept as read; a record reader refuses them, `sorted()` keeps the last.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.h"

namespace json {

using common::Error;
using common::Result;
using common::Status;

struct Position {
  uint32_t line = 0;    // 1-based; 0 when the value was not read from text
  uint32_t column = 0;  // 1-based
};

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

enum class Type { null, boolean, integer, floating, string, array, object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(Int{i < 0, static_cast<uint64_t>(static_cast<int64_t>(i))}) {}
  Value(long i) : v_(Int{i < 0, static_cast<uint64_t>(static_cast<int64_t>(i))}) {}
  Value(long long i) : v_(Int{i < 0, static_cast<uint64_t>(static_cast<int64_t>(i))}) {}
  Value(unsigned i) : v_(Int{false, i}) {}
  Value(unsigned long i) : v_(Int{false, i}) {}
  Value(unsigned long long i) : v_(Int{false, i}) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}
  template <typename T>
  Value(const std::optional<T>& o) {
    if (o) *this = Value(*o);
  }

  static Value object() { return Value(Object{}); }
  static Value array() { return Value(Array{}); }

  Type type() const;
  bool is_null() const { return type() == Type::null; }
  bool is_bool() const { return type() == Type::boolean; }
  bool is_integer() const { return type() == Type::integer; }
  bool is_number() const { return is_integer() || type() == Type::floating; }
  bool is_string() const { return type() == Type::string; }
  bool is_array() const { return type() == Type::array; }
  bool is_object() const { return type() == Type::object; }

  // Appends a member to an object (no check for an existing key: records add each once).
  Value& add(std::string key, Value value);
  // Replaces the member `key` of an object, or appends it.
  Value& set(std::string key, Value value);
  // Appends an element to an array.
  Value& push(Value value);

  // Accessors; the typed ones return nothing when the kind or range does not fit.
  std::optional<bool> as_bool() const;
  std::optional<uint64_t> as_u64() const;
  std::optional<int64_t> as_i64() const;
  std::optional<double> as_double() const;  // integers convert
  const std::string* as_string() const;
  std::string* as_string();
  const Array* as_array() const;
  Array* as_array();
  const Object* as_object() const;
  Object* as_object();
  // The last member named `key` of an object, or nullptr.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // Integer sign and magnitude: negative values hold their two's-complement bits.
  bool is_negative_integer() const;

  Position position;      // where the value started in the text it was read from
  Position end_position;  // just past its last character

  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Int {
    bool negative = false;
    uint64_t bits = 0;  // the value itself when non-negative, else int64 bits
    friend bool operator==(const Int&, const Int&) = default;
  };
  std::variant<std::nullptr_t, bool, Int, double, std::string, Array, Object> v_;
  friend class Writer;
};


// A copy whose object members are in ascending byte order of their keys at every level
// (duplicates: the last one read wins). The form of every generic document.
Value sorted(const Value& value);

// How a double without a fractional part is written: with ".0" (2.0, 0.0, -0.0: every
// document of the engine), or without it (2, 0, -0: the application's documents, as the
// platform's JSON writer writes them). Both read back as a double equal to the one written
// (-0 as 0).
enum class WholeDoubles { with_fraction, without_fraction };

// Writes a double as the documents do: 0.1, 2.0, 1e20, 2.5e-7, -0.0; NaN and infinities
// as null.
std::string format_double(double d, WholeDoubles whole = WholeDoubles::with_fraction);
// The same text written at `at`, which has room for kMaxDoubleBytes; returns its end.
inline constexpr size_t kMaxDoubleBytes = 32;
char* format_double(char* at, double d, WholeDoubles whole = WholeDoubles::with_fraction);
// How "/" is written in a string: as it stands (every document of the engine), or as "\/" for
// readers that expect the escaped form (the application's documents, written as the platform's
// JSON writer writes them). Both read back as "/".
enum class Slash { plain, escaped };

// The choices a writer makes that a reader does not see: the engine's form by default.
struct TextForm {
  Slash slash = Slash::plain;
  WholeDoubles whole_doubles = WholeDoubles::with_fraction;
  friend bool operator==(const TextForm&, const TextForm&) = default;
};
// The form of every document the desktop application writes: "/" as "\/", whole doubles
// without a fraction.
inline constexpr TextForm application_form{Slash::escaped, WholeDoubles::without_fraction};

// The document text: pretty or compact, each with one final line feed.
std::string write_pretty(const Value& value, TextForm form = {});
std::string write_compact(const Value& value, TextForm form = {});
// The same without the final line feed (for embedding, such as one line of a .jsonl file).
std::string to_compact_text(const Value& value, TextForm form = {});

// A JSON string literal with the documents' escapes.
std::string quote(std::string_view text, Slash slash = Slash::plain);
// The same literal appended to `out`.
void append_quoted(std::string& out, std::string_view text, Slash slash = Slash::plain);

// Reads exactly one JSON value. Errors carry " at line {} column {}". This reader and the
// stream reader (json_stream.h) accept and refuse the same texts with the same messages at the
// same positions, so a caller may take either.
Result<Value> parse(std::string_view text);

// A number text longer than this is refused ("number too long") rather than held: a hostile
// document could otherwise make a reader keep megabytes of digits for one value.
inline constexpr size_t kMaxNumberBytes = 4096;

// How serde-style messages name a value that had the wrong kind: "string \"x\"",
// "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map", "sequence".
std::string describe_unexpected(const Value& value);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_list(const std::vector<std::string_view>& names);
// `message` followed by " at line {} column {}" of `at`.
Error error_at(std::string message, Position at);

// The reader's messages, shared by the whole-tree and the streaming readers. A value of the
// wrong kind or range is reported at its end (its last character).
// "invalid type: {}, expected {}" and "invalid value: {}, expected {}":
Error invalid_type(const Value& v, std::string_view expected);
Error invalid_value(const Value& v, std::string_view expected);
// "invalid length {}, expected {}".
Error invalid_length(uint64_t length, std::string_view expected, Position at);
// "unknown field `{}`, expected {}", "duplicate field `{}`", "missing field `{}`".
Error unknown_field(std::string_view key, const std::vector<std::string_view>& fields, Position at);
Error duplicate_field(std::string_view key, Position at);
Error missing_field(std::string_view key, Position at);
// A string that names none of `variants` ("unknown variant `{}`, expected {}"), or a value
// that is no string ("invalid type: {}, expected variant identifier").
Error unknown_variant(const Value& v, const std::vector<std::string_view>& variants);
// How an array holding a record's members is expected: "struct {} with {} elements", with
// "1 element" for a record of one member.
std::string struct_with_elements(std::string_view struct_name, size_t fields);

// Typed reading of a record from an object (or from an array of its members' values in
// declaration order). Construct with `open`, then read members in any order; every error
// message follows the documents' reader ("missing field `x`", "invalid type: ..., expected
// u64", "unknown field `x`, expected ...") with the position appended.
class RecordReader {
 public:
  // `struct_name` names the record in messages ("struct SignatureCandidate");
  // `fields` lists every member in declaration order. A strict reader refuses unknown keys.
  static Result<RecordReader> open(const Value& value, std::string_view struct_name,
                                   std::vector<std::string_view> fields, bool strict = false,
                                   size_t required_leading = SIZE_MAX);

  // The member's value, or nullptr when it is missing (or null, for `optional_value`).
  const Value* get(std::string_view key) const;

  Result<const Value*> required_value(std::string_view key) const;
  // nullptr when missing or null.
  const Value* optional_value(std::string_view key) const;

  Result<uint64_t> u64(std::string_view key) const;
  Result<int64_t> i64(std::string_view key) const;
  Result<uint32_t> u32(std::string_view key) const;
  Result<double> f64(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  Result<std::string> string(std::string_view key) const;
  Result<std::optional<uint64_t>> optional_u64(std::string_view key) const;
  Result<std::optional<int64_t>> optional_i64(std::string_view key) const;
  Result<std::optional<double>> optional_f64(std::string_view key) const;
  Result<std::optional<bool>> optional_boolean(std::string_view key) const;
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  // A member with a default: the default when the key is missing; null is refused.
  Result<bool> boolean_or(std::string_view key, bool fallback) const;
  Result<uint64_t> u64_or(std::string_view key, uint64_t fallback) const;
  // A list member (an array); a missing key is refused unless `default_empty`.
  Result<const Array*> array(std::string_view key, bool default_empty = false) const;

  // The position just past the record, where "missing field" errors point.
  Position end_position() const { return end_; }

 private:
  std::string struct_name_;
  std::vector<std::pair<std::string_view, const Value*>> members_;
  Position end_;
};

// Converters for elements and nested values, with the reader's messages.
Result<uint64_t> to_u64(const Value& v);
Result<int64_t> to_i64(const Value& v);
Result<uint32_t> to_u32(const Value& v);
Result<double> to_f64(const Value& v);
Result<bool> to_bool(const Value& v);
Result<std::string> to_string(const Value& v);
// An enumeration value: one of `variants` (written in lower snake_case).
Result<std::string> to_variant(const Value& v, const std::vector<std::string_view>& variants);

// Lower-case hexadecimal of bytes, two digits per byte.
std::string hex(const void* data, size_t size);
inline std::string hex(std::string_view bytes) { return hex(bytes.data(), bytes.size()); }
// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF, not a surrogate).
void append_utf8(std::string& out, uint32_t cp);
// Text with every byte sequence that is not valid UTF-8 replaced by U+FFFD (for paths).
std::string lossy_utf8(std::string_view bytes);

}  // namespace json
