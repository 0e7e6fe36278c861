// Document records declared once: each record type lists its members (key, member, presence,
// value form) in document order, and the tree writer, the stream writers and both readers all
// work from that one list, so a document's writer and its reader cannot drift apart.
//
// Declaring a record: a constexpr function `json_record(json::tag<T>)` beside the type (found
// by argument-dependent lookup, so it lives in T's namespace), returning json::record<T>(name,
// fields...). The name is what messages call the record ("struct SignatureCandidate").
//
//   struct Candidate {
//     uint64_t offset = 0;
//     Format format = Format::jpeg;                 // an enumeration with a table (below)
//     std::optional<std::string> note;
//     std::vector<uint64_t> hits;
//     common::Sha256Digest digest{};
//     std::optional<Extra> extra;                   // a declared record
//   };
//   constexpr auto json_record(json::tag<Candidate>) {
//     using R = Candidate;
//     return json::record<R>("Candidate",
//                            json::required("offset", &R::offset),
//                            json::required("format", &R::format),
//                            json::optional("note", &R::note),      // null while absent
//                            json::defaulted("hits", &R::hits),     // missing: stays as is
//                            json::required("digest", &R::digest, json::as_hex),
//                            json::omittable("extra", &R::extra));  // no key while absent
//   }
//
// Presence, writing and reading:
//   required   always written; a missing key is refused with "missing field `x`".
//   optional   a std::optional member written as null while absent; missing or null reads as
//              absent.
//   omittable  a std::optional member whose key is left out while absent; missing or null
//              reads as absent.
//   defaulted  always written; a missing key leaves the member as it was (so read into a
//              fresh record, it keeps its default member initialiser); null is refused.
//
// Value forms: the member's type gives the default form: bool, the integer types (range
// checked: "invalid value: integer `256`, expected u8"; fractions and negatives refused for
// unsigned types), double, std::string, json::Value (taken and written as it stands), a
// declared record, an enumeration with a table, std::optional<X> (null while absent),
// std::vector<X> ("a sequence"), std::array<X, N> ("an array of length N") and
// json::StreamedList<X>, nested at will. A field may name another form as its last argument;
// it applies to the outermost level it fits, through optionals and lists:
//   json::as_hex    bytes (std::vector<uint8_t>, std::array<uint8_t, N>) as lower-case hex.
//   json::as_path   a path's bytes as text, each byte that is not UTF-8 as U+FFFD.
//   json::as_bits   a double as the unsigned 64-bit integer of its IEEE 754 bits (members
//                   ending in "_bits", whose value a resumed run continues with exactly).
//   an EnumTable    the names of that table.
//   a json::Record  the same type declared another way, e.g. under another record name:
//                   json::required("profile", &G::profile,
//                                  json::declaration<Profile>().named("CatalogProfile")).
// A form of one's own is a constexpr value with `Value to_value(const M&) const` and
// `Status from_value(const Value&, M&) const` (which refuses a wrong kind itself, normally
// with json::invalid_type), and optionally `void write(DocumentWriter&, const M&) const`,
// which the stream writers then use instead of to_value (for a value best written piece by
// piece); `json_form(json::tag<M>)` beside M makes it M's default form.
//
// Enumerations: one table per enumeration, with the name in documents and, where people see
// another, a display name; writers, readers and text printers all use it:
//   inline constexpr auto kFormats = json::enum_table<Format>({
//       {Format::quick_time, "quick_time", "QuickTime"},
//       {Format::jpeg, "jpeg", "JPEG"},
//   });
//   constexpr auto json_form(json::tag<Format>) { return kFormats; }
//   kFormats.name(f), kFormats.display(f), kFormats.from_name("jpeg")
// An unknown name is refused with "unknown variant `x`, expected `quick_time` or `jpeg`".
//
// Lists too long to hold: a json::StreamedList<E> member. Writing calls its `produce` with a
// visitor that writes one element; reading calls its `consume` once per element as it is read
// (elements are read and dropped when it is empty):
//   report.candidates.produce = [&](const auto& visit) -> common::Status {
//     for (...) TRY(visit(candidate));
//     return common::ok();
//   };
//   TRY(json::write(writer, report));
// Such a record can only be streamed: json::to_json refuses it when compiling.
//
// Writing and reading:
//   json::Value v = json::to_json(record);                 // small documents
//   json::PrettyWriter w(sink); TRY(json::write(w, record)); TRY(w.finish());
//   json::CompactWriter likewise for the compact form.
//   w.begin_object(); TRY(json::write_members(w, a)); TRY(json::write_members(w, b));
//   w.end_object();                                        // b's members flattened behind a's
//   Result<T> r = json::from_json<T>(value);               // or json::read(value, out)
//   json::StreamReader in(source); T out; TRY(json::read(in, out)); TRY(in.finish());
// to_json, write and read take any declared type, a list of records or a scalar alike, and an
// optional form as their last argument. After a failed write the text is incomplete and
// must be dropped. Both readers take members in the order the text gives them and report the
// first fault in that order, with the same message and position.
//
// Reading policies, per record: by default unknown keys are skipped, a duplicated key is
// refused, and the record may be given as an array of its members' values in declaration
// order (the members after the last required one may be left off); `.strict()` refuses
// unknown keys ("unknown field `x`, expected ..."); `.objects_only()` refuses the array form.
// A policy is the record's own (a nested record follows its own declaration); put it in the
// declaration, or give it for one reading: json::read(in, out, json::declaration<T>().strict()).
// A reader that ignores unknown keys but refuses a required member that is missing, null or
// of the wrong kind, and integers that are fractional, out of range or negative for unsigned
// members, is the default record with `.objects_only()` where arrays make no sense.
// Documents of another program's conventions take three more policies: `.match_keys_by(rule)`
// converts each key of the text before it is matched (a json::KeyRule; the declared keys are
// written in the converted form, and two keys converting to one member are refused as
// "duplicate field" naming the second as written); `.whole_number_integers()` takes 5.0 and 1e3
// for integer members, judged exactly from the number's text; `.naming_failures()` puts
// "reading `key` of Name" before a member's failure, the key as written, so that the message
// gives the path down to the failing value along with its line and column.
//
// Declarations are constexpr values and are evaluated while compiling; nothing here holds
// state, and everything may be used from several threads on distinct writers and readers.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/declared_type.h"
#include "common/json.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace json {

