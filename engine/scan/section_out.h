// One list of members per report section, written either into a tree (json::Value) or straight
// into a streaming writer, so that the scan report (a tree) and the diagnosis report (a
// stream) cannot drift apart. A section function is a template over the output:
//
//   template <typename Out> void members(Out& out, const Report& r) {
//     out.member("count", r.count);
//     out.list("items", r.items, item_json);   // one small tree per element
//   }
//
// The stream form holds one element's tree at a time, so a section of millions of elements
// costs the memory of one.
#pragma once

#include <string_view>
#include <utility>

#include "common/json.h"
#include "common/json_stream.h"

namespace section_out {

class Tree {
 public:
  Tree() : value_(json::Value::object()) {}
  void member(std::string_view key, json::Value v) { value_.add(std::string(key), std::move(v)); }
  template <typename List, typename ItemJson>
  void list(std::string_view key, const List& items, ItemJson item_json) {
    json::Value array = json::Value::array();
    for (const auto& item : items) array.push(item_json(item));
    value_.add(std::string(key), std::move(array));
  }
  json::Value take() && { return std::move(value_); }

 private:
  json::Value value_;
};

// Writes the members into the object the caller opened on `writer`.
class Stream {
 public:
  explicit Stream(json::DocumentWriter& writer) : writer_(writer) {}
  void member(std::string_view key, const json::Value& v) {
    writer_.key(key);
    writer_.value(v);
  }
  template <typename List, typename ItemJson>
  void list(std::string_view key, const List& items, ItemJson item_json) {
    writer_.key(key);
    writer_.begin_array();
    for (const auto& item : items) writer_.value(item_json(item));
    writer_.end_array();
  }

 private:
  json::DocumentWriter& writer_;
};

// A section as a tree, and the same section as one streamed object.
template <typename Report, typename Members>
json::Value tree(const Report& report, Members members) {
  Tree out;
  members(out, report);
  return std::move(out).take();
}
template <typename Report, typename Members>
void stream(json::DocumentWriter& writer, const Report& report, Members members) {
  writer.begin_object();
  Stream out(writer);
  members(out, report);
  writer.end_object();
}

}  // namespace section_out
