/*
 * Finds the files a source holds by testing offsets for signatures and measuring each hit.
 * own_pass reads the source chunk by chunk and tests sector starts and ProRes markers, while
 * candidate_pass visits the offsets it is given; both hand their hits to record_carved_file. That
 * function measures, fills in a CarvedFile and updates the shared PassState, whose resume offset,
 * holes and open recording decide how the next offset is treated. Offsets must arrive in ascending
 * order, because the hole cursor does not return to stretches it has passed. Reaching the file
 * limit ends a pass with success and a flag in the state.
 */
#include "engine/carve/carve_pass.h"

#include <string.h>

#include <algorithm>

#include "engine/filetypes/classification.h"
#include "engine/filetypes/metered_reads.h"
#include "engine/quicktime/container.h"
#include "engine/sources/chunk_pipeline.h"
#include "engine/sources/source.h"

namespace file_carve {
namespace {

using common::Error;
using common::Result;
using common::Status;

constexpr uint64_t kSector = 512;
constexpr size_t kSignatureWindow = 64;
constexpr size_t kCandidateWindow = 8 * 192 + 4;
constexpr uint64_t kMaxExtensionAtoms = 64;
constexpr uint64_t kCameraRawParseDepth = 8;
constexpr uint64_t kCameraRawParseAtoms = 10'000;
// The fixed fields of a video sample entry take 78 bytes after its 8-byte header in QuickTime and
// ISO media files, so a shorter entry cannot describe a video track.
constexpr uint64_t kMinSampleEntryPayload = 78;

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

bool is_type(const uint8_t* p, const char* type) { return memcmp(p, type, 4) == 0; }

// Whether the camera-RAW sample entry `sample_type` describes a video track of the moov atom
// [atom_start, atom_end). Read and parse failures say no.
bool has_camera_raw_video(const source::ReadAt& view, uint64_t atom_start, uint64_t atom_end,
                          std::string_view sample_type) {
  container::Parser parser(view, kCameraRawParseDepth, kCameraRawParseAtoms);
  auto parsed = parser.parse_region(atom_start, atom_end, 0);
  // One issue or a reached limit rejects the whole index, so a partly parsed moov does not yield a
  // camera-RAW extension.
  if (!parsed.ok() || !parser.issues.empty() || parser.limit_reached) return false;
  auto payload = [](const container::Atom& a) { return a.observed_size - a.header_size; };
  auto read4 = [&](uint64_t at, uint8_t* out) { return view.read_exact_at(at, {out, 4}).ok(); };
  for (const container::Atom& moov : *parsed) {
    if (!container::has_type(moov, "moov")) continue;
    for (const container::Atom& trak : moov.children) {
      if (!container::has_type(trak, "trak")) continue;
      for (const container::Atom& mdia : trak.children) {
        if (!container::has_type(mdia, "mdia")) continue;
        bool video = false;
        for (const container::Atom& hdlr : mdia.children) {
          if (!container::has_type(hdlr, "hdlr") || payload(hdlr) < 12) continue;
          uint8_t handler[4];
          // The handler type follows 4 bytes of version and flags and another 4-byte field, so it
          // fills payload bytes 8 to 11 and needs the 12 bytes checked above.
          if (read4(hdlr.offset + hdlr.header_size + 8, handler) && is_type(handler, "vide")) video = true;
        }
        if (!video) continue;
        for (const container::Atom& minf : mdia.children) {
          if (!container::has_type(minf, "minf")) continue;
          for (const container::Atom& stbl : minf.children) {
            if (!container::has_type(stbl, "stbl")) continue;
            for (const container::Atom& stsd : stbl.children) {
              if (!container::has_type(stsd, "stsd") || payload(stsd) < 8) continue;
              uint8_t head[8];
              if (!view.read_exact_at(stsd.offset + stsd.header_size, head).ok()) continue;
              const uint32_t entries = be32(head + 4);
              // The header holds version and flags, then the entry count. A table whose count
              // differs from its parsed children is passed over.
              if (be32(head) != 0 || entries == 0 || entries != stsd.children.size()) continue;
              for (const container::Atom& entry : stsd.children)
                if (container::has_type(entry, sample_type) && payload(entry) >= kMinSampleEntryPayload) return true;
            }
          }
        }
      }
    }
  }
  return false;
}

// Walks the top-level atoms: ftyp sets a provisional answer, moov can confirm a camera-RAW brand,
// and an mdat that opens with a BRAW frame settles it at once. When the walk breaks off, the
// answer so far is returned.
std::string quick_time_extension(const source::ReadAt& source, uint64_t start, uint64_t end) {
  // Every read stays inside the carved range, whatever the atoms claim.
  const file_catalog::MeteredReads view(source, 0, end);
  std::string choice = "mov";
  // The camera raw format the brand names: its sample type and extension; none for the others.
  static constexpr std::pair<std::string_view, std::string_view> kCanonRaw{"CRAW", "crm"}, kNikonRaw{"NRAW", "nev"};
  const std::pair<std::string_view, std::string_view>* camera_raw = nullptr;
  uint64_t p = start;
  // The size check below keeps p at or under end, so the subtraction cannot wrap provided start is
  // not above end. Sixteen bytes are required so that a 64-bit size can be read with the header; a
  // shorter tail is left unexamined.
  for (uint64_t atoms = 0; atoms < kMaxExtensionAtoms && end - p >= 16; ++atoms) {
    uint8_t h[16];
    if (!view.read_exact_at(p, h).ok()) break;
    uint64_t size = be32(h);
    uint64_t header = 8;
    if (size == 1) {
      size = uint64_t{be32(h + 8)} << 32 | be32(h + 12);
      header = 16;
    }
    // This also ends the walk at size 0, and guarantees that each step advances by at least 8
    // bytes.
    if (size < header || size > end - p) break;
    const uint8_t* type = h + 4;
    if (is_type(type, "ftyp") && size >= header + 8) {
      uint8_t brand[4];
      if (!view.read_exact_at(p + header, brand).ok()) break;
      static const char* const kMp4Brands[] = {"M4V ", "MSNV", "XAVC", "avc1", "isom", "iso2", "mp41", "mp42"};
      // A later ftyp replaces what an earlier one chose. The camera-RAW brands leave the answer at
      // "mov" until a moov with the matching sample entry is found, so a "crx " file without one
      // stays "mov".
      choice = "mov";
      camera_raw = nullptr;
      for (const char* b : kMp4Brands)
        if (is_type(brand, b)) choice = "mp4";
      if (is_type(brand, "braw")) choice = "braw";
      if (is_type(brand, "crx ")) camera_raw = &kCanonRaw;
      if (is_type(brand, "niko")) camera_raw = &kNikonRaw;
    } else if (is_type(type, "moov") && camera_raw != nullptr) {
      if (has_camera_raw_video(view, p, p + size, camera_raw->first)) return std::string(camera_raw->second);
    } else if (is_type(type, "mdat") && size >= header + 8) {
      uint8_t marker[4];
      if (!view.read_exact_at(p + header + 4, marker).ok()) break;
      if (is_type(marker, "bmdf")) return "braw";
    }
    p += size;
  }
  return choice;
}

bool inside_open_media(const PassState& state, uint64_t offset) {
  return state.open_media && offset >= state.open_media->from && offset < state.open_media->end;
}

// Ends the open recording at `offset`, where the next file begins.
void close_open_media(const PassInputs& in, PassState& state, uint64_t offset) {
  CarvedFile& f = state.files[state.open_media->file];
  f.end_offset_exclusive = offset;
  f.length_bytes = offset - f.start_offset;
  if (!f.details.empty()) f.details.back() = closed_media_detail(offset);
  // The range has shrunk, so its allocation state is worked out again.
  if (f.allocation_classification)
    f.allocation_classification = exfat::classify_range(in.volumes, f.start_offset, offset).classification;
  state.open_media.reset();
}

// Whether `offset`, below the resume offset, lies in a stretch still to be tested. Offsets are
// asked in ascending order between two recordings.
bool in_hole(PassState& state, uint64_t offset) {
  while (state.next_hole < state.holes.size() && state.holes[state.next_hole].end <= offset) ++state.next_hole;
  // Holes are half-open: with [1024, 4096) and [8192, 9216), offset 4096 drops the first and
  // answers no, and 8192 answers yes.
  return state.next_hole < state.holes.size() && state.holes[state.next_hole].start <= offset;
}

// Tests an offset below the resume offset: only a strong file start inside an unread stretch
// counts there.
Recording test_hole(const PassInputs& in, uint64_t offset, std::span<const uint8_t> bytes, PassState& state) {
  if (!in_hole(state, offset)) return Recording::go_on;
  ++state.offsets_tested;
  auto strong = strong_file_starts(*in.source, offset, bytes);
  if (!strong.ok() || strong->empty()) return Recording::go_on;
  return record_carved_file(in, strong->all(), offset, state);
}

// Appends the frame start (4 bytes before) of every "icpf" in `data`, whose first byte is at
// source offset `base`, in ascending order. Every byte of a disk passes through here; the
// library's search for the first letter is faster than comparing sixteen positions at a time,
// even though it stops every few hundred bytes of compressed media.
void find_frame_markers(std::span<const uint8_t> data, uint64_t base, std::vector<uint64_t>& out) {
  const uint8_t* p = data.data();
  const size_t n = data.size();
  for (size_t at = 0; n >= 4 && at <= n - 4;) {
    // The search covers positions at to n - 4, so memcmp has four bytes to read. With n = 10 and
    // at = 0 it looks at 7 bytes, and a hit at 6 compares bytes 6 to 9.
    const void* hit = memchr(p + at, 'i', n - 3 - at);
    if (!hit) break;
    const size_t i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - p);
    // A marker in the first 4 bytes of the source has no room for the bytes before it, and the
    // subtraction would wrap.
    if (memcmp(p + i, "icpf", 4) == 0 && base + i >= 4) out.push_back(base + i - 4);
    at = i + 1;
  }
}

// Publishes when at least 256 MiB lie between `offset` and the last publication.
struct Pacer {
  uint64_t last = 0;
  Status maybe(const ProgressHook& hook, uint64_t offset, uint64_t hits, bool force) {
    // An offset behind the last publication is refused first, or the unsigned difference would
    // wrap and look like a long stride. force waives the stride, not the order.
    if (!hook || offset < last || (!force && offset - last < kProgressStrideBytes)) return common::ok();
    last = offset;
    return hook(offset, hits);
  }
};

}  // namespace

