// A JSON document copied with the keys of every object in ascending byte order, the form in
// which generic documents are written again (json::sorted), without holding the document as a
// tree: the text of `json::write_pretty(json::sorted(json::parse(text)))`, byte for byte, with
// one member optionally set to a new text on the way.
//
// Two passes over the document's bytes. The first streams the whole document through the
// streaming reader (its syntax, depth limit and messages), hashes the bytes it reads, and keeps
// only an index: per object, one fixed record per member (its key as a number into a table of
// distinct keys, the kind of its value and where the value lies in the text), sorted by key
// with later duplicates winning. The second writes the copy through a document writer: objects
// from the index, arrays walked in place by a reader over their own bytes, scalars read again
// from the text and written in the documents' forms (numbers shortest, texts re-escaped).
//
// Memory: the index (16 bytes per object member, 12 per object, each distinct key once) and
// small buffers; never a tree of the document or its whole text. The document must not change
// between the passes: a caller that cannot rule that out compares the digest of the first pass
// with one taken after the second (analysis::sha256). Not thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/sources/read_at.h"

namespace sorted_document {

// Offsets are held in 32 bits: the documents copied this way are bounded far below this.
inline constexpr uint64_t kMaximumDocumentBytes = 0xffff'ffffu;

enum class Kind : uint8_t { scalar, array, object };

// Where a value lies in the text: [start, end) for a scalar or an array; for an object, start
// and its number in `Index::objects`.
struct ValueRef {
  Kind kind = Kind::scalar;
  uint32_t start = 0;
  uint32_t end_or_object = 0;
};

struct MemberRecord {
  uint32_t key = 0;  // into Index::keys
  ValueRef value;
};

struct ObjectRecord {
  uint32_t start = 0;  // offset of its opening brace
  uint32_t first_member = 0;
  uint32_t member_count = 0;
};

class Index {
 public:
  ValueRef root;
  std::vector<ObjectRecord> objects;  // in order of their opening braces
  std::vector<MemberRecord> members;  // each object's members together, in key order
  std::string sha256;                 // of the bytes read, lower-case hexadecimal

  uint32_t intern(std::string_view key);
  std::string_view key(uint32_t id) const { return *keys_[id]; }
  std::span<const MemberRecord> members_of(uint32_t object) const;
  // The object reached from the root through `path` (each key naming an object member), or
  // nothing; an empty path asks for the root itself.
  std::optional<uint32_t> object_at(std::span<const std::string_view> path) const;

 private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<const std::string*> keys_;  // into ids_, whose keys stay where they are
};

// Reads the whole document through the streaming reader and indexes it. Syntax errors carry
// the reader's messages (those of json::parse); a read failure of the document is passed on.
common::Result<Index> index_document(const source::ReadAt& document);

// One member set to a text: the keys from the root down to the member. The objects on the way
// must exist (Index::object_at); the member itself is replaced, or added in its place in key order.
struct Replacement {
  std::span<const std::string_view> path;
  std::string_view text;
};

// Writes the sorted copy of the indexed document (a Replacement with an empty path changes
// nothing). The caller finishes the writer. A document that no longer matches its index fails
// with "the document changed after it was indexed".
common::Status write_sorted(const source::ReadAt& document, const Index& index, const Replacement& replacement,
                            json::DocumentWriter& out);

}  // namespace sorted_document
