// JSON documents too large to hold whole: a pull reader over a stream of bytes, and a writer
// of the pretty form that emits text as it goes.
//
// Reading follows the rules and messages of common/json.h exactly: the same syntax errors, the
// same record messages ("missing field `x`", "duplicate field `x`", "invalid type: ..., expected
// ...", "invalid length ..."), each followed by " at line {} column {}" counted the same way
// (the line and column of the last character consumed, both from 1). What the caller wants
// whole (a small record) it takes as a json::Value with positions, so that json::RecordReader
// applies to it unchanged; what it does not want it skips without building anything.
//
// Writing produces byte for byte what json::write_pretty (or json::write_compact) produces for
// the same document.
//
// Neither class is thread-safe; each is used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace json {

// Where a stream reader takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `buffer.size()` bytes; 0 at the end of the stream. A failure ends the reading, and
  // the reader passes it on unchanged.
  virtual Result<size_t> read(std::span<uint8_t> buffer) = 0;
};

// Bytes held by the caller, handed out at most `chunk_bytes` at a time (small chunks let
// tests cross every buffer boundary). The bytes must outlive the source.
class TextByteSource final : public ByteSource {
 public:
  explicit TextByteSource(std::string_view text, size_t chunk_bytes = SIZE_MAX)
      : text_(text), chunk_bytes_(chunk_bytes == 0 ? 1 : chunk_bytes) {}
  Result<size_t> read(std::span<uint8_t> buffer) override;

 private:
  std::string_view text_;
  size_t chunk_bytes_;
  size_t at_ = 0;
};