uint64_t rebuildable_duration_ms(uint64_t frames, uint8_t frame_rate_code) {
  struct Rate {
    uint64_t u, v;
  };
  // Each entry says that u frames last v milliseconds: 24,000 frames at 24000/1001 per second take
  // 1,001,000 ms. The frame rate code is the index, so the order is fixed.
  static constexpr Rate kRates[] = {{25, 1000},     {24000, 1001000}, {24, 1000}, {25, 1000},
                                    {30000, 1001000}, {30, 1000},     {50, 1000}, {60000, 1001000},
                                    {60, 1000},     {100, 1000},      {120000, 1001000}, {120, 1000}};
  const Rate r = frame_rate_code < std::size(kRates) ? kRates[frame_rate_code] : kRates[0];
  uint64_t product;
  if (__builtin_mul_overflow(frames, r.v, &product)) product = UINT64_MAX;
  // Rounds up by the remainder, since adding u - 1 first could overflow a saturated product. 100
  // frames with code 1 give 100,100,000 / 24,000 = 4,170 and a remainder, hence 4,171 ms.
  return product / r.u + (product % r.u != 0 ? 1 : 0);
}

std::string suggested_extension_of(const source::ReadAt& source, CarveFormat format, uint64_t start, uint64_t end) {
  if (format == CarveFormat::quick_time) return quick_time_extension(source, start, end);
  return std::string(suggested_extension(format));
}

