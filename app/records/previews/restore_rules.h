// Small rules of the guided restore: the folder-safe form of a disk's name, how a found
// recording's frames lie on the disk, and which selected files a restore takes and how it
// finds their entries. Pure; safe from any thread.
#pragma once

#include <QString>

#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "helper-protocol/scan_messages.h"

namespace app {

// A disk's name as a folder name: walked one Unicode scalar at a time, letters, marks and
// numbers of every script, the space and "-" stay, every other scalar becomes one "_"; the
// spaces at both ends go; an empty result is "disk". Nothing is shortened.
QString simpleSafeName(const QString& name);

// How a found recording group's frames lie on the disk.
enum class SimpleRestorability { exactlyAdjacent, notAdjacent, singleFrame };
SimpleRestorability simpleRestorability(const helper_protocol::HelperPhysicalScanGroupSummary& group);

// The identifiers a file or carved-file restore takes: the selection, narrowed to `only` when
// given, ascending.
std::vector<int> simpleRestoreIds(const std::set<int>& selected, const std::optional<std::set<int>>& only);

// The entries of a loaded list by identifier; of two entries with one identifier the first in
// the list is kept. The table points into `entries`, which must outlive it.
template <typename Entry, typename IdOf>
std::unordered_map<int64_t, const Entry*> simpleEntryLookup(const std::vector<Entry>& entries, IdOf idOf) {
  std::unordered_map<int64_t, const Entry*> table;
  table.reserve(entries.size());
  for (const Entry& entry : entries) table.try_emplace(static_cast<int64_t>(idOf(entry)), &entry);
  return table;
}

}  // namespace app