// Names a type for the declaration hooks json_record and json_form.
template <typename T>
struct tag {};

// A record's type named through its declaring function's template parameter, for declarations
// in headers: the function becomes a template, so its record is built only in the sources that
// read or write it, not in every source that includes the header (building every record of a
// header costs seconds of compile time each time).
//   template <int N = 0>
//   constexpr auto json_record(json::tag<Candidate>) {
//     using R = json::declared<Candidate, N>;
//     ...
template <typename T, int N>
using declared = common::declared<T, N>;

// ---------------------------------------------------------------------------------------
// Fields and records

enum class Presence : uint8_t { required, optional, omittable, defaulted };

// The natural form of the member's type.
struct Auto {};

template <typename T, typename M, typename Form, Presence P>
struct Field {
  using Owner = T;
  using Member = M;
  static constexpr Presence presence = P;
  std::string_view key;
  M T::*member;
  Form form;
};

namespace detail {
template <typename M>
struct is_optional : std::false_type {};
template <typename X>
struct is_optional<std::optional<X>> : std::true_type {};
// Called only while compiling a record that lists one key twice, or an enumeration table that
// lists one name or value twice: not being constexpr, it makes the compiler refuse them.
void duplicate_in_declaration();
}  // namespace detail

template <typename T, typename M, typename Form = Auto>
constexpr Field<T, M, Form, Presence::required> required(std::string_view key, M T::*member,
                                                         Form form = {}) {
  return {key, member, form};
}

template <typename T, typename M, typename Form = Auto>
constexpr Field<T, M, Form, Presence::optional> optional(std::string_view key, M T::*member,
                                                         Form form = {}) {
  static_assert(detail::is_optional<M>::value, "an optional member is a std::optional");
  return {key, member, form};
}

template <typename T, typename M, typename Form = Auto>
constexpr Field<T, M, Form, Presence::omittable> omittable(std::string_view key, M T::*member,
                                                           Form form = {}) {
  static_assert(detail::is_optional<M>::value, "an omittable member is a std::optional");
  return {key, member, form};
}

template <typename T, typename M, typename Form = Auto>
constexpr Field<T, M, Form, Presence::defaulted> defaulted(std::string_view key, M T::*member,
                                                           Form form = {}) {
  static_assert(!detail::is_optional<M>::value,
                "a member with a default refuses null; declare a std::optional as optional");
  return {key, member, form};
}

template <typename T, typename... Fields>
struct Record {
  using Type = T;
  static constexpr size_t size = sizeof...(Fields);

  std::string_view name;
  std::tuple<Fields...> fields;
  std::array<std::string_view, size> keys{};
  std::array<bool, size> required_flags{};
  std::array<bool, size> plain_keys{};  // written without a look at their bytes
  bool refuse_unknown_keys = false;  // strict: unknown keys refused
  bool accept_array = true;          // the array of the members' values accepted for the record
  KeyRule key_rule = nullptr;        // each key of the text converted before it is matched
  bool whole_numbers = false;        // integer members take whole numbers in any notation
  bool name_failures = false;        // a member's failure names its key and this record

  constexpr Record(std::string_view record_name, std::tuple<Fields...> list)
      : name(record_name), fields(list) {
    size_t k = 0;
    std::apply(
        [&](const auto&... f) {
          ((keys[k] = f.key, required_flags[k] = f.presence == Presence::required,
            plain_keys[k] = is_plain_text(f.key), ++k),
           ...);
        },
        fields);
    for (size_t i = 0; i < size; ++i)
      for (size_t j = i + 1; j < size; ++j)
        if (keys[i] == keys[j]) detail::duplicate_in_declaration();
  }

  // Unknown keys refused.
  constexpr Record strict() const {
    Record r = *this;
    r.refuse_unknown_keys = true;
    return r;
  }
  // The array form refused.
  constexpr Record objects_only() const {
    Record r = *this;
    r.accept_array = false;
    return r;
  }
  // Each key of the text converted by `rule` before it is matched against the keys declared
  // (which are then written in the converted form). Two keys of one object that convert to
  // the same member are refused as a repeated key.
  constexpr Record match_keys_by(KeyRule rule) const {
    Record r = *this;
    r.key_rule = rule;
    return r;
  }
  // Integer members (also inside optionals and lists, where the field names no form of its
  // own) take any number whose value is whole and in range, judged exactly from its text by
  // the stream reader: 5.0 and 1e3 are integers, 5.5 is refused, nothing is rounded through a
  // double. The tree reader, which holds only the double, takes a floating value whose double
  // is whole and below 2^53.
  constexpr Record whole_number_integers() const {
    Record r = *this;
    r.whole_numbers = true;
    return r;
  }
  // A member's failure gets the context "reading `key` of Name", the key as the text wrote
  // it, so that a failure deep in a document names its path.
  constexpr Record naming_failures() const {
    Record r = *this;
    r.name_failures = true;
    return r;
  }
  // The same members under another record name.
  constexpr Record named(std::string_view other) const {
    Record r = *this;
    r.name = other;
    return r;
  }

  // The index of `key`, or `size`; the search starts at `hint`, where the next key of a
  // document written in declaration order is.
  constexpr size_t index_of(std::string_view key, size_t hint = 0) const {
    for (size_t i = hint; i < size; ++i)
      if (keys[i] == key) return i;
    for (size_t i = 0; i < hint && i < size; ++i)
      if (keys[i] == key) return i;
    return size;
  }

  // Applies `fn` to field k.
  template <typename Fn>
  Status visit(size_t k, Fn&& fn) const {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      Status st;
      (void)((I == k ? (st = fn(std::get<I>(fields)), true) : false) || ...);
      return st;
    }(std::index_sequence_for<Fields...>{});
  }
};

template <typename T, typename... Fields>
constexpr Record<T, Fields...> record(std::string_view name, Fields... fields) {
  static_assert((std::is_base_of_v<typename Fields::Owner, T> && ...),
                "every field is a member of the record");
  return Record<T, Fields...>(name, std::tuple<Fields...>(fields...));
}

