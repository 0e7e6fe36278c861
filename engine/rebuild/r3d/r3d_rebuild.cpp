/*
 * Turns a stretch of a RED recording into a new file plus a summary of what was kept. The path
 * runs through rebuild: walk lists the chunks, choose picks the frames, the first chunk comes from
 * the recording itself or is made by lend from a reference, and write_red1 or write_red2 copies it
 * all to the sink. The reasons to write nothing come up before the writer is called, so the sink
 * is still untouched then. The byte builders at the top make single chunks and tables and share no
 * state with the choice of frames.
 */
#include "engine/rebuild/r3d/r3d_rebuild.h"

#include <algorithm>
#include <cstring>

#include "common/bounded.h"
#include "engine/rebuild/camera_raw/built_bytes.h"

namespace r3d_rebuild {

namespace out = rebuild_bytes;

std::string_view message(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_frames:
      return "the source holds no frame of a RED recording that can be kept";
    case NothingToRebuild::needs_reference:
      return "the first chunk of the recording is gone: a whole recording of the same camera is "
             "needed";
    case NothingToRebuild::unknown_tracks:
      return "the recording holds kinds of chunks that were not measured";
    case NothingToRebuild::whole:
      return "the recording is whole: nothing to rebuild";
  }
  // Reached only by a value outside the enum. With no default case, a compiler can warn when a new
  // reason is given no text.
  return {};
}

crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason) {
  return crm_rebuild::outcome_of_reason(reason);
}

std::vector<uint8_t> table_of_red1(std::string_view type, std::span<const uint32_t> values) {
  out::require(type.size() == 4 && values.size() <= kMaxRed1TableEntries);
  const uint64_t used = 8 + 4 * uint64_t{values.size()};
  // The size counts its own 8 head bytes and is rounded up to whole 512-byte blocks. 126 values
  // use 8 + 504 = 512 bytes and stay at 512; 127 use 516 and take 1024. The entry limit checked
  // above keeps the rounded size within 32 bits.
  const uint32_t size = static_cast<uint32_t>(std::max<uint64_t>(512, (used + 511) / 512 * 512));
  std::vector<uint8_t> b;
  b.reserve(size);
  out::be32(b, size);
  out::text(b, type);
  for (uint32_t v : values) out::be32(b, v);
  b.resize(size, 0);
  return b;
}

std::vector<uint8_t> chunk_of_red2(std::span<const uint8_t> first_chunk, std::string_view type,
                                   uint32_t number, std::span<const uint8_t> data) {
  out::require(first_chunk.size() >= 64 && type.size() == 4 && data.size() <= kMaxRed2ChunkDataBytes);
  std::vector<uint8_t> b;
  b.reserve(kRed2ChunkHeadBytes + data.size());
  out::be32(b, static_cast<uint32_t>(kRed2ChunkHeadBytes + data.size()));
  out::text(b, type);
  // Bytes 8 to 63 tie the chunk to its recording. With the size, the type and the number they make
  // 4 + 4 + 56 + 4 = 68 bytes, which kRed2ChunkHeadBytes must equal or the stated size is wrong.
  out::bytes(b, first_chunk.subspan(8, 56));
  out::le32(b, number);
  out::bytes(b, data);
  return b;
}

std::vector<uint8_t> closing_notes_chunk(std::span<const uint8_t> first_chunk,
                                         uint16_t value_at_48,
                                         const std::array<uint8_t, 12>& rdx_record) {
  std::vector<uint8_t> data(8, 0);
  // Widened from 16 to 32 bits: 0x0102 is written as 00 00 01 02. Behind the 68-byte head and 8
  // zero bytes it lies at 76 of the finished chunk, and the rdx record at 80.
  out::be32(data, value_at_48);
  out::bytes(data, rdx_record);
  out::be32(data, 0);
  return chunk_of_red2(first_chunk, std::string_view("RDX\x01", 4), 0, data);
}

std::optional<NotesRecord> frame_fits_reference(std::span<const uint8_t> frame_start,
                                                std::span<const uint8_t> reference_chunk,
                                                uint32_t width, uint32_t height) {
  // 96 bytes reach just past the 16-bit notes length at 94, so the fields read below are present
  // and the subtraction in the next check cannot wrap.
  if (frame_start.size() < 96 || reference_chunk.size() < 16) return std::nullopt;
  const size_t length = bounded::be16(frame_start, kFrameNotesOffset);
  // The length counts its own two bytes. In a 200-byte start a length of 100 passes, as 106 bytes
  // remain from 94, and the record is [94, 194).
  if (length < 2 || length > frame_start.size() - kFrameNotesOffset) return std::nullopt;
  if (bounded::be32(frame_start, 84) != width || bounded::be32(frame_start, 88) != height)
    return std::nullopt;
  if (!std::equal(frame_start.begin() + 8, frame_start.begin() + 16, reference_chunk.begin() + 8))
    return std::nullopt;
  return NotesRecord{kFrameNotesOffset, kFrameNotesOffset + length};
}

}  // namespace r3d_rebuild