Recording record_carved_file(const PassInputs& in, std::span<const CarveFormat> formats, uint64_t start,
                             PassState& state) {
  std::optional<Walk> walk;
  CarveFormat format = CarveFormat::quick_time;
  for (CarveFormat f : formats) {
    walk = measure_walk(*in.source, f, start);
    if (walk) {
      format = f;
      break;
    }
  }
  if (!walk) return Recording::go_on;
  // Taken now because closing clears the open recording, while the resume offset below still
  // depends on the answer.
  const bool closes = inside_open_media(state, start);
  // The limit is checked after the measurement, so the flag is set only when a further file was
  // really measured.
  if (state.files.size() >= kMaxCarvedFiles) {
    state.hit_limit_reached = true;
    if (closes) close_open_media(in, state, start);
    return Recording::stop;
  }
  if (closes) close_open_media(in, state, start);

  const Measurement& m = walk->measurement;
  CarvedFile f;
  f.carve_id = state.files.size();
  f.format = format;
  f.suggested_extension = suggested_extension_of(*in.source, format, start, m.end);
  f.category = file_catalog::category_for_extension(f.suggested_extension);
  f.start_offset = start;
  f.end_offset_exclusive = m.end;
  f.length_bytes = m.end - start;
  f.length_method = m.length_method;
  f.complete = m.complete;
  f.details = m.details;
  if (!in.volumes.empty())
    f.allocation_classification = exfat::classify_range(in.volumes, start, m.end).classification;
  f.directory_entry_known = std::binary_search(in.catalogued_starts.begin(), in.catalogued_starts.end(), start);
  f.extractable = f.length_bytes != 0;
  if (m.followed_frames && m.followed_frames->found) {
    f.rebuildable_frames = m.followed_frames->count;
    f.rebuildable_duration_ms = rebuildable_duration_ms(m.followed_frames->count, m.followed_frames->frame_rate_code);
  }
  state.files.push_back(std::move(f));

  // Inside the new file only its own unread stretches are tested; stretches of an enclosing
  // file beyond its end still are.
  std::vector<Stretch> holes = std::move(walk->unread);
  // Stretches already passed are skipped and the rest are cut at the new end: with an end of 6144,
  // [2048, 8192) becomes [6144, 8192) and [2048, 5120) disappears.
  for (size_t i = state.next_hole; i < state.holes.size(); ++i) {
    Stretch s = state.holes[i];
    s.start = std::max(s.start, m.end);
    if (s.start < s.end) holes.push_back(s);
  }
  state.holes = std::move(holes);
  state.next_hole = 0;
  // A closed recording gives up the rest of its range, so the resume offset may move back: a
  // recording up to 10240, ended at 4096 by a file up to 6144, leaves 6144, and later offsets get
  // the full test again. A file nested in another carved range must not lower it, hence the
  // maximum.
  state.resume_offset = closes ? m.end : std::max(state.resume_offset, m.end);
  // When this file's media did close, a recording opened earlier and not ended by this file stays
  // open.
  if (walk->open_media_from)
    state.open_media = PassState::OpenMedia{state.files.size() - 1, *walk->open_media_from, m.end};
  return Recording::go_on;
}

