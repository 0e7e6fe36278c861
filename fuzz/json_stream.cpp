// The streaming JSON reader as the document readers use it: containers walked member by member
// (alternately entered and passed over, scalars taken as the record readers take them), and one
// record read through the record layer. A walk accepts and refuses what the tree reader does, with
// its message; a record is accepted, and read, exactly when the tree's record reader accepts it.
#include <optional>
#include <string>

#include "common/json.h"
#include "common/json_stream.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"

namespace {

using common::Status;

Status walk(json::StreamReader& in, size_t depth) {
  const json::Type type = TRY(in.peek_type());
  if (type == json::Type::object && depth % 3 != 2) {
    TRY(in.begin_object());
    std::string key;
    while (TRY(in.next_key(key))) TRY(walk(in, depth + 1));
    return common::ok();
  }
  if (type == json::Type::array && depth % 3 != 2) {
    TRY(in.begin_array());
    while (TRY(in.next_element())) TRY(walk(in, depth + 1));
    return common::ok();
  }
  if (type == json::Type::object || type == json::Type::array) return in.skip_value();
  // Scalars alternate between the whole-value read and the scalar read the records use.
  auto scalar = depth % 2 == 0 ? in.read_value() : json::read_scalar(in, "anything");
  if (!scalar.ok()) return std::move(scalar).error();
  return common::ok();
}

// Record "Rec" with a required u64 `a` and an optional u64 `b`, read both ways.
std::string record_by_tree(std::string_view text, bool strict) {
  auto v = json::parse(text);
  if (!v.ok()) return v.error().text();
  auto r = json::RecordReader::open(*v, "Rec", {"a", "b"}, strict, 1);
  if (!r.ok()) return r.error().text();
  auto a = r->u64("a");
  if (!a.ok()) return a.error().text();
  auto b = r->optional_u64("b");
  if (!b.ok()) return b.error().text();
  return "ok " + std::to_string(*a) + " " + (*b ? std::to_string(**b) : "none");
}

std::string record_by_stream(std::string_view text, bool strict, size_t piece) {
  json::TextByteSource bytes(text, piece);
  json::StreamReader in(bytes, 7);
  uint64_t a = 0;
  std::optional<uint64_t> b;
  Status st = json::read_record(
      in, "Rec", {{"a"}, {"b", false}},
      [&](size_t k) -> Status {
        json::Value v = TRY(json::read_scalar(in, "u64"));
        // An optional member given as null is absent, as the tree reader has it.
        if (k == 1 && v.is_null()) return common::ok();
        if (k == 0) a = TRY(json::to_u64(v));
        else b = TRY(json::to_u64(v));
        return common::ok();
      },
      strict);
  if (st.ok()) st = in.finish();
  if (!st.ok()) return st.error().text();
  return "ok " + std::to_string(a) + " " + (b ? std::to_string(*b) : "none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto tree = json::parse(text);
  const std::string expected = tree.ok() ? "ok" : tree.error().text();

  json::TextByteSource bytes(text, 1 + size % 3);
  json::StreamReader in(bytes, 1 + size % 11);
  Status walked = walk(in, 0);
  if (walked.ok()) walked = in.finish();
  const std::string got = fuzz::outcome(walked);
  if (got != expected) fuzz::fail("walking: tree reader says [" + expected + "], stream reader says [" + got + "]");

  // Both record readers refuse a document with several faults at the first one they meet, and
  // they meet them in different orders (the tree reader checks keys and lengths before values, the
  // stream reader goes in document order; a syntax error further on comes first for the tree
  // reader). So they must agree on accepting and on what they read; the messages of single
  // faults are compared by the unit tests.
  for (const bool strict : {false, true}) {
    const std::string whole = record_by_tree(text, strict);
    const std::string streamed = record_by_stream(text, strict, 1 + size % 4);
    if ((whole.starts_with("ok ") || streamed.starts_with("ok ")) && whole != streamed)
      fuzz::fail(std::string(strict ? "strict" : "lenient") + " record: tree reader says [" + whole +
                 "], stream reader says [" + streamed + "]");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_json_seeds(seeds);
  seeds.add("record.json", std::string_view("{\"a\": 1, \"other\": [1, {\"x\": null}], \"b\": 2}"));
  seeds.add("optional-null.json", std::string_view("[15, null]"));
  seeds.add("record-array.json", std::string_view("[18446744073709551615, 0]"));
  seeds.add("record-duplicate.json", std::string_view("{\n  \"a\": 1,\n  \"a\": 2\n}"));
}
