/*
 * Recognises ProRes frames in raw bytes, checks their structure, and walks a source from one frame
 * to the next. The header parser yields a size and a format; the layout parser uses that format to
 * turn a picture's slice table into byte boundaries counted from the frame's first byte. Probing a
 * source offset combines both checks, and following a run repeats that probe after each marker
 * hit, handing on the format of the last accepted frame. Damage assessment and the profile
 * estimate work on a format already parsed. The buffered window stands apart and serves forward
 * reading of a source.
 */
#include "engine/quicktime/prores.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <cstdio>

namespace prores {
namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

constexpr uint64_t kFollowWindowBytes = 16'777'216;  // the largest gap between two frames
// The first read after a frame is small, because a frame that follows directly is found in its
// first bytes; only a longer gap pays for the larger reads.
constexpr uint64_t kFirstReadBytes = 65'536;
constexpr uint64_t kLaterReadBytes = 1'048'576;
constexpr uint64_t kFirstFrameReadBytes = 262'144;
constexpr uint64_t kWindowRefillBytes = 8'388'608;

// Every structural refusal has the kind invalid_data. frame_at turns these into "no frame here",
// so they stay distinct from failed reads.
Error refuse(const char* message) { return Error(message, ErrorKind::invalid_data); }

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Digits only, without a prefix. A 64-bit value takes at most 16 digits, so the 24 bytes always
// hold it and its terminator.
std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

bool has_zero(const Matrix& m) { return std::find(m.begin(), m.end(), 0) != m.end(); }

// Indexed by Profile; the names are in kProfileNames.
struct ProfileRow {
  std::string_view code;
  // The largest frame size in bytes divided by width times height that still fits the profile; a
  // value equal to the bound fits.
  double bytes_per_pixel_bound;
};

constexpr ProfileRow kProfiles[] = {
    {"apco", 0.09955},
    {"apcs", 0.22572},
    {"apcn", 0.32527},
    {"apch", 0.48686},
    {"ap4h", 0.73018},
    {"ap4x", 1.10638},
};

// The index is not checked, so each Profile value needs its row in kProfiles, in the same order as
// the enum.
const ProfileRow& row(Profile p) { return kProfiles[static_cast<size_t>(p)]; }

// Whether slice [start, end) of a picture holds a slice header whose coded sizes fit in it.
bool slice_is_sound(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  // The boundaries come from the frame's declared sizes, which may run past the bytes at hand;
  // such a slice counts as unsound and its header is never touched.
  if (end < start || end > bytes.size()) return false;
  const uint64_t size = end - start;
  if (size < 6) return false;
  const uint8_t* s = bytes.data() + start;
  // The upper five bits of the first byte give the header's length in bytes. Length 6 carries two
  // coded sizes, length 8 a third one.
  const uint64_t header = s[0] >> 3;
  if ((header != 6 && header != 8) || header > size) return false;
  if (s[1] < 1 || s[1] > 224) return false;
  uint64_t coded = header + be16(s + 2) + be16(s + 4);
  if (header == 8) coded += be16(s + 6);
  // The sum may fall short of the slice, as the last component has no size of its own. A 100-byte
  // slice with a 6-byte header and sizes 60 and 20 gives 86 and passes.
  return coded <= size;
}

}  // namespace

