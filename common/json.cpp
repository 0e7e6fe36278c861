/*
 * Reads JSON text into a tree of Values, writes such trees back as text, and takes typed records
 * out of them. The parser stamps each Value with its start and end position, and the typed readers
 * use these to place their own errors in the text. Objects are lists in document order that may
 * hold a key twice: find and sorted let the last one win, RecordReader refuses it. RecordReader
 * keeps pointers into the Value it was opened on, so that Value must outlive it and stay
 * unchanged.
 */
#include "common/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace json {

// ---------------------------------------------------------------------------------------
// Value

Type Value::type() const {
  // The numbers are the order of the alternatives in the variant; Writer::write switches on the
  // same ones, so a change of that order has to reach both.
  switch (v_.index()) {
    case 0: return Type::null;
    case 1: return Type::boolean;
    case 2: return Type::integer;
    case 3: return Type::floating;
    case 4: return Type::string;
    case 5: return Type::array;
    default: return Type::object;
  }
}

Value& Value::add(std::string key, Value value) {
  // A value that is not an object is replaced by an empty one, and what it held is lost. The
  // member is appended without a search for the key, so adding n members stays linear but can
  // leave duplicates.
  if (!is_object()) v_ = Object{};
  auto& o = std::get<Object>(v_);
  o.emplace_back(std::move(key), std::move(value));
  return *this;
}

Value& Value::set(std::string key, Value value) {
  if (!is_object()) v_ = Object{};
  auto& o = std::get<Object>(v_);
  // A member that exists keeps its place in the order and only its value changes. Each call scans
  // the members, so building a large object this way takes quadratic time, unlike add.
  for (auto& m : o) {
    if (m.first == key) {
      m.second = std::move(value);
      return *this;
    }
  }
  o.emplace_back(std::move(key), std::move(value));
  return *this;
}

Value& Value::push(Value value) {
  // As with add, a value of another type is discarded and becomes an empty array first.
  if (!is_array()) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(value));
  return *this;
}

std::optional<bool> Value::as_bool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<uint64_t> Value::as_u64() const {
  // A negative integer gives nothing rather than its wrapped bits, and a floating value gives
  // nothing even when it is whole, such as 3.0.
  if (auto* i = std::get_if<Int>(&v_); i && !i->negative) return i->bits;
  return std::nullopt;
}

std::optional<int64_t> Value::as_i64() const {
  if (auto* i = std::get_if<Int>(&v_)) {
    // For a negative number bits holds the two's complement pattern, so the cast restores it: all
    // ones is -1. Without the flag the same bits are a large positive number, which the next test
    // refuses when it passes the signed maximum.
    if (i->negative) return static_cast<int64_t>(i->bits);
    if (i->bits <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return static_cast<int64_t>(i->bits);
  }
  return std::nullopt;
}

std::optional<double> Value::as_double() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  // Integers are accepted as doubles too; above 2^53 the conversion may round.
  if (auto* i = std::get_if<Int>(&v_))
    return i->negative ? static_cast<double>(static_cast<int64_t>(i->bits))
                       : static_cast<double>(i->bits);
  return std::nullopt;
}

const std::string* Value::as_string() const { return std::get_if<std::string>(&v_); }
std::string* Value::as_string() { return std::get_if<std::string>(&v_); }
const Array* Value::as_array() const { return std::get_if<Array>(&v_); }
Array* Value::as_array() { return std::get_if<Array>(&v_); }
const Object* Value::as_object() const { return std::get_if<Object>(&v_); }
Object* Value::as_object() { return std::get_if<Object>(&v_); }

const Value* Value::find(std::string_view key) const {
  const Object* o = as_object();
  if (!o) return nullptr;
  // The search runs from the end, so the last of several members with the same key is the one
  // found.
  for (auto it = o->rbegin(); it != o->rend(); ++it)
    if (it->first == key) return &it->second;
  return nullptr;
}

