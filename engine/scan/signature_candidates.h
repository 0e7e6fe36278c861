// Signature candidates: the single pass tests every 512-byte-aligned offset for the start of a
// known container or picture file, and notes where runs of ProRes frames begin, so that the
// file carver can work from this list instead of reading the whole disk once more. The list
// travels in the scan's checkpoint and ends in the signature candidate report.
//
// The candidate step runs on the scan's main thread, once per chunk, over the scan buffer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "engine/quicktime/prores.h"
#include "engine/scan/combined_checkpoint.h"
#include "platform/file_system.h"

namespace combined_scan {

// Signatures are tested at multiples of this, whatever the device's sector size.
inline constexpr uint64_t kSignatureAlignmentBytes = 512;
inline constexpr uint64_t kSignatureWindowBytes = 64;
// Candidates of all formats together that one scan records.
inline constexpr uint64_t kMaxSignatureCandidates = 400'000;
// The bytes of a ProRes frame header that are parsed: 4 before "icpf" and 152 from it.
inline constexpr uint64_t kProResHeaderWindowBytes = 156;
inline constexpr uint64_t kProResBytesFromMarker = 152;
// A run of ProRes frames continues across gaps of at most this much after its end...
inline constexpr uint64_t kProResRunGapBytes = 16'777'216;
// ...and within a run a further candidate is recorded at most this often.
inline constexpr uint64_t kProResCandidateSpacingBytes = 8'388'608;

// The run of ProRes frames being followed: the format its frames share and where it ends.
struct ProResRun {
  prores::FrameFormat format;
  uint64_t end_offset = 0;
};

// What the candidate step keeps from chunk to chunk. The first three members are saved in the
// checkpoint; the rest start afresh with every run of the scan.
struct CandidateState {
  std::vector<SignatureCandidate> candidates;
  bool limit_reached = false;
  // The first multiple of 512 not yet tested.
  uint64_t next_candidate_offset = 0;
  // The lowest source offset at which an "icpf" is still examined.
  uint64_t prores_frame_floor = 0;
  std::optional<ProResRun> current_run;
  std::optional<uint64_t> last_prores_candidate;
  // Reused from chunk to chunk.
  std::vector<uint64_t> barriers;
};

// The scan buffer as the candidate step sees it: carried bytes of the previous chunk, then
// the new chunk. `base_offset` is the source offset of data[0].
struct ScanBufferView {
  std::span<const uint8_t> data;
  uint64_t base_offset = 0;
  size_t carried_bytes = 0;
};

// The ProRes frame floor at the start of a run that begins reading at `next_offset`.
uint64_t initial_prores_frame_floor(uint64_t next_offset);

// The patterns the candidate step looks for in the whole buffer: the movie index atom and the
// ProRes frame marker. The pass finds them in its own walk over each chunk, together with the
// BRAW markers, so that the buffer is searched once for all of them.
inline constexpr std::array<std::string_view, 2> kCandidatePatterns = {"moov", "icpf"};

// Every position in the buffer (an index into its data, ascending) where a pattern of
// kCandidatePatterns begins with all four bytes inside it.
struct CandidatePatternPositions {
  std::vector<size_t> movie_index;    // "moov"
  std::vector<size_t> frame_markers;  // "icpf"
};

// Runs the candidate step over one chunk (which starts at `chunk_offset` and is `chunk_length`
// long) of a source of `source_length` bytes, with the pattern positions of the buffer as
// found. Changes only `state`. Does nothing once the limit was reached.
void candidate_step(const ScanBufferView& buffer, uint64_t chunk_offset, uint64_t chunk_length,
                    uint64_t source_length, const CandidatePatternPositions& found, CandidateState& state);
// The same, the positions searched here.
void candidate_step(const ScanBufferView& buffer, uint64_t chunk_offset, uint64_t chunk_length,
                    uint64_t source_length, CandidateState& state);

inline constexpr std::string_view kSignatureCandidateReportPurpose =
    "aligned container-signature candidates observed during the single-pass device scan";
inline constexpr std::string_view kSignatureCandidateReportLabel = "signature candidate report";

// The document signature-candidates.json.
struct SignatureCandidateReport {
  uint32_t schema_version = 1;
  std::string purpose = std::string(kSignatureCandidateReportPurpose);
  std::string source_path;  // as the command received it, as text
  uint64_t source_size_bytes = 0;
  uint64_t signature_alignment_bytes = kSignatureAlignmentBytes;
  bool candidate_limit_reached = false;
  std::vector<SignatureCandidate> candidates;

  friend bool operator==(const SignatureCandidateReport&, const SignatureCandidateReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SignatureCandidateReport>) {
  using R = json::declared<SignatureCandidateReport, N>;
  return json::record<R>("SignatureCandidateReport",
                         json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose),
                         json::required("source_path", &R::source_path, json::as_path),
                         json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("signature_alignment_bytes", &R::signature_alignment_bytes),
                         json::required("candidate_limit_reached", &R::candidate_limit_reached),
                         json::required("candidates", &R::candidates));
}

json::Value to_json(const SignatureCandidateReport& report);

SignatureCandidateReport signature_candidate_report(const std::string& source_path,
                                                    uint64_t source_size_bytes,
                                                    std::vector<SignatureCandidate> candidates,
                                                    bool candidate_limit_reached);

// Writes the report create-new at `path`; a file there with exactly the same bytes counts as
// success and is left alone, any other file there is refused. Returns the final path.
common::Result<std::string> write_signature_candidate_report(
    const std::string& path, const SignatureCandidateReport& report,
    platform::FileSystem& fs = platform::linux_file_system());

}  // namespace combined_scan

JSON_RECORD_EXTERN(combined_scan::SignatureCandidateReport)
