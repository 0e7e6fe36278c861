// What binds a document made from a source (a file catalog, a carve report) to that source
// rather than to any source of the same size: the SHA-256 of a few fixed stretches of it, and
// the stretches themselves, so that a later command can read the same bytes again and compare.
// The stretches are the first MiB (partition tables, an unpartitioned volume's boot region),
// the first MiB at every volume start that partition discovery proposed (each volume's boot
// region, which carries its serial number), and the last MiB (a GPT's backup header).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/sources/read_at.h"

namespace source {

// Each stretch is at most this long, and a document names at most kIdentityStretchLimit of them.
inline constexpr uint64_t kIdentityStretchBytes = 1'048'576;
inline constexpr size_t kIdentityStretchLimit = 64;

struct IdentityStretch {
  uint64_t offset = 0;
  uint64_t length = 0;
  friend bool operator==(const IdentityStretch&, const IdentityStretch&) = default;
};

struct SourceIdentity {
  std::vector<IdentityStretch> stretches;  // increasing, not overlapping
  std::string sha256;                      // of the stretches' bytes in order, 64 lower-case hex digits
  friend bool operator==(const SourceIdentity&, const SourceIdentity&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<IdentityStretch>) {
  using R = json::declared<IdentityStretch, N>;
  return json::record<R>("IdentityStretch", json::required("offset", &R::offset),
                         json::required("length", &R::length));
}

template <int N = 0>
constexpr auto json_record(json::tag<SourceIdentity>) {
  using R = json::declared<SourceIdentity, N>;
  return json::record<R>("SourceIdentity", json::required("stretches", &R::stretches),
                         json::required("sha256", &R::sha256));
}

// The identity of `source` with the first MiB at each of `volume_starts` (starts at or past
// the end are left out; beyond kIdentityStretchLimit stretches, the later starts are).
common::Result<SourceIdentity> identify_source(const ReadAt& source, std::span<const uint64_t> volume_starts);

// Refuses `source` when it is not the one `recorded` was taken from: "{document} was made from
// another source than {source_path}: SHA-256 {recorded} of the stretches it names, {found} on
// this source" (a stretch past this source's end counts as different). A recorded identity
// outside the bounds above, as a hostile document might carry, is refused as not an identity.
common::Status check_source_identity(const ReadAt& source, const SourceIdentity& recorded, std::string_view document,
                                     std::string_view source_path);

}  // namespace source

JSON_RECORD_EXTERN(source::IdentityStretch)
JSON_RECORD_EXTERN(source::SourceIdentity)