// Needs the frame's first bytes only: 28, plus 64 for each matrix present. Nothing here compares
// the declared frame size with the bytes given, so callers must do that before reading further.
Result<FrameStart> read_frame_start(std::span<const uint8_t> bytes) {
  const uint8_t* b = bytes.data();
  if (bytes.size() < 28) return refuse("the frame header is cut off");
  if (memcmp(b + 4, "icpf", 4) != 0) return refuse("no frame marker");
  // Passing this test means the high byte is zero, which is why the low byte alone is stored as
  // the version below.
  if (be16(b + 10) >= 2) return refuse("unknown bitstream version");
  const bool luma_flag = (b[27] & 0x02) != 0;
  const bool chroma_flag = (b[27] & 0x01) != 0;
  const uint32_t matrix_bytes = 64u * (luma_flag + chroma_flag);
  const uint16_t header_size = be16(b + 8);
  // The header is counted from byte 8, so its fixed part is 20 bytes and ends at byte 28, where
  // the matrices start. With both matrices it must be at least 148.
  if (header_size < 20 + matrix_bytes) return refuse("the frame header is too small for its matrices");
  const uint32_t frame_size = be32(b);
  // Beyond the header come the 8 bytes of size and marker and at least 16 more: a picture header
  // of 8, one table entry of 2 and one slice header of 6.
  if (frame_size > kMaxFrameBytes || frame_size < uint32_t{header_size} + 24)
    return refuse("the frame size is not one a frame has");
  const uint16_t width = be16(b + 16);
  const uint16_t height = be16(b + 18);
  if (width == 0 || height == 0) return refuse("the picture has no size");
  const uint8_t chroma_format = b[20] >> 6;
  if (chroma_format != 2 && chroma_format != 3) return refuse("unknown chroma format");
  const uint8_t interlace = (b[20] >> 2) & 3;
  if (interlace == 3) return refuse("unknown field order");
  if (bytes.size() < 28 + matrix_bytes) return refuse("the frame header is cut off");

  FrameStart start;
  start.frame_size_bytes = frame_size;
  FrameFormat& f = start.format;
  f.encoder = printable_fourcc(bytes.subspan<12, 4>());
  f.header_size = header_size;
  f.width = width;
  f.height = height;
  f.chroma = chroma_format == 3 ? Chroma::full : Chroma::half;
  f.field_order = interlace == 0   ? FieldOrder::progressive
                  : interlace == 1 ? FieldOrder::top_field_first
                                   : FieldOrder::bottom_field_first;
  f.bitstream_version = b[11];
  f.color_primaries = b[22];
  f.transfer_characteristic = b[23];
  f.matrix_coefficients = b[24];
  f.alpha_channel_type = b[25] & 0x0F;
  // The matrices are packed in order without gaps, so the chroma matrix lies at 28 when there is
  // no luma matrix and at 92 when there is one.
  size_t at = 28;
  if (luma_flag) {
    f.luma_matrix.emplace();
    std::copy_n(b + at, 64, f.luma_matrix->begin());
    at += 64;
  }
  if (chroma_flag) {
    f.chroma_matrix.emplace();
    std::copy_n(b + at, 64, f.chroma_matrix->begin());
  }
  if ((f.luma_matrix && has_zero(*f.luma_matrix)) || (f.chroma_matrix && has_zero(*f.chroma_matrix)))
    return refuse("a quantization matrix holds a zero");
  return start;
}