// The declaration of T, as json_record gives it.
template <typename T>
constexpr auto declaration() {
  return json_record(tag<T>{});
}

// ---------------------------------------------------------------------------------------
// Enumerations

template <typename E>
struct EnumName {
  E value{};
  std::string_view name;     // in documents, lower snake_case
  std::string_view display;  // for people; empty where it is the document name
};

template <typename E, size_t N>
struct EnumTable {
  std::array<EnumName<E>, N> entries{};
  bool plain_names = false;  // every name is written without a look at its bytes

  // Every value of E is listed; an unlisted one gives the empty text.
  constexpr std::string_view name(E value) const {
    // Tables mostly list the values in order from 0.
    if (const auto at = static_cast<size_t>(value); at < N && entries[at].value == value) return entries[at].name;
    for (const auto& e : entries)
      if (e.value == value) return e.name;
    return {};
  }
  constexpr std::string_view display(E value) const {
    for (const auto& e : entries)
      if (e.value == value) return e.display.empty() ? e.name : e.display;
    return {};
  }
  constexpr std::optional<E> from_name(std::string_view text) const {
    for (const auto& e : entries)
      if (e.name == text) return e.value;
    return std::nullopt;
  }
  constexpr std::array<std::string_view, N> names() const {
    std::array<std::string_view, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = entries[i].name;
    return out;
  }

  // As a value form.
  Value to_value(const E& value) const { return Value(name(value)); }
  void write(DocumentWriter& w, const E& value) const {
    if (plain_names) w.plain_string(name(value));
    else w.string(name(value));
  }
  Status from_value(const Value& v, E& out) const {
    if (const std::string* s = v.as_string()) {
      if (auto e = from_name(*s)) {
        out = *e;
        return common::ok();
      }
    }
    const auto list = names();
    return unknown_variant(v, std::vector<std::string_view>(list.begin(), list.end()));
  }
};

template <typename E, size_t N>
constexpr EnumTable<E, N> enum_table(const EnumName<E> (&entries)[N]) {
  EnumTable<E, N> table;
  table.plain_names = true;
  for (size_t i = 0; i < N; ++i) {
    table.entries[i] = entries[i];
    table.plain_names = table.plain_names && is_plain_text(entries[i].name);
  }
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (entries[i].name == entries[j].name || entries[i].value == entries[j].value)
        detail::duplicate_in_declaration();
  return table;
}

// The names of an enumeration whose table json_form gives.
template <typename E>
std::string_view enum_name(E value) {
  static constexpr auto table = json_form(tag<E>{});
  return table.name(value);
}
template <typename E>
std::string_view enum_display(E value) {
  static constexpr auto table = json_form(tag<E>{});
  return table.display(value);
}

// ---------------------------------------------------------------------------------------
// Value forms

namespace detail {
Status hex_into(const Value& v, uint8_t* out, size_t size);
Status hex_into(const Value& v, std::vector<uint8_t>& out);
}  // namespace detail

struct HexForm {
  Value to_value(const std::vector<uint8_t>& bytes) const { return Value(hex(bytes.data(), bytes.size())); }
  template <size_t N>
  Value to_value(const std::array<uint8_t, N>& bytes) const {
    return Value(hex(bytes.data(), N));
  }
  // Digests are written for every item of a large document: straight into the text.
  void write(DocumentWriter& w, const std::vector<uint8_t>& bytes) const { w.hex_string(bytes.data(), bytes.size()); }
  template <size_t N>
  void write(DocumentWriter& w, const std::array<uint8_t, N>& bytes) const {
    w.hex_string(bytes.data(), N);
  }
  Status from_value(const Value& v, std::vector<uint8_t>& out) const { return detail::hex_into(v, out); }
  template <size_t N>
  Status from_value(const Value& v, std::array<uint8_t, N>& out) const {
    return detail::hex_into(v, out.data(), N);
  }
};

struct PathForm {
  Value to_value(const std::string& path) const { return Value(lossy_utf8(path)); }
  void write(DocumentWriter& w, const std::string& path) const { w.string(path); }  // quoting repairs
  Status from_value(const Value& v, std::string& out) const {
    if (const std::string* s = v.as_string()) {
      out = *s;
      return common::ok();
    }
    return invalid_type(v, "a string");
  }
};

namespace detail {
template <typename I>
Status integer_from(const Value& v, I& out);
}  // namespace detail

struct BitsForm {
  Value to_value(const double& d) const {
    return Value(static_cast<unsigned long long>(std::bit_cast<uint64_t>(d)));
  }
  Status from_value(const Value& v, double& out) const {
    uint64_t bits = 0;
    TRY(detail::integer_from(v, bits));
    out = std::bit_cast<double>(bits);
    return common::ok();
  }
};

namespace detail {
// An integer whose decimal text (JSON number syntax) is `text`, when its value is whole and
// fits I; `fraction` tells a value that is not whole from one out of range.
template <typename I>
bool whole_number_from_text(std::string_view text, I& out, bool& fraction);
Status whole_number_refused(const Value& v, std::string_view integer_name, bool fraction);
}  // namespace detail

// Integers in any notation whose value is whole (whole_number_integers, above).
struct WholeNumberForm {
  template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Value to_value(const I& i) const {
    if constexpr (std::is_unsigned_v<I>) return Value(static_cast<unsigned long long>(i));
    else return Value(static_cast<long long>(i));
  }
  template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Status from_value(const Value& v, I& out) const;
  template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Status read(StreamReader& in, I& out) const;
};

inline constexpr HexForm as_hex{};
inline constexpr PathForm as_path{};
inline constexpr BitsForm as_bits{};

// ---------------------------------------------------------------------------------------
// Lists that are not held in memory

template <typename E>
struct StreamedList {
  using Visit = std::function<Status(const E&)>;
  // Writing: hands every element in order to `visit` and returns its first failure.
  std::function<Status(const Visit& visit)> produce;
  // Reading: takes every element as it is read; a failure ends the reading.
  std::function<Status(E&& element)> consume;
};

// ---------------------------------------------------------------------------------------
// The generic functions

