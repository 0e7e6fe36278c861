// The candidate picture of a frame run: a BRAW picture taken from another file (typically a
// damaged or recovered recording) to be decoded inside a healthy reference frame. The file is
// hostile: every offset and size is checked against the file's length before anything is
// allocated or read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace frameverify {

// The sample at the offset: u32 metadata size (at least 8, counting itself) | "bmdf" | the rest
// of the metadata; then the picture: "braw" | u32 picture size (at least 128) | ... All
// big-endian.
struct CandidatePicture {
  uint32_t metadata_size = 0;
  uint32_t picture_size = 0;
  uint8_t slice_columns = 0;  // picture byte 10
  uint8_t slice_rows = 0;     // picture byte 11
  uint16_t raw_width = 0;     // picture bytes 12-13
  uint16_t raw_height = 0;    // picture bytes 14-15
  uint16_t slice_height = 0;  // picture bytes 16-17
  std::vector<uint8_t> bytes;  // the whole picture, picture_size bytes from its "braw"
};

// Why a candidate could not be read: one of the fixed messages below, printed after
// "candidate error: ".
struct CandidateError {
  std::string message;
};

inline constexpr char kCandidateOpen[] = "unable to open candidate source read-only";
inline constexpr char kCandidateMetadataHeader[] = "unable to read candidate metadata header";
inline constexpr char kCandidateNoBmdf[] = "candidate does not begin with size + bmdf";
inline constexpr char kCandidateOffsetOverflow[] = "candidate picture offset overflow";
inline constexpr char kCandidatePictureHeader[] = "unable to read candidate picture header";
inline constexpr char kCandidateNoBraw[] = "candidate metadata is not followed by braw";
inline constexpr char kCandidateTooSmall[] = "candidate picture size is implausibly small";
inline constexpr char kCandidateBeyondSource[] = "candidate picture extends beyond readable source bytes";

inline constexpr uint32_t kMinCandidatePictureBytes = 128;

// Reads the candidate picture of the sample at `sample_offset` of the file at `path`.
std::variant<CandidatePicture, CandidateError> read_candidate(const std::string& path, uint64_t sample_offset);

// The same over bytes already in memory (for the fuzz target): `bytes` plays the file.
std::variant<CandidatePicture, CandidateError> read_candidate(std::span<const uint8_t> bytes, uint64_t sample_offset);

}  // namespace frameverify
