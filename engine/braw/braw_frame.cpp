/*
 * Hashes byte ranges of a source, validates one frame candidate around a marker offset, and
 * compares finished candidates for overlap. Validation runs as a chain: each check is recorded in
 * the frame's list, and the chain stops early where later reads depend on the one that failed. A
 * failed check is an ordinary result with the fields filled so far, while an error return means a
 * read failed or an offset overflowed. The overlap functions use only validated candidates that
 * have both a sample offset and an end.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/braw/braw.h"
#include "engine/braw/braw_internal.h"

namespace braw {

using detail::be32;
using detail::checked_add;

common::Result<common::Sha256Digest> hash_range(const source::ReadAt& source, uint64_t offset,
                                                uint64_t length) {
  // Compared by subtraction, because offset + length could wrap past 64 bits and pass as a small
  // end.
  if (offset > source.len() || length > source.len() - offset) {
    return common::Error("hashed range of " + std::to_string(length) + " bytes at " +
                             hex_offset(offset) + " lies outside the source",
                         common::ErrorKind::invalid_input);
  }
  // Streamed through a small buffer, so that the length never sizes an allocation.
  std::vector<uint8_t> buffer(std::min<uint64_t>(std::max<uint64_t>(length, 1), 64 * 1024));
  return hash_through(source, offset, length, buffer);
}

// Does no range check of its own; a range outside the source is left to the read to report. A
// length of zero gives the digest of no bytes, even with an empty buffer.
common::Result<common::Sha256Digest> hash_through(const source::ReadAt& source, uint64_t offset,
                                                  uint64_t length, std::span<uint8_t> buffer) {
  // An empty buffer would make every step zero bytes long, and the loop below would never end.
  if (buffer.empty() && length > 0) {
    return common::Error("no buffer to hash through", common::ErrorKind::invalid_input);
  }
  common::Sha256 hash;
  while (length > 0) {
    // The last step is cut to what remains: 150000 bytes through a 65536-byte buffer go as 65536,
    // 65536 and 18928.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
    TRY(source.read_exact_at(offset, buffer.first(n)));
    hash.update(buffer.data(), n);
    offset += n;
    length -= n;
  }
  return hash.finish();
}

// Walks the atoms from start_offset to end_offset, each opening with a four-byte big-endian size,
// which counts its own header, and a four-byte type. Malformed atoms are reported through `detail`
// and its values, not as an error. The layout digest takes in only the eight header bytes of each
// atom, so headers with the same sizes and types in the same order share it, whatever their
// payloads hold.
common::Result<MetadataAtomValidation> validate_metadata_atoms(const source::ReadAt& source,
                                                               uint64_t start_offset,
                                                               uint64_t end_offset) {
  MetadataAtomValidation result;
  common::Sha256 layout;
  std::optional<SensorRate> rate;
  uint64_t position = start_offset;
  // Each accepted atom moves the position on by at least 8 bytes, so the walk ends.
  while (true) {
    if (position >= end_offset) {
      result.detail = Check::metadata_atoms_consume_header;
      result.detail_values = {result.atom_count, 0};
      // A header with no atom at all carries no metadata to relate frames by.
      result.well_formed = result.atom_count >= 1;
      break;
    }
    const uint64_t left = end_offset - position;
    if (left < 8) {
      result.detail = Check::metadata_atoms_trailing_bytes;
      result.detail_values = {left, 0};
      break;
    }
    uint8_t header[8];
    TRY(source.read_exact_at(position, header));
    const uint32_t size = be32(header);
    // A size below 8 could not cover the atom's own header, and a size of 0 would keep the walk in
    // place forever.
    if (size < 8) {
      result.detail = Check::metadata_atom_invalid_size;
      result.detail_values = {position, size};
      break;
    }
    const bool printable =
        std::all_of(header + 4, header + 8, [](uint8_t b) { return b >= 0x20 && b <= 0x7e; });
    if (!printable) {
      result.detail = Check::metadata_atom_non_printable_type;
      result.detail_values = {position, 0};
      break;
    }
    const auto atom_end = checked_add(position, size);
    if (!atom_end) {
      result.detail = Check::metadata_atom_end_overflows;
      break;
    }
    if (*atom_end > end_offset) {
      result.detail = Check::metadata_atom_beyond_header;
      result.detail_values = {position, 0};
      break;
    }
    // Size 16 is the 8-byte header plus two 32-bit numbers. The end was checked above, so the
    // payload read stays inside the metadata header.
    if (size == 16 && header[4] == 's' && header[5] == 'r' && header[6] == 't' &&
        header[7] == 'e') {
      uint8_t payload[8];
      TRY(source.read_exact_at(position + 8, payload));
      const uint32_t numerator = be32(payload);
      const uint32_t denominator = be32(payload + 4);
      // A pair with a zero in it is passed over: it neither sets a rate nor contradicts one. A
      // pair of 24000 and 1001 gives about 23.976.
      if (numerator != 0 && denominator != 0) {
        if (!rate) {
          rate = SensorRate{numerator, denominator,
                            static_cast<double>(numerator) / static_cast<double>(denominator)};
        } else if (rate->numerator != numerator || rate->denominator != denominator) {
          // Contradicting rates leave none; a later atom may establish one again.
          rate.reset();
        }
      }
    }
    layout.update(header, sizeof header);
    ++result.atom_count;
    position = *atom_end;
  }
  // Digest and rate are handed out only for a complete walk; after a malformed atom, atom_count
  // still tells how many were accepted before it.
  if (result.well_formed) {
    result.layout_sha256 = layout.finish();
    result.sensor_rate = rate;
  }
  return result;
}

namespace {

// Fills the frame step by step. `add` returns the outcome it records, so one call both notes a
// check and decides whether to go on.
common::Status run_frame_checks(const source::ReadAt& source, FrameCandidate& frame) {
  const uint64_t m = frame.bmdf_marker_offset;
  const uint64_t source_len = source.len();

  const auto marker_end = checked_add(m, 4);
  if (!frame.checks.add(Check::bmdf_marker_in_source, marker_end && *marker_end <= source_len)) {
    return common::ok();
  }
  uint8_t marker[4];
  TRY(source.read_exact_at(m, marker));
  if (!frame.checks.add(Check::bmdf_signature_matches,
                        marker[0] == 'b' && marker[1] == 'm' && marker[2] == 'd' && marker[3] == 'f')) {
    return common::ok();
  }
  // Without four bytes before the marker there is no size prefix, and m - 4 would wrap.
  if (m < 4) {
    frame.checks.add(Check::bmdf_size_prefix_missing, false);
    return common::ok();
  }
  const uint64_t s = m - 4;
  frame.sample_offset = s;
  frame.checks.add(Check::bmdf_size_prefix_present, true, {s});

  uint8_t size_prefix[4];
  TRY(source.read_exact_at(s, size_prefix));
  const uint32_t h = be32(size_prefix);
  frame.metadata_header_size = h;
  // The size counts from the prefix itself, so 8 is the least that holds prefix and marker. It
  // also keeps the atom range below from starting behind its end.
  if (!frame.checks.add(Check::metadata_header_size_plausible, h >= 8 && h <= kMaximumMetadataHeaderBytes, {h})) {
    return common::ok();
  }

  // With the marker at 1004 and a size of 512, the sample starts at 1000, the atoms fill 1008 to
  // 1512 and the picture starts at 1512.
  const auto p = checked_add(s, h);
  if (!p) return common::Error("candidate picture offset overflow", common::ErrorKind::overflow);
  frame.picture_offset = *p;
  if (!frame.checks.add(Check::metadata_header_in_source, *p <= source_len, {*p})) {
    return common::ok();
  }

  const MetadataAtomValidation atoms = TRY(validate_metadata_atoms(source, s + 8, *p));
  frame.metadata_atom_count = atoms.atom_count;
  frame.metadata_layout_sha256 = atoms.layout_sha256;
  frame.sensor_rate = atoms.sensor_rate;
  // This digest covers the whole header, prefix and marker included, and is taken only for
  // well-formed headers up to the size limit.
  if (atoms.well_formed && h <= kMaximumFingerprintedHeaderBytes) {
    frame.metadata_bytes_sha256 = TRY(hash_range(source, s, h));
  }
  frame.checks.add(atoms.detail, atoms.well_formed, {atoms.detail_values[0], atoms.detail_values[1]});

  // The picture is validated whatever the atoms said, so a frame with damaged metadata
  // still shows whether its picture is sound.
  PictureCandidate pic = TRY(validate_picture_candidate(source, *p));
  // The picture's checks join the frame's own, so one failed picture check also keeps the frame
  // from being validated.
  frame.checks.append(pic.checks);
  frame.picture_size = pic.picture_size;
  frame.candidate_end = pic.picture_end_offset_exclusive;
  frame.header_bytes_8_and_9 = pic.header_bytes_8_and_9;
  if (pic.header_bytes_8_and_9) {
    frame.picture_encoding_version = (*pic.header_bytes_8_and_9)[0];
    frame.picture_quantization_index = (*pic.header_bytes_8_and_9)[1];
  }
  frame.slice_columns = pic.slice_columns;
  frame.slice_rows = pic.slice_rows;
  frame.width = pic.width;
  frame.height = pic.height;
  frame.slice_height = pic.slice_height;
  frame.slice_width_sum = pic.slice_width_sum;
  frame.slice_offset_count = pic.slice_offset_count;
  frame.first_slice_offset = pic.first_slice_offset;
  frame.last_slice_offset = pic.last_slice_offset;
  return common::ok();
}

}  // namespace

common::Result<FrameCandidate> validate_candidate(const source::ReadAt& source,
                                                  uint64_t marker_offset) {
  FrameCandidate frame;
  frame.bmdf_marker_offset = marker_offset;
  TRY(run_frame_checks(source, frame));
  // Evaluated after the whole chain, since a frame that stopped early holds the failed check that
  // stopped it.
  frame.validated = !frame.checks.empty() && frame.checks.all_passed();
  frame.checks.shrink();
  return frame;
}

// Compares each usable candidate with the usable one just before it in the given order, not with
// all earlier ones. Extents 100 to 500 and 450 to 900 give an overlap of 50 bytes. The reported
// indices count skipped candidates too.
std::vector<AdjacentValidatedOverlap> find_adjacent_validated_overlaps(
    std::span<const FrameCandidate> candidates) {
  std::vector<AdjacentValidatedOverlap> overlaps;
  const FrameCandidate* earlier = nullptr;
  uint64_t earlier_index = 0;
  for (uint64_t i = 0; i < candidates.size(); ++i) {
    const FrameCandidate& c = candidates[i];
    if (!c.validated || !c.sample_offset || !c.candidate_end) continue;
    if (earlier && *c.sample_offset < *earlier->candidate_end) {
      overlaps.push_back(AdjacentValidatedOverlap{
          earlier_index, i, *earlier->sample_offset, *earlier->candidate_end, *c.sample_offset,
          *earlier->candidate_end - *c.sample_offset});
    }
    earlier = &c;
    earlier_index = i;
  }
  return overlaps;
}

uint64_t maximum_non_overlapping_validated_count(std::span<const FrameCandidate> candidates) {
  std::vector<FrameExtent> extents;
  for (const auto& c : candidates) {
    if (c.validated && c.sample_offset && c.candidate_end) {
      extents.push_back(FrameExtent{*c.sample_offset, *c.candidate_end});
    }
  }
  return maximum_non_overlapping_count(std::move(extents));
}

// Takes extents greedily by earliest end, which leaves the most room for the rest and so gives the
// largest count. For 0 to 10, 8 to 12 and 10 to 20 it takes the first, skips the second and takes
// the third: 2.
uint64_t maximum_non_overlapping_count(std::vector<FrameExtent> extents) {
  std::sort(extents.begin(), extents.end(), [](const FrameExtent& a, const FrameExtent& b) {
    return a.end != b.end ? a.end < b.end : a.start < b.start;
  });
  uint64_t taken = 0;
  std::optional<uint64_t> last_end;
  for (const auto& e : extents) {
    // Extents that only touch do not overlap.
    if (!last_end || e.start >= *last_end) {
      ++taken;
      last_end = e.end;
    }
  }
  return taken;
}

}  // namespace braw