namespace detail {

template <typename>
inline constexpr bool always_false = false;

// What kind of list a member is, if any.
struct not_a_list {
  static constexpr bool is_vector = false;
  static constexpr bool is_array = false;
  static constexpr bool is_streamed = false;
};
template <typename M>
struct list_traits : not_a_list {};
template <typename X, typename A>
struct list_traits<std::vector<X, A>> : not_a_list {
  using Element = X;
  static constexpr bool is_vector = true;
};
template <typename X, size_t N>
struct list_traits<std::array<X, N>> : not_a_list {
  using Element = X;
  static constexpr size_t length = N;
  static constexpr bool is_array = true;
};
template <typename X>
struct list_traits<StreamedList<X>> : not_a_list {
  using Element = X;
  static constexpr bool is_streamed = true;
};

// How a fixed-length list is expected: "an array of length 8".
template <size_t N>
const std::string& array_expectation() {
  static const std::string text = "an array of length " + std::to_string(N);
  return text;
}

template <typename F>
struct is_record_form : std::false_type {};
template <typename T, typename... Fs>
struct is_record_form<Record<T, Fs...>> : std::true_type {};

template <typename F, typename M>
concept RecordFormFor = is_record_form<F>::value && std::same_as<typename F::Type, M>;

template <typename F, typename M>
concept ValueFormFor = requires(const F& f, const M& m, const Value& v, M& out) {
  { f.to_value(m) } -> std::convertible_to<Value>;
  { f.from_value(v, out) } -> std::same_as<Status>;
};

template <typename F, typename M>
concept DirectWriter = requires(const F& f, DocumentWriter& w, const M& m) { f.write(w, m); };

template <typename M>
concept DeclaredRecord = requires { json_record(tag<M>{}); };

template <typename M>
concept DeclaredForm = requires { json_form(tag<M>{}); };

// A form that names the values of an enumeration (an EnumTable).
template <typename F, typename M>
concept NameTableFor = requires(const F& f, std::string_view name) {
  { f.from_name(name) } -> std::same_as<std::optional<M>>;
};

template <typename M>
concept Integer = std::is_integral_v<M> && !std::is_same_v<M, bool> && !std::is_same_v<M, char> &&
                  !std::is_same_v<M, char8_t> && !std::is_same_v<M, char16_t> &&
                  !std::is_same_v<M, char32_t> && !std::is_same_v<M, wchar_t>;

template <typename M>
concept BuiltinScalar = std::same_as<M, bool> || Integer<M> || std::same_as<M, double> ||
                        std::same_as<M, std::string>;

template <typename I>
constexpr std::string_view integer_name() {
  if constexpr (std::is_unsigned_v<I>) {
    if constexpr (sizeof(I) == 1) return "u8";
    else if constexpr (sizeof(I) == 2) return "u16";
    else if constexpr (sizeof(I) == 4) return "u32";
    else return "u64";
  } else {
    if constexpr (sizeof(I) == 1) return "i8";
    else if constexpr (sizeof(I) == 2) return "i16";
    else if constexpr (sizeof(I) == 4) return "i32";
    else return "i64";
  }
}

template <typename I>
Status integer_from(const Value& v, I& out) {
  if constexpr (std::is_unsigned_v<I>) {
    if (auto u = v.as_u64(); u && *u <= std::numeric_limits<I>::max()) {
      out = static_cast<I>(*u);
      return common::ok();
    }
  } else {
    if (auto i = v.as_i64();
        i && *i >= std::numeric_limits<I>::min() && *i <= std::numeric_limits<I>::max()) {
      out = static_cast<I>(*i);
      return common::ok();
    }
  }
  if (v.is_integer()) return invalid_value(v, integer_name<I>());
  return invalid_type(v, integer_name<I>());
}

// Whether M is an integer, or optionals and lists of integers: what whole_number_integers
// reads in its own form.
template <typename M>
constexpr bool holds_integer() {
  if constexpr (Integer<M>) return true;
  else if constexpr (is_optional<M>::value) return holds_integer<typename M::value_type>();
  else if constexpr (list_traits<M>::is_vector || list_traits<M>::is_array || list_traits<M>::is_streamed)
    return holds_integer<typename list_traits<M>::Element>();
  else return false;
}

// A form of one's own that reads from a stream itself.
template <typename F, typename M>
concept StreamReadFor = requires(const F& f, StreamReader& in, M& out) {
  { f.read(in, out) } -> std::same_as<Status>;
};

// The text of a number, at most kMaxNumberBytes long as both readers allow, judged exactly: a
// decimal mantissa scaled by a power of ten, trailing zeros moved into the exponent.
template <typename I>
bool whole_number_from_text(std::string_view text, I& out, bool& fraction) {
  fraction = false;
  size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  std::string digits;  // the mantissa without its point, leading zeros dropped
  int64_t scale = 0;   // the power of ten it is multiplied by
  bool after_point = false;
  for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
    const char c = text[at];
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (after_point) --scale;
    if (digits.empty() && c == '0') continue;
    digits.push_back(c);
  }
  if (at < text.size()) {
    ++at;
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
    int64_t exponent = 0;
    for (; at < text.size(); ++at) {
      if (text[at] < '0' || text[at] > '9') return false;
      // Saturated far beyond any mantissa the reader keeps (kMaxNumberBytes digits).
      exponent = std::min<int64_t>(exponent * 10 + (text[at] - '0'), 1'000'000);
    }
    scale += exponent_negative ? -exponent : exponent;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (digits.empty()) {  // zero, whatever its sign
    out = 0;
    return true;
  }
  if (scale < 0) {
    fraction = true;
    return false;
  }
  if (static_cast<int64_t>(digits.size()) + scale > 20) return false;
  uint64_t magnitude = 0;
  for (size_t i = 0; i < digits.size() + static_cast<size_t>(scale); ++i) {
    const uint64_t digit = i < digits.size() ? static_cast<uint64_t>(digits[i] - '0') : 0;
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude) || __builtin_add_overflow(magnitude, digit, &magnitude))
      return false;
  }
  if constexpr (std::is_unsigned_v<I>) {
    if (negative || magnitude > std::numeric_limits<I>::max()) return false;
    out = static_cast<I>(magnitude);
  } else {
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<I>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (magnitude > limit) return false;
    out = negative ? static_cast<I>(0 - magnitude) : static_cast<I>(magnitude);
  }
  return true;
}