Status own_pass(const PassInputs& in, const OwnPassOptions& options, const ProgressHook& progress,
                PassState& state) {
  const source::ReadAt& source = *in.source;
  const uint64_t length = source.len();
  if (length == 0) return common::ok();
  chunk_pipeline::Settings settings;
  settings.segments = {{0, length}};
  settings.chunk_bytes = options.chunk_bytes;
  // A frame marker split over two chunks is found in the second: it starts at most three bytes
  // before it.
  settings.carry_bytes = 3;
  settings.buffers = 3;
  settings.after_read = options.after_read;
  chunk_pipeline::Pipeline pipeline(source, std::move(settings), {});
  Pacer pacer;
  std::vector<uint64_t> prores;  // frame starts of this chunk, ascending

  while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
    TRY(chunk->read_status);
    const std::span<const uint8_t> data = chunk->data();
    const uint64_t base = chunk->base_offset();
    const uint64_t chunk_end = chunk->offset + chunk->length;

    prores.clear();
    find_frame_markers(data, base, prores);
    size_t next_prores = 0;
    // Calls share next_prores, so each marker is looked at once. Recording a run moves the resume
    // offset past it, which makes the check below drop the run's other frames.
    auto record_prores_below = [&](uint64_t limit) -> Recording {
      for (; next_prores < prores.size() && prores[next_prores] < limit; ++next_prores) {
        const uint64_t s = prores[next_prores];
        if (s < state.resume_offset) continue;
        static constexpr CarveFormat kProres[] = {CarveFormat::prores_frames};
        if (record_carved_file(in, kProres, s, state) == Recording::stop) return Recording::stop;
      }
      return Recording::go_on;
    };

    // Frame starts just before the chunk (their marker straddled its start) come first.
    bool stopped = record_prores_below(chunk->offset) == Recording::stop;
    // Starts at the chunk's own offset, not at the carried bytes, and stays on multiples of 512
    // because chunk_bytes must be one. A tail under 512 bytes gets no signature test.
    for (uint64_t o = chunk->offset; chunk_end - o >= kSector && !stopped; o += kSector) {
      const std::span<const uint8_t> bytes =
          data.subspan(o - base, std::min<uint64_t>(kSignatureWindow, chunk_end - o));
      if (o >= state.resume_offset) {
        ++state.offsets_tested;
        const Signatures found = worth_measuring(detect_signatures(bytes), data.subspan(o - base));
        if (!found.empty() && record_carved_file(in, found.all(), o, state) == Recording::stop) stopped = true;
      } else if (test_hole(in, o, bytes, state) == Recording::stop) {
        stopped = true;
      }
      // A file opening at o is recorded before the markers in its sector, so frames it contains
      // fall below the resume offset and are skipped.
      if (!stopped && record_prores_below(o + kSector) == Recording::stop) stopped = true;
    }
    // Takes the frame starts in a final piece shorter than a sector, which the loop did not reach.
    if (!stopped && record_prores_below(UINT64_MAX) == Recording::stop) stopped = true;
    pipeline.release(*chunk);
    if (stopped) return common::ok();
    // The last chunk is published whatever the stride, so a pass that reads to the end reports the
    // full length.
    TRY(pacer.maybe(progress, chunk_end, state.files.size(), chunk_end == length));
  }
  return common::ok();
}

