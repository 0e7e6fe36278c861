// Which found recording is (or was) which catalogued BRAW file, and which recordings are still
// whole files on the disk. Pure: values in, values out, no model; the session's refresh runs
// both off the GUI thread.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/records/sessions/file_catalog_model.h"
#include "helper-protocol/scan_messages.h"

namespace app {

// The matched file of each group that has one, by group id.
using CatalogMatches = std::unordered_map<int64_t, CatalogFileEntry>;

// What the matching reads of a recording group: a small fixed record, so that a million groups
// can be handed to a worker without copying their full summaries.
struct CatalogMatchGroup {
  int64_t groupId = 0;
  uint64_t startOffset = 0;
  uint64_t endOffsetExclusive = 0;
  uint64_t totalValidatedFrameBytes = 0;
  friend bool operator==(const CatalogMatchGroup&, const CatalogMatchGroup&) = default;
};
CatalogMatchGroup catalogMatchGroup(const helper_protocol::HelperPhysicalScanGroupSummary& group);

// Pairs each group with the catalogued ".braw" file (any case, with extents) whose extents
// cover most of the group's byte range; equal coverage goes to the smaller file id, and a file
// that covers less than half of the group's validated frame bytes (rounded up) is no match.
// Several groups may match one file. Cancelling `token` makes the result empty.
//
// The walk is a sweep in start order: the intervals that start inside a group's range are a
// run of the sorted list, and those that started before it and still reach into it are the
// open ones, kept in a heap by end and dropped once the sweep passes their end. One extent
// spanning the whole disk therefore costs one visit per group, not a walk over every extent.
CatalogMatches matchCatalogEntries(const std::vector<helper_protocol::HelperPhysicalScanGroupSummary>& groups,
                                   const std::vector<CatalogFileEntry>& files, const CancellationToken& token);
CatalogMatches matchCatalogEntries(const std::vector<helper_protocol::HelperPhysicalScanGroupSummary>& groups,
                                   const std::vector<CatalogFileEntry>& files);
// The same on the matched fields alone; the result is the one the full summaries give.
CatalogMatches matchCatalogEntries(const std::vector<CatalogMatchGroup>& groups,
                                   const std::vector<CatalogFileEntry>& files, const CancellationToken& token);

// The groups whose matched file is present, checks "complete" and still holds at least 95 % of
// the group's validated frame bytes within the group's range. Empty unless the catalog's
// recordings were judged.
std::set<int64_t> recordingsStillOnDisk(const std::vector<helper_protocol::HelperPhysicalScanGroupSummary>& groups,
                                        const CatalogMatches& matches, bool judged);
// The same ids from the matched fields, ascending and each once, in a flat list: a caller that
// keeps them in another form builds no set twice.
std::vector<int64_t> recordingsStillOnDiskIds(const std::vector<CatalogMatchGroup>& groups,
                                              const CatalogMatches& matches, bool judged);
// The same for a run of the groups: the walk looks each group up in the matches, so a long list
// can be split among threads, each reading the matches only.
std::vector<int64_t> recordingsStillOnDiskIds(std::span<const CatalogMatchGroup> groups, const CatalogMatches& matches,
                                              bool judged);

}  // namespace app
