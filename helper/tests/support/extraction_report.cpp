/*
 * Builds two texts by plain string joining: a tab-separated step that makes a frame pack of a
 * chosen size, and the JSON report for a group. Nothing is escaped, so the digest passed in must
 * need no JSON escaping.
 */
#include "support/extraction_report.h"

namespace helper_test {

std::string framePackStep(uint64_t size) {
  // With its commas the item run takes 2 * count - 1 bytes and the tail one more, so the head's
  // length settles odd or even: 7 is "a" + "y,y,y" + "c", 10 is "ab" + "y,y,y,y" + "c".
  const bool even = size % 2 == 0;
  const uint64_t count = even ? (size - 2) / 2 : (size - 1) / 2;
  return std::string("extract-device-group\tstream\t--output\t") + (even ? "ab" : "a") + "\ty\t" +
         std::to_string(count) + "\tc\n";
}

// Expected and revalidated counts come from the same group fields, so they agree by construction.
// The output digest is 64 fixed characters, not computed from a pack.
std::string extractionReport(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                             const std::string& checkpointSha256) {
  const std::string bytes = std::to_string(group.totalValidatedFrameBytes);
  return "{\"source\":{\"scan_block_verification\":{\"scope\":\"only_blocks_read_for_selected_group\","
         "\"checkpoint_sha256\":\"" + checkpointSha256 + "\",\"verified_blocks\":1,\"verified_bytes\":512,"
         "\"every_returned_byte_verified\":true,\"whole_source_verified\":false}},\"selected_group\":{\"group_id\":" +
         std::to_string(group.groupId) + ",\"expected_frame_count\":" + std::to_string(group.frameCount) +
         ",\"expected_total_validated_frame_bytes\":" + bytes + ",\"width\":" + std::to_string(group.width) +
         ",\"height\":" + std::to_string(group.height) + "},\"validation\":{\"valid_frames_revalidated\":" +
         std::to_string(group.frameCount) + ",\"exact_group_frame_count_match\":true,"
         "\"exact_group_byte_count_match\":true,\"profile_match_for_every_frame\":true},\"output\":{\"path\":"
         "\"{--output}\",\"size_bytes\":" + bytes + ",\"sha256\":\"" + std::string(64, 'b') +
         "\",\"source_writes_performed\":false}}";
}

}  // namespace helper_test