// `bytes` starts at the frame's first byte and may be just a prefix of the frame. The picture must
// fit the declared frame size, but only its header and slice table have to be present in `bytes`;
// the slices themselves may lie beyond.
Result<PictureLayout> read_picture_layout(std::span<const uint8_t> bytes, uint64_t frame_size_bytes,
                                          const FrameFormat& format, uint64_t position) {
  const uint64_t available = bytes.size();
  if (position > available || available - position < 8) return refuse("the picture header is cut off");
  const uint8_t* p = bytes.data() + position;
  PictureLayout layout;
  layout.position = position;
  layout.header_size_bytes = p[0] >> 3;
  if (layout.header_size_bytes < 8) return refuse("the picture header is too small");
  // Only bits 4 and 5 may be set. They give the slice width as a power of two, and the zero low
  // bits mean slices one macroblock high, so each macroblock row is one row of slices.
  if (p[7] & 0xCF) return refuse("the slice dimensions are not ones a picture has");
  layout.picture_size_bytes = be32(p + 1);
  layout.log2_slice_width = (p[7] >> 4) & 3;
  // position <= available, which a span bounds, so these sums cannot overflow 64 bits.
  const uint64_t picture_end = position + layout.picture_size_bytes;
  if (picture_end > frame_size_bytes) return refuse("the picture does not fit in the frame");

  const uint64_t columns = (uint64_t{format.width} + 15) >> 4;
  // Each field covers half the lines, so an interlaced row spans 32 frame lines. A height of 1080
  // gives 68 rows when progressive and 34 per field otherwise.
  const uint64_t rows = format.field_order == FieldOrder::progressive
                            ? (uint64_t{format.height} + 15) >> 4
                            : (uint64_t{format.height} + 31) >> 5;
  const unsigned log2 = layout.log2_slice_width;
  // Full-width slices come first, and the columns left over are split into falling powers of two,
  // one slice per set bit. Width 720 has 45 columns; at log2 3 that is 5 slices of 8, then one of
  // 4 and one of 1, so 7.
  const uint64_t per_row =
      (columns >> log2) + static_cast<uint64_t>(std::popcount(columns & ((uint64_t{1} << log2) - 1)));
  const uint64_t slices = per_row * rows;  // at most 4096 * 4096
  const uint64_t table_start = position + layout.header_size_bytes;
  const uint64_t table_end = table_start + 2 * slices;
  if (picture_end < table_end) return refuse("the picture does not fit in the frame");
  if (table_end > available) return refuse("the slice table is cut off");

  // The table lies inside `bytes`, so the boundary count is bounded by the bytes given.
  layout.slice_boundaries.reserve(slices + 1);
  // The first slice starts where the table ends and each later one where its predecessor ends. N
  // slices therefore give N + 1 boundaries, and slice k is the stretch from boundary k to k + 1.
  uint64_t boundary = table_end;
  layout.slice_boundaries.push_back(boundary);
  for (uint64_t k = 0; k < slices; ++k) {
    boundary += be16(bytes.data() + table_start + 2 * k);
    layout.slice_boundaries.push_back(boundary);
  }
  // Encoders may leave a few bytes of padding after the last slice.
  if (boundary > picture_end || picture_end - boundary > 15)
    return refuse("the slice table does not add up to the picture's size");
  return layout;
}

// Fails only when the first picture has no readable layout. The result holds one state for a
// progressive frame and one or two for an interlaced one, so callers must not assume that the
// second field is there.
Result<std::vector<PictureState>> assess_frame(std::span<const uint8_t> bytes, uint64_t frame_size_bytes,
                                               const FrameFormat& format) {
  const size_t pictures = format.field_order == FieldOrder::progressive ? 1 : 2;
  std::vector<PictureState> states;
  // The first picture follows the 8 bytes of size and marker and the frame header.
  uint64_t position = 8 + uint64_t{format.header_size};
  for (size_t i = 0; i < pictures; ++i) {
    auto layout = read_picture_layout(bytes, frame_size_bytes, format, position);
    if (!layout.ok()) {
      if (i == 0) return std::move(layout).error();
      break;  // a damaged second field leaves the first one standing
    }
    PictureState state;
    state.layout = std::move(layout).value();
    const auto& bounds = state.layout.slice_boundaries;
    std::vector<SliceRange> ranges;
    for (uint64_t k = 0; k + 1 < bounds.size(); ++k) {
      if (slice_is_sound(bytes, bounds[k], bounds[k + 1])) continue;
      // A slice that follows a damaged size in the table is itself suspect, so the slice
      // before a damaged one counts as damaged too.
      if (!ranges.empty() && ranges.back().end == k) {
        ranges.back().end = k + 1;
      } else {
        ranges.push_back(k == 0 ? SliceRange{0, 1} : SliceRange{k - 1, k + 1});
      }
    }
    // Widening by one slice can make neighbours touch or overlap, so they are joined here. Damage
    // at 5 and 7 gives [4, 6) and [6, 8), which become [4, 8); damage at 5 and 8 stays as [4, 6)
    // and [7, 9).
    for (const SliceRange& r : ranges) {
      if (!state.damaged.empty() && r.first <= state.damaged.back().end) {
        state.damaged.back().end = std::max(state.damaged.back().end, r.end);
      } else {
        state.damaged.push_back(r);
      }
    }
    // The declared size is used rather than the last boundary, so that padding after the last
    // slice is skipped too.
    position = state.layout.position + state.layout.picture_size_bytes;
    states.push_back(std::move(state));
  }
  return states;
}

