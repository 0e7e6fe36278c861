// The text a stream writer gives, for targets that hold it against the tree writer's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/json_stream.h"
#include "fuzz/support/fuzz_target.h"

namespace fuzz {

// What `produce(json::DocumentWriter&)` writes, pretty or compact, handed to the sink in pieces
// of about `piece` bytes. A writer that fails, or a `produce` that returns a failure, is a finding.
template <typename Produce>
std::string stream_text(bool pretty, size_t piece, Produce&& produce) {
  std::string text;
  auto sink = [&](std::string_view p) {
    text.append(p);
    return common::ok();
  };
  json::PrettyWriter pretty_writer(sink, piece);
  json::CompactWriter compact_writer(sink, piece);
  json::DocumentWriter& w = pretty ? static_cast<json::DocumentWriter&>(pretty_writer) : compact_writer;
  const common::Status produced = produce(w);
  if (!produced.ok()) fail("a stream writer's producer failed: " + produced.error().text());
  if (!w.finish().ok()) fail("a stream writer failed");
  return text;
}

}  // namespace fuzz