template <typename M>
Value scalar_to_value(const M& m) {
  if constexpr (Integer<M> && std::is_unsigned_v<M>) return Value(static_cast<unsigned long long>(m));
  else if constexpr (Integer<M>) return Value(static_cast<long long>(m));
  else return Value(m);
}

template <typename M>
void write_scalar(DocumentWriter& w, const M& m) {
  if constexpr (std::same_as<M, bool>) w.boolean(m);
  else if constexpr (Integer<M> && std::is_unsigned_v<M>) w.unsigned_integer(m);
  else if constexpr (Integer<M>) w.signed_integer(m);
  else if constexpr (std::same_as<M, double>) w.floating(m);
  else w.string(m);
}

template <typename M>
Status scalar_from(const Value& v, M& out) {
  if constexpr (std::same_as<M, bool>) {
    if (auto b = v.as_bool()) {
      out = *b;
      return common::ok();
    }
    return invalid_type(v, "a boolean");
  } else if constexpr (Integer<M>) {
    return integer_from(v, out);
  } else if constexpr (std::same_as<M, double>) {
    if (auto d = v.as_double()) {
      out = *d;
      return common::ok();
    }
    return invalid_type(v, "f64");
  } else {
    if (const std::string* s = v.as_string()) {
      out = *s;
      return common::ok();
    }
    return invalid_type(v, "a string");
  }
}

// Whether writing M in form F can fail. Only a streamed list's producer can, so the members
// of every other record are written without statuses passed along. Declarations nested past
// a depth (or declaring themselves) are taken as able to fail.
template <typename M, typename F, int Depth = 0>
constexpr bool write_may_fail();

template <typename R, int Depth>
struct record_write_may_fail;
template <typename T, typename... Fs, int Depth>
struct record_write_may_fail<Record<T, Fs...>, Depth> {
  static constexpr bool value =
      (write_may_fail<typename Fs::Member, std::decay_t<decltype(std::declval<const Fs&>().form)>, Depth + 1>() ||
       ...);
};

template <typename M, typename F, int Depth>
constexpr bool write_may_fail() {
  using L = list_traits<M>;
  if constexpr (Depth > 16) {
    return true;
  } else if constexpr (ValueFormFor<F, M>) {
    return false;
  } else if constexpr (RecordFormFor<F, M>) {
    return record_write_may_fail<F, Depth>::value;
  } else if constexpr (is_optional<M>::value) {
    return write_may_fail<typename M::value_type, F, Depth + 1>();
  } else if constexpr (L::is_streamed) {
    return true;
  } else if constexpr (L::is_vector || L::is_array) {
    return write_may_fail<typename L::Element, F, Depth + 1>();
  } else if constexpr (!std::same_as<F, Auto>) {
    return true;
  } else if constexpr (BuiltinScalar<M> || std::same_as<M, Value>) {
    return false;
  } else if constexpr (DeclaredRecord<M>) {
    return record_write_may_fail<decltype(json_record(tag<M>{})), Depth>::value;
  } else if constexpr (DeclaredForm<M>) {
    return write_may_fail<M, decltype(json_form(tag<M>{})), Depth + 1>();
  } else {
    return true;
  }
}

}  // namespace detail

template <typename I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
Status WholeNumberForm::from_value(const Value& v, I& out) const {
  if (v.is_integer()) return detail::integer_from(v, out);
  if (const auto d = v.as_double()) {
    // Only the double is left of the text: whole and exactly held below 2^53.
    constexpr double kExact = 9007199254740992.0;
    if (*d == static_cast<double>(static_cast<int64_t>(*d)) && *d < kExact && *d > -kExact) {
      const auto i = static_cast<int64_t>(*d);
      if (std::in_range<I>(i)) {
        out = static_cast<I>(i);
        return common::ok();
      }
      return detail::whole_number_refused(v, detail::integer_name<I>(), false);
    }
    return detail::whole_number_refused(v, detail::integer_name<I>(), *d != static_cast<double>(static_cast<int64_t>(*d)));
  }
  return invalid_type(v, detail::integer_name<I>());
}

template <typename I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
Status WholeNumberForm::read(StreamReader& in, I& out) const {
  // Plain digits, most of any document's integers, without a value built for them.
  uint64_t n = 0;
  if (in.take_unsigned(n, static_cast<uint64_t>(std::numeric_limits<I>::max()))) {
    out = static_cast<I>(n);
    return common::ok();
  }
  const Value v = TRY(read_kind(in));
  if (v.is_integer()) return detail::integer_from(v, out);
  if (v.type() != Type::floating) return invalid_type(v, detail::integer_name<I>());
  bool fraction = false;
  if (detail::whole_number_from_text(in.number_text(), out, fraction)) return common::ok();
  return detail::whole_number_refused(v, detail::integer_name<I>(), fraction);
}

inline constexpr WholeNumberForm as_whole_number{};