// The luma matrix gives a first guess, as coarser matrices have larger sums, and the frame size
// can then only raise it. A 4:2:2 matrix of all fours sums to 256 and gives HQ. Without a luma
// matrix the chroma format alone decides. The basis returned names the evidence that settled the
// answer.
std::pair<Profile, ProfileBasis> FrameFormat::profile_for(const FrameFormat& format,
                                                          std::optional<uint64_t> frame_size_bytes) {
  Profile profile;
  ProfileBasis basis;
  const bool full = format.chroma == Chroma::full;
  if (format.luma_matrix) {
    unsigned sum = 0;
    for (uint8_t v : *format.luma_matrix) sum += v;
    basis = ProfileBasis::quantization_matrix;
    if (full) {
      profile = sum < 210 ? Profile::four_four_xq : Profile::four_four;
    } else {
      profile = sum < 390    ? Profile::hq
                : sum < 700  ? Profile::standard
                : sum < 1600 ? Profile::lt
                             : Profile::proxy;
    }
  } else {
    profile = full ? Profile::four_four : Profile::hq;
    basis = ProfileBasis::chroma_format_only;
  }
  const uint64_t pixels = uint64_t{format.width} * format.height;
  // Without a size or with an empty picture there is no ratio to compare, and the first guess
  // stands.
  if (!frame_size_bytes || pixels == 0) return {profile, basis};
  const double x = static_cast<double>(*frame_size_bytes) / static_cast<double>(pixels);
  if (x <= row(profile).bytes_per_pixel_bound) return {profile, basis};
  switch (profile) {
    case Profile::hq:
    case Profile::four_four_xq:
      return {profile, basis};
    case Profile::four_four:
      return {Profile::four_four_xq, ProfileBasis::frame_size};
    default: {
      // 4:2:2 profiles rise one step, then on while the frame is still too large, never past HQ.
      Profile p = static_cast<Profile>(static_cast<int>(profile) + 1);
      // Relies on the 4:2:2 profiles being consecutive in the enum and ending at HQ. A 600000-byte
      // frame of 1920x1080 has about 0.289 bytes per pixel, so it climbs from the `apco` row past
      // `apcs` (0.22572) and stops at `apcn` (0.32527).
      while (x > row(p).bytes_per_pixel_bound && p != Profile::hq)
        p = static_cast<Profile>(static_cast<int>(p) + 1);
      return {p, ProfileBasis::frame_size};
    }
  }
}

// An empty optional means that no acceptable frame starts at `offset`; an error means that the
// source could not be read. With `expected` the header alone is read and its format must match.
// Without it there is nothing to compare, so the first picture's slice table must hold up instead,
// which keeps a chance marker from starting a run.
Result<std::optional<FoundFrame>> frame_at(const source::ReadAt& source, uint64_t offset, uint64_t limit,
                                           const FrameFormat* expected) {
  if (offset >= limit) return std::optional<FoundFrame>();
  const uint64_t n = std::min<uint64_t>(expected ? kFullHeaderBytes : kFirstFrameReadBytes, limit - offset);
  std::vector<uint8_t> bytes(n);
  TRY(source.read_exact_at(offset, bytes));
  const std::span<const uint8_t> view(bytes);
  auto start = read_frame_start(view.first(std::min<size_t>(n, kFullHeaderBytes)));
  if (!start.ok()) return std::optional<FoundFrame>();
  if (expected && *expected != start->format) return std::optional<FoundFrame>();
  if (!expected) {
    // Cut to the declared frame size, so that bytes after a short frame are not taken for its
    // slice table.
    const uint64_t available = std::min<uint64_t>(start->frame_size_bytes, n);
    auto layout = read_picture_layout(view.first(available), start->frame_size_bytes, start->format,
                                      8 + uint64_t{start->format.header_size});
    if (!layout.ok()) return std::optional<FoundFrame>();
  }
  FoundFrame found;
  found.offset = offset;
  found.frame_size_bytes = start->frame_size_bytes;
  found.frame_rate_code = limit - offset >= 22 ? (bytes[21] & 0x0F) : 0;
  found.format = std::move(start->format);
  return std::optional<FoundFrame>(std::move(found));
}

