// The sorted copy of a generic document (engine/sources/sorted_document.h), as the evidence
// rebinding makes it of a checkpoint and a catalog: the index accepts and refuses exactly what
// json::parse does, with the same message; its digest is that of the input; the copy, plain and
// with a member set at the top or one level down, is the tree writer's text of the sorted tree.
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/sources/sorted_document.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"

namespace {

std::string copy_of(const source::ReadAt& document, const sorted_document::Index& index,
                    std::span<const std::string_view> path, size_t piece) {
  std::string text;
  json::PrettyWriter out(
      [&](std::string_view p) {
        text.append(p);
        return common::ok();
      },
      piece);
  const common::Status written = sorted_document::write_sorted(document, index, {path, "/dev/new"}, out);
  if (!written.ok()) fuzz::fail("the copy of an indexed document failed: " + written.error().text());
  if (!out.finish().ok()) fuzz::fail("the writer failed");
  return text;
}

std::string tree_copy(json::Value tree, std::span<const std::string_view> path) {
  tree = json::sorted(tree);
  if (!path.empty()) {
    json::Value* at = &tree;
    for (size_t i = 0; i + 1 < path.size(); ++i) at = at->find(path[i]);
    at->set(std::string(path.back()), "/dev/new");
    tree = json::sorted(tree);
  }
  return json::write_pretty(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const fuzz::SpanSource document(std::span<const uint8_t>(data, size));
  const auto tree = json::parse(text);
  const auto index = sorted_document::index_document(document);
  if (tree.ok() != index.ok()) fuzz::fail("the index and json::parse disagree on acceptance");
  if (!tree.ok()) {
    if (tree.error().text() != index.error().text())
      fuzz::fail("messages differ: " + tree.error().text() + " / " + index.error().text());
    return 0;
  }
  if (index->sha256 != common::sha256_hex(text)) fuzz::fail("the digest is not that of the input");
  const size_t piece = 1 + size % 13;
  if (copy_of(document, *index, {}, piece) != tree_copy(*tree, {})) fuzz::fail("the copy differs from the tree's");

  // A member set, as the rebinding sets the current path: at the top, and inside the first
  // object member of the top-level object.
  if (!index->object_at({})) return 0;
  std::vector<std::string_view> path = {"source_path"};
  if (copy_of(document, *index, path, piece) != tree_copy(*tree, path))
    fuzz::fail("the copy with a member set differs from the tree's");
  for (const sorted_document::MemberRecord& m : index->members_of(index->root.end_or_object)) {
    if (m.value.kind != sorted_document::Kind::object) continue;
    path = {index->key(m.key), "recorded_path"};
    if (copy_of(document, *index, path, piece) != tree_copy(*tree, path))
      fuzz::fail("the copy with a nested member set differs from the tree's");
    break;
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_json_seeds(seeds);
  seeds.add("catalog.json", std::string_view(R"({"source_device":{"size_bytes":5,"recorded_path":"/dev/sdb"},
"groups":[{"b":1,"a":[{"d":2,"c":3}]}],"schema_version":2,"groups":[]})"));
}
