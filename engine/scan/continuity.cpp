/*
 * Derives two kinds of evidence from a frame scan's candidate list. The continuity analysis
 * compares digests already stored in the candidates and reads nothing from the source. The
 * boundary search reads backwards from a validated frame: first for an "mdat" header that ends at
 * the frame, then for a prefix atom that ends at that header. The quick test and the full search
 * share one header lookup, so a frame the test rules out is one the search would pass over too.
 */
#include "engine/scan/continuity.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

namespace image_scan {
namespace {

const char* const kContinuityAssessment =
    "structural metadata continuity evidence; no semantic timecode claim";

const std::vector<std::string>& continuity_limitations() {
  static const std::vector<std::string> texts = {
      "layout fingerprints cover atom sizes and types, not payload semantics",
      "exact metadata changes can be normal camera-setting changes within one recording",
      "equal metadata does not prove recording identity or frame adjacency",
      "timecode is not inferred from unknown bytes",
  };
  return texts;
}

// Digests are counted through pointers into the candidates, so counting copies nothing.
struct DigestHash {
  // Compares nothing itself: two digests with equal leading bytes share a hash and are told apart
  // by SameDigest.
  size_t operator()(const common::Sha256Digest* d) const {
    size_t h = 0;
    std::memcpy(&h, d->data(), sizeof h);  // the digest's own bytes are already well spread
    return h;
  }
};
// Equality by digest value. With the default comparison of addresses, each frame's digest would
// count as a different one.
struct SameDigest {
  bool operator()(const common::Sha256Digest* a, const common::Sha256Digest* b) const { return *a == *b; }
};

// Each byte is widened before its shift; as a promoted int, a first byte of 0x80 or more would not
// fit after a shift by 24. Bytes 00 00 01 00 give 256.
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint64_t be64(const uint8_t* p) { return (uint64_t{be32(p)} << 32) | be32(p + 4); }

// The array reference admits only four-character literals, and their closing NUL is not compared.
bool type_is(const uint8_t* p, const char (&type)[5]) { return std::memcmp(p, type, 4) == 0; }

struct MdatHeader {
  uint64_t offset = 0;
  uint64_t header_size = 0;
  uint64_t declared_size = 0;
  uint64_t declared_end = 0;
};

// Accepts a header at `offset` declaring `size` bytes when the declared atom covers the
// frame's end and stays within the source.
std::optional<MdatHeader> covering_header(uint64_t offset, uint64_t header_size, uint64_t size,
                                          uint64_t frame_end, uint64_t source_length) {
  uint64_t end = 0;
  // The size comes straight from the source's bytes and may be close to 2^64; a wrapped sum would
  // look like a small, valid end.
  if (__builtin_add_overflow(offset, size, &end)) return std::nullopt;
  // Both limits are inclusive: an atom at 1,000 with size 5,000 ends at 6,000, so a frame ending
  // at 6,000 is accepted and one ending at 6,001 is not.
  if (frame_end > end || end > source_length) return std::nullopt;
  return MdatHeader{offset, header_size, size, end};
}

// The "mdat" header that ends exactly at the frame start `s`, preferring the 64-bit form.
common::Result<std::optional<MdatHeader>> find_mdat_header(const source::ReadAt& source,
                                                           uint64_t s, uint64_t e) {
  const uint64_t length = source.len();
  std::array<uint8_t, 16> bytes{};
  // The 8-byte form's bytes are the last 8 of the 16 read for the 64-bit form.
  const uint8_t* short_form = nullptr;
  if (s >= 16) {
    TRY(source.read_exact_at(s - 16, bytes));
    // A 32-bit size of 1 means that the real size follows the type as 64 bits.
    if (be32(bytes.data()) == 1 && type_is(bytes.data() + 4, "mdat")) {
      const uint64_t size = be64(bytes.data() + 8);
      // The size counts its own 16-byte header, so a smaller one is malformed.
      if (size >= 16) {
        if (auto header = covering_header(s - 16, 16, size, e, length)) return header;
      }
    }
    // Also reached when a 64-bit header was found but refused; the short form is then still tried.
    short_form = bytes.data() + 8;
  } else if (s >= 8) {
    // Fewer than 16 bytes lie before the frame, so only the short form can fit.
    TRY(source.read_exact_at(s - 8, std::span<uint8_t>(bytes.data(), 8)));
    short_form = bytes.data();
  } else {
    return std::optional<MdatHeader>();
  }

  // Cannot wrap, since a start below 8 has already returned.
  const uint64_t f = s - 8;
  if (!type_is(short_form + 4, "mdat")) return std::optional<MdatHeader>();
  const uint32_t size32 = be32(short_form);
  uint64_t size = size32;
  if (size32 == 0) {
    // The atom runs to the end of the source.
    if (f > length) return std::optional<MdatHeader>();
    // With a length of 10,000 and a header at 2,000, the size is 8,000 and the end is exactly the
    // source's end.
    size = length - f;
  } else if (size32 < 8) {
    // Covers 1 as well: the 64-bit size would then follow the type, so that header would not end
    // at the frame.
    return std::optional<MdatHeader>();
  }
  return covering_header(f, 8, size, e, length);
}

// Looks in the bytes before the "mdat" header at `f` for a "wide" atom directly before it, or
// else the nearest "ftyp" atom that ends exactly at it.
common::Status find_prefix(const source::ReadAt& source, uint64_t f, ContainerBoundary& out) {
  // Set before any return, so that finding no prefix leaves the container starting at the "mdat"
  // header itself.
  out.prefix_kind = ContainerPrefixKind::none;
  out.container_start_offset = f;
  const uint64_t window_start = f > kContainerPrefixWindowBytes ? f - kContainerPrefixWindowBytes : 0;
  const uint64_t window_size = f - window_start;
  if (window_size == 0) return common::ok();
  std::vector<uint8_t> window(window_size);
  TRY(source.read_exact_at(window_start, window));

  if (window_size >= 8) {
    const uint8_t* last = window.data() + window_size - 8;
    if (be32(last) == 8 && type_is(last + 4, "wide")) {
      out.prefix_kind = ContainerPrefixKind::wide;
      out.container_start_offset = f - 8;
      return common::ok();
    }
  }
  // The smallest atom accepted holds size, type and major brand, 4 bytes each; starting here also
  // keeps the brand's bytes inside the window.
  if (window_size >= 12) {
    // Nearest first: the atom starting at window position i ends at f when its size is
    // window_size - i.
    for (uint64_t i = window_size - 12;; --i) {
      const uint8_t* atom = window.data() + i;
      if (type_is(atom + 4, "ftyp")) {
        const uint32_t size = be32(atom);
        // The exact size rules out "ftyp" bytes that occur by chance. In a window of 4,096 bytes,
        // a 24-byte atom matches at position 4,072 only.
        if (size >= 12 && size == window_size - i) {
          out.prefix_kind = ContainerPrefixKind::ftyp;
          out.container_start_offset = window_start + i;
          out.ftyp_major_brand =
              json::lossy_utf8(std::string_view(reinterpret_cast<const char*>(atom + 8), 4));
          return common::ok();
        }
      }
      // The counter is unsigned, so a loop condition of i >= 0 would never end; the break comes
      // before the decrement could wrap.
      if (i == 0) break;
    }
  }
  return common::ok();
}

}  // namespace

std::string_view container_prefix_kind_name(ContainerPrefixKind kind) { return kContainerPrefixKinds.name(kind); }

MetadataContinuityReport analyze_metadata_continuity(
    std::span<const braw::FrameCandidate> candidates) {
  MetadataContinuityReport report;
  report.assessment = kContinuityAssessment;
  report.limitations = continuity_limitations();

  std::unordered_set<const common::Sha256Digest*, DigestHash, SameDigest> layouts;
  std::unordered_set<const common::Sha256Digest*, DigestHash, SameDigest> exact;
  // The last validated frame, not the previous candidate: if 4 and 6 are validated and 5 is not,
  // the pair compared is 4 and 6.
  const braw::FrameCandidate* earlier = nullptr;
  uint64_t earlier_index = 0;
  for (uint64_t index = 0; index < candidates.size(); ++index) {
    const braw::FrameCandidate& later = candidates[index];
    if (!later.validated) continue;
    ++report.validated_frames_considered;
    if (later.metadata_layout_sha256) {
      layouts.insert(&*later.metadata_layout_sha256);
    } else {
      ++report.validated_frames_without_layout_fingerprint;
    }
    if (later.metadata_bytes_sha256) exact.insert(&*later.metadata_bytes_sha256);

    if (earlier != nullptr) {
      // A pair lacking either layout counts as neither same nor changed, so those two counts can
      // add up to less than the pairs considered.
      if (earlier->metadata_layout_sha256 && later.metadata_layout_sha256) {
        if (*earlier->metadata_layout_sha256 == *later.metadata_layout_sha256) {
          ++report.adjacent_same_layout_count;
        } else {
          report.layout_change_boundaries.push_back(LayoutChangeBoundary{
              earlier_index, index, earlier->sample_offset.value_or(0),
              later.sample_offset.value_or(0), common::to_hex(*earlier->metadata_layout_sha256),
              common::to_hex(*later.metadata_layout_sha256)});
        }
      }
      // Here a missing digest has its own counter, so the three exact-metadata counts add up to
      // the pairs considered.
      if (!earlier->metadata_bytes_sha256 || !later.metadata_bytes_sha256) {
        ++report.adjacent_exact_metadata_unavailable_count;
      } else if (*earlier->metadata_bytes_sha256 == *later.metadata_bytes_sha256) {
        ++report.adjacent_exact_metadata_same_count;
      } else {
        ++report.adjacent_exact_metadata_changed_count;
      }
    }
    earlier = &later;
    earlier_index = index;
  }

  report.unique_layout_fingerprint_count = layouts.size();
  report.unique_exact_metadata_fingerprint_count = exact.size();
  // Five frames make four pairs; the test for zero keeps the unsigned subtraction from wrapping.
  report.adjacent_pairs_considered =
      report.validated_frames_considered == 0 ? 0 : report.validated_frames_considered - 1;
  report.adjacent_layout_change_count = report.layout_change_boundaries.size();
  return report;
}

common::Result<bool> may_start_container(const source::ReadAt& source, const braw::FrameCandidate& candidate) {
  // Answers without reading the source when the frame is not validated or lacks a start or an end.
  if (!candidate.validated || !candidate.sample_offset || !candidate.candidate_end) return false;
  const std::optional<MdatHeader> header = TRY(find_mdat_header(source, *candidate.sample_offset, *candidate.candidate_end));
  return header.has_value();
}

common::Result<ContainerBoundaryReport> discover_container_boundaries(
    const source::ReadAt& source, std::span<const braw::FrameCandidate> candidates,
    const std::vector<bool>* known_not_starting) {
  ContainerBoundaryReport report;
  for (uint64_t index = 0; index < candidates.size(); ++index) {
    const braw::FrameCandidate& candidate = candidates[index];
    if (!candidate.validated || !candidate.sample_offset || !candidate.candidate_end) continue;
    // The list may be shorter than the candidates; a frame beyond its end counts as unknown and is
    // read.
    if (known_not_starting && index < known_not_starting->size() && (*known_not_starting)[index]) continue;
    const uint64_t s = *candidate.sample_offset;
    std::optional<MdatHeader> header = TRY(find_mdat_header(source, s, *candidate.candidate_end));
    if (!header) continue;

    // candidate_fits_declared_mdat keeps its default of true, because a header that does not cover
    // the frame never gets this far.
    ContainerBoundary boundary;
    boundary.candidate_index = index;
    boundary.candidate_sample_offset = s;
    boundary.mdat_offset = header->offset;
    boundary.mdat_header_size = header->header_size;
    boundary.mdat_declared_size = header->declared_size;
    boundary.mdat_declared_end = header->declared_end;
    TRY(find_prefix(source, header->offset, boundary));
    if (boundary.prefix_kind == ContainerPrefixKind::ftyp) ++report.ftyp_prefixed_count;
    if (boundary.prefix_kind == ContainerPrefixKind::wide) ++report.wide_prefixed_count;
    report.boundaries.push_back(std::move(boundary));
  }
  report.boundary_count = report.boundaries.size();
  // Each boundary has exactly one prefix kind, so this cannot wrap: 10 boundaries with 3 "ftyp"
  // and 2 "wide" leave 5.
  report.mdat_only_count =
      report.boundary_count - report.ftyp_prefixed_count - report.wide_prefixed_count;
  return report;
}

json::Value metadata_continuity_json(const MetadataContinuityReport& report) { return json::to_json(report); }

json::Value container_boundaries_json(const ContainerBoundaryReport& report) { return json::to_json(report); }

// A failed piece is reported by the writer's finish().
void write_json(json::DocumentWriter& writer, const MetadataContinuityReport& report) {
  (void)json::write(writer, report);
}

void write_json(json::DocumentWriter& writer, const ContainerBoundaryReport& report) {
  (void)json::write(writer, report);
}

}  // namespace image_scan

// The same four records as the JSON_RECORD_EXTERN lines of the header; keep the two lists in step.
JSON_RECORD_INSTANTIATE(image_scan::LayoutChangeBoundary)
JSON_RECORD_INSTANTIATE(image_scan::MetadataContinuityReport)
JSON_RECORD_INSTANTIATE(image_scan::ContainerBoundary)
JSON_RECORD_INSTANTIATE(image_scan::ContainerBoundaryReport)
