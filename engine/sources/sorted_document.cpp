/*
 * Indexes a JSON document in one streaming pass and later writes it out with the members of its
 * objects in key order, optionally with one string member replaced. The index holds positions and
 * interned keys, not values, so writing needs the same document again: scalars are parsed from
 * their byte ranges, arrays are walked in place, and objects met inside them are found in the
 * index by start offset. Indexer fills the Index that SortedWriter only reads, and a range or
 * offset that no longer fits ends the writing with an error.
 */
#include "engine/sources/sorted_document.h"

#include <algorithm>

#include "common/json.h"
#include "engine/sources/hashed_bytes.h"

namespace sorted_document {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr size_t kReaderBytes = 65'536;
// Scalars are read again through one window of at least this size.
constexpr size_t kWindowBytes = 65'536;

Error changed() { return Error("the document changed after it was indexed", ErrorKind::invalid_data); }

// The bytes [at, end) of a document, for a reader that walks one array in place.
class RangeBytes final : public json::ByteSource {
 public:
  RangeBytes(const source::ReadAt& document, uint64_t at, uint64_t end) : document_(document), at_(at), end_(end) {}
  Result<size_t> read(std::span<uint8_t> buffer) override {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end_ - at_));
    if (n == 0) return size_t{0};
    TRY(document_.read_exact_at(at_, buffer.first(n)));
    at_ += n;
    return n;
  }

 private:
  const source::ReadAt& document_;
  uint64_t at_;
  uint64_t end_;
};

class Indexer {
 public:
  Indexer(json::StreamReader& in, Index& index) : in_(in), index_(index) {}

  // The next value; `depth` counts the containers around it, so that each open object has
  // its own list of members while nested ones are read.
  Result<ValueRef> value(size_t depth) {
    // The position is taken after the peek, here and in walk_array alike, so that both passes
    // arrive at the same start offset for an object.
    const json::Type type = TRY(in_.peek_type());
    const auto start = static_cast<uint32_t>(in_.consumed_bytes());
    if (type == json::Type::object) return object(depth, start);
    if (type == json::Type::array) {
      TRY(in_.begin_array());
      while (TRY(in_.next_element())) TRY(value(depth + 1));
    } else {
      TRY(in_.skip_value());
    }
    return ValueRef{type == json::Type::array ? Kind::array : Kind::scalar, start,
                    static_cast<uint32_t>(in_.consumed_bytes())};
  }

 private:
  Result<ValueRef> object(size_t depth, uint32_t start) {
    // The id is taken before the members are read, so an outer object precedes its nested ones and
    // the records stay in ascending start order, which the binary search in object_starting_at
    // relies on.
    const auto id = static_cast<uint32_t>(index_.objects.size());
    index_.objects.push_back({start, 0, 0});
    if (pending_.size() <= depth) pending_.resize(depth + 1);
    pending_[depth].clear();
    TRY(in_.begin_object());
    std::string_view key;
    while (TRY(in_.next_key(key))) {
      const uint32_t key_id = index_.intern(key);  // before the reader moves on
      const ValueRef member = TRY(value(depth + 1));
      pending_[depth].push_back({key_id, member});
    }
    // Key order, the last of equal keys kept (as json::sorted does).
    std::vector<MemberRecord>& members = pending_[depth];
    // Stability leaves equal keys in document order, so the loop below can keep the last: b:1,
    // a:2, b:3 becomes a:2, b:3.
    std::stable_sort(members.begin(), members.end(), [&](const MemberRecord& a, const MemberRecord& b) {
      return index_.key(a.key) < index_.key(b.key);
    });
    // Looked up by id only now, because records added for nested objects may have moved the
    // vector's storage.
    ObjectRecord& record = index_.objects[id];
    // Nested objects have already appended theirs, so this object's members form one unbroken run.
    // For {"a":{"x":1},"b":2} the inner object takes slot 0 and the outer one slots 1 and 2.
    record.first_member = static_cast<uint32_t>(index_.members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
      index_.members.push_back(members[i]);
    }
    record.member_count = static_cast<uint32_t>(index_.members.size() - record.first_member);
    return ValueRef{Kind::object, start, id};
  }

  json::StreamReader& in_;
  Index& index_;
  std::vector<std::vector<MemberRecord>> pending_;  // the members of each open object
};

class SortedWriter {
 public:
  SortedWriter(const source::ReadAt& document, const Index& index, const Replacement& replacement,
               json::DocumentWriter& out)
      : document_(document), index_(index), replacement_(replacement), out_(out) {}