namespace detail {

template <typename M, typename F>
Value to_value(const M& m, const F& form);
template <typename M, typename F>
Status write_value(DocumentWriter& w, const M& m, const F& form);
template <typename M, typename F>
Status read_value(const Value& v, M& out, const F& form);
template <typename M, typename F>
Status read_value(StreamReader& in, M& out, const F& form);

// Records.

template <typename T, typename... Fs>
Value record_to_value(const T& rec, const Record<T, Fs...>& decl) {
  Value out = Value::object();
  std::apply(
      [&](const auto&... f) {
        auto add = [&](const auto& field) {
          const auto& m = rec.*(field.member);
          if constexpr (std::decay_t<decltype(field)>::presence == Presence::omittable) {
            if (m) out.add(std::string(field.key), to_value(*m, field.form));
          } else {
            out.add(std::string(field.key), to_value(m, field.form));
          }
        };
        (void)add;  // unused by a record without members
        (add(f), ...);
      },
      decl.fields);
  return out;
}

// The members of a record, written into an object the caller has opened.
template <typename T, typename... Fs>
Status write_record_members(DocumentWriter& w, const T& rec, const Record<T, Fs...>& decl) {
  Status st;
  [&]<size_t... I>(std::index_sequence<I...>) {
    auto one = [&](size_t k, const auto& field) -> bool {
      const auto& m = rec.*(field.member);
      constexpr bool omittable = std::decay_t<decltype(field)>::presence == Presence::omittable;
      if constexpr (omittable) {
        if (!m) return true;
      }
      const auto& value = [&]() -> const auto& {
        if constexpr (omittable) return *m;
        else return m;
      }();
      using V = std::decay_t<decltype(value)>;
      if (decl.plain_keys[k]) {
        // Numbers and flags, the bulk of a large document's members, go in with their key.
        if constexpr (std::same_as<std::decay_t<decltype(field.form)>, Auto>) {
          if constexpr (std::same_as<V, bool>) {
            w.boolean_member(field.key, value);
            return true;
          } else if constexpr (Integer<V> && std::is_unsigned_v<V>) {
            w.unsigned_member(field.key, value);
            return true;
          } else if constexpr (is_optional<V>::value) {
            using X = typename V::value_type;
            if constexpr (Integer<X> && std::is_unsigned_v<X>) {
              if (value) {
                w.unsigned_member(field.key, *value);
                return true;
              }
            }
          }
        }
        w.plain_key(field.key);
      } else {
        w.key(field.key);
      }
      if constexpr (write_may_fail<V, std::decay_t<decltype(field.form)>>()) {
        st = write_value(w, value, field.form);
        return st.ok();
      } else {
        (void)write_value(w, value, field.form);
        return true;
      }
    };
    (void)one;  // unused by a record without members
    (void)(one(I, std::get<I>(decl.fields)) && ...);
  }(std::index_sequence_for<Fs...>{});
  return st;
}

template <typename T, typename... Fs>
Status write_record(DocumentWriter& w, const T& rec, const Record<T, Fs...>& decl) {
  w.begin_object();
  TRY(write_record_members(w, rec, decl));
  w.end_object();
  return common::ok();
}

// After the members given: the first required one missing is refused, optional ones missing
// become absent, defaulted ones stay as they are.
template <typename T, typename... Fs>
Status settle_missing(const Record<T, Fs...>& decl, const bool* seen, T& out, Position end) {
  Status st;
  [&]<size_t... I>(std::index_sequence<I...>) {
    auto one = [&](size_t k, const auto& field) -> bool {
      if (seen[k]) return true;
      constexpr Presence p = std::decay_t<decltype(field)>::presence;
      if constexpr (p == Presence::required) {
        st = missing_field(field.key, end);
        return false;
      } else if constexpr (p == Presence::optional || p == Presence::omittable) {
        (out.*(field.member)).reset();
      }
      return true;
    };
    (void)one;  // unused by a record without members
    (void)(one(I, std::get<I>(decl.fields)) && ...);
  }(std::index_sequence_for<Fs...>{});
  return st;
}

// One member read in its field's form, or as a whole number where the record asks for that
// and the field names no form of its own. `Input` is a tree value or a stream reader.
template <typename Input, typename T, typename... Fs, typename Fd>
Status read_field(Input& in, T& out, const Record<T, Fs...>& decl, const Fd& field) {
  auto& member = out.*(field.member);
  using M = std::decay_t<decltype(member)>;
  if constexpr (std::same_as<std::decay_t<decltype(field.form)>, Auto> && holds_integer<M>()) {
    if (decl.whole_numbers) return read_value(in, member, as_whole_number);
  }
  return read_value(in, member, field.form);
}

template <typename T, typename... Fs>
Status read_record(const Value& v, T& out, const Record<T, Fs...>& decl) {
  constexpr size_t n = sizeof...(Fs);
  std::array<bool, n> seen{};
  auto read_member = [&](size_t k, const Value& member) {
    return decl.visit(k, [&](const auto& field) { return read_field(member, out, decl, field); });
  };
  if (const Object* o = v.as_object()) {
    size_t hint = 0;
    std::string converted;
    for (const auto& [key, member] : *o) {
      const size_t k = decl.index_of(decl.key_rule ? decl.key_rule(key, converted) : std::string_view(key), hint);
      if (k == n) {
        if (decl.refuse_unknown_keys)
          return unknown_field(key, std::vector<std::string_view>(decl.keys.begin(), decl.keys.end()),
                               member.position);
        continue;
      }
      if (seen[k]) return duplicate_field(key, member.position);
      seen[k] = true;
      hint = k + 1;
      if (decl.name_failures) {
        if (Status st = read_member(k, member); !st.ok())
          return std::move(st).context(member_context(key, decl.name));
      } else {
        TRY(read_member(k, member));
      }
    }
    return settle_missing(decl, seen.data(), out, v.end_position);
  }
  if (const Array* a = v.as_array(); a && decl.accept_array) {
    size_t needed = 0;
    for (size_t k = 0; k < n; ++k)
      if (decl.required_flags[k]) needed = k + 1;
    for (size_t k = 0; k < a->size() && k < n; ++k) {
      seen[k] = true;
      TRY(read_member(k, (*a)[k]));
    }
    if (a->size() < needed || a->size() > n)
      return invalid_length(a->size(), struct_with_elements(decl.name, n), v.end_position);
    return settle_missing(decl, seen.data(), out, v.end_position);
  }
  return invalid_type(v, "struct " + std::string(decl.name));
}

template <typename T, typename... Fs>
Status read_record(StreamReader& in, T& out, const Record<T, Fs...>& decl) {
  constexpr size_t n = sizeof...(Fs);
  std::array<bool, n> seen{};
  const RecordRules rules{decl.name,         n, decl.refuse_unknown_keys, decl.accept_array,
                          decl.key_rule, decl.name_failures};
  TRY(read_record_members(
      in, rules, [&](size_t k) { return decl.keys[k]; },
      [&](std::string_view key, size_t hint) { return decl.index_of(key, hint); },
      [&](size_t k) { return decl.required_flags[k]; },
      [&](size_t k) { return decl.visit(k, [&](const auto& field) { return read_field(in, out, decl, field); }); },
      seen.data()));
  return settle_missing(decl, seen.data(), out, in.position());
}

// Values of every kind.

template <typename M, typename F>
Value to_value(const M& m, const F& form) {
  using L = list_traits<M>;
  if constexpr (ValueFormFor<F, M>) {
    return form.to_value(m);
  } else if constexpr (RecordFormFor<F, M>) {
    return record_to_value(m, form);
  } else if constexpr (is_optional<M>::value) {
    return m ? to_value(*m, form) : Value(nullptr);
  } else if constexpr (L::is_streamed) {
    static_assert(always_false<M>, "a record with a streamed list is written with json::write");
  } else if constexpr (L::is_vector || L::is_array) {
    Array elements;
    elements.reserve(m.size());
    for (const typename L::Element& e : m) elements.push_back(to_value(e, form));
    return Value(std::move(elements));
  } else {
    static_assert(std::same_as<F, Auto>, "the field's form does not fit its member");
    if constexpr (BuiltinScalar<M>) {
      return scalar_to_value(m);
    } else if constexpr (std::same_as<M, Value>) {
      return m;
    } else if constexpr (DeclaredRecord<M>) {
      static constexpr auto decl = json_record(tag<M>{});
      return record_to_value(m, decl);
    } else if constexpr (DeclaredForm<M>) {
      static constexpr auto own = json_form(tag<M>{});
      return own.to_value(m);
    } else {
      static_assert(always_false<M>, "no JSON form for this type: declare json_record or json_form");
    }
  }
}

template <typename M, typename F>
Status write_value(DocumentWriter& w, const M& m, const F& form) {
  using L = list_traits<M>;
  if constexpr (DirectWriter<F, M> && ValueFormFor<F, M>) {
    form.write(w, m);
  } else if constexpr (ValueFormFor<F, M>) {
    w.value(form.to_value(m));
  } else if constexpr (RecordFormFor<F, M>) {
    return write_record(w, m, form);
  } else if constexpr (is_optional<M>::value) {
    if (m) return write_value(w, *m, form);
    w.null();
  } else if constexpr (L::is_streamed) {
    w.begin_array();
    if (m.produce) {
      TRY(m.produce([&](const typename L::Element& e) { return write_value(w, e, form); }));
    }
    w.end_array();
  } else if constexpr (L::is_vector || L::is_array) {
    w.begin_array();
    for (const typename L::Element& e : m) TRY(write_value(w, e, form));
    w.end_array();
  } else {
    static_assert(std::same_as<F, Auto>, "the field's form does not fit its member");
    if constexpr (BuiltinScalar<M>) {
      write_scalar(w, m);
    } else if constexpr (std::same_as<M, Value>) {
      w.value(m);
    } else if constexpr (DeclaredRecord<M>) {
      static constexpr auto decl = json_record(tag<M>{});
      return write_record(w, m, decl);
    } else if constexpr (DeclaredForm<M>) {
      static constexpr auto own = json_form(tag<M>{});
      return write_value(w, m, own);
    } else {
      static_assert(always_false<M>, "no JSON form for this type: declare json_record or json_form");
    }
  }
  return common::ok();
}

template <typename M, typename F>
Status read_value(const Value& v, M& out, const F& form) {
  using L = list_traits<M>;
  if constexpr (ValueFormFor<F, M>) {
    return form.from_value(v, out);
  } else if constexpr (RecordFormFor<F, M>) {
    return read_record(v, out, form);
  } else if constexpr (is_optional<M>::value) {
    if (v.is_null()) {
      out.reset();
      return common::ok();
    }
    out.emplace();
    return read_value(v, *out, form);
  } else if constexpr (L::is_vector || L::is_streamed) {
    const Array* elements = v.as_array();
    if (!elements) return invalid_type(v, "a sequence");
    if constexpr (L::is_vector) {
      out.clear();
      out.reserve(elements->size());
    }
    for (const Value& e : *elements) {
      typename L::Element element{};
      TRY(read_value(e, element, form));
      if constexpr (L::is_vector) out.push_back(std::move(element));
      else if (out.consume) TRY(out.consume(std::move(element)));
    }
    return common::ok();
  } else if constexpr (L::is_array) {
    const std::string& expected = array_expectation<L::length>();
    const Array* elements = v.as_array();
    if (!elements) return invalid_type(v, expected);
    for (size_t k = 0; k < elements->size() && k < L::length; ++k) TRY(read_value((*elements)[k], out[k], form));
    if (elements->size() != L::length) return invalid_length(elements->size(), expected, v.end_position);
    return common::ok();
  } else {
    static_assert(std::same_as<F, Auto>, "the field's form does not fit its member");
    if constexpr (BuiltinScalar<M>) {
      return scalar_from(v, out);
    } else if constexpr (std::same_as<M, Value>) {
      out = v;
      return common::ok();
    } else if constexpr (DeclaredRecord<M>) {
      static constexpr auto decl = json_record(tag<M>{});
      return read_record(v, out, decl);
    } else if constexpr (DeclaredForm<M>) {
      static constexpr auto own = json_form(tag<M>{});
      return own.from_value(v, out);
    } else {
      static_assert(always_false<M>, "no JSON form for this type: declare json_record or json_form");
    }
  }
}

template <typename M, typename F>
Status read_value(StreamReader& in, M& out, const F& form) {
  using L = list_traits<M>;
  if constexpr (StreamReadFor<F, M>) {
    return form.read(in, out);
  } else if constexpr (ValueFormFor<F, M>) {
    if constexpr (NameTableFor<F, M>) {
      // A name looked up where it lies in the reader's buffer, without a value built for it.
      if (const auto name = in.peek_plain_string()) {
        if (const auto e = form.from_name(*name)) {
          in.take_peeked_string(*name);
          out = *e;
          return common::ok();
        }
      }
    }
    const Value v = TRY(read_kind(in));
    return form.from_value(v, out);
  } else if constexpr (RecordFormFor<F, M>) {
    return read_record(in, out, form);
  } else if constexpr (is_optional<M>::value) {
    if (TRY(in.peek_type()) == Type::null) {
      TRY(in.skip_value());
      out.reset();
      return common::ok();
    }
    out.emplace();
    return read_value(in, *out, form);
  } else if constexpr (L::is_vector || L::is_streamed || L::is_array) {
    if (TRY(in.peek_type()) != Type::array) {
      const Value v = TRY(read_kind(in));
      if constexpr (L::is_array) return invalid_type(v, array_expectation<L::length>());
      else return invalid_type(v, "a sequence");
    }
    if constexpr (L::is_vector) out.clear();
    TRY(in.begin_array());
    uint64_t count = 0;
    while (TRY(in.next_element())) {
      if constexpr (L::is_array) {
        if (count < L::length) TRY(read_value(in, out[count], form));
        else TRY(in.skip_value());
      } else if constexpr (L::is_vector && !std::same_as<typename L::Element, bool>) {
        // Read where it is kept: a large record is then neither built twice nor moved.
        out.emplace_back();
        if (Status st = read_value(in, out.back(), form); !st.ok()) {
          out.pop_back();
          return st;
        }
      } else {
        typename L::Element element{};
        TRY(read_value(in, element, form));
        if constexpr (L::is_vector) out.push_back(std::move(element));
        else if (out.consume) TRY(out.consume(std::move(element)));
      }
      ++count;
    }
    if constexpr (L::is_array) {
      if (count != L::length) return invalid_length(count, array_expectation<L::length>(), in.position());
    }
    return common::ok();
  } else {
    static_assert(std::same_as<F, Auto>, "the field's form does not fit its member");
    if constexpr (std::same_as<M, Value>) {
      out = TRY(in.read_value());
      return common::ok();
    } else if constexpr (std::same_as<M, std::string>) {
      if (in.take_plain_string(out)) return common::ok();
      // The text read is moved into the member, not copied: names and paths are most of what
      // a large document holds.
      Value v = TRY(read_kind(in));
      if (std::string* s = v.as_string()) {
        out = std::move(*s);
        return common::ok();
      }
      return invalid_type(v, "a string");
    } else if constexpr (DeclaredRecord<M>) {
      static constexpr auto decl = json_record(tag<M>{});
      return read_record(in, out, decl);
    } else if constexpr (DeclaredForm<M>) {
      static constexpr auto own = json_form(tag<M>{});
      return read_value(in, out, own);
    } else {
      // Most scalars of a large document are plain counts, offsets and flags, taken without a
      // value built for them; anything else is read whole and judged as the tree reader does.
      if constexpr (std::same_as<M, bool>) {
        if (in.take_boolean(out)) return common::ok();
      } else if constexpr (Integer<M> && std::is_unsigned_v<M>) {
        uint64_t n = 0;
        if (in.take_unsigned(n, std::numeric_limits<M>::max())) {
          out = static_cast<M>(n);
          return common::ok();
        }
      }
      const Value v = TRY(read_kind(in));
      return read_value(v, out, form);
    }
  }
}

}  // namespace detail

