// How a message declares its fields once, and the generic coding that every message gets from
// that one list.
//
// A message is a plain struct with its members named as their JSON keys, a `messageName` (the
// name reader errors give it) and a `wireFields()` list in the order the keys are written:
//
//   struct HelperPhysicalScanJobRequest {
//     int64_t schemaVersion = 1;
//     std::string jobId;
//     static constexpr std::string_view messageName = "HelperPhysicalScanJobRequest";
//     template <int N = 0>
//     static constexpr auto wireFields() {
//       using M = common::declared<HelperPhysicalScanJobRequest, N>;
//       return std::tuple{field("schemaVersion", &M::schemaVersion), field("jobId", &M::jobId)};
//     }
//   };
//
// The list is a template (its type named through `common::declared`) so that it is built only
// in the sources that code the message, not in every source that includes its header.
//
// A member's C++ type says how it is coded:
//   int64_t, uint64_t, int32_t, uint32_t   JSON integer, range-checked; fractions refused
//   double                                  JSON number; NaN and infinities cannot be encoded
//   bool, std::string                       true/false, string
//   std::vector<T>                          array of T
//   std::map<std::string, std::string>      object of strings (a key twice is refused)
//   another message                         nested object
//   an enumeration with wireNames           its wire name; any other text is refused as an
//                                           unknown variant (see WireNames below)
//   std::optional<T>                        optional: left out when absent; absent or null
//                                           when read gives nothing. Every other member is
//                                           required: missing, null or of another type is an
//                                           error.
// Reading ignores keys the message does not declare and refuses a declared key given twice
// (two readers could otherwise pick different values).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/declared_type.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace helper_protocol {

template <class Owner, class T>
struct Field {
  using type = T;
  std::string_view key;
  T Owner::*member;
};

template <class Owner, class T>
constexpr Field<Owner, T> field(std::string_view key, T Owner::*member) {
  return {key, member};
}

template <class T>
concept Message = requires {
  { T::messageName } -> std::convertible_to<std::string_view>;
  T::wireFields();
};

using Dictionary = std::map<std::string, std::string>;

// The wire names of an enumeration coded as text. The enumeration's namespace (or class)
// declares `constexpr auto wireNames(E)` returning one table, found by argument lookup:
//   constexpr WireNames<Action, 2> wireNames(Action) { return {{{{Action::a, "a"}, {Action::b, "b"}}}}; }
template <class E, size_t N>
struct WireNames {
  std::array<std::pair<E, std::string_view>, N> names{};

  constexpr std::string_view name(E value) const {
    for (const auto& [v, n] : names)
      if (v == value) return n;
    return {};
  }
  constexpr std::optional<E> from(std::string_view text) const {
    for (const auto& [v, n] : names)
      if (n == text) return v;
    return std::nullopt;
  }
};

namespace coding {

// An enumeration coded by the name its wireNames table gives each case.
template <class T>
concept WireEnum = std::is_enum_v<T> && requires(T v) { wireNames(v).name(v); };

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// The compact text of one message, built as the members are visited. The first failure (a
// non-finite number) is kept; `over(limit)` lets the walk stop early on a message far above
// the limit instead of building all of it.
class CompactWriter {
 public:
  explicit CompactWriter(size_t reserve) { out_.reserve(reserve); }

  void beginObject() { out_.push_back('{'); first_ = true; }
  void endObject() { out_.push_back('}'); first_ = false; }
  void beginArray() { out_.push_back('['); first_ = true; }
  void endArray() { out_.push_back(']'); first_ = false; }
  // A member's key and colon, or the separator before an array element; the value follows.
  void key(std::string_view key);
  void element() { separate(); }

  void value(int64_t v);
  void value(uint64_t v);
  void value(int32_t v) { value(static_cast<int64_t>(v)); }
  void value(uint32_t v) { value(static_cast<uint64_t>(v)); }
  void value(double v);
  void value(bool v) { out_ += v ? "true" : "false"; }
  void value(std::string_view v);

  bool over(size_t limit) const { return !status_.ok() || out_.size() > limit; }
  common::Status status() const { return status_; }
  std::string take() { return std::move(out_); }