  Status root() {
    const ValueRef& r = index_.root;
    // Level 0 starts the walk along the replacement's path; with an empty path, or a root that is
    // not an object, nothing is replaced.
    if (r.kind == Kind::object) return object(r.end_or_object, replacement_.path.empty() ? kNone : 0);
    return value(r);
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  Status value(const ValueRef& v) {
    switch (v.kind) {
      case Kind::object: return object(v.end_or_object, kNone);
      case Kind::array: return array(v.start, v.end_or_object);
      case Kind::scalar: return scalar(v.start, v.end_or_object);
    }
    return changed();
  }

  // `level`: this object's place on the replacement's path, or kNone.
  Status object(uint32_t id, size_t level) {
    if (id >= index_.objects.size()) return changed();
    const bool last = level != kNone && level + 1 == replacement_.path.size();
    const std::string_view on_path = level != kNone ? replacement_.path[level] : std::string_view();
    bool replaced = false;
    const auto put_replacement = [&] {
      out_.key(on_path);
      out_.string(replacement_.text);
      replaced = true;
    };
    out_.begin_object();
    for (const MemberRecord& m : index_.members_of(id)) {
      const std::string_view key = index_.key(m.key);
      // A greater key coming first means the wanted one is absent, so it is put in here to keep
      // the order: step b with members a and c gives a, b, c. The check after the loop covers a
      // key greater than all.
      if (last && !replaced && on_path < key) put_replacement();
      if (last && key == on_path) {
        put_replacement();
        continue;
      }
      out_.key(key);
      // The level grows only through an object under the matching key; other values are written
      // with kNone, so nothing below them is replaced.
      if (level != kNone && !last && key == on_path && m.value.kind == Kind::object)
        TRY(object(m.value.end_or_object, level + 1));
      else
        TRY(value(m.value));
    }
    if (last && !replaced) put_replacement();
    out_.end_object();
    return common::ok();
  }

  Status array(uint64_t start, uint64_t end) {
    if (end < start || end > document_.len()) return changed();
    RangeBytes bytes(document_, start, end);
    json::StreamReader in(bytes, static_cast<size_t>(std::clamp<uint64_t>(end - start, 1, kReaderBytes)));
    TRY(walk_array(in, start));
    return common::ok();
  }

  // An array in place: nested arrays and scalars from the reader, objects from the index.
  Status walk_array(json::StreamReader& in, uint64_t base) {
    TRY(in.begin_array());
    out_.begin_array();
    while (TRY(in.next_element())) {
      const json::Type type = TRY(in.peek_type());
      if (type == json::Type::object) {
        // The object comes from the index, in key order, but the reader still stands before it and
        // must skip it to reach the next element. The offset has to be computed before that skip.
        TRY(object(TRY(object_starting_at(base + in.consumed_bytes())), kNone));
        TRY(in.skip_value());
      } else if (type == json::Type::array) {
        TRY(walk_array(in, base));
      } else {
        out_.value(TRY(in.read_value()));
      }
    }
    out_.end_array();
    return common::ok();
  }

  Result<uint32_t> object_starting_at(uint64_t offset) const {
    const auto& objects = index_.objects;
    const auto it = std::lower_bound(objects.begin(), objects.end(), offset,
                                     [](const ObjectRecord& o, uint64_t at) { return o.start < at; });
    if (it == objects.end() || it->start != offset) return changed();
    return static_cast<uint32_t>(it - objects.begin());
  }

  Status scalar(uint64_t start, uint64_t end) {
    if (end < start || end > document_.len()) return changed();
    // Scalars close together share one read: a window begun at 1000 reaches up to 66536, so a
    // scalar at 1200 to 1210 is served from memory. One outside it starts a new window at its own
    // first byte, cut short at the document's end.
    if (start < window_start_ || end > window_start_ + window_.size()) {
      window_.resize(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(end - start, kWindowBytes),
                                                            document_.len() - start)));
      window_start_ = start;
      TRY(document_.read_exact_at(start, window_));
    }
    const std::string_view text(reinterpret_cast<const char*>(window_.data()) + (start - window_start_),
                                static_cast<size_t>(end - start));
    // The range must still parse as a scalar; broken text or a container shows that these are not
    // the indexed bytes.
    auto parsed = json::parse(text);
    if (!parsed.ok() || parsed->is_array() || parsed->is_object()) return changed();
    out_.value(*parsed);
    return common::ok();
  }

  const source::ReadAt& document_;
  const Index& index_;
  const Replacement& replacement_;
  json::DocumentWriter& out_;
  std::vector<uint8_t> window_;
  uint64_t window_start_ = 0;
};

}  // namespace

uint32_t Index::intern(std::string_view key) {
  // A key seen before gives its first id, so equal ids mean equal keys. New ids are positions in
  // keys_, which points at the strings held by ids_; those must stay in place.
  auto [it, added] = ids_.try_emplace(std::string(key), static_cast<uint32_t>(keys_.size()));
  if (added) keys_.push_back(&it->first);
  return it->second;
}

std::span<const MemberRecord> Index::members_of(uint32_t object) const {
  const ObjectRecord& o = objects[object];
  return std::span<const MemberRecord>(members).subspan(o.first_member, o.member_count);
}

std::optional<uint32_t> Index::object_at(std::span<const std::string_view> path) const {
  if (root.kind != Kind::object) return std::nullopt;
  uint32_t at = root.end_or_object;
  for (const std::string_view step : path) {
    const auto members = members_of(at);
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const MemberRecord& m) { return key(m.key) == step; });
    // Each step must lead to an object, the last one included; an empty path gives the root.
    if (it == members.end() || it->value.kind != Kind::object) return std::nullopt;
    at = it->value.end_or_object;
  }
  return at;
}

Result<Index> index_document(const source::ReadAt& document) {
  if (document.len() > kMaximumDocumentBytes)
    return Error("document of " + std::to_string(document.len()) + " bytes is too large to index",
                 ErrorKind::invalid_input);
  source::HashedReadAtBytes bytes(document);
  json::StreamReader in(bytes, kReaderBytes);
  Index index;
  Indexer indexer(in, index);
  index.root = TRY(indexer.value(0));
  TRY(in.finish());
  // Taken last, once the reader has drawn the bytes it covers.
  index.sha256 = bytes.digest();
  return index;
}

Status write_sorted(const source::ReadAt& document, const Index& index, const Replacement& replacement,
                    json::DocumentWriter& out) {
  SortedWriter writer(document, index, replacement, out);
  return writer.root();
}

}  // namespace sorted_document
