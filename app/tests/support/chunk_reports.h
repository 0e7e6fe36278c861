// Extraction reports of chunks written byte by byte in the engine's key order, with the members a
// chunk reader passes over, for the cases a reader must judge: a missing or other frame range, a
// frame too few, a malformed digest, sound gaps out of order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/sha256.h"

namespace app_test {

// A frame's digest as the engine writes it: 64 lower-case hex digits.
inline std::string chunkDigest(int frame) { return common::sha256_hex("frame " + std::to_string(frame)); }

inline std::string soundGapJson(int64_t afterFrame, uint64_t lengthBytes, uint64_t outputOffset) {
  return R"({"after_frame":)" + std::to_string(afterFrame) + R"(,"length_bytes":)" + std::to_string(lengthBytes) +
         R"(,"output_offset":)" + std::to_string(outputOffset) + "}";
}

// The "sound" member's value: its size and the gaps (each from soundGapJson).
inline std::string chunkSoundJson(uint64_t sizeBytes, const std::vector<std::string>& gaps) {
  std::string text = R"({"path":"/var/tmp/x/group-1.sound.bin","format":"bytes_between_consecutive_frames_v1",)"
                     R"("size_bytes":)" + std::to_string(sizeBytes) + R"(,"gaps_left_out":0,"gaps":[)";
  for (size_t i = 0; i < gaps.size(); ++i) text += (i ? "," : "") + gaps[i];
  return text + "]}";
}

struct ChunkReport {
  std::string frameRange = "[40,48]";  // the value as JSON; empty: the key left out
  std::vector<std::string> digests;    // one per frame
  std::string sound;                   // the "sound" value as JSON; empty: the key left out
  std::string framesKey = "frames";

  // The digests of frames [first, end) from chunkDigest.
  static std::vector<std::string> digestsOf(int first, int end) {
    std::vector<std::string> out;
    for (int frame = first; frame < end; ++frame) out.push_back(chunkDigest(frame));
    return out;
  }

  std::string text() const {
    std::string t = R"({"schema_version":1,"purpose":"exact read-only extraction","preview_sample_candidate_indices":[],)";
    if (!frameRange.empty()) t += R"("frame_range":)" + frameRange + ",";
    t += R"("source":{"current_path":"/dev/sdb","size_bytes":4194304,"scan_block_verification":null},)";
    t += R"("output":{"sha256":")" + std::string(64, 'e') + R"(","size_bytes":4096},)";
    if (!sound.empty()) t += R"("sound":)" + sound + ",";
    t += "\"" + framesKey + "\":[";
    uint64_t offset = 0;
    for (size_t i = 0; i < digests.size(); ++i) {
      t += (i ? "," : "") + std::string(R"({"source_candidate_index":)") + std::to_string(i) +
           R"(,"bmdf_marker_offset":)" + std::to_string(24'608 + offset) + R"(,"source_offset":)" +
           std::to_string(24'604 + offset) + R"(,"length_bytes":512,"output_offset":)" + std::to_string(offset) +
           R"(,"sha256":")" + digests[i] + R"("})";
      offset += 512;
    }
    return t + R"(],"limitations":["the output is an evidence artifact"]})" + "\n";
  }
};

}  // namespace app_test