// Each return hands back the run gathered so far, so `end` is the end of the last whole frame, or
// `start` when there was none. The search window is measured anew from each frame's end.
Result<FollowedFrames> follow_frames(const source::ReadAt& source, uint64_t start, uint64_t end) {
  if (start > end || end > source.len())
    return Error("the range to follow lies outside the source", ErrorKind::invalid_input);
  FollowedFrames result;
  result.end = start;
  std::optional<FrameFormat> last_format;
  uint64_t tally[16] = {};
  std::vector<uint8_t> buffer;

  uint64_t position = start;
  bool following = true;
  while (following) {
    const uint64_t window_end = end - position > kFollowWindowBytes ? position + kFollowWindowBytes : end;
    uint64_t read_at = position;
    bool first_read = true;
    std::optional<FoundFrame> accepted;
    while (!accepted) {
      // Fewer than 8 bytes cannot hold a size and a marker.
      if (window_end - read_at < 8) return result;
      const uint64_t want = std::min(first_read ? kFirstReadBytes : kLaterReadBytes, window_end - read_at);
      buffer.resize(want);
      TRY(source.read_exact_at(read_at, buffer));
      const uint64_t read_end = read_at + want;

      // Another recording starting on a sector boundary ends the run: frames past it are its.
      std::optional<uint64_t> boundary;
      // Offsets are absolute in the source and rounded up: a read at 1000 first looks at 1024.
      // Eight bytes must remain for the type at bytes 4 to 7 to be compared.
      for (uint64_t o = (read_at + 511) / 512 * 512; o < read_end && read_end - o >= 8; o += 512) {
        if (memcmp(buffer.data() + (o - read_at) + 4, "ftyp", 4) == 0) {
          boundary = o;
          break;
        }
      }

      // The marker lies four bytes into a frame, so it is searched from the fifth byte on.
      size_t from = 4;
      while (from + 4 <= buffer.size()) {
        const void* hit = memmem(buffer.data() + from, buffer.size() - from, "icpf", 4);
        if (!hit) break;
        const size_t marker = static_cast<const uint8_t*>(hit) - buffer.data();
        const uint64_t candidate = read_at + marker - 4;
        // Hits come in ascending order, so candidates before the boundary are still tried and the
        // first one past it ends the run.
        if (boundary && candidate > *boundary) return result;
        auto frame = TRY(frame_at(source, candidate, end, last_format ? &*last_format : nullptr));
        if (frame) {
          accepted = std::move(frame);
          break;
        }
        from = marker + 4;
      }
      if (accepted) break;
      if (read_end == window_end || boundary) return result;
      // Step back over 7 bytes so that a marker cut by the buffer's end is seen whole.
      read_at = read_end - 7;
      first_read = false;
    }

    // A frame that declares more bytes than are left is cut off: the run ends before it.
    if (accepted->frame_size_bytes > end - accepted->offset) return result;
    tally[accepted->frame_rate_code & 0x0F] += 1;
    result.found = true;
    result.count += 1;
    const uint64_t frame_end = accepted->offset + accepted->frame_size_bytes;
    result.end = frame_end;
    uint64_t best = 0;
    // Recomputed after every frame, so that the code is right at whichever return ends the run.
    // Code 0 is tallied but never chosen, and on a tie the higher code wins: two frames each of 3
    // and 6 give 6.
    for (uint8_t code = 1; code < 16; ++code)
      if (tally[code] > 0 && tally[code] >= best) {
        best = tally[code];
        result.frame_rate_code = code;
      }
    last_format = std::move(accepted->format);
    position = frame_end;
    following = position < end;
  }
  return result;
}

