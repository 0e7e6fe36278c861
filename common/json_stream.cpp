/*
 * Reads and writes JSON piece by piece, so a document never has to be in memory whole. On the
 * reading side peek() refills one buffer from the source and advance() takes bytes while keeping
 * line and column; the pull calls and the recursive parse_value() stand on these two, and the
 * record, list and scalar helpers on the pull calls. A stack of open containers tells next_key()
 * and next_element() when a comma is due. On the writing side each call reserves room, writes
 * there and commits, and full pieces go to the sink. The first sink error is kept and comes back
 * from the finishing call.
 */
#include "common/json_stream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace json {

namespace {

// The same nesting limit as json::parse.
constexpr size_t kMaxDepth = 128;

bool is_ws(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Bytes that stand inside quotes as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlainAscii = [] {
  std::array<bool, 256> plain{};
  // The byte 0x7F counts as plain: JSON asks for escapes only below 0x20 and for the quote and the
  // backslash.
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// The length of the well-formed UTF-8 sequence of two to four bytes at `p`, or 0. The same
// rule as json::lossy_utf8 and the reader's check of a string, so a text accepted here is one
// that repair would leave unchanged and that the reader takes.
size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = *p;
  size_t len;
  uint32_t cp;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads past 0xF4 would pass
  // 0x10FFFF, so the lead byte alone rules them out.
  if (lead >= 0xC2 && lead <= 0xDF) len = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) len = 4, cp = lead & 0x07;
  else return 0;
  // Checked before the continuation bytes are read; a sequence cut by `end` gives 0 just as a
  // broken one does.
  if (static_cast<size_t>(end - p) < len) return 0;
  for (size_t n = 1; n < len; ++n) {
    if ((p[n] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[n] & 0x3F);
  }
  // Overlong forms, surrogates and values past 0x10FFFF have well-formed bytes, so only the
  // decoded value shows them: E0 80 80 decodes to 0, which is below 0x800, and ED A0 80 decodes to
  // 0xD800.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// Whether any of the eight bytes of `w` is not plain ASCII: below 0x20, from 0x80, a quote or
// a backslash. A borrow between bytes starts only at a byte that is flagged anyway, so the
// answer is exact.
bool word_needs_a_look(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  // The XOR turns a matching byte into zero; for a zero byte, (x - 1) & ~x sets the high bit,
  // which the mask at the end picks out.
  const uint64_t quote = w ^ (kOnes * '"');
  const uint64_t backslash = w ^ (kOnes * '\\');
  // A byte below 0x20 wraps round and gets its high bit, as 0x0A - 0x20 = 0xEA; `& ~w` leaves out
  // bytes that had the bit already, which the plain `w` in the result covers.
  const uint64_t below_space = (w - kOnes * 0x20) & ~w;
  const uint64_t is_quote = (quote - kOnes) & ~quote;
  const uint64_t is_backslash = (backslash - kOnes) & ~backslash;
  return ((w | below_space | is_quote | is_backslash) & kHighs) != 0;
}

}  // namespace

// Gives the smallest of the room, the chunk size and what is left of the text. Once the text is
// used up this is 0, which StreamReader::peek() takes as the end of input.
Result<size_t> TextByteSource::read(std::span<uint8_t> buffer) {
  const size_t n = std::min({buffer.size(), chunk_bytes_, text_.size() - at_});
  // memcpy must not be given a null pointer even for no bytes, and an empty view or span may hold
  // one.
  if (n > 0) std::memcpy(buffer.data(), text_.data() + at_, n);
  at_ += n;
  return n;
}

// ---------------------------------------------------------------------------------------
// Reading

StreamReader::StreamReader(ByteSource& source, size_t buffer_bytes)
    : source_(source), buffer_(std::max<size_t>(buffer_bytes, 1)) {}

// Returns the next byte as 0 to 255 without taking it, or -1 at the end of input. The buffer is
// refilled only when every byte in it has been taken, and the refill overwrites it, so a pointer
// or view into it does not outlive a peek() that refills.
Result<int> StreamReader::peek() {
  if (begin_ < end_) return static_cast<int>(buffer_[begin_]);
  if (at_end_) return -1;
  size_t n = TRY(source_.read(std::span<uint8_t>(buffer_.data(), buffer_.size())));
  begin_ = 0;
  // Keeps `end_` inside the buffer whatever count the source reports.
  end_ = std::min(n, buffer_.size());
  if (end_ == 0) {
    // The end is remembered, so the source is not asked again after it has once given nothing.
    at_end_ = true;
    return -1;
  }
  return static_cast<int>(buffer_[0]);
}

// Needs a byte in the buffer, so callers come here only after peek() gave something other than -1.
// `pos_` then names the byte just taken; columns count bytes, not characters.
void StreamReader::advance() {
  const uint8_t c = buffer_[begin_++];
  ++consumed_;
  if (c == '\n') {
    ++pos_.line;
    pos_.column = 0;
  } else {
    ++pos_.column;
  }
}

// The position the reader would have after taking `c`: the first byte after a line feed is at
// column 1. At the end of input (-1) it stays at the last byte taken.
Position StreamReader::position_with_next(int c) const {
  Position p = pos_;
  if (c < 0) return p;
  if (c == '\n') {
    ++p.line;
    p.column = 0;
  } else {
    ++p.column;
  }
  return p;
}

// With `include_next` the error points at the byte that was looked at but not taken; without it,
// or with nothing buffered, at the last byte taken.
Error StreamReader::fail(std::string message, bool include_next) {
  Position at = pos_;
  if (include_next && begin_ < end_) at = position_with_next(buffer_[begin_]);
  return error_at(std::move(message), at);
}

Status StreamReader::skip_ws() {
  while (true) {
    int c = TRY(peek());
    // The end of input (-1) is no white space, so it ends the loop without an error; callers meet
    // it at their own peek().
    if (!is_ws(c)) return common::ok();
    // Runs of white space are taken straight from the buffer.
    while (begin_ < end_ && is_ws(buffer_[begin_])) advance();
  }
}

// Counts the same way as parse_value() does for a value's start, so read_kind() can give a skipped
// value the position it would have had if read.
Result<Position> StreamReader::next_value_position() {
  TRY(skip_ws());
  int c = TRY(peek());
  return position_with_next(c);
}

// Judges by the first byte alone and takes nothing but white space. So each number is reported as
// an integer, 1.5 included, and a misspelt literal is noticed only when the value is read.
Result<Type> StreamReader::peek_type() {
  TRY(skip_ws());
  int c = TRY(peek());
  switch (c) {
    case -1: return fail("EOF while parsing a value");
    case '{': return Type::object;
    case '[': return Type::array;
    case '"': return Type::string;
    case 't':
    case 'f': return Type::boolean;
    case 'n': return Type::null;
    default:
      if (c == '-' || is_digit(c)) return Type::integer;
      return fail("expected value", true);
  }
}

Status StreamReader::enter(bool object) {
  TRY(skip_ws());
  int c = TRY(peek());
  if (c != (object ? '{' : '[')) {
    if (c < 0) return fail("EOF while parsing a value");
    return fail(object ? "expected `{`" : "expected `[`", true);
  }
  // Checked before the bracket is taken, so the error points at it: with 128 containers open, the
  // 129th is refused.
  if (frames_.size() >= kMaxDepth) return fail("recursion limit exceeded", true);
  advance();
  // `first` is set so that the next call of next_key() or next_element() looks for no comma.
  frames_.push_back(Frame{object, true});
  return common::ok();
}

Status StreamReader::begin_object() { return enter(true); }
Status StreamReader::begin_array() { return enter(false); }

// On true the reader stands at the first byte of the member's value, and the caller has to read or
// skip exactly that value before the next call. On false the closing brace has been taken and the
// frame is gone.
Result<bool> StreamReader::next_key(std::string& key) {
  if (frames_.empty() || !frames_.back().object) return fail("no object is open");
  Frame& frame = frames_.back();
  TRY(skip_ws());
  int c = TRY(peek());
  // No comma is due before the first key, and `{}` closes here. In later rounds either a comma or
  // the closing brace must come.
  if (frame.first) {
    frame.first = false;
    if (c == '}') {
      advance();
      frames_.pop_back();
      return false;
    }
  } else {
    if (c < 0) return fail("EOF while parsing an object");
    if (c == '}') {
      advance();
      frames_.pop_back();
      return false;
    }
    if (c != ',') return fail("expected `,` or `}`", true);
    advance();
    TRY(skip_ws());
    c = TRY(peek());
    // After a comma a key has to follow, so `{"a":1,}` ends here and not as a missing key.
    if (c == '}') return fail("trailing comma", true);
  }
  if (c < 0) return fail("EOF while parsing an object");
  if (c != '"') return fail("key must be a string", true);
  // Keys are nearly always plain and whole in the buffer: copied in one piece.
  if (const size_t n = plain_string_length(); n != SIZE_MAX) {
    // Begins one past the opening quote; the n + 2 bytes then taken include both quotes.
    key.assign(reinterpret_cast<const char*>(buffer_.data() + begin_ + 1), n);
    take_in_line(n + 2);
  } else {
    // The general path for a key with escapes, one that is malformed, or one that runs past the
    // buffered bytes. parse_string() appends, so the old text must go first.
    key.clear();
    TRY(parse_string(&key));
  }
  TRY(skip_ws());
  c = TRY(peek());
  if (c < 0) return fail("EOF while parsing an object");
  if (c != ':') return fail("expected `:`", true);
  advance();
  TRY(skip_ws());
  return true;
}

// The view points into `key_`, which the next call of this overload overwrites, also when that
// call is for a nested object. Copy the key if it is needed after reading the value.
Result<bool> StreamReader::next_key(std::string_view& key) {
  const bool more = TRY(next_key(key_));
  key = key_;
  return more;
}

// True means that an element should follow at the current byte, not that it is there: at the end
// of input right after `[` or a comma, the error comes from reading the value.
Result<bool> StreamReader::next_element() {
  if (frames_.empty() || frames_.back().object) return fail("no array is open");
  Frame& frame = frames_.back();
  TRY(skip_ws());
  int c = TRY(peek());
  if (frame.first) {
    frame.first = false;
    if (c == ']') {
      advance();
      frames_.pop_back();
      return false;
    }
    return true;
  }
  if (c < 0) return fail("EOF while parsing a list");
  if (c == ']') {
    advance();
    frames_.pop_back();
    return false;
  }
  if (c != ',') return fail("expected `,` or `]`", true);
  advance();
  TRY(skip_ws());
  c = TRY(peek());
  if (c == ']') return fail("trailing comma", true);
  return true;
}

Result<Value> StreamReader::read_value() {
  Value v;
  TRY(skip_ws());
  // Containers opened by begin_object() and begin_array() count towards the nesting limit, so
  // mixing pulled containers with whole values cannot get round it.
  TRY(parse_value(&v, frames_.size()));
  return v;
}

Status StreamReader::skip_value() {
  TRY(skip_ws());
  // With no target, parse_value() runs the same checks but builds nothing, so a malformed value
  // fails here as it would in read_value().
  return parse_value(nullptr, frames_.size());
}

// To be called after the top-level value: white space may follow it, and any other byte is an
// error.
Status StreamReader::finish() {
  TRY(skip_ws());
  int c = TRY(peek());
  if (c >= 0) return fail("trailing characters", true);
  return common::ok();
}

// Length between the quotes of a string that lies whole in the buffer and needs no decoding, or
// SIZE_MAX. Nothing is taken or refilled, so a caller can still go the general way. 0 is a real
// answer: it stands for `""`.
size_t StreamReader::plain_string_length() const {
  if (begin_ >= end_ || buffer_[begin_] != '"') return SIZE_MAX;
  const uint8_t* const text = buffer_.data() + begin_ + 1;
  const uint8_t* const end = buffer_.data() + end_;
  const uint8_t* p = text;
  while (true) {
    // Whole words are passed while they hold nothing special; memcpy is used because `p` has no
    // alignment. A flagged word is then gone through byte by byte until words can be tried again.
    uint64_t w;
    while (end - p >= 8 && (std::memcpy(&w, p, 8), !word_needs_a_look(w))) p += 8;
    // The closing quote is not in the buffer yet; the string may go on in the next piece.
    if (p == end) return SIZE_MAX;
    const uint8_t b = *p;
    if (b == '"') return static_cast<size_t>(p - text);
    if (kPlainAscii[b]) {
      ++p;
      continue;
    }
    if (b < 0x80) return SIZE_MAX;  // an escape or a control character
    // A sequence that is broken, or cut by the buffer's end, is left to the general path.
    const size_t len = utf8_sequence(p, end);
    if (len == 0) return SIZE_MAX;
    p += len;
  }
}

// On false neither `out` nor the reader has changed, so the caller can read the same string by the
// general path.
bool StreamReader::take_plain_string(std::string& out) {
  const size_t n = plain_string_length();
  if (n == SIZE_MAX) return false;
  const char* text = reinterpret_cast<const char*>(buffer_.data() + begin_ + 1);
  // A string made for the text holds exactly its length: millions of names and paths are held
  // at once, and assigning would round the room up.
  if (n > out.capacity()) out = std::string(text, n);
  else out.assign(text, n);
  // No line feed can be in a plain string, since control characters are refused, so moving along
  // the line is enough.
  take_in_line(n + 2);
  return true;
}

// The view lies in the reader's buffer without a copy: use it before anything can refill the
// buffer, then call take_peeked_string() to move past it.
std::optional<std::string_view> StreamReader::peek_plain_string() {
  const size_t n = plain_string_length();
  if (n == SIZE_MAX) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(buffer_.data() + begin_ + 1), n);
}

// Only the length is used, plus two for the quotes. `text` must be the view that
// peek_plain_string() just gave, with nothing taken since.
void StreamReader::take_peeked_string(std::string_view text) { take_in_line(text.size() + 2); }

// Expects the reader at the first digit, where next_key() and next_element() leave it. On false
// nothing is taken and `out` is unchanged. `120,` gives 120, but `120` at the very end of the
// buffer gives false, as more digits may be in the next piece.
bool StreamReader::take_unsigned(uint64_t& out, uint64_t maximum) {
  const uint8_t* const start = buffer_.data() + begin_;
  const uint8_t* const end = buffer_.data() + end_;
  // Up to 19 digits cannot pass 2^64; longer numbers go the general way.
  constexpr ptrdiff_t kMaxDigits = 19;
  const uint8_t* p = start;
  uint64_t v = 0;
  while (p < end && is_digit(*p)) {
    if (p - start == kMaxDigits) return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    ++p;
  }
  const auto n = static_cast<size_t>(p - start);
  // The byte after the digits must be there to show the number ended, and must not go on as
  // a fraction or an exponent; a leading zero before more digits is a fault.
  if (n == 0 || p == end || *p == '.' || *p == 'e' || *p == 'E' || (*start == '0' && n > 1)) return false;
  // A number above the caller's maximum is left untaken too, so that the general path can report
  // it.
  if (v > maximum) return false;
  out = v;
  take_in_line(n);
  return true;
}

// The byte after the word is not looked at: with `truex` the `x` is found by the next call, where
// a comma or a closing bracket is due. A word cut by the buffer's end gives false with nothing
// taken.
bool StreamReader::take_boolean(bool& out) {
  const size_t available = end_ - begin_;
  const uint8_t* const p = buffer_.data() + begin_;
  if (available >= 4 && std::memcmp(p, "true", 4) == 0) {
    out = true;
    take_in_line(4);
    return true;
  }
  if (available >= 5 && std::memcmp(p, "false", 5) == 0) {
    out = false;
    take_in_line(5);
    return true;
  }
  return false;
}

Status StreamReader::parse_literal(std::string_view word) {
  // Kept before any byte is taken, so a misspelt word is reported at its first letter and not
  // where it goes wrong.
  const Position start = position_with_next(word[0]);
  for (char expected : word) {
    // Goes byte by byte through peek() because the word may be split between two fills of the
    // buffer. The end of input, -1, matches no letter and so fails here as well.
    int c = TRY(peek());
    if (c != static_cast<unsigned char>(expected)) return error_at("expected value", start);
    advance();
  }
  return common::ok();
}

// `depth`: containers enclosing the value.
Status StreamReader::parse_value(Value* out, size_t depth) {
  // Reads one value at the current byte and stops right behind it, leaving the white space that
  // follows. A null `out` means check only. Containers call this method again one level deeper and
  // do not touch `frames_`.
  int c = TRY(peek());
  if (c < 0) return fail("EOF while parsing a value");
  const Position start = position_with_next(c);
  if (c == '{' || c == '[') {
    const bool object = c == '{';
    // The outermost value has depth 0, so 128 nested containers pass and the next one fails; this
    // also bounds the recursion and so the stack.
    if (depth >= kMaxDepth) return fail("recursion limit exceeded", true);
    advance();
    Array elements;
    Object members;
    TRY(skip_ws());
    int d = TRY(peek());
    if (d == (object ? '}' : ']')) {
      advance();
    } else {
      while (true) {
        TRY(skip_ws());
        std::string key;
        if (object) {
          d = TRY(peek());
          if (d < 0) return fail("EOF while parsing an object");
          if (d != '"') return fail("key must be a string", true);
          TRY(parse_string(out ? &key : nullptr));
          TRY(skip_ws());
          d = TRY(peek());
          if (d < 0) return fail("EOF while parsing an object");
          if (d != ':') return fail("expected `:`", true);
          advance();
          TRY(skip_ws());
        }
        Value element;
        TRY(parse_value(out ? &element : nullptr, depth + 1));
        if (out) {
          // Members are added in the order of the text, and no search is made here for an earlier
          // equal key.
          if (object) members.emplace_back(std::move(key), std::move(element));
          else elements.push_back(std::move(element));
        }
        TRY(skip_ws());
        d = TRY(peek());
        if (d < 0) return fail(object ? "EOF while parsing an object" : "EOF while parsing a list");
        if (d == ',') {
          advance();
          TRY(skip_ws());
          d = TRY(peek());
          // Looked at right after the comma, because the next round would blame a missing key or
          // value instead of the comma.
          if (d == (object ? '}' : ']')) return fail("trailing comma", true);
          continue;
        }
        if (d == (object ? '}' : ']')) {
          advance();
          break;
        }
        return fail(object ? "expected `,` or `}`" : "expected `,` or `]`", true);
      }
    }
    if (out) *out = object ? Value(std::move(members)) : Value(std::move(elements));
  } else if (c == '"') {
    std::string text;
    TRY(parse_string(out ? &text : nullptr));
    if (out) *out = Value(std::move(text));
  } else if (c == '-' || is_digit(c)) {
    TRY(parse_number(out));
  } else if (c == 't') {
    TRY(parse_literal("true"));
    if (out) *out = Value(true);
  } else if (c == 'f') {
    TRY(parse_literal("false"));
    if (out) *out = Value(false);
  } else if (c == 'n') {
    TRY(parse_literal("null"));
    if (out) *out = Value(nullptr);
  } else {
    return fail("expected value", true);
  }
  if (out) {
    // Set after `*out` has been assigned, since the assignment replaces the whole value. `start`
    // is the value's first byte, and `pos_` is now its last one.
    out->position = start;
    out->end_position = pos_;
  }
  return common::ok();
}

// The caller must have seen the opening quote with peek(). The decoded text is appended to `out`,
// not put in place of what is there; a null `out` checks the string only.
Status StreamReader::parse_string(std::string* out) {
  advance();  // opening quote
  while (true) {
    int c = TRY(peek());
    if (c < 0) return fail("EOF while parsing a string");
    // Plain ASCII runs are taken straight from the buffer.
    size_t run = begin_;
    while (run < end_) {
      uint8_t b = buffer_[run];
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++run;
    }
    if (run > begin_) {
      const size_t n = run - begin_;
      if (out) out->append(reinterpret_cast<const char*>(buffer_.data() + begin_), n);
      // Moved in one step rather than through advance(): a run holds no line feed, so only the
      // column changes.
      begin_ = run;
      consumed_ += n;
      pos_.column += static_cast<uint32_t>(n);
      // Back to peek(), which refills when the run went up to the end of the buffer.
      continue;
    }
    if (c == '"') {
      advance();
      return common::ok();
    }
    if (c == '\\') {
      advance();
      int e = TRY(peek());
      if (e < 0) return fail("EOF while parsing a string");
      // The letter is taken before it is judged, so an unknown escape is reported at the letter
      // and not at the backslash.
      advance();
      switch (e) {
        case '"': if (out) out->push_back('"'); break;
        case '\\': if (out) out->push_back('\\'); break;
        case '/': if (out) out->push_back('/'); break;
        case 'b': if (out) out->push_back('\b'); break;
        case 'f': if (out) out->push_back('\f'); break;
        case 'n': if (out) out->push_back('\n'); break;
        case 'r': if (out) out->push_back('\r'); break;
        case 't': if (out) out->push_back('\t'); break;
        case 'u': {
          // Reads four hex digits, each through peek() because an escape may be split between two
          // fills. Used for both halves of a surrogate pair.
          auto hex4 = [&]() -> Result<uint32_t> {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
              int h = TRY(peek());
              if (h < 0) return fail("EOF while parsing a string");
              uint32_t d;
              if (h >= '0' && h <= '9') d = static_cast<uint32_t>(h - '0');
              else if (h >= 'a' && h <= 'f') d = static_cast<uint32_t>(h - 'a' + 10);
              else if (h >= 'A' && h <= 'F') d = static_cast<uint32_t>(h - 'A' + 10);
              else {
                // The whole-document reader sees the end of the text first when fewer than
                // four bytes follow the "\u", whatever they are; so the bytes up to the fourth
                // are taken before the bad digit is blamed.
                const Position bad_at = position_with_next(h);
                for (int rest = k; rest < 4; ++rest) {
                  if (TRY(peek()) < 0) return fail("EOF while parsing a string");
                  advance();
                }
                return error_at("invalid escape", bad_at);
              }
              v = v * 16 + d;
              advance();
            }
            return v;
          };
          uint32_t cp = TRY(hex4());
          // A low half may only come second, so one standing first is refused.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone leading surrogate in hex escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // Reported where the second escape should have begun.
            const Position low_at = pos_;
            int b1 = TRY(peek());
            if (b1 != '\\') return error_at("unexpected end of hex escape", low_at);
            advance();
            int b2 = TRY(peek());
            if (b2 != 'u') return error_at("unexpected end of hex escape", low_at);
            advance();
            uint32_t lo = TRY(hex4());
            if (lo < 0xDC00 || lo > 0xDFFF) return fail("lone leading surrogate in hex escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          if (out) append_utf8(*out, cp);
          break;
        }
        default: return fail("invalid escape");
      }
      continue;
    }
    // Plain bytes, the quote and the backslash are dealt with above, so only control characters
    // and bytes from 0x80 get this far.
    if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string", true);
    // A multi-byte UTF-8 sequence, checked byte by byte as it arrives.
    const uint8_t lead = static_cast<uint8_t>(c);
    size_t len;
    uint32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) { len = 2; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { len = 3; cp = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { len = 4; cp = lead & 0x07; }
    else return fail("invalid unicode code point", true);
    // The lead byte's position is where an invalid sequence is reported.
    const Position lead_at = position_with_next(c);
    // The bytes are gathered here because a refill may overwrite the first ones, and because
    // nothing should reach `out` before the whole sequence has passed.
    char bytes[4] = {static_cast<char>(lead)};
    advance();
    for (size_t n = 1; n < len; ++n) {
      int b = TRY(peek());
      // The byte that breaks the sequence is not taken, and the end of input counts as a break.
      if (b < 0 || (b & 0xC0) != 0x80) return error_at("invalid unicode code point", lead_at);
      bytes[n] = static_cast<char>(b);
      cp = (cp << 6) | (static_cast<uint32_t>(b) & 0x3F);
      advance();
    }
    // The same value checks as in utf8_sequence(), which cannot be called here as it needs all the
    // bytes side by side.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return error_at("invalid unicode code point", lead_at);
    if (out) out->append(bytes, len);
  }
}

// The number is copied to `scratch_`, as it may run over several fills, and its shape is checked
// by hand on the way; std::from_chars alone would accept forms that JSON forbids, such as leading
// zeros. A null `out` still gets the range checks.
Status StreamReader::parse_number(Value* out) {
  scratch_.clear();
  // Takes the byte that the last peek() showed. The limit keeps an endless run of digits from
  // growing `scratch_` without bound.
  auto take = [&]() -> Status {
    if (scratch_.size() >= kMaxNumberBytes) return fail("number too long");
    scratch_.push_back(static_cast<char>(buffer_[begin_]));
    advance();
    return common::ok();
  };
  auto digits = [&]() -> Status {
    while (true) {
      int c = TRY(peek());
      // The end of input is not a digit, so a number may be the last thing in the text.
      if (!is_digit(c)) return common::ok();
      TRY(take());
    }
  };
  int c = TRY(peek());
  bool negative = false;
  if (c == '-') {
    negative = true;
    TRY(take());
  }
  c = TRY(peek());
  if (c < 0) return fail("EOF while parsing a value");
  if (c == '0') {
    TRY(take());
    c = TRY(peek());
    // `0` stands alone or before a point or an exponent: `01` is refused at the 1.
    if (is_digit(c)) return fail("invalid number", true);
  } else if (c >= '1' && c <= '9') {
    TRY(digits());
  } else {
    return fail("invalid number", true);
  }
  bool is_float = false;
  c = TRY(peek());
  if (c == '.') {
    is_float = true;
    TRY(take());
    c = TRY(peek());
    // A point needs a digit behind it, so `1.` is refused; an exponent, with or without a sign, is
    // held to the same below.
    if (!is_digit(c)) return fail("invalid number", true);
    TRY(digits());
  }
  c = TRY(peek());
  if (c == 'e' || c == 'E') {
    is_float = true;
    TRY(take());
    c = TRY(peek());
    if (c == '+' || c == '-') {
      TRY(take());
      c = TRY(peek());
    }
    if (!is_digit(c)) return fail("invalid number", true);
    TRY(digits());
  }
  const std::string_view text = scratch_;
  if (!is_float) {
    std::string_view magnitude_text = negative ? text.substr(1) : text;
    uint64_t magnitude = 0;
    // Fails when the digits pass 64 bits, and control then falls through to the floating path:
    // 18446744073709551616 is read as a double.
    auto r = std::from_chars(magnitude_text.data(), magnitude_text.data() + magnitude_text.size(),
                             magnitude);
    if (r.ec == std::errc()) {
      if (!negative) {
        if (out) *out = Value(static_cast<unsigned long long>(magnitude));
        return common::ok();
      }
      // The negative range reaches one further than the positive. For -9223372036854775808 the
      // magnitude is 2^63, and the unsigned 0 - 2^63 is 2^63 again, which the cast turns into the
      // smallest int64. `-0` comes out as the integer 0.
      if (magnitude <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) {
        if (out) *out = Value(static_cast<long long>(0 - magnitude));
        return common::ok();
      }
    }
    // Integers beyond 64 bits are read as floating values, as json::parse does.
  }
  double d = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars gives the same code for too large and too small. strtod tells them apart: 1e400
    // gives infinity and is an error, while 1e-400 gives zero and is accepted as a zero that keeps
    // its sign.
    if (std::strtod(scratch_.c_str(), nullptr) != 0) return fail("number out of range");
    d = negative ? -0.0 : 0.0;
  } else if (r.ec != std::errc()) {
    return fail("invalid number");
  }
  if (out) *out = Value(d);
  return common::ok();
}

// ---------------------------------------------------------------------------------------
// Records and lists

Status read_record(StreamReader& in, std::string_view struct_name,
                   const std::vector<StreamField>& fields,
                   const std::function<Status(size_t)>& read_member, bool strict) {
  const detail::RecordRules rules{struct_name, fields.size(), strict, true};
  // The trailing `()` sets every flag to false, so no field counts as seen at the start.
  std::unique_ptr<bool[]> seen(new bool[fields.size()]());
  return detail::read_record_members(
      in, rules, [&](size_t k) { return fields[k].name; },
      [&](std::string_view key, size_t) {
        // A plain search through the fields, so the cost of a key grows with their number. An
        // unknown key gives fields.size(), one past the last index.
        size_t k = 0;
        while (k < fields.size() && fields[k].name != key) ++k;
        return k;
      },
      [&](size_t k) { return fields[k].required; }, read_member, seen.get());
}

namespace detail {
// For the key `size` of a struct `Entry` this gives "reading `size` of Entry".
std::string member_context(std::string_view written_key, std::string_view struct_name) {
  std::string text = "reading `";
  text += written_key;
  text += "` of ";
  text += struct_name;
  return text;
}
}  // namespace detail

// The callback gets the index from 0 and must take exactly one value, or the next next_element()
// will not find its comma or bracket.
Status read_list(StreamReader& in, const std::function<Status(uint64_t)>& read_element) {
  const Type type = TRY(in.peek_type());
  if (type != Type::array) {
    // Something other than an array is read first so that the error can describe it; if it is
    // malformed, that error comes back instead.
    Value v = TRY(in.read_value());
    return invalid_type(v, "a sequence");
  }
  TRY(in.begin_array());
  uint64_t k = 0;
  while (TRY(in.next_element())) TRY(read_element(k++));
  return common::ok();
}

// Scalars come back whole. A container comes back as an empty shell with its type and positions:
// its content is checked but not built, so a large one in the wrong place costs no tree.
Result<Value> read_kind(StreamReader& in) {
  const Type type = TRY(in.peek_type());
  if (type != Type::object && type != Type::array) return in.read_value();
  Value shell = type == Type::object ? Value::object() : Value::array();
  // Has to come before skip_value(), which moves the reader on to the end of the value.
  shell.position = TRY(in.next_value_position());
  TRY(in.skip_value());
  shell.end_position = in.position();
  return shell;
}

// Only containers are refused here. Null passes, and it is for the caller's conversion to accept
// or refuse it.
Result<Value> read_scalar(StreamReader& in, std::string_view expected) {
  Value v = TRY(read_kind(in));
  if (v.is_array() || v.is_object()) return invalid_type(v, expected);
  return v;
}

namespace {
template <typename T>
Result<T> to_narrow(const Value& v, std::string_view name) {
  // 200 fits a u8 and is returned. 300 does not, but is an integer, so it is reported as a bad
  // value; a string is reported as a bad type.
  if (auto u = v.as_u64(); u && *u <= std::numeric_limits<T>::max()) return static_cast<T>(*u);
  if (v.is_integer()) return invalid_value(v, name);
  return invalid_type(v, name);
}
}  // namespace

Result<uint16_t> to_u16(const Value& v) { return to_narrow<uint16_t>(v, "u16"); }
Result<uint8_t> to_u8(const Value& v) { return to_narrow<uint8_t>(v, "u8"); }

namespace {
template <typename T, typename Convert>
Status read_scalar_into(StreamReader& in, T& out, std::string_view expected, Convert convert) {
  Value v = TRY(read_scalar(in, expected));
  // A failed conversion returns before the assignment, so `out` keeps its old content.
  out = TRY(convert(v));
  return common::ok();
}
}  // namespace

Status read_into(StreamReader& in, uint64_t& out) { return read_scalar_into(in, out, "u64", to_u64); }
Status read_into(StreamReader& in, uint32_t& out) { return read_scalar_into(in, out, "u32", to_u32); }
Status read_into(StreamReader& in, uint16_t& out) { return read_scalar_into(in, out, "u16", to_u16); }
Status read_into(StreamReader& in, uint8_t& out) { return read_scalar_into(in, out, "u8", to_u8); }
Status read_into(StreamReader& in, bool& out) { return read_scalar_into(in, out, "a boolean", to_bool); }
Status read_into(StreamReader& in, std::string& out) {
  return read_scalar_into(in, out, "a string", to_string);
}
Status read_into(StreamReader& in, std::optional<std::string>& out) {
  Value v = TRY(read_scalar(in, "a string"));
  // Null clears `out`, so a null member and a cleared optional look the same to the caller; other
  // scalars have to pass to_string().
  if (v.is_null()) {
    out.reset();
  } else {
    out = TRY(to_string(v));
  }
  return common::ok();
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

// Whether all of `text` is plain ASCII, looked at eight bytes at a time: a text shorter than
// a word gathered into one (its bytes in overlapping halves, or a byte more than once, which
// asks nothing new), the last word of a longer one overlapping the word before.
bool plain_ascii(std::string_view text) {
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  const char* p = text.data();
  const size_t n = text.size();
  // Starts as eight spaces, so an empty text is found plain.
  uint64_t w = kSpaces;
  if (n < 8) {
    if (n >= 4) {
      uint32_t first, last;
      std::memcpy(&first, p, 4);
      std::memcpy(&last, p + n - 4, 4);
      // For five bytes, `hello` is looked at as `hell` and `ello`; both loads stay inside the
      // text.
      w = first | static_cast<uint64_t>(last) << 32;
    } else if (n > 0) {
      const auto byte = [&](size_t k) { return static_cast<uint64_t>(static_cast<unsigned char>(p[k])); };
      // The upper five bytes stay spaces. With n = 1 the same byte is used three times, with n = 2
      // the indices are 0, 1, 1, and with n = 3 they are 0, 1, 2.
      w = (kSpaces & ~0xFFFFFFull) | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    return !word_needs_a_look(w);
  }
  for (size_t at = 0; at + 8 <= n; at += 8) {
    std::memcpy(&w, p + at, 8);
    if (word_needs_a_look(w)) return false;
  }
  // With n = 13 the loop sees bytes 0 to 7 and this load bytes 5 to 12, so no byte-by-byte tail is
  // needed.
  std::memcpy(&w, p + n - 8, 8);
  return !word_needs_a_look(w);
}

// Whether `text` goes between quotes unchanged: no escapes, nothing to repair. Names and paths
// are mostly plain ASCII and are settled by words; other texts are walked through, taking
// runs of plain ASCII by words and checking each UTF-8 sequence.
bool needs_no_escaping(std::string_view text) {
  if (plain_ascii(text)) return true;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (!word_needs_a_look(w)) {
        p += 8;
        continue;
      }
    }
    if (kPlainAscii[*p]) {
      ++p;
      continue;
    }
    // What is left below 0x80 is a quote, a backslash or a control character, and each of these
    // needs an escape.
    if (*p < 0x80) return false;
    const size_t len = utf8_sequence(p, end);
    if (len == 0) return false;
    p += len;
  }
  return true;
}

// "true" or "false" at `at` (room for 5); returns the end.
char* boolean_text(char* at, bool b) {
  if (b) {
    std::memcpy(at, "true", 4);
    return at + 4;
  }
  std::memcpy(at, "false", 5);
  return at + 5;
}

constexpr size_t kMaxDecimalBytes = 20;  // 18446744073709551615, -9223372036854775808

// Copies `n` bytes to `to` and returns their end. Most keys, names and paths are short: they
// go as two overlapping fixed-size moves rather than through a call.
char* copy_bytes(char* to, const char* from, size_t n) {
  // For n = 20 the moves cover bytes 0 to 15 and 4 to 19; the bytes in both are written twice with
  // the same content. No byte past to + n is touched.
  if (n >= 16 && n <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n > 0) {
    // Indices 0, n / 2 and n - 1 cover each length from 1 to 3.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  return to + n;
}

constexpr char kIndent[33] = "                                ";

// The digits of k from 00 to 99 stand at 2 * k: those of 42 are at 84 and 85.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// The eight decimal digits of `n` < 10^8, leading zeros included: four pairs computed apart
// from each other rather than in one chain of divisions.
char* eight_digits(char* at, uint32_t n) {
  // 12345678 splits into 1234 and 5678, and then into the pairs 12, 34, 56 and 78.
  const uint32_t high = n / 10'000, low = n % 10'000;
  std::memcpy(at, &kDigitPairs[2 * (high / 100)], 2);
  std::memcpy(at + 2, &kDigitPairs[2 * (high % 100)], 2);
  std::memcpy(at + 4, &kDigitPairs[2 * (low / 100)], 2);
  std::memcpy(at + 6, &kDigitPairs[2 * (low % 100)], 2);
  return at + 8;
}

// `n` in decimal, as std::to_chars writes it, at `at` (room for kMaxDecimalBytes); returns
// the end. Offsets and lengths of a large catalog have ten to fifteen digits: they are cut
// into pieces of eight, each written on its own.
char* decimal(char* at, uint64_t n) {
  constexpr uint64_t kEight = 100'000'000;
  if (n < kEight) return std::to_chars(at, at + 8, static_cast<uint32_t>(n)).ptr;
  if (n < kEight * kEight) {
    // Only the leading piece is written without zeros in front; the rest must keep them.
    // 12345678901 becomes `123` and `45678901`, and 100000005 becomes `1` and `00000005`.
    at = std::to_chars(at, at + 8, static_cast<uint32_t>(n / kEight)).ptr;
    return eight_digits(at, static_cast<uint32_t>(n % kEight));
  }
  const uint64_t high = n / kEight;
  at = std::to_chars(at, at + 4, static_cast<uint32_t>(high / kEight)).ptr;  // at most 1844
  at = eight_digits(at, static_cast<uint32_t>(high % kEight));
  return eight_digits(at, static_cast<uint32_t>(n % kEight));
}

}  // namespace

DocumentWriter::DocumentWriter(Sink sink, Layout layout, size_t piece_bytes)
    : sink_(std::move(sink)),
      pretty_(layout == Layout::pretty),
      piece_bytes_(std::max<size_t>(piece_bytes, 1)) {
  // A piece is handed on once a value takes the text past piece_bytes_, so most values fit
  // in the room beyond it without the buffer growing.
  capacity_ = piece_bytes_ + 4096;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

// The text moves to a new block, so a pointer got from an earlier room() is stale afterwards. That
// is why the writing methods ask for all they need at once and write only then. Taking at least
// double the capacity keeps repeated growth cheap.
void DocumentWriter::grow(size_t n) {
  const size_t needed = size_ + n;
  const size_t capacity = std::max(needed, capacity_ * 2);
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  std::memcpy(larger.get(), buffer_.get(), size_);
  buffer_ = std::move(larger);
  capacity_ = capacity;
}

// Writes nothing in the compact layout. The caller must have reserved one byte for the line feed
// and two for each level.
char* DocumentWriter::newline(char* at, size_t depth) const {
  if (!pretty_) return at;
  *at++ = '\n';
  const size_t indent = depth * 2;
  // The spare room behind every request takes a whole run of spaces.
  static_assert(sizeof kIndent - 1 <= kSpareBytes);
  // All 32 spaces are copied whatever the indentation, as a fixed size is quick; the returned end
  // counts only `indent` of them, and what is written next covers the surplus.
  if (indent <= sizeof kIndent - 1) std::memcpy(at, kIndent, sizeof kIndent - 1);
  else std::memset(at, ' ', indent);
  return at + indent;
}

// Starts the next element or key of the innermost container, so one must be open, and counts it.
// In the pretty layout the second element at depth 1 is preceded by a comma, a line feed and two
// spaces.
char* DocumentWriter::separate(char* at) {
  uint64_t& count = counts_.back();
  if (count > 0) *at++ = ',';
  ++count;
  return newline(at, counts_.size());
}

// Returns where to write a value of up to `n` bytes; nothing is kept until the caller commits.
// After a key the separator is already written, and at the top level there is none. In an array
// the request also covers the comma, the line feed and the indentation.
char* DocumentWriter::open_value(size_t n) {
  if (after_key_) {
    after_key_ = false;
    return room(n);
  }
  if (counts_.empty()) return room(n);
  return separate(room(n + 2 + counts_.size() * 2));
}

void DocumentWriter::put(std::string_view text) {
  char* at = room(text.size());
  std::memcpy(at, text.data(), text.size());
  commit(at + text.size());
}

bool DocumentWriter::unescaped(std::string_view text) const {
  return needs_no_escaping(text) && !escapes_slash_in(text);
}

// Writes only the quoted text, so any separator must be committed before. `escaped_` is a member
// so that its memory is used again from call to call.
void DocumentWriter::quoted(std::string_view text) {
  if (unescaped(text)) {
    char* at = room(text.size() + 2);
    *at++ = '"';
    at = copy_bytes(at, text.data(), text.size());
    *at++ = '"';
    commit(at);
    return;
  }
  escaped_.clear();
  append_quoted(escaped_, text, escape_slash_ ? Slash::escaped : Slash::plain);
  put(escaped_);
}

void DocumentWriter::drain() {
  // Called after complete values; smaller amounts go on gathering in the buffer.
  if (size_ < piece_bytes_) return;
  // After an error the sink is not called again. The text is still dropped, so later calls can go
  // on without the buffer growing, and the error waits in `status_` for the finishing call.
  if (status_.ok()) status_ = sink_(std::string_view(buffer_.get(), size_));
  size_ = 0;
}

void DocumentWriter::begin_object() {
  char* at = open_value(1);
  *at++ = '{';
  commit(at);
  // Pushed after open_value(), which had to count this object in the container around it. The new
  // count of 0 keeps a comma from its first key.
  counts_.push_back(0);
}

void DocumentWriter::begin_array() {
  char* at = open_value(1);
  *at++ = '[';
  commit(at);
  counts_.push_back(0);
}

void DocumentWriter::end_object() {
  const uint64_t n = counts_.back();
  // Popped before the line break, so that the closing brace is indented like the container's own
  // line. An empty object gets no break and is written as `{}`.
  counts_.pop_back();
  char* at = room(2 + counts_.size() * 2);
  if (n > 0) at = newline(at, counts_.size());
  *at++ = '}';
  commit(at);
  drain();
}

void DocumentWriter::end_array() {
  const uint64_t n = counts_.back();
  counts_.pop_back();
  char* at = room(2 + counts_.size() * 2);
  if (n > 0) at = newline(at, counts_.size());
  *at++ = ']';
  commit(at);
  drain();
}

void DocumentWriter::key(std::string_view name) {
  // Keys are nearly always plain snake_case, which quoting leaves as it is: written straight
  // in with their separator, a document of millions of members is not slowed by a copy of
  // every key through the escaping.
  if (unescaped(name)) return plain_key(name);
  // The separator is committed on its own, because quoted() asks for its own room and may move the
  // buffer.
  commit(separate(room(2 + counts_.size() * 2)));
  quoted(name);
  char* at = room(2);
  *at++ = ':';
  if (pretty_) *at++ = ' ';
  commit(at);
  // Tells the next open_value() to write its value right here, without a comma or a line break.
  after_key_ = true;
}

// Writes separator, name and colon and leaves room for `n` bytes of value, so a whole member needs
// one request. The 4 stands for two quotes, the colon and a space. The name is not checked, and
// `after_key_` is not set: the caller writes the value at the returned place and commits.
char* DocumentWriter::member(std::string_view name, size_t n) {
  char* at = separate(room(2 + counts_.size() * 2 + name.size() + 4 + n));
  *at++ = '"';
  at = copy_bytes(at, name.data(), name.size());
  *at++ = '"';
  *at++ = ':';
  if (pretty_) *at++ = ' ';
  return at;
}

void DocumentWriter::plain_key(std::string_view name) {
  // This cannot go round in circles: key() calls back only for names that unescaped() has passed,
  // and those have no slash to escape.
  if (escapes_slash_in(name)) return key(name);
  commit(member(name, 0));
  after_key_ = true;
}

void DocumentWriter::boolean_member(std::string_view name, bool b) {
  // The short way copies the name as it is, so a name whose slash must be escaped goes through
  // key() and the ordinary value call.
  if (escapes_slash_in(name)) {
    key(name);
    return boolean(b);
  }
  commit(boolean_text(member(name, 5), b));
  drain();
}

void DocumentWriter::unsigned_member(std::string_view name, uint64_t n) {
  if (escapes_slash_in(name)) {
    key(name);
    return unsigned_integer(n);
  }
  commit(decimal(member(name, kMaxDecimalBytes), n));
  drain();
}

// Writes a complete object of plain strings and booleans with one request for room. `flag` below 0
// means that `text` is the value; otherwise `flag` is the boolean. Keys and texts must need no
// escaping: only the slash is looked for here.
void DocumentWriter::plain_object(std::span<const PlainMember> members) {
  if (escape_slash_) {
    for (const PlainMember& m : members)
      if (escapes_slash_in(m.key) || (m.flag < 0 && escapes_slash_in(m.text))) {
        // One slash to escape sends the whole object through the general calls; nothing has been
        // written yet, so there is nothing to undo.
        begin_object();
        for (const PlainMember& each : members) {
          key(each.key);
          if (each.flag >= 0) boolean(each.flag != 0);
          else string(each.text);
        }
        return end_object();
      }
  }
  // The object is never pushed on `counts_`, as it is opened and closed within this call; its
  // depth is therefore worked out here and passed to newline().
  const size_t depth = counts_.size() + 1;
  size_t n = 3 + 2 * depth;  // '{', and the closing line break, indentation and '}'
  // An upper bound: comma, line feed, two quotes, colon and space make six, so 7 is enough. At
  // depth 1, key `id` with text `ab` reserves 2 + 2 + 7 + 4 = 15 bytes and uses at most 14.
  for (const PlainMember& m : members) n += 2 * depth + m.key.size() + 7 + (m.flag >= 0 ? 5 : m.text.size() + 2);
  char* at = open_value(n);
  *at++ = '{';
  for (size_t k = 0; k < members.size(); ++k) {
    const PlainMember& m = members[k];
    if (k > 0) *at++ = ',';
    at = newline(at, depth);
    *at++ = '"';
    at = copy_bytes(at, m.key.data(), m.key.size());
    *at++ = '"';
    *at++ = ':';
    if (pretty_) *at++ = ' ';
    if (m.flag >= 0) {
      at = boolean_text(at, m.flag != 0);
    } else {
      *at++ = '"';
      at = copy_bytes(at, m.text.data(), m.text.size());
      *at++ = '"';
    }
  }
  if (!members.empty()) at = newline(at, depth - 1);
  *at++ = '}';
  commit(at);
  drain();
}

void DocumentWriter::null() {
  char* at = open_value(4);
  std::memcpy(at, "null", 4);
  commit(at + 4);
  drain();
}

void DocumentWriter::boolean(bool b) {
  commit(boolean_text(open_value(5), b));
  drain();
}

void DocumentWriter::unsigned_integer(uint64_t n) {
  commit(decimal(open_value(kMaxDecimalBytes), n));
  drain();
}

void DocumentWriter::signed_integer(int64_t n) {
  char* at = open_value(kMaxDecimalBytes);
  commit(std::to_chars(at, at + kMaxDecimalBytes, n).ptr);
  drain();
}

void DocumentWriter::floating(double d) {
  commit(format_double(open_value(kMaxDoubleBytes), d, whole_doubles_));
  drain();
}

void DocumentWriter::hex_string(const void* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Two digits for each byte, high half first, and two quotes: the byte 0xAF is written as `af`.
  // Hex digits never need escaping, so no check is made.
  char* at = open_value(2 * size + 2);
  *at++ = '"';
  for (size_t i = 0; i < size; ++i) {
    *at++ = kDigits[bytes[i] >> 4];
    *at++ = kDigits[bytes[i] & 15];
  }
  *at++ = '"';
  commit(at);
  drain();
}

void DocumentWriter::string(std::string_view text) {
  if (unescaped(text)) return plain_string(text);
  // Commits just the separator, if one is due, since quoted() makes its own request for the text.
  commit(open_value(0));
  quoted(text);
  drain();
}

// The caller vouches that the text can stand between quotes unchanged; only the slash rule is
// checked here.
void DocumentWriter::plain_string(std::string_view text) {
  if (escapes_slash_in(text)) {
    commit(open_value(0));
    quoted(text);
    return drain();
  }
  char* at = open_value(text.size() + 2);
  *at++ = '"';
  at = copy_bytes(at, text.data(), text.size());
  *at++ = '"';
  commit(at);
  drain();
}

// Walks the tree by calling itself, through the same public calls a caller would use, so
// separators, depth and draining work alike for built and streamed parts.
void DocumentWriter::value(const Value& v) {
  if (const Array* a = v.as_array()) {
    begin_array();
    for (const auto& e : *a) value(e);
    end_array();
  } else if (const Object* o = v.as_object()) {
    begin_object();
    for (const auto& [k, member] : *o) {
      key(k);
      value(member);
    }
    end_object();
  } else {
    switch (v.type()) {
      case Type::null: null(); break;
      case Type::boolean: boolean(*v.as_bool()); break;
      case Type::integer:
        // Two calls are needed to cover both ends: values above the int64 maximum fit only the
        // unsigned one, negative ones only the signed one.
        if (v.is_negative_integer()) signed_integer(*v.as_i64());
        else unsigned_integer(*v.as_u64());
        break;
      case Type::floating: floating(*v.as_double()); break;
      case Type::string: string(*v.as_string()); break;
      default: break;
    }
  }
}

// Makes a writer that starts inside the containers open here, with the same indentation and
// settings, so that elements written apart can be joined on with splice(). With `after_element`
// its first element begins with a comma.
DocumentWriter DocumentWriter::elements_writer(Sink sink, bool after_element) const {
  DocumentWriter w(std::move(sink), pretty_ ? Layout::pretty : Layout::compact, piece_bytes_);
  // Only the depth and whether the innermost container has an element yet shape the text.
  w.counts_.assign(counts_.size(), 1);
  if (!w.counts_.empty()) w.counts_.back() = after_element ? 1 : 0;
  w.escape_slash_ = escape_slash_;
  w.whole_doubles_ = whole_doubles_;
  return w;
}

// `text` must already have its commas and indentation, as a writer from elements_writer() makes
// them. `elements` must be the number in it: the next comma and the line break before the closing
// bracket depend on the count.
void DocumentWriter::splice(std::string_view text, uint64_t elements) {
  counts_.back() += elements;
  if (size_ + text.size() <= piece_bytes_) {
    put(text);
    drain();
    return;
  }
  // A large text goes to the sink without being copied; what is in the buffer comes before it in
  // the document and so has to go first.
  if (status_.ok() && size_ > 0) status_ = sink_(std::string_view(buffer_.get(), size_));
  size_ = 0;
  if (status_.ok()) status_ = sink_(text);
}

Status DocumentWriter::finish() {
  char* at = room(1);
  *at++ = '\n';
  commit(at);
  return finish_without_line_feed();
}

// Hands on what is left however small it is, even if empty, and returns the first error the sink
// gave. Fits a writer whose text is only part of a document, where a final line feed would be out
// of place.
Status DocumentWriter::finish_without_line_feed() {
  if (status_.ok()) status_ = sink_(std::string_view(buffer_.get(), size_));
  size_ = 0;
  return status_;
}

}  // namespace json