Status candidate_pass(const PassInputs& in, std::vector<SignatureCandidate> candidates, const ProgressHook& progress,
                      PassState& state) {
  const source::ReadAt& source = *in.source;
  const uint64_t length = source.len();
  // The hole cursor and the resume offset rely on ascending order; the stable sort keeps the given
  // order of candidates that share an offset.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const SignatureCandidate& a, const SignatureCandidate& b) { return a.offset < b.offset; });
  Pacer pacer;
  std::vector<uint8_t> bytes;
  for (const SignatureCandidate& c : candidates) {
    if (c.offset >= length) continue;
    Recording r = Recording::go_on;
    if (c.format == CarveFormat::prores_frames) {
      // Frame runs are not file starts: they are measured only outside carved ranges.
      if (c.offset < state.resume_offset) continue;
      ++state.offsets_tested;
      static constexpr CarveFormat kProres[] = {CarveFormat::prores_frames};
      r = record_carved_file(in, kProres, c.offset, state);
    } else {
      // Enough for the eight packets a stream needs, so that a lone sync byte is settled here.
      bytes.resize(std::min<uint64_t>(kCandidateWindow, length - c.offset));
      TRY_CTX(source.read_exact_at(c.offset, bytes),
              "reading a signature candidate at 0x" + source::hex_offset(c.offset));
      if (c.offset >= state.resume_offset) {
        ++state.offsets_tested;
        const Signatures found = detect_signatures(std::span(bytes).first(std::min(bytes.size(), kSignatureWindow)));
        const CarveFormat own[] = {c.format};
        // The candidate's own format is tried only when the 64-byte window shows no signature;
        // otherwise the detected formats take its place.
        if (found.empty()) {
          r = record_carved_file(in, own, c.offset, state);
        } else {
          r = record_carved_file(in, worth_measuring(found, bytes).all(), c.offset, state);
        }
      } else {
        r = test_hole(in, c.offset, std::span(bytes).first(std::min(bytes.size(), kSignatureWindow)), state);
      }
    }
    if (r == Recording::stop) return common::ok();
    TRY(pacer.maybe(progress, c.offset, state.files.size(), false));
  }
  return common::ok();
}

}  // namespace file_carve