// The text is 4 characters when all bytes are printable and up to 16 otherwise: the bytes 61 62 00
// 63 give `ab\x00c`.
std::string printable_fourcc(std::span<const uint8_t, 4> code) {
  // Nearly every type met is four printable bytes, which stand as they are.
  if (std::all_of(code.begin(), code.end(), [](uint8_t c) { return c >= 0x20 && c <= 0x7E; }))
    return std::string(reinterpret_cast<const char*>(code.data()), code.size());
  std::string text;
  for (uint8_t c : code) {
    if (c >= 0x20 && c <= 0x7E) {
      text.push_back(static_cast<char>(c));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return text;
}

// The span may be longer than `want`, as it runs to the buffer's end, or shorter near `limit`; at
// or past `limit` it is empty. It points into the buffer, so a later call that refills makes it
// invalid.
Result<std::span<const uint8_t>> Window::at(uint64_t offset, uint64_t want) {
  if (offset >= limit) return std::span<const uint8_t>();
  want = std::min(want, limit - offset);
  // The comparisons run in this order so that no subtraction goes below zero.
  if (offset >= buffer_offset && offset - buffer_offset <= buffer.size() &&
      want <= buffer.size() - (offset - buffer_offset)) {
    return std::span<const uint8_t>(buffer).subspan(offset - buffer_offset);
  }
  const uint64_t size = std::min(std::max(want, kWindowRefillBytes), limit - offset);
  // Bytes already buffered from `offset` on move to the front and are not read again, so a
  // reader walking forward reads every byte of its stretch once.
  uint64_t kept = 0;
  // With 8 MiB buffered from 0, a request for 1 MiB at 7.5 MiB keeps the last half MiB and reads
  // on from 8 MiB. The move must precede the resize, which could otherwise shrink the buffer and
  // drop the bytes to be kept.
  if (offset >= buffer_offset && offset - buffer_offset < buffer.size()) {
    kept = std::min<uint64_t>(buffer.size() - (offset - buffer_offset), size);
    std::memmove(buffer.data(), buffer.data() + (offset - buffer_offset), kept);
  }
  buffer.resize(size);
  buffer_offset = offset;
  auto status = source->read_exact_at(offset + kept, std::span<uint8_t>(buffer).subspan(kept));
  if (!status.ok()) {
    // The buffer already carries the new offset but its tail was never filled, so it is emptied to
    // keep a later call from serving those bytes.
    buffer.clear();
    return std::move(status).error().context("reading " + std::to_string(size - kept) + " bytes at 0x" +
                                             hex(offset + kept));
  }
  return std::span<const uint8_t>(buffer);
}

std::string_view profile_json_name(Profile p) { return kProfileNames.name(p); }
std::string_view profile_display_name(Profile p) { return kProfileNames.display(p); }
std::string_view profile_code(Profile p) { return row(p).code; }
double profile_bytes_per_pixel_bound(Profile p) { return row(p).bytes_per_pixel_bound; }

std::string_view basis_json_name(ProfileBasis basis) { return kProfileBases.name(basis); }

std::string_view chroma_json_name(Chroma chroma) { return kChromas.name(chroma); }

std::string_view field_order_json_name(FieldOrder order) { return kFieldOrders.name(order); }

// The quantization matrices are part of the format but are not written.
json::Value to_json(const FrameFormat& f) {
  json::Value v = json::Value::object();
  v.add("header_size", unsigned{f.header_size});
  v.add("bitstream_version", unsigned{f.bitstream_version});
  v.add("encoder", f.encoder);
  v.add("width", unsigned{f.width});
  v.add("height", unsigned{f.height});
  v.add("chroma", chroma_json_name(f.chroma));
  v.add("field_order", field_order_json_name(f.field_order));
  v.add("color_primaries", unsigned{f.color_primaries});
  v.add("transfer_characteristic", unsigned{f.transfer_characteristic});
  v.add("matrix_coefficients", unsigned{f.matrix_coefficients});
  v.add("alpha_channel_type", unsigned{f.alpha_channel_type});
  return v;
}

json::Value basis_to_json(std::optional<ProfileBasis> basis) { return json::to_json(basis); }

}  // namespace prores