// The value as a tree (small documents: a streamed list refuses to compile).
template <typename M, typename F = Auto>
Value to_json(const M& value, const F& form = {}) {
  return detail::to_value(value, form);
}

// Writes the value into an open document (its root, or after key() inside an object, or as
// an element of an array). Returns the first failure of a list's producer; the sink's
// failures come from the writer's finish().
template <typename M, typename F = Auto>
Status write(DocumentWriter& out, const M& value, const F& form = {}) {
  return detail::write_value(out, value, form);
}

// Writes the members of a declared record into the object open in `out`, without its braces:
// for a document that places one record's members directly behind another's (a summary
// flattened into the report around it). The reader of such a document reads each record from
// the same object, each skipping the other's keys.
template <typename M>
Status write_members(DocumentWriter& out, const M& value) {
  return detail::write_record_members(out, value, declaration<M>());
}
template <typename M, typename... Fs>
Status write_members(DocumentWriter& out, const M& value, const Record<M, Fs...>& decl) {
  return detail::write_record_members(out, value, decl);
}

// Reads `out` from a tree read by json::parse. Members the text does not give keep or lose
// their value as their presence says.
template <typename M, typename F = Auto>
Status read(const Value& value, M& out, const F& form = {}) {
  return detail::read_value(value, out, form);
}

