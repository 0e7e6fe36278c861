/*
 * Counts how many of a file's valid bytes lie past the source's end and words the damage note for
 * them.
 */
#include "engine/catalog/extraction.h"

#include <algorithm>

namespace file_catalog {

uint64_t bytes_past_source_end(const CatalogedFile& file, uint64_t source_bytes) {
  uint64_t remaining = file.valid_data_length_bytes;
  uint64_t missing = 0;
  for (const FileExtent& extent : file.extents) {
    if (remaining == 0) break;
    if (extent.start_offset >= extent.end_offset_exclusive) continue;
    const uint64_t length = std::min(remaining, extent.end_offset_exclusive - extent.start_offset);
    // Clamped to the extent, so one wholly past the end counts in full. With extent 8000 to 12000,
    // 3000 bytes remaining and a source of 10000, 1000 are missing.
    const uint64_t present_end = std::max(extent.start_offset, std::min(extent.start_offset + length, source_bytes));
    missing += extent.start_offset + length - present_end;
    remaining -= length;
  }
  return missing;
}

std::string past_source_end_note(uint64_t missing, uint64_t valid_bytes) {
  return "extents reach past the end of the source: " + std::to_string(missing) + " of its " +
         std::to_string(valid_bytes) + " bytes are not there";
}

}  // namespace file_catalog
