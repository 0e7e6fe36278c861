// The two JSON readers side by side: the streaming reader must accept and refuse every document
// exactly as the tree reader does, with the same message and position, and read what it accepts
// as the same value with the same positions, however its bytes arrive; passing over a document
// must accept and refuse it the same way.
#include <algorithm>
#include <string>

#include "common/json.h"
#include "common/json_stream.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"

namespace {

std::string describe(const json::Value& v, const std::string& where) {
  return where + " " + std::to_string(v.position.line) + ":" + std::to_string(v.position.column) + "-" +
         std::to_string(v.end_position.line) + ":" + std::to_string(v.end_position.column);
}

void compare_positions(const json::Value& tree, const json::Value& streamed, const std::string& where) {
  if (tree.position.line != streamed.position.line || tree.position.column != streamed.position.column ||
      tree.end_position.line != streamed.end_position.line ||
      tree.end_position.column != streamed.end_position.column)
    fuzz::fail("positions differ: tree " + describe(tree, where) + ", stream " + describe(streamed, where));
  if (const auto* a = tree.as_array()) {
    const auto& b = *streamed.as_array();
    for (size_t k = 0; k < a->size(); ++k) compare_positions((*a)[k], b[k], where + "/" + std::to_string(k));
  } else if (const auto* o = tree.as_object()) {
    const auto& b = *streamed.as_object();
    for (size_t k = 0; k < o->size(); ++k) compare_positions((*o)[k].second, b[k].second, where + "/" + (*o)[k].first);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto tree = json::parse(text);
  const std::string expected = tree.ok() ? "ok" : tree.error().text();

  // The whole text at once through the default buffer, then in pieces of a few bytes through a
  // buffer of a few bytes, so that every token also crosses a refill.
  const size_t piece = 1 + size % 5;
  const size_t buffer = 1 + (size / 5) % 4;
  struct Way {
    size_t piece;
    size_t buffer;
  };
  for (const Way way : {Way{SIZE_MAX, 65'536}, Way{piece, buffer}}) {
    const std::string how = "(pieces of " + std::to_string(std::min(way.piece, size)) + ", buffer " +
                            std::to_string(way.buffer) + ")";
    json::TextByteSource bytes(text, way.piece);
    json::StreamReader in(bytes, way.buffer);
    auto value = in.read_value();
    const common::Status read = value.ok() ? in.finish() : common::Status(value.error());
    if (fuzz::outcome(read) != expected)
      fuzz::fail("reading " + how + ": tree reader says [" + expected + "], stream reader says [" +
                 fuzz::outcome(read) + "]");
    if (tree.ok()) {
      if (!(*value == *tree)) fuzz::fail("the stream reader read another value " + how);
      compare_positions(*tree, *value, "");
    }

    json::TextByteSource again(text, way.piece);
    json::StreamReader skipping(again, way.buffer);
    common::Status skipped = skipping.skip_value();
    if (skipped.ok()) skipped = skipping.finish();
    if (fuzz::outcome(skipped) != expected)
      fuzz::fail("skipping " + how + ": tree reader says [" + expected + "], stream reader says [" +
                 fuzz::outcome(skipped) + "]");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_json_seeds(seeds); }