// Reads the next value of the stream into `out`; the caller checks the end with finish().
template <typename M, typename F = Auto>
Status read(StreamReader& in, M& out, const F& form = {}) {
  return detail::read_value(in, out, form);
}

template <typename M, typename F = Auto>
Result<M> from_json(const Value& value, const F& form = {}) {
  M out{};
  TRY(detail::read_value(value, out, form));
  return out;
}

}  // namespace json

// A record's code compiled once. Writing or reading a record compiles the code of every
// record nested in it, so a large document's writer or reader would otherwise be compiled
// again in each file that handles it or a record holding it. The header declaring T names it
// with JSON_RECORD_EXTERN(T) after its namespace closes (T spelt with its namespace), and one
// .cpp of T's library with JSON_RECORD_INSTANTIATE(T); every other file then calls that copy.
// A record holding a json::StreamedList has no tree form: it takes
// JSON_STREAMED_RECORD_EXTERN(T) and JSON_STREAMED_RECORD_INSTANTIATE(T) instead.
#define JSON_STREAMED_RECORD_CODE_(prefix, T)                                                    \
  prefix ::common::Status json::detail::write_value<T, ::json::Auto>(                            \
      ::json::DocumentWriter&, const T&, const ::json::Auto&);                                   \
  prefix ::common::Status json::detail::read_value<T, ::json::Auto>(const ::json::Value&, T&,    \
                                                                    const ::json::Auto&);        \
  prefix ::common::Status json::detail::read_value<T, ::json::Auto>(::json::StreamReader&, T&,   \
                                                                    const ::json::Auto&);
#define JSON_RECORD_CODE_(prefix, T)                                                             \
  prefix ::json::Value json::detail::to_value<T, ::json::Auto>(const T&, const ::json::Auto&);  \
  JSON_STREAMED_RECORD_CODE_(prefix, T)
#define JSON_RECORD_EXTERN(T) JSON_RECORD_CODE_(extern template, T)
#define JSON_RECORD_INSTANTIATE(T) JSON_RECORD_CODE_(template, T)
#define JSON_STREAMED_RECORD_EXTERN(T) JSON_STREAMED_RECORD_CODE_(extern template, T)
#define JSON_STREAMED_RECORD_INSTANTIATE(T) JSON_STREAMED_RECORD_CODE_(template, T)