// ---------------------------------------------------------------------------------------
// Choosing the frames and the rebuild

namespace r3d_rebuild {

namespace {

// rebuild adds these texts to the summary's limitations, some of them only for one layout or for a
// lent first chunk.
constexpr std::string_view kEveryFrameIsOwn =
    "Every frame in the rebuilt file is a frame of the recording, byte for byte. A frame that "
    "does not hold is left out, and the frames behind it follow at once: the file is as much "
    "shorter as frames are gone. Every frame keeps its own number and the timecode the camera "
    "gave it.";
constexpr std::string_view kSoundAsItLies =
    "The chunks of sound are kept as they lie. Nothing in uncompressed sound says what it should "
    "be, so a chunk of it is not judged; where frames are gone and their sound is not, or the "
    "other way round, sound and picture run apart from there.";
constexpr std::string_view kFirstChunkLent =
    "The first chunk of the recording was gone. It was made from that of another recording of "
    "the same camera, taken to be recorded with the same settings.";
constexpr std::string_view kLastNotes =
    "The chunk a camera closes a recording with holds a copy of the notes of its last moment. "
    "The rebuilt file holds the notes of its last frame there.";
constexpr std::string_view kForeignBytes =
    "Bytes of another file in a frame show by a pair of bytes an image never holds, which a "
    "stretch of a few thousand bytes holds nearly always and a shorter one may not. Zeros show "
    "from 64 in a row.";

// The signature most holding frames share; then the longer; then the first met (signatures
// are numbered as first met).
std::optional<uint32_t> wanted_signature(const Walk& walk) {
  std::vector<uint64_t> counts(walk.signature_lengths.size(), 0);
  for (const Frame& f : walk.frames)
    if (f.holds) ++counts[f.signature];
  std::optional<uint32_t> best;
  for (uint32_t s = 0; s < counts.size(); ++s) {
    // A signature without a holding frame must not win; when no frame holds, the result stays
    // absent and choose keeps nothing.
    if (counts[s] == 0) continue;
    // Strict comparisons leave a full tie with the lower number, the one met first. With counts 3,
    // 5, 5 and lengths 9, 4, 6, signature 1 replaces 0 by count and 2 replaces 1 by length.
    if (!best || counts[s] > counts[*best] ||
        (counts[s] == counts[*best] && walk.signature_lengths[s] > walk.signature_lengths[*best]))
      best = s;
  }
  return best;
}

// Makes the first chunk for a recording that lost its own. walk.layout must be set, which rebuild
// checks beforehand. A reference that is absent, of another layout or does not fit gives
// needs_reference; a read that fails after its head was accepted is an error.
Result<Head> lend(const Request& request, const Walk& walk, const Frame& first_kept) {
  if (!request.reference) return Failure(NothingToRebuild::needs_reference);
  const source::ReadAt& reference = *request.reference;
  const bool red1 = *walk.layout == Layout::red1;
  // The head is judged before the chunk is read, so the buffer allocated from its size field is at
  // most kMaxFirstChunkBytes.
  std::array<uint8_t, 8> head{};
  if (reference.len() < 8 || !reference.read_exact_at(0, head).ok() ||
      !plausible_head(head, 0, reference.len()) ||
      std::memcmp(head.data() + 4, red1 ? "RED1" : "RED2", 4) != 0 ||
      bounded::be32(head, 0) > kMaxFirstChunkBytes)
    return Failure(NothingToRebuild::needs_reference);
  std::vector<uint8_t> chunk(bounded::be32(head, 0));
  if (auto read = reference.read_exact_at(0, chunk); !read.ok())
    return Failure(std::move(read).error().context("reading the first chunk of the reference recording"));
  auto lent = TRY(header_of(std::move(chunk), crm_rebuild::HeaderBasis::reference));
  if (!lent) return Failure(NothingToRebuild::needs_reference);

  // A frame may be shorter than the bytes wanted, so the read stops at its end; the checks below
  // test the length they need.
  const uint64_t wanted = std::min<uint64_t>(red1 ? 64 : kMaxFirstChunkBytes, first_kept.size);
  std::vector<uint8_t> frame(static_cast<size_t>(wanted));
  TRY(request.source->read_exact_at(first_kept.position, frame));
  if (red1) {
    if (!walk.version || lent->version != *walk.version) return Failure(NothingToRebuild::needs_reference);
    // From version 4 on, the frame's width at 24 and height at 28 are compared with the
    // reference's. Lower versions are matched by version alone here.
    if (lent->version[0] >= 4 &&
        (frame.size() < 32 || bounded::be32(frame, 24) != lent->width ||
         bounded::be32(frame, 28) != lent->height))
      return Failure(NothingToRebuild::needs_reference);
    return std::move(*lent);
  }
  const auto notes = frame_fits_reference(frame, lent->bytes, lent->width, lent->height);
  if (!notes) return Failure(NothingToRebuild::needs_reference);
  // The reference's chunk, with this recording's identity and the notes of its first frame.
  const std::vector<uint8_t>& ref = lent->bytes;
  std::vector<uint8_t> made(ref.begin(), ref.begin() + static_cast<ptrdiff_t>(lent->notes_start));
  // Bytes 8 to 49 are the 42 identity bytes. Bytes 8 to 15 already agree, as frame_fits_reference
  // demands, so only 16 to 49 can change.
  std::copy(frame.begin() + 8, frame.begin() + 50, made.begin() + 8);
  made.insert(made.end(), frame.begin() + static_cast<ptrdiff_t>(notes->start),
              frame.begin() + static_cast<ptrdiff_t>(notes->end));
  // The rest of the reference follows the exchanged notes, so the length may change: 1000 bytes
  // with notes at [200, 500) and 350 bytes of new notes give 200 + 350 + 500 = 1050.
  made.insert(made.end(), ref.begin() + static_cast<ptrdiff_t>(lent->notes_end), ref.end());
  const uint32_t size = static_cast<uint32_t>(made.size());
  // The size field still states the reference's length. header_of cuts a buffer to that field, so
  // a chunk that grew would lose its end without this. 1050 becomes 00 00 04 1A.
  for (int k = 0; k < 4; ++k) made[k] = static_cast<uint8_t>(size >> (24 - 8 * k));
  // Read again so that the notes offsets and other fields describe the new bytes, not the
  // reference's.
  auto remade = TRY(header_of(std::move(made), crm_rebuild::HeaderBasis::reference));
  if (!remade) return Failure(NothingToRebuild::needs_reference);
  return std::move(*remade);
}

}  // namespace

Choice choose(const Walk& walk) {
  Choice c;
  const auto wanted = wanted_signature(walk);
  if (!wanted) return c;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < walk.frames.size(); ++i)
    if (walk.frames[i].holds && walk.frames[i].signature == *wanted) candidates.push_back(i);
  const size_t n = candidates.size();
  auto number = [&](size_t k) { return walk.frames[candidates[k]].number; };
  // longest[k]: the longest strictly increasing run of numbers that starts at candidate k.
  // Found from the back: best[len - 1] is the greatest number a run of that length can start
  // with among the candidates behind, which falls as the length grows.
  std::vector<uint32_t> longest(n);
  std::vector<uint32_t> best;
  // For the numbers 1, 2, 90, 3, 4 the lengths from the back are 1, 2, 1, 3, 4. The 90 can start
  // only a run of one, so the pass below skips it and keeps 1, 2, 3, 4. The test b > v is strict,
  // so a repeated number never follows itself.
  for (size_t k = n; k-- > 0;) {
    const uint32_t v = number(k);
    // The runs behind that may follow v: those starting above it; best is decreasing.
    const auto it = std::partition_point(best.begin(), best.end(), [&](uint32_t b) { return b > v; });
    const size_t len = static_cast<size_t>(it - best.begin()) + 1;
    longest[k] = static_cast<uint32_t>(len);
    if (len > best.size()) best.push_back(v);
    else best[len - 1] = std::max(best[len - 1], v);
  }
  // The earliest run of the greatest length: take, in walk order, each candidate that can
  // still complete it.
  size_t remaining = best.size();
  std::optional<uint32_t> previous;
  for (size_t k = 0; k < n && remaining > 0; ++k) {
    // A candidate is taken when its own longest run is exactly what remains to be filled and its
    // number is above the last one kept.
    if (longest[k] != remaining || (previous && number(k) <= *previous)) continue;
    const Frame& f = walk.frames[candidates[k]];
    // Numbers strictly increase here, so the unsigned difference cannot wrap. Frames 7 and 11
    // leave 3 missing. Numbers absent ahead of the first kept frame or behind the last are not
    // counted.
    if (!c.kept.empty() && f.number - c.kept.back().number > 1) {
      const Frame& before = c.kept.back();
      const uint64_t missing = f.number - before.number - 1;
      // Must come before the push_back below: the index is that of the frame ahead of the gap,
      // counted from 0, and `before` refers into the vector that push_back may move.
      c.gaps.push_back({c.kept.size() - 1, missing, before.position + before.size, f.position});
      c.missing += missing;
    }
    c.kept.push_back(f);
    previous = f.number;
    --remaining;
  }
  return c;
}

