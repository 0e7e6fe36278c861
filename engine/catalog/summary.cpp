/*
 * Turns the lists of a catalog report into its closing summary. `finish_catalog` merges the
 * skipped structures into one list, adds the limit text when some were not kept, and has
 * `summarize_catalog` count the files in one pass before it stores the kept list and the fixed
 * limitations. The summary is taken before the kept list is moved into the report.
 */
#include "engine/catalog/summary.h"

#include <algorithm>

namespace file_catalog {

std::vector<std::string> catalog_limitations() {
  return std::vector<std::string>(kCatalogLimitations.begin(), kCatalogLimitations.end());
}

bool add_limit_once(std::vector<std::string>& limits, std::string_view text) {
  if (std::find(limits.begin(), limits.end(), text) != limits.end()) return false;
  limits.emplace_back(text);
  return true;
}

FileCatalogSummary summarize_catalog(const FileCatalogReport& report, std::span<const std::string> limits,
                                     const CatalogSkips* skipped) {
  FileCatalogSummary s;
  // The total can exceed the list: 5 skipped with 3 kept counts as 5 through `skipped`, while the
  // report's own list would give 3.
  s.structures_skipped = skipped ? skipped->total : report.skipped.size();
  s.volume_count = report.volumes.size();
  s.directories_walked = report.directories.size();
  s.files_total = report.files.size();
  for (const CatalogedFile& f : report.files) {
    (f.entry_state == EntryState::active ? s.active_files : s.deleted_file_hypotheses) += 1;
    switch (f.category) {
      case FileCategory::video: ++s.video_files; break;
      case FileCategory::image: ++s.image_files; break;
      case FileCategory::audio: ++s.audio_files; break;
      case FileCategory::document: ++s.document_files; break;
      case FileCategory::other: ++s.other_files; break;
    }
    if (f.extractable) {
      // The builtin stores the wrapped sum even when it overflows, so the total is then pinned at
      // UINT64_MAX; a later nonzero length overflows again and leaves it there.
      ++s.extractable_files;
      // Bytes past the valid data length are never extracted, so they are not counted.
      if (__builtin_add_overflow(s.total_extractable_bytes, f.valid_data_length_bytes, &s.total_extractable_bytes))
        s.total_extractable_bytes = UINT64_MAX;
    }
    if (f.damage) ++s.files_listed_damaged;
    if (f.recording_check) {
      ++s.recordings_checked;
      if (f.recording_check->state != RecordingState::complete) ++s.recordings_with_problems;
    }
  }
  for (const std::string& text : limits) add_limit_once(s.limits_reached, text);
  return s;
}

void finish_catalog(FileCatalogReport& report, std::span<const std::string> limits, CatalogSkips skipped) {
  for (auto& s : report.skipped) skipped.add(std::move(s));  // those the report already holds join the rest
  std::vector<std::string> met(limits.begin(), limits.end());
  // Tested only after the loop above, since the report's own entries can also push the total past
  // what is kept.
  if (skipped.total > skipped.kept.size()) met.emplace_back(kSkipListLimit);
  report.summary = summarize_catalog(report, met, &skipped);
  report.skipped = std::move(skipped.kept);
  report.limitations = catalog_limitations();
}

}  // namespace file_catalog