 private:
  void separate() {
    if (!first_) out_.push_back(',');
    first_ = false;
  }
  std::string out_;
  bool first_ = true;
  common::Status status_;
};

template <class T>
void write(CompactWriter& w, const T& value, size_t limit);
template <Message M>
void writeMessage(CompactWriter& w, const M& message, size_t limit);

template <Message M>
void writeMessage(CompactWriter& w, const M& message, size_t limit) {
  w.beginObject();
  std::apply(
      [&](const auto&... f) {
        auto one = [&](const auto& fd) {
          if (w.over(limit)) return;
          const auto& v = message.*(fd.member);
          if constexpr (is_optional<std::decay_t<decltype(v)>>::value) {
            if (!v) return;
            w.key(fd.key);
            write(w, *v, limit);
          } else {
            w.key(fd.key);
            write(w, v, limit);
          }
        };
        (one(f), ...);
      },
      M::wireFields());
  w.endObject();
}

template <class T>
void write(CompactWriter& w, const T& value, size_t limit) {
  if constexpr (Message<T>) {
    writeMessage(w, value, limit);
  } else if constexpr (std::is_same_v<T, Dictionary>) {
    w.beginObject();
    for (const auto& [k, v] : value) {
      if (w.over(limit)) return;
      w.key(k);
      w.value(std::string_view(v));
    }
    w.endObject();
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.value(std::string_view(value));
  } else if constexpr (WireEnum<T>) {
    w.value(wireNames(value).name(value));
  } else if constexpr (requires { typename T::value_type; value.begin(); }) {
    w.beginArray();
    for (const auto& element : value) {
      if (w.over(limit)) return;
      w.element();
      write(w, element, limit);
    }
    w.endArray();
  } else {
    w.value(value);
  }
}

// Reading: one value of each form from the stream, with the reader's messages. The calls between
// them name this namespace: the stream's own namespace has a generic read, which argument lookup
// would otherwise offer beside these wherever json_record.h is included too.
common::Status read(json::StreamReader& in, int64_t& out);
common::Status read(json::StreamReader& in, uint64_t& out);
common::Status read(json::StreamReader& in, int32_t& out);
common::Status read(json::StreamReader& in, uint32_t& out);
common::Status read(json::StreamReader& in, double& out);
common::Status read(json::StreamReader& in, bool& out);
common::Status read(json::StreamReader& in, std::string& out);
common::Status read(json::StreamReader& in, Dictionary& out);
// Whether the next value is null, consuming it when it is.
common::Result<bool> takeNull(json::StreamReader& in);
// Refuses an array where a message's object belongs (the record reader would take one).
common::Status requireObject(json::StreamReader& in, std::string_view messageName);

template <Message M>
common::Status read(json::StreamReader& in, M& out);
template <WireEnum E>
common::Status read(json::StreamReader& in, E& out);
template <class T>
common::Status read(json::StreamReader& in, std::optional<T>& out);
template <class T>
common::Status read(json::StreamReader& in, std::vector<T>& out);

template <WireEnum E>
common::Status read(json::StreamReader& in, E& out) {
  const json::Value v = TRY(json::read_scalar(in, "variant identifier"));
  const auto table = wireNames(out);
  if (const std::string* text = v.as_string()) {
    if (auto value = table.from(*text)) {
      out = *value;
      return common::ok();
    }
  }
  std::vector<std::string_view> names;
  for (const auto& entry : table.names) names.push_back(entry.second);
  return json::unknown_variant(v, names);
}

template <class T>
common::Status read(json::StreamReader& in, std::optional<T>& out) {
  if (TRY(takeNull(in))) {
    out.reset();
    return common::ok();
  }
  T value{};
  TRY(coding::read(in, value));
  out = std::move(value);
  return common::ok();
}

template <class T>
common::Status read(json::StreamReader& in, std::vector<T>& out) {
  out.clear();
  return json::read_list(in, [&](uint64_t) -> common::Status {
    T element{};
    TRY(coding::read(in, element));
    out.push_back(std::move(element));
    return common::ok();
  });
}

// Made once and never destroyed: the application decodes replies on workers it does not join,
// and one still decoding when the process exits must not read a table the exit has freed.
template <Message M>
const std::vector<json::StreamField>& streamFields() {
  static const std::vector<json::StreamField>* const declared = new std::vector<json::StreamField>(std::apply(
      [](const auto&... f) {
        return std::vector<json::StreamField>{
            json::StreamField{f.key, !is_optional<typename std::decay_t<decltype(f)>::type>::value}...};
      },
      M::wireFields()));
  return *declared;
}

template <Message M>
common::Status read(json::StreamReader& in, M& out) {
  TRY(requireObject(in, M::messageName));
  return json::read_record(in, M::messageName, streamFields<M>(), [&](size_t k) -> common::Status {
    common::Status status;
    size_t index = 0;
    std::apply(
        [&](const auto&... f) {
          (void)((index++ == k ? (status = coding::read(in, out.*(f.member)), true) : false) || ...);
        },
        M::wireFields());
    return status;
  });
}

}  // namespace coding

}  // namespace helper_protocol