std::string version_text(const Head& head) {
  if (head.layout == Layout::red1)
    return std::to_string(head.version[0]) + "." + std::to_string(head.version[1]);
  // RED2 versions read as hexadecimal: 0x01, 0x0a gives "1.0a" and 0x12, 0x03 gives "12.03". The
  // major part drops a leading zero, the minor part always has two digits.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string t;
  const uint8_t major = head.version[0], minor = head.version[1];
  if (major >= 16) t += kDigits[major >> 4];
  t += kDigits[major & 15];
  t += '.';
  t += kDigits[minor >> 4];
  t += kDigits[minor & 15];
  return t;
}

Result<RebuildSummary> rebuild(const Request& request, output::Sink& sink) {
  const Walk walked = TRY(walk(*request.source, request.start, request.end, request.frame_limit));
  if (!walked.layout) return Failure(NothingToRebuild::no_frames);
  const Choice choice = choose(walked);
  if (choice.kept.empty()) return Failure(NothingToRebuild::no_frames);
  // Whole means an own first chunk, no search for lost chunks, an end-of-recording chunk reached,
  // every frame kept and no number skipped. It stops the rebuild only if the request asks for
  // that.
  const bool whole = walked.own && walked.searches == 0 && walked.closed_by &&
                     choice.kept.size() == walked.frames.size() && choice.missing == 0;
  if (request.only_if_damaged && whole) return Failure(NothingToRebuild::whole);
  // The reference is consulted only when the recording's own first chunk is absent.
  const Head head = walked.own ? *walked.own : TRY(lend(request, walked, choice.kept.front()));
  const bool red1 = *walked.layout == Layout::red1;

  WriteInput input;
  input.source = request.source;
  // WriteInput holds pointers and spans into head, choice and walked, so these must live until the
  // writer returns.
  input.head = &head;
  input.frames = choice.kept;
  if (red1) input.sounds = walked.sounds;
  input.closed_by = walked.closed_by;
  if (walked.closing_notes) input.closing_notes = &*walked.closing_notes;
  input.byte_limit = request.byte_limit;
  const output::Written written = TRY(red1 ? write_red1(input, sink) : write_red2(input, sink));

  RebuildSummary s;
  s.layout = *walked.layout;
  s.version = version_text(head);
  s.width = head.width;
  s.height = head.height;
  if (head.frame_rate_present) s.frame_rate = crm_rebuild::FrameRate{head.numerator, head.denominator};
  s.header_basis = head.basis;
  s.frames.found = walked.frames.size();
  s.frames.kept = choice.kept.size();
  // Counts every frame left out, including one that holds but has another signature or a number
  // out of order: 1, 2, 90, 3, 4 gives 5 found, 4 kept, 1 damaged.
  s.frames.damaged = s.frames.found - s.frames.kept;
  s.frames.missing = choice.missing;
  s.gaps = choice.gaps;
  s.sound_chunks = red1 ? walked.sounds.size() : 0;
  s.was_closed = walked.closed_by.has_value();
  s.output.size_bytes = written.bytes;
  s.output.sha256 = written.sha256;
  s.output.frame_count = choice.kept.size();
  // Multiplies before dividing so that only the end result is rounded down: 48 frames at
  // 24000/1001 give 48 * 1001 * 1000 / 24000 = 2002 ms. Only kept frames count, so gaps shorten
  // it.
  s.output.duration_ms = head.frame_rate_present
                             ? s.output.frame_count * head.denominator * 1000 / head.numerator
                             : 0;
  s.limitations.emplace_back(kEveryFrameIsOwn);
  if (red1 && s.sound_chunks > 0) s.limitations.emplace_back(kSoundAsItLies);
  if (head.basis == crm_rebuild::HeaderBasis::reference) s.limitations.emplace_back(kFirstChunkLent);
  if (!red1) s.limitations.emplace_back(kLastNotes);
  s.limitations.emplace_back(kForeignBytes);
  return s;
}

}  // namespace r3d_rebuild

JSON_RECORD_INSTANTIATE(r3d_rebuild::Gap)
JSON_RECORD_INSTANTIATE(r3d_rebuild::RebuildSummary)