Value* Value::find(std::string_view key) {
  // The const_cast only gives back the mutability this object already has in the non-const
  // overload.
  return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

bool Value::is_negative_integer() const {
  auto* i = std::get_if<Int>(&v_);
  return i && i->negative;
}

// Positions do not take part, so the same content laid out differently is equal. The order of
// object members does count, and the integer 1 differs from the floating 1.0 because they are
// different alternatives.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

// ---------------------------------------------------------------------------------------
// Writing

char* format_double(char* at, double d, WholeDoubles whole) {
  // Copies without checking the room left and writes no terminator; the caller's buffer must hold
  // kMaxDoubleBytes, and the returned pointer marks the end of the text.
  const auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  // JSON has no form for NaN or the infinities, so they are written as null and read back as null,
  // not as a number.
  if (!std::isfinite(d)) {
    put("null");
    return at;
  }
  // Zero is handled here because its magnitude lies below the range for plain notation further
  // down, which would write it as 0e0. The sign of a negative zero is kept.
  if (d == 0) {
    if (whole == WholeDoubles::with_fraction) put(std::signbit(d) ? "-0.0" : "0.0");
    else put(std::signbit(d) ? "-0" : "0");
    return at;
  }
  // Shortest digits that read back to the same double, in scientific form: "d.ddde±x".
  char sci[kMaxDoubleBytes];
  const char* p = sci;
  const char* const end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
  if (*p == '-') {
    *at++ = '-';
    ++p;
  }
  const char* const e = std::find(p, end, 'e');
  // At most 17 significant digits.
  char digits[24];
  // Gathers the digits without the point: 1234.5 arrives as 1.2345e+03 and leaves digits 12345,
  // count 5 and exponent 3.
  size_t count = 0;
  for (const char* q = p; q < e; ++q)
    if (*q != '.') digits[count++] = *q;
  const bool negative_exponent = e[1] == '-';
  int exponent = 0;
  // Starts after the e and its sign, because from_chars does not accept a plus sign; to_chars
  // always writes a sign in the exponent.
  std::from_chars(e + 2, end, exponent);
  if (negative_exponent) exponent = -exponent;
  const double magnitude = std::fabs(d);
  // Magnitudes from 1e-5 up to but not including 1e16 are written in plain notation, the rest with
  // an exponent.
  if (magnitude >= 1e-5 && magnitude < 1e16) {
    if (exponent >= 0) {
      const size_t int_len = static_cast<size_t>(exponent) + 1;
      // All digits lie before the point, so zeros fill the gap: 1500 has digits 15 and int_len 4,
      // which gives 15, two zeros and, with_fraction, the ending .0.
      if (count <= int_len) {
        put({digits, count});
        std::memset(at, '0', int_len - count);
        at += int_len - count;
        if (whole == WholeDoubles::with_fraction) put(".0");
      } else {
        // The point falls inside the digits: 12345 with int_len 4 becomes 1234.5.
        put({digits, int_len});
        *at++ = '.';
        put({digits + int_len, count - int_len});
      }
    } else {
      put("0.");
      // An exponent of -4 needs three zeros after the point, so digits 12 become 0.00012.
      std::memset(at, '0', static_cast<size_t>(-exponent - 1));
      at += -exponent - 1;
      put({digits, count});
    }
  } else {
    *at++ = digits[0];
    // A single digit takes no point, so 1e-7 stays 1e-7 and 1.5e300 keeps its fraction. The
    // exponent is written as a plain integer, without a plus sign or padding zeros.
    if (count > 1) {
      *at++ = '.';
      put({digits + 1, count - 1});
    }
    *at++ = 'e';
    at = std::to_chars(at, at + 8, exponent).ptr;
  }
  return at;
}

std::string format_double(double d, WholeDoubles whole) {
  char text[kMaxDoubleBytes];
  return std::string(text, format_double(text, d, whole));
}

namespace {
bool is_ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

void append_quoted(std::string& out, std::string_view text, Slash slash) {
  // A document is always valid UTF-8: text that is not (bytes read off damaged media that
  // reached a message) is written with U+FFFD in place of each undecodable byte.
  // Plain ASCII, the common case, needs no check; valid UTF-8 comes back unchanged.
  std::string repaired;
  // The view is pointed at repaired, which is declared outside this block so that it lives until
  // the loop below has read it.
  if (!is_ascii(text)) {
    repaired = lossy_utf8(text);
    text = repaired;
  }
  static const char digits[] = "0123456789abcdef";
  out.push_back('"');
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/':
        // JSON allows both forms of the slash and both read back the same; the choice only changes
        // the bytes written.
        if (slash == Slash::escaped) out += "\\/";
        else out.push_back('/');
        break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(digits[c >> 4]);
          out.push_back(digits[c & 15]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

std::string quote(std::string_view text, Slash slash) {
  std::string out;
  append_quoted(out, text, slash);
  return out;
}

// Walks a tree recursively and appends to one string. Pretty and compact output differ only in
// newline and in the space after a colon. Nothing here limits the depth, so a tree built in code,
// unlike a parsed one, is bounded only by the stack.
class Writer {
 public:
  Writer(bool pretty, TextForm form) : pretty_(pretty), form_(form) {}

  void write(const Value& v, int depth) {
    switch (v.v_.index()) {
      case 0: out += "null"; break;
      case 1: out += std::get<bool>(v.v_) ? "true" : "false"; break;
      case 2: {
        const auto& i = std::get<Value::Int>(v.v_);
        // The cast turns the stored bits back into the signed number; without it -1 would be
        // written as 18446744073709551615.
        out += i.negative ? std::to_string(static_cast<int64_t>(i.bits)) : std::to_string(i.bits);
        break;
      }
      case 3: out += format_double(std::get<double>(v.v_), form_.whole_doubles); break;
      case 4: append_quoted(out, std::get<std::string>(v.v_), form_.slash); break;
      case 5: {
        const auto& a = std::get<Array>(v.v_);
        // An empty array stays on one line even in pretty form; an empty object does the same
        // below.
        if (a.empty()) {
          out += "[]";
          break;
        }
        out.push_back('[');
        for (size_t k = 0; k < a.size(); ++k) {
          if (k) out.push_back(',');
          newline(depth + 1);
          write(a[k], depth + 1);
        }
        newline(depth);
        out.push_back(']');
        break;
      }
      default: {
        const auto& o = std::get<Object>(v.v_);
        if (o.empty()) {
          out += "{}";
          break;
        }
        out.push_back('{');
        // Members are written in stored order, duplicates included; a caller that needs a fixed
        // order calls sorted first.
        for (size_t k = 0; k < o.size(); ++k) {
          if (k) out.push_back(',');
          newline(depth + 1);
          append_quoted(out, o[k].first, form_.slash);
          out += pretty_ ? ": " : ":";
          write(o[k].second, depth + 1);
        }
        newline(depth);
        out.push_back('}');
      }
    }
  }

  std::string out;

 private:
  void newline(int depth) {
    if (!pretty_) return;
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
  }
  bool pretty_;
  TextForm form_;
};

std::string write_pretty(const Value& value, TextForm form) {
  Writer w(true, form);
  w.write(value, 0);
  w.out.push_back('\n');
  // The text is a member of a local object, which a return statement does not move by itself, so
  // without std::move it would be copied.
  return std::move(w.out);
}

std::string write_compact(const Value& value, TextForm form) {
  Writer w(false, form);
  w.write(value, 0);
  w.out.push_back('\n');
  return std::move(w.out);
}

// The same text as write_compact but without the final newline.
std::string to_compact_text(const Value& value, TextForm form) {
  Writer w(false, form);
  w.write(value, 0);
  return std::move(w.out);
}

// Returns a copy with the members of every object, at any depth, in byte order of their keys.
// Array elements keep their order, and scalars are copied as they are.
Value sorted(const Value& value) {
  if (const Array* a = value.as_array()) {
    Array out;
    out.reserve(a->size());
    for (const auto& e : *a) out.push_back(sorted(e));
    Value v(std::move(out));
    // The rebuilt Value has no position of its own, so both are carried over; errors raised on the
    // sorted tree then still point into the original text.
    v.position = value.position;
    v.end_position = value.end_position;
    return v;
  }
  if (const Object* o = value.as_object()) {
    // Later duplicates replace earlier ones, as a map built while reading would.
    std::map<std::string, const Value*> by_key;
    // The map holds pointers into value, so only the members that win are copied. An object with b
    // 1, a 2, b 3 comes out as a 2, b 3.
    for (const auto& m : *o) by_key[m.first] = &m.second;
    Object out;
    out.reserve(by_key.size());
    for (const auto& [k, v] : by_key) out.emplace_back(k, sorted(*v));
    Value v(std::move(out));
    v.position = value.position;
    v.end_position = value.end_position;
    return v;
  }
  return value;
}

// ---------------------------------------------------------------------------------------
// Reading

Error error_at(std::string message, Position at) {
  return Error(message + " at line " + std::to_string(at.line) + " column " +
                   std::to_string(at.column),
               common::ErrorKind::invalid_data);
}

namespace {

// The outermost container is opened at depth 0, so 128 nested containers are read and the 129th is
// refused. This bounds the recursion of parse_value and its helpers, whatever the input.
constexpr int kMaxDepth = 128;

// A recursive-descent parser used for one document. On entry to each parse function i_ stands on
// the first character of its element, and on success just past the last one. The text is only
// viewed, so it must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Result<Value> parse_document() {
    skip_ws();
    Value v;
    if (auto st = parse_value(v, 0); !st) return std::move(st).error();
    skip_ws();
    // Only white space may follow the value: "1 2" fails at column 3.
    if (i_ < s_.size()) return fail_here("trailing characters", 1);
    return v;
  }

 private:
  Position pos_after(size_t consumed) const {
    // Line and column of the last consumed character (1-based), as readers usually report.
    // Positions are asked for in nearly ascending order, so counting goes on from the last
    // answer instead of from the start: a document of millions of values parses in linear time.
    size_t end = std::min(consumed, s_.size());
    // A position before the last answer starts the count again from the beginning. This happens
    // when a number is too long and scan_number has already reported a fault further on.
    if (end < counted_) {
      counted_ = 0;
      counted_pos_ = Position{1, 0};
    }
    Position p = counted_pos_;
    for (size_t k = counted_; k < end; ++k) {
      if (s_[k] == '\n') {
        ++p.line;
        p.column = 0;
      } else {
        ++p.column;
      }
    }
    counted_ = end;
    counted_pos_ = p;
    return p;
  }
  Position here() const { return pos_after(i_); }
  Error fail_here(std::string message, size_t extra = 0) const {
    // With extra at 1 the error points at the unread character that is at fault, with 0 at the
    // last one consumed. In "[1 2]" the 2 is reported at column 4.
    return error_at(std::move(message), pos_after(i_ + extra));
  }

  void skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }

  common::Status parse_value(Value& out, int depth) {
    if (i_ >= s_.size()) return fail_here("EOF while parsing a value");
    // Taken before i_ moves on; asking for it after the value was read would send pos_after back
    // to the start each time.
    Position start = pos_after(i_ + 1);
    char c = s_[i_];
    common::Status st;
    if (c == '{') {
      if (depth >= kMaxDepth) return fail_here("recursion limit exceeded", 1);
      st = parse_object(out, depth + 1);
    } else if (c == '[') {
      if (depth >= kMaxDepth) return fail_here("recursion limit exceeded", 1);
      st = parse_array(out, depth + 1);
    } else if (c == '"') {
      std::string str;
      st = parse_string(str);
      if (st) out = Value(std::move(str));
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      st = parse_number(out);
    } else if (s_.substr(i_, 4) == "true") {
      // What follows the word is not looked at here: in "truex" the x is refused by the caller, as
      // a trailing character or a missing comma.
      i_ += 4;
      out = Value(true);
    } else if (s_.substr(i_, 5) == "false") {
      i_ += 5;
      out = Value(false);
    } else if (s_.substr(i_, 4) == "null") {
      i_ += 4;
      out = Value(nullptr);
    } else {
      return fail_here("expected value", 1);
    }
    if (!st) return st;
    // Set last, because the branches above assign a whole new Value to out and would wipe
    // positions set earlier.
    out.position = start;
    out.end_position = here();
    return {};
  }

  common::Status parse_object(Value& out, int depth) {
    ++i_;  // '{'
    Object members;
    skip_ws();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      out = Value(std::move(members));
      return {};
    }
    while (true) {
      skip_ws();
      if (i_ >= s_.size()) return fail_here("EOF while parsing an object");
      if (s_[i_] != '"') return fail_here("key must be a string", 1);
      std::string key;
      TRY(parse_string(key));
      skip_ws();
      if (i_ >= s_.size()) return fail_here("EOF while parsing an object");
      if (s_[i_] != ':') return fail_here("expected `:`", 1);
      ++i_;
      skip_ws();
      Value v;
      TRY(parse_value(v, depth));
      // Duplicate keys are kept; what they mean is left to the code that reads the tree.
      members.emplace_back(std::move(key), std::move(v));
      skip_ws();
      if (i_ >= s_.size()) return fail_here("EOF while parsing an object");
      if (s_[i_] == ',') {
        ++i_;
        skip_ws();
        // A comma must be followed by another member, and a closing brace there gets its own
        // message. At any other character the loop goes back to the checks for a key.
        if (i_ < s_.size() && s_[i_] == '}') return fail_here("trailing comma", 1);
        continue;
      }
      if (s_[i_] == '}') {
        ++i_;
        break;
      }
      return fail_here("expected `,` or `}`", 1);
    }
    out = Value(std::move(members));
    return {};
  }

  common::Status parse_array(Value& out, int depth) {
    ++i_;  // '['
    Array elements;
    skip_ws();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      out = Value(std::move(elements));
      return {};
    }
    while (true) {
      skip_ws();
      Value v;
      // An element that is missing is reported by parse_value itself: "[,1]" gives expected value,
      // and "[1," ends in an end-of-file error.
      TRY(parse_value(v, depth));
      elements.push_back(std::move(v));
      skip_ws();
      if (i_ >= s_.size()) return fail_here("EOF while parsing a list");
      if (s_[i_] == ',') {
        ++i_;
        skip_ws();
        if (i_ < s_.size() && s_[i_] == ']') return fail_here("trailing comma", 1);
        continue;
      }
      if (s_[i_] == ']') {
        ++i_;
        break;
      }
      return fail_here("expected `,` or `]`", 1);
    }
    out = Value(std::move(elements));
    return {};
  }

  // Fewer than four characters left after "\u" is an end of file, whatever they are (the
  // stream reader reads on to the fourth before it blames a bad digit, to say the same).
  common::Status parse_hex4(uint32_t& out) {
    if (s_.size() - i_ < 4) {
      // Moves to the end so that the error carries the position of the last character of the
      // document.
      i_ = s_.size();
      return fail_here("EOF while parsing a string");
    }
    out = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_];
      uint32_t d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return fail_here("invalid escape", 1);
      // Each digit shifts the earlier ones up by four bits: 00e9 gives 0xE9.
      out = out * 16 + d;
      ++i_;
    }
    return {};
  }

  // Length of the valid UTF-8 sequence starting at s_[k], or 0.
  size_t utf8_length(size_t k) const {
    auto b = [&](size_t n) { return static_cast<unsigned char>(s_[n]); };
    unsigned char c = b(k);
    size_t len;
    uint32_t cp;
    if (c < 0x80) return 1;
    // The lead bytes C0 and C1 could only start overlong forms and F5 upward would pass U+10FFFF,
    // so neither is in a range here.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return 0;
    if (s_.size() - k < len) return 0;
    for (size_t n = 1; n < len; ++n) {
      if ((b(k + n) & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (b(k + n) & 0x3F);
    }
    // Refuses overlong forms, which spell a small code point with too many bytes: E0 80 80 decodes
    // to 0. The next line refuses encoded surrogates such as ED A0 80.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return len;
  }

  // Appends the decoded text to out. Raw sequences are validated and escapes that would give a
  // lone surrogate are refused, so a string that parses is valid UTF-8.
  common::Status parse_string(std::string& out) {
    ++i_;  // opening quote
    while (true) {
      if (i_ >= s_.size()) return fail_here("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return {};
      }
      if (c == '\\') {
        ++i_;
        if (i_ >= s_.size()) return fail_here("EOF while parsing a string");
        char e = s_[i_++];
        switch (e) {
          case '"': out.push_back('"'); break;
          case '\\': out.push_back('\\'); break;
          case '/': out.push_back('/'); break;
          case 'b': out.push_back('\b'); break;
          case 'f': out.push_back('\f'); break;
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'u': {
            uint32_t cp;
            TRY(parse_hex4(cp));
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
            // A code point above U+FFFF is written as two escapes, and the first half is only
            // accepted with its second half right after it.
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (s_.substr(i_, 2) != "\\u") return fail_here("unexpected end of hex escape");
              i_ += 2;
              uint32_t lo;
              TRY(parse_hex4(lo));
              if (lo < 0xDC00 || lo > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            append_utf8(out, cp);
            break;
          }
          default: return fail_here("invalid escape");
        }
        continue;
      }
      // A raw newline or tab inside a string is refused too; it has to be written as an escape.
      if (c < 0x20) return fail_here("control character (\\u0000-\\u001F) found while parsing a string", 1);
      size_t len = utf8_length(i_);
      if (len == 0) return fail_here("invalid unicode code point", 1);
      out.append(s_.substr(i_, len));
      i_ += len;
    }
  }

  common::Status parse_number(Value& out) {
    const size_t start = i_;
    // The stream reader stops at the first character past the length limit, before it could
    // see any later fault; a longer number is refused at that same place here.
    common::Status st = scan_number(out, start);
    // This replaces the outcome of the scan, whether it succeeded or failed. A number of exactly
    // kMaxNumberBytes is accepted.
    if (i_ - start > kMaxNumberBytes) return error_at("number too long", pos_after(start + kMaxNumberBytes));
    return st;
  }

  common::Status scan_number(Value& out, size_t start) {
    bool negative = false;
    if (s_[i_] == '-') {
      negative = true;
      ++i_;
    }
    if (i_ >= s_.size()) return fail_here("EOF while parsing a value");
    // A leading zero must stand alone: 0, -0 and 0.5 are read, 01 is refused.
    if (s_[i_] == '0') {
      ++i_;
      if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') return fail_here("invalid number", 1);
    } else if (s_[i_] >= '1' && s_[i_] <= '9') {
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    } else {
      return fail_here("invalid number", 1);
    }
    bool is_float = false;
    // A point needs at least one digit after it, so "1." is refused, and so is an exponent without
    // digits below. Either part makes the number floating, even when its value is whole: 1e2 is
    // not an integer.
    if (i_ < s_.size() && s_[i_] == '.') {
      is_float = true;
      ++i_;
      if (i_ >= s_.size() || !(s_[i_] >= '0' && s_[i_] <= '9')) return fail_here("invalid number", 1);
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      is_float = true;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !(s_[i_] >= '0' && s_[i_] <= '9')) return fail_here("invalid number", 1);
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    std::string_view text = s_.substr(start, i_ - start);
    if (!is_float) {
      // The digits are read as an unsigned magnitude, so the sign is taken off first and put back
      // below.
      std::string_view digits = negative ? text.substr(1) : text;
      uint64_t magnitude = 0;
      auto r = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      if (r.ec == std::errc()) {
        if (!negative) {
          out = Value(static_cast<unsigned long long>(magnitude));
          return {};
        }
        // The negative range reaches one further than the positive one, to 9223372036854775808.
        if (magnitude <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) {
          // The unsigned subtraction wraps to the two's complement pattern: a magnitude of 5 gives
          // 2^64 - 5, which the cast reads as -5. A magnitude of 0 gives the integer 0, so "-0"
          // loses its sign while "-0.0" keeps it.
          out = Value(static_cast<long long>(0 - magnitude));
          return {};
        }
      }
      // Integers beyond 64 bits are read as floating values.
    }
    double d = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // from_chars gives the same code for too large and too small, so strtod tells them apart:
    // 1e400 gives infinity and is refused, 1e-400 gives 0 and is stored as a zero with the sign of
    // the text. The copy supplies the terminator that strtod needs and a view lacks.
    if (r.ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow is refused.
      if (std::strtod(std::string(text).c_str(), nullptr) != 0) return fail_here("number out of range");
      d = negative ? -0.0 : 0.0;
    } else if (r.ec != std::errc()) {
      return fail_here("invalid number");
    }
    out = Value(d);
    return {};
  }

  std::string_view s_;
  // The next unread byte. It never passes s_.size(), which keeps the subtractions from the size
  // free of wrapping.
  size_t i_ = 0;
  // The position of the first `counted_` characters, kept by pos_after.
  mutable size_t counted_ = 0;
  // Column 0 means before the first character. Both fields are mutable so that the const position
  // functions can carry the count on.
  mutable Position counted_pos_{1, 0};
};

}  // namespace

// Strings are copied out of the text while parsing, so the result does not depend on it
// afterwards.
Result<Value> parse(std::string_view text) { return Parser(text).parse_document(); }

// ---------------------------------------------------------------------------------------
// Typed reading

std::string describe_unexpected(const Value& v) {
  switch (v.type()) {
    case Type::null: return "null";
    case Type::boolean: return std::string("boolean `") + (*v.as_bool() ? "true" : "false") + "`";
    case Type::integer:
      // Each dereference here is covered by the case it stands in; an integer that is not negative
      // always has an unsigned value.
      return "integer `" + (v.is_negative_integer() ? std::to_string(*v.as_i64())
                                                    : std::to_string(*v.as_u64())) + "`";
    case Type::floating: return "floating point `" + format_double(*v.as_double()) + "`";
    case Type::string: return "string " + quote(*v.as_string());
    case Type::array: return "sequence";
    case Type::object: return "map";
  }
  return "value";
}

std::string expected_list(const std::vector<std::string_view>& names) {
  auto tick = [](std::string_view n) {
    std::string out(1, '`');
    out.append(n);
    out.push_back('`');
    return out;
  };
  // No names give "nothing", two give `a` or `b`, and three or more give one of `a`, `b`, `c`.
  if (names.empty()) return "nothing";
  if (names.size() == 1) return tick(names[0]);
  if (names.size() == 2) return tick(names[0]) + " or " + tick(names[1]);
  std::string out = "one of ";
  for (size_t k = 0; k < names.size(); ++k) {
    if (k) out += ", ";
    out += tick(names[k]);
  }
  return out;
}

// For a value of the wrong kind; invalid_value is for the right kind with a number out of range.
// Both point at the last character of the value.
Error invalid_type(const Value& v, std::string_view expected) {
  return error_at("invalid type: " + describe_unexpected(v) + ", expected " + std::string(expected),
                  v.end_position);
}

Error invalid_value(const Value& v, std::string_view expected) {
  return error_at("invalid value: " + describe_unexpected(v) + ", expected " + std::string(expected),
                  v.end_position);
}

Error invalid_length(uint64_t length, std::string_view expected, Position at) {
  return error_at("invalid length " + std::to_string(length) + ", expected " + std::string(expected), at);
}

Error unknown_field(std::string_view key, const std::vector<std::string_view>& fields, Position at) {
  return error_at("unknown field `" + std::string(key) + "`, expected " + expected_list(fields), at);
}

Error duplicate_field(std::string_view key, Position at) {
  return error_at("duplicate field `" + std::string(key) + "`", at);
}

Error missing_field(std::string_view key, Position at) {
  return error_at("missing field `" + std::string(key) + "`", at);
}

Error unknown_variant(const Value& v, const std::vector<std::string_view>& variants) {
  const std::string* s = v.as_string();
  // A value that is not a string has no name to show, so it is reported as a type error.
  if (!s) return invalid_type(v, "variant identifier");
  return error_at("unknown variant `" + *s + "`, expected " + expected_list(variants), v.end_position);
}

std::string struct_with_elements(std::string_view struct_name, size_t fields) {
  return "struct " + std::string(struct_name) + " with " + std::to_string(fields) +
         (fields == 1 ? " element" : " elements");
}

Result<uint64_t> to_u64(const Value& v) {
  if (auto u = v.as_u64()) return *u;
  // -1 is an integer out of range and gives an invalid value, whereas 1.5 or a string gives an
  // invalid type. The other integer conversions draw the same line.
  if (v.is_negative_integer()) return invalid_value(v, "u64");
  return invalid_type(v, "u64");
}

Result<int64_t> to_i64(const Value& v) {
  if (auto i = v.as_i64()) return *i;
  // Reached by integers above the signed maximum, which as_i64 does not return.
  if (v.is_integer()) return invalid_value(v, "i64");
  return invalid_type(v, "i64");
}

Result<uint32_t> to_u32(const Value& v) {
  if (auto u = v.as_u64()) {
    if (*u <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(*u);
    return invalid_value(v, "u32");
  }
  if (v.is_negative_integer()) return invalid_value(v, "u32");
  return invalid_type(v, "u32");
}

Result<double> to_f64(const Value& v) {
  // An integer is accepted here, so 24 and 24.0 both satisfy an f64 field.
  if (auto d = v.as_double()) return *d;
  return invalid_type(v, "f64");
}

Result<bool> to_bool(const Value& v) {
  if (auto b = v.as_bool()) return *b;
  return invalid_type(v, "a boolean");
}

Result<std::string> to_string(const Value& v) {
  if (auto* s = v.as_string()) return *s;
  return invalid_type(v, "a string");
}

Result<std::string> to_variant(const Value& v, const std::vector<std::string_view>& variants) {
  if (const std::string* s = v.as_string())
    for (auto name : variants)
      if (name == *s) return *s;
  return unknown_variant(v, variants);
}

// Accepts a record as an object with named members or as an array with the fields in order. It
// only matches names to values: types, and in an object missing fields, are checked when a getter
// asks for them.
Result<RecordReader> RecordReader::open(const Value& value, std::string_view struct_name,
                                        std::vector<std::string_view> fields, bool strict,
                                        size_t required_leading) {
  RecordReader r;
  r.struct_name_ = std::string(struct_name);
  r.end_ = value.end_position;
  if (const Object* o = value.as_object()) {
    for (const auto& [key, member] : *o) {
      auto known = std::find(fields.begin(), fields.end(), key);
      // Without strict an unknown member is passed over before the duplicate check, so it may also
      // appear twice.
      if (known == fields.end()) {
        if (strict) return unknown_field(key, fields, member.position);
        continue;
      }
      // A known field given twice is an error here, placed at the second value. Members are
      // checked in document order, so the first fault in the text is the one reported.
      for (const auto& seen : r.members_)
        if (seen.first == key) return duplicate_field(key, member.position);
      r.members_.emplace_back(*known, &member);
    }
    return r;
  }
  if (const Array* a = value.as_array()) {
    // An array may stop early once the required leading fields are present. With three fields and
    // required_leading 2, lengths 2 and 3 pass while 1 and 4 are refused; fields left off count as
    // absent.
    size_t needed = std::min(required_leading, fields.size());
    if (a->size() < needed || a->size() > fields.size())
      return invalid_length(a->size(), struct_with_elements(struct_name, fields.size()),
                            value.end_position);
    // Elements are matched by place alone, so the order of fields is part of the array format.
    for (size_t k = 0; k < a->size(); ++k) r.members_.emplace_back(fields[k], &(*a)[k]);
    return r;
  }
  return invalid_type(value, "struct " + std::string(struct_name));
}

const Value* RecordReader::get(std::string_view key) const {
  for (const auto& m : members_)
    if (m.first == key) return m.second;
  return nullptr;
}

Result<const Value*> RecordReader::required_value(std::string_view key) const {
  // A null counts as present here and then fails in the conversion as an invalid type. A field
  // that is absent is reported at the end of the record.
  if (const Value* v = get(key)) return v;
  return missing_field(key, end_);
}

const Value* RecordReader::optional_value(std::string_view key) const {
  const Value* v = get(key);
  // For optional fields null means the same as absent.
  return v && !v->is_null() ? v : nullptr;
}

// The getters in this group fail in two steps: first for a missing field, then for a value that
// does not convert.
Result<uint64_t> RecordReader::u64(std::string_view key) const { return to_u64(*TRY(required_value(key))); }
Result<int64_t> RecordReader::i64(std::string_view key) const { return to_i64(*TRY(required_value(key))); }
Result<uint32_t> RecordReader::u32(std::string_view key) const { return to_u32(*TRY(required_value(key))); }
Result<double> RecordReader::f64(std::string_view key) const { return to_f64(*TRY(required_value(key))); }
Result<bool> RecordReader::boolean(std::string_view key) const { return to_bool(*TRY(required_value(key))); }
Result<std::string> RecordReader::string(std::string_view key) const {
  return to_string(*TRY(required_value(key)));
}

namespace {
template <typename T, typename F>
Result<std::optional<T>> optional_of(const Value* v, F convert) {
  // Absent or null succeeds with an empty optional; a value that is there but does not convert is
  // an error, not an empty result.
  if (!v) return std::optional<T>{};
  return std::optional<T>(TRY(convert(*v)));
}
}  // namespace

Result<std::optional<uint64_t>> RecordReader::optional_u64(std::string_view key) const {
  return optional_of<uint64_t>(optional_value(key), to_u64);
}
Result<std::optional<int64_t>> RecordReader::optional_i64(std::string_view key) const {
  return optional_of<int64_t>(optional_value(key), to_i64);
}
Result<std::optional<double>> RecordReader::optional_f64(std::string_view key) const {
  return optional_of<double>(optional_value(key), to_f64);
}
Result<std::optional<bool>> RecordReader::optional_boolean(std::string_view key) const {
  return optional_of<bool>(optional_value(key), to_bool);
}
Result<std::optional<std::string>> RecordReader::optional_string(std::string_view key) const {
  return optional_of<std::string>(optional_value(key), to_string);
}

Result<bool> RecordReader::boolean_or(std::string_view key, bool fallback) const {
  // Uses get, not optional_value, so the fallback stands in only for an absent field; an explicit
  // null is an invalid type. u64_or works the same way.
  const Value* v = get(key);
  return v ? to_bool(*v) : Result<bool>(fallback);
}

Result<uint64_t> RecordReader::u64_or(std::string_view key, uint64_t fallback) const {
  const Value* v = get(key);
  return v ? to_u64(*v) : Result<uint64_t>(fallback);
}

Result<const Array*> RecordReader::array(std::string_view key, bool default_empty) const {
  // Static so that the pointer returned for an absent field stays valid after the call.
  static const Array empty;
  const Value* v = get(key);
  if (!v) {
    if (default_empty) return &empty;
    return missing_field(key, end_);
  }
  if (const Array* a = v->as_array()) return a;
  return invalid_type(*v, "a sequence");
}

// ---------------------------------------------------------------------------------------
// Bytes and text

void append_utf8(std::string& out, uint32_t cp) {
  // The code point must not be a surrogate or lie above 0x10FFFF; that is not checked here, and
  // parse_string makes sure of it before the call. U+00E9 takes two bytes: 0xC0 | 3 and 0x80 |
  // 0x29, which is C3 A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string hex(const void* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  const auto* p = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // The high half comes first, so the byte 0x0A is written as "0a" and every byte takes exactly
    // two characters.
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

// Applies the same rules for a sequence as the parser's utf8_length, so text repaired here is
// accepted when read back. Valid input is returned unchanged.
std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t k = 0;
  auto b = [&](size_t n) { return static_cast<unsigned char>(bytes[n]); };
  while (k < bytes.size()) {
    unsigned char c = b(k);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) len = 1, cp = c;
    else if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    // len stays 0 for a byte that cannot start a sequence, and a sequence cut off by the end of
    // the input fails the second test before its missing bytes are read.
    bool valid = len > 0 && bytes.size() - k >= len;
    for (size_t n = 1; valid && n < len; ++n) {
      if ((b(k + n) & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (b(k + n) & 0x3F);
    }
    if (valid && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    if (valid) {
      out.append(bytes.substr(k, len));
      k += len;
    } else {
      // The three bytes of U+FFFD, so the result can grow to three times the input. For E2 82 41
      // the broken sequence gives two replacements, and the A after it is kept.
      out += "\xEF\xBF\xBD";
      ++k;  // one replacement per undecodable byte keeps the scan moving
    }
  }
  return out;
}

}  // namespace json