// A pull reader of one JSON document. Containers are entered with begin_object/begin_array
// and walked with next_key/next_element; after next_key or next_element returned true the
// caller takes exactly one value (read_value, skip_value, or entering it). Nesting is capped
// at the depth json::parse allows.
class StreamReader {
 public:
  // The reader keeps a buffer of `buffer_bytes` (at least 1) and nothing else that grows with
  // the document, apart from the values the caller asks for whole.
  explicit StreamReader(ByteSource& source, size_t buffer_bytes = 65'536);

  // The kind of the next value after white space, without consuming it. Numbers are reported
  // as Type::integer whatever their form.
  Result<Type> peek_type();
  Status begin_object();
  // Consumes the separator before the next member and its key with the colon; false when the
  // object ended (its closing brace consumed).
  Result<bool> next_key(std::string& key);
  // The same with the key held by the reader: the view is valid until the next call of
  // next_key.
  Result<bool> next_key(std::string_view& key);
  Status begin_array();
  // True when another element follows; false when the array ended.
  Result<bool> next_element();
  // The next value whole, with the positions json::parse would give it.
  Result<Value> read_value();
  // Passes over the next value, checking its syntax, without keeping any of it.
  Status skip_value();
  // After the document's value: only white space may follow up to the end of the stream.
  Status finish();

  // Short cuts for the bulk of a large document: the next value, taken straight from the
  // buffer when it lies there whole, in its plainest form, and is what the caller wants. Each
  // returns false having consumed nothing otherwise (a value cut by the buffer's end, an escape,
  // a fault, a value out of range, white space before it), and the caller then takes the
  // general path, which gives every message and position. A value taken here leaves the reader
  // exactly where the general path would.
  //
  // A text without escapes, well-formed.
  bool take_plain_string(std::string& out);
  // An integer of digits only, at most `maximum`.
  bool take_unsigned(uint64_t& out, uint64_t maximum);
  bool take_boolean(bool& out);
  // The text take_plain_string would take, without consuming it; the view is valid until the
  // next call of the reader. take_peeked_string(view) then consumes it.
  std::optional<std::string_view> peek_plain_string();
  void take_peeked_string(std::string_view text);

  // The text of the number that the last read_value (or read_kind) took, as the document
  // wrote it ("5.0", "1e3"): for readers that must judge a number exactly rather than through
  // its double. Valid until the reader's next call; meaningless after any other value.
  std::string_view number_text() const { return scratch_; }

  // The line and column of the last character consumed.
  Position position() const { return pos_; }
  // Where the next value starts (its first character), after white space.
  Result<Position> next_value_position();
  // Bytes consumed so far.
  uint64_t consumed_bytes() const { return consumed_; }

 private:
  struct Frame {
    bool object = false;
    bool first = true;
  };

  Result<int> peek();  // the next byte, or -1 at the end
  void advance();      // consumes the byte that peek() returned
  Status skip_ws();
  Position position_with_next(int c) const;
  Error fail(std::string message, bool include_next = false);
  Status enter(bool object);
  Status parse_string(std::string* out);
  Status parse_literal(std::string_view word);
  Status parse_number(Value* out);
  Status parse_value(Value* out, size_t depth);
  // The length of the plain text whose opening quote is the next byte, up to its closing
  // quote, when both lie in the buffer; SIZE_MAX otherwise.
  size_t plain_string_length() const;
  // Consumes `n` bytes of the buffer that hold no line feed.
  void take_in_line(size_t n) {
    begin_ += n;
    consumed_ += n;
    pos_.column += static_cast<uint32_t>(n);
  }

  ByteSource& source_;
  std::vector<uint8_t> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
  int next_ = -1;
  Position pos_{1, 0};
  uint64_t consumed_ = 0;
  std::vector<Frame> frames_;
  std::string scratch_;
  std::string key_;
};

// One member of a record read from a stream.
struct StreamField {
  std::string_view name;
  bool required = true;
};

// Reads one record from the stream: an object whose members are taken by name, or an array of
// the members' values in declaration order (members that are not required may be left off at
// its end). `read_member(k)` consumes exactly one value, that of `fields[k]`. Keys the record
// does not list are skipped, or refused when `strict`; a listed key given twice is refused.
// After the record, the first required member (in declaration order) that was not given is
// refused with "missing field". Any other kind of value is refused as "struct {name}".
Status read_record(StreamReader& in, std::string_view struct_name,
                   const std::vector<StreamField>& fields,
                   const std::function<Status(size_t)>& read_member, bool strict = false);

// The next value when it is not a container; a container is passed over without being built
// and stands as an empty one of its kind, with its positions, so that a message can still
// name its kind ("map", "sequence") where a scalar was expected.
Result<Value> read_kind(StreamReader& in);

// A conversion of each key of a record's object before it is matched against the record's
// keys: returns the key to match, written into `scratch` where it differs from `key` (or `key`
// itself). Messages still name the key as the document wrote it.
using KeyRule = std::string_view (*)(std::string_view key, std::string& scratch);

namespace detail {

// How read_record treats a record, for the loop below.
struct RecordRules {
  std::string_view struct_name;
  size_t field_count = 0;
  bool strict = false;        // unknown keys refused
  bool accept_array = true;   // the members' values as an array in declaration order
  KeyRule key_rule = nullptr; // keys converted before they are matched
  bool name_failures = false; // a member's failure names its key and the record
};

// The context a member's failure gets where the record names its failures:
// "reading `slice_columns` of DiagnosisFrameProfile".
std::string member_context(std::string_view written_key, std::string_view struct_name);

// The loop behind read_record and the declared records of common/json_record.h, with the
// record described by callables: key(k) is member k's key, index_of(key, hint) its index (or
// field_count), required(k) whether it must be given, read(k) consumes its value. `seen`
// (field_count entries, all false) tells afterwards which members were given.
template <typename Key, typename IndexOf, typename Required, typename Read>
Status read_record_members(StreamReader& in, const RecordRules& rules, Key key, IndexOf index_of,
                           Required required, Read read, bool* seen) {
  const size_t n = rules.field_count;
  const Type type = TRY(in.peek_type());
  if (type == Type::object) {
    TRY(in.begin_object());
    std::string_view name;
    std::string converted;  // the key to match, where a rule converts it
    std::string written;    // the key as written, kept for a failure's message
    size_t hint = 0;
    while (TRY(in.next_key(name))) {
      const size_t k = index_of(rules.key_rule ? rules.key_rule(name, converted) : name, hint);
      if (k == n) {
        if (rules.strict) {
          std::vector<std::string_view> keys;
          for (size_t i = 0; i < n; ++i) keys.push_back(key(i));
          const std::string unknown(name);  // the view ends with the reader's next call
          return unknown_field(unknown, keys, TRY(in.next_value_position()));
        }
        TRY(in.skip_value());
        continue;
      }
      if (seen[k]) {
        // Named as written: with a key rule, two spellings of one member meet here.
        const std::string again(name);  // the view ends with the reader's next call
        return duplicate_field(again, TRY(in.next_value_position()));
      }
      seen[k] = true;
      hint = k + 1;
      if (rules.name_failures) {
        written.assign(name);
        if (Status st = read(k); !st.ok()) return std::move(st).context(member_context(written, rules.struct_name));
      } else {
        TRY(read(k));
      }
    }
    for (size_t k = 0; k < n; ++k)
      if (required(k) && !seen[k]) return missing_field(key(k), in.position());
    return common::ok();
  }
  if (type == Type::array && rules.accept_array) {
    // Values in declaration order; members after the last required one may be left off.
    size_t needed = 0;
    for (size_t k = 0; k < n; ++k)
      if (required(k)) needed = k + 1;
    TRY(in.begin_array());
    uint64_t count = 0;
    while (TRY(in.next_element())) {
      if (count < n) {
        seen[count] = true;
        TRY(read(static_cast<size_t>(count)));
      } else {
        TRY(in.skip_value());
      }
      ++count;
    }
    if (count < needed || count > n)
      return invalid_length(count, struct_with_elements(rules.struct_name, n), in.position());
    return common::ok();
  }
  const Value v = TRY(read_kind(in));
  return invalid_type(v, "struct " + std::string(rules.struct_name));
}

}  // namespace detail

// Reads a list: `read_element(k)` consumes element k. A missing list is the caller's concern;
// any other kind of value is refused as "a sequence".
Status read_list(StreamReader& in, const std::function<Status(uint64_t)>& read_element);

// The next value when it is not a container. A container is passed over without being built
// and refused as "invalid type: map" (or "sequence") ", expected {expected}", so that a member
// meant to be a number or a text never makes the reader hold a large structure.
Result<Value> read_scalar(StreamReader& in, std::string_view expected);

// Narrow unsigned integers, with the messages of json::to_u32.
Result<uint16_t> to_u16(const Value& v);
Result<uint8_t> to_u8(const Value& v);

// One scalar member read into `out`, with the reader's messages for a wrong kind or range.
Status read_into(StreamReader& in, uint64_t& out);
Status read_into(StreamReader& in, uint32_t& out);
Status read_into(StreamReader& in, uint16_t& out);
Status read_into(StreamReader& in, uint8_t& out);
Status read_into(StreamReader& in, bool& out);
Status read_into(StreamReader& in, std::string& out);
// A text that may be null (absent).
Status read_into(StreamReader& in, std::optional<std::string>& out);

// Whether `text` goes between quotes as it stands: printable ASCII (0x20 to 0x7F) without a
// quote or a backslash. Declared records and enumeration tables ask it of their names while
// compiling, so that writing them needs no look at their bytes.
constexpr bool is_plain_text(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

// A document written as it is produced, in the pretty or the compact form, handed to `sink`
// in pieces of about `piece_bytes`. The first failure of the sink is kept; later calls do
// nothing and finish() returns it. The caller opens and closes containers in pairs and puts
// key() before every member of an object.
class DocumentWriter {
 public:
  using Sink = std::function<Status(std::string_view)>;
  enum class Layout { pretty, compact };
  DocumentWriter(Sink sink, Layout layout, size_t piece_bytes = 65'536);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // Inside an object: the key of the next member.
  void key(std::string_view name);
  // A whole value (a scalar, or a small container built as a json::Value).
  void value(const Value& v);
  // Scalars written straight into the text, as value() would write them.
  void null();
  void boolean(bool b);
  void unsigned_integer(uint64_t n);
  void signed_integer(int64_t n);
  void floating(double d);
  void string(std::string_view text);
  // key() and string() for a name the caller knows to be plain (is_plain_text), written
  // without a look at its bytes. Anything else gives a broken document.
  void plain_key(std::string_view name);
  void plain_string(std::string_view text);
  // Bytes as a text of lower-case hex digits, as json::hex gives them.
  void hex_string(const void* data, size_t size);
  // A whole member of an object in one step, for the bulk of a large document: plain_key(name)
  // and then boolean(b) or unsigned_integer(n).
  void boolean_member(std::string_view name, bool b);
  void unsigned_member(std::string_view name, uint64_t n);
  // A small object whose keys and texts are all plain, written whole in one step: the checks
  // of every candidate of a card. A member is a text, or a flag where `flag` is 0 or 1.
  struct PlainMember {
    std::string_view key;
    std::string_view text;
    int flag = -1;
  };
  void plain_object(std::span<const PlainMember> members);
  // For a caller that writes the elements of a large list itself, from text it rendered once
  // for this writer's layout, depth and slash rule (the checks of every candidate of a card):
  // the separator and line break the next element of the open array takes, then room for `n`
  // bytes, where the caller puts the element's text exactly as value() would write it.
  // kSpareBytes more follow the room, which the caller may write over (to copy in whole
  // blocks). element_end() takes the end of what it put there.
  static constexpr size_t kSpareBytes = 32;
  char* element_room(size_t n) { return open_value(n); }
  void element_end(char* end) {
    commit(end);
    drain();
  }
  // What shapes an element's text: the layout, the containers open around it, how "/" is written.
  bool pretty() const { return pretty_; }
  size_t depth() const { return counts_.size(); }
  bool escapes_slash() const { return escape_slash_; }
  // A writer of further elements of the array open in this one, for text made on another
  // thread: the same layout, forms and depth, its first element preceded by a separator where
  // `after_element` (an element comes before it). Its text, handed to `sink` with every
  // finish_without_line_feed(), goes into this document with splice().
  DocumentWriter elements_writer(Sink sink, bool after_element) const;
  // Text of `elements` whole elements of the open array that an elements_writer wrote, put
  // in as if they had been written here. Long text goes to the sink as it stands, uncopied.
  void splice(std::string_view text, uint64_t elements);
  // The elements written so far into the innermost open container.
  uint64_t open_count() const { return counts_.empty() ? 0 : counts_.back(); }
  // The final line feed, then everything still held goes to the sink.
  Status finish();
  // Everything still held goes to the sink, without a final line feed: a document that ends
  // with its last bracket.
  Status finish_without_line_feed();
  // How "/" is written in every text and key from here on (plain unless set): the same
  // documents either way for any JSON reader.
  void set_slash(Slash slash) { escape_slash_ = slash == Slash::escaped; }
  // How doubles without a fractional part are written from here on (with ".0" unless set).
  void set_whole_doubles(WholeDoubles whole) { whole_doubles_ = whole; }
  // Both choices at once (json::application_form for the application's documents).
  void set_form(TextForm form) {
    set_slash(form.slash);
    set_whole_doubles(form.whole_doubles);
  }

 private:
  // Room for `n` more bytes after the text held; the caller writes them and hands the end of
  // what it wrote to commit().
  // Beyond the `n` bytes asked for, kSpareBytes more are always there: short pieces are then
  // stored as whole words, without a look at their exact length.
  char* room(size_t n) {
    if (capacity_ - size_ < n + kSpareBytes) grow(n + kSpareBytes);
    return buffer_.get() + size_;
  }
  void grow(size_t n);
  void commit(char* end) { size_ = static_cast<size_t>(end - buffer_.get()); }
  // Starts the next value: the separator it needs (none after a key), with `n` bytes of room
  // behind it for the value itself.
  char* open_value(size_t n);
  // The comma before every member or element but the first of the innermost container, and
  // in the pretty form its line break and indentation; `at` has room for them.
  char* separate(char* at);
  char* newline(char* at, size_t depth) const;
  // The separator and the plain key of the next member, with `n` bytes of room for its value.
  char* member(std::string_view name, size_t n);
  void put(std::string_view text);
  void quoted(std::string_view text);
  void drain();
  // Whether `text` is written between quotes as it stands under this writer's slash rule.
  bool unescaped(std::string_view text) const;
  // Whether a text the caller declared plain holds a "/" that this writer escapes.
  bool escapes_slash_in(std::string_view text) const {
    return escape_slash_ && text.find('/') != std::string_view::npos;
  }

  Sink sink_;
  bool pretty_;
  size_t piece_bytes_;
  // The text not yet handed to the sink. A plain buffer rather than a std::string: every
  // member costs one check for room and then stores, not a check per character.
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  std::string escaped_;           // a text that needs escaping or repair, before it is copied in
  std::vector<uint64_t> counts_;  // members or elements written per open container
  bool after_key_ = false;
  bool escape_slash_ = false;
  WholeDoubles whole_doubles_ = WholeDoubles::with_fraction;
  Status status_;
};

// The pretty form of every published document: byte for byte json::write_pretty.
class PrettyWriter final : public DocumentWriter {
 public:
  explicit PrettyWriter(Sink sink, size_t piece_bytes = 65'536)
      : DocumentWriter(std::move(sink), Layout::pretty, piece_bytes) {}
};

// The compact form (the combined checkpoint's): byte for byte json::write_compact.
class CompactWriter final : public DocumentWriter {
 public:
  explicit CompactWriter(Sink sink, size_t piece_bytes = 65'536)
      : DocumentWriter(std::move(sink), Layout::compact, piece_bytes) {}
};

}  // namespace json
