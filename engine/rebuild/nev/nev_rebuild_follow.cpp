// Following a NEV recording through damage: the search for frame heads, the judgement of a
// frame by the lengths inside its JPEG XS codestream, the test of a chunk of sound, the
// follower that walks frames and sound, and the survey built on it.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/bounded.h"
#include "engine/rebuild/nev/nev_rebuild.h"

namespace nev_rebuild {

using common::Error;
using common::ErrorKind;
using crm_rebuild::hex_of;

namespace {

// Bytes 4 to 15 of a frame head. The size in the four bytes before them varies, so the search
// looks for this fixed part and steps back 4 to the head's start.
constexpr uint8_t kHeadTail[12] = {'N', 'R', 'A', 'W', 0, 0, 0, 12, 'N', 'R', 'F', 'M'};

// Has no bounds check of its own: the caller must make sure that `at` + 2 lies inside `b`.
uint32_t be24(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} << 16 | uint32_t{b[at + 1]} << 8 | b[at + 2];
}

// `position` rounded up to the next multiple of 512 counted from `base` (position >= base),
// or nothing past 64 bits.
std::optional<uint64_t> padded_end(uint64_t base, uint64_t position) {
  // With base 100 and position 700 the distance is 600 and the rest 88, so 424 is added: 1124 is
  // base + 2 x 512.
  const uint64_t distance = position - base;
  const uint64_t rest = distance % kSoundAlignment;
  if (rest == 0) return position;
  return bounded::checked_add(position, kSoundAlignment - rest);
}

// A failed read counts as no head, so damage at this place is not reported as an error.
bool head_at(const source::ReadAt& source, uint64_t position, uint64_t end, uint32_t frame_size) {
  if (!bounded::fits(position, kFrameHeadBytes, end)) return false;
  uint8_t head[kFrameHeadBytes];
  if (!source.read_exact_at(position, head).ok()) return false;
  return frame_head_size(head, frame_size).has_value();
}

}  // namespace

std::optional<uint32_t> frame_head_size(std::span<const uint8_t> head,
                                        std::optional<uint32_t> frame_size) {
  if (head.size() < kFrameHeadBytes || std::memcmp(head.data() + 4, kHeadTail, 12) != 0)
    return std::nullopt;
  // The size counts the whole frame with these 16 bytes, which is why the walk can step from one
  // frame to the next by it alone.
  const uint32_t size = bounded::be32(head, 0);
  if (size < kMinFrameBytes || size > kMaxFrameBytes) return std::nullopt;
  if (frame_size && size != *frame_size) return std::nullopt;
  return size;
}

common::Result<std::optional<FoundFrame>> next_frame(const source::ReadAt& source, uint64_t from,
                                                     uint64_t end,
                                                     std::optional<uint32_t> frame_size,
                                                     const KeepGoing& keep_going) {
  std::vector<uint8_t> window;
  uint64_t position = from;
  while (bounded::fits(position, kFrameHeadBytes, end)) {
    // Less than a full window is read only where `end` is near, which the loop below uses to
    // recognise the last window.
    const uint64_t length = std::min<uint64_t>(end - position, kSearchWindowBytes);
    window.resize(static_cast<size_t>(length));
    if (auto read = source.read_exact_at(position, window); !read.ok())
      return std::move(read).error().context("reading the source at 0x" + hex_of(position));
    size_t at = 0;
    while (at + sizeof kHeadTail <= window.size()) {
      const void* hit = ::memmem(window.data() + at, window.size() - at, kHeadTail, sizeof kHeadTail);
      if (!hit) break;
      const size_t tail = static_cast<size_t>(static_cast<const uint8_t*>(hit) - window.data());
      // Going on one byte behind the hit keeps the loop moving when the hit is refused for its
      // size.
      at = tail + 1;
      // The head begins 4 bytes before its tail; its 16 bytes end where the tail ends, inside
      // the window, so they are the window's own bytes.
      if (tail < 4 || position + tail - 4 < from) continue;
      const auto size = frame_head_size(std::span<const uint8_t>(window).subspan(tail - 4, 16), frame_size);
      if (size) return std::optional<FoundFrame>(FoundFrame{position + tail - 4, *size});
    }
    if (length < kSearchWindowBytes) break;
    if (keep_going && !keep_going(position + length)) break;
    // The overlap catches a head cut by the window's end. One at window offset 4,194,300 is
    // incomplete here, but the next window begins at 4,194,288 and holds it whole at offset 12.
    position += kSearchWindowBytes - kSearchOverlapBytes;
  }
  // "None found" and "stopped" look the same to the caller; the walker asks `keep_going` again to
  // tell them apart.
  return std::optional<FoundFrame>();
}

// Decodes no picture data. It follows the chain of lengths from the head through boxes, marker
// segments, slices and precincts, and the frame holds when that chain ends exactly on the closing
// marker.
std::optional<Picture> frame_holds(std::span<const uint8_t> f) {
  const size_t size = f.size();
  const auto declared = frame_head_size(f);
  if (!declared || *declared != size) return std::nullopt;
  // The boxes that begin "NR", the first one "NRFM" (the head saw to it).
  size_t b = 8;
  while (size - b >= 8 && f[b + 4] == 'N' && f[b + 5] == 'R') {
    const uint32_t box = bounded::be32(f, b);
    // A box shorter than its own 8-byte head could keep the loop from advancing, and a longer one
    // than the rest would carry `b` past the frame.
    if (box < 8 || box > size - b) return std::nullopt;
    b += box;
  }
  const size_t codestream = b;
  if (size - b < 3 || f[b] != 0xFF || f[b + 1] != 0x10) return std::nullopt;
  // Marker segments up to the first slice.
  size_t p = b + 2;
  bool seen_picture = false, seen_weights = false;
  uint64_t codestream_length = 0;
  uint32_t bands = 0, slice_height = 0;
  Picture picture;
  while (p < size && f[p] == 0xFF) {
    if (size - p < 2) return std::nullopt;
    const uint8_t code = f[p + 1];
    if (code == 0x20) break;
    if (size - p < 4) return std::nullopt;
    // The length counts its own two bytes but not the marker's two, hence the step of 2 + length
    // below; the bound keeps `p` within the frame.
    const uint32_t length = bounded::be16(f, p + 2);
    if (length < 2 || length > size - p - 2) return std::nullopt;
    // The picture header: codestream length, width, height and slice height in precincts, read up
    // to byte 19 of the segment, so 20 bytes must be there.
    if (code == 0x12) {
      if (size - p < 20) return std::nullopt;
      seen_picture = true;
      codestream_length = bounded::be32(f, p + 4);
      picture.width = bounded::be16(f, p + 12);
      picture.height = bounded::be16(f, p + 14);
      slice_height = bounded::be16(f, p + 18);
    } else if (code == 0x14) {
      seen_weights = true;
      // The weights table spends two bytes on each band. The count is needed below for the size of
      // a precinct's header.
      bands = (length - 2) / 2;
    }
    p += 2 + length;
  }
  // The codestream must fill the frame from FF 10 to its last byte. Without a band count or a
  // slice height the precincts below could not be measured.
  if (!seen_picture || !seen_weights || codestream_length != size - codestream || bands == 0 ||
      slice_height == 0)
    return std::nullopt;
  // Slices, numbered from 0, of up to H precincts each; the last precinct ends exactly on FF 11.
  const size_t last = size - 2;
  // A precinct header holds two bits per band, rounded up to whole bytes: 10 bands take 3 bytes.
  const size_t band_bytes = (bands + 3) / 4;
  size_t q = p;
  for (uint64_t slice = 0;; ++slice) {
    if (q + 6 >= last) return std::nullopt;
    // The slice number must match the count from 0, so a slice that is missing, repeated or out of
    // order fails the frame.
    if (f[q] != 0xFF || f[q + 1] != 0x20 || f[q + 2] != 0 || f[q + 3] != 4 ||
        bounded::be16(f, q + 4) != slice)
      return std::nullopt;
    q += 6;
    for (uint32_t k = 0; k < slice_height; ++k) {
      if (last - q < 3) return std::nullopt;
      // The 24-bit length leaves out the precinct's header of 5 bytes plus the band bits. With 10
      // bands and a length of 1000 the step is 5 + 3 + 1000 = 1008 bytes.
      const uint64_t precinct = 5 + uint64_t{band_bytes} + be24(f, q);
      if (precinct > last - q) return std::nullopt;
      q += static_cast<size_t>(precinct);
      // The last slice may hold fewer than `slice_height` precincts, so the end is tested after
      // each one.
      if (q == last) {
        if (f[last] != 0xFF || f[last + 1] != 0x11) return std::nullopt;
        return picture;
      }
    }
  }
}

bool stands_as_laid(const source::ReadAt& source, uint64_t stretch_start, uint32_t frame_size,
                    uint64_t position, uint64_t length, uint64_t end) {
  // The two bytes read before the chunk must themselves belong to the stretch.
  if (position < stretch_start || position - stretch_start < 2) return false;
  uint8_t before[2];
  if (!source.read_exact_at(position - 2, before).ok() || before[0] != 0xFF || before[1] != 0x11)
    return false;
  const auto data_end = bounded::checked_add(position, length);
  if (!data_end) return false;
  // A chunk that reaches the end has nothing behind it to test, so the marker before it decides.
  if (*data_end >= end) return true;
  const auto padded = padded_end(stretch_start, *data_end);
  if (!padded) return false;
  // With no padding there are no zeros to look at, and a frame head right behind the data takes
  // their place as evidence.
  if (*padded == *data_end) return head_at(source, *padded, end, frame_size);
  uint8_t rest[kSoundAlignment];
  // At most 511 bytes, since a full 512 would mean that the data ended on a boundary; padding cut
  // off by the end is tested as far as it goes.
  const size_t n = static_cast<size_t>(std::min(*padded, end) - *data_end);
  if (!source.read_exact_at(*data_end, std::span<uint8_t>(rest, n)).ok()) return false;
  return std::all_of(rest, rest + n, [](uint8_t b) { return b == 0; });
}

namespace {

// The walk `follow` and `survey` share. In the survey a frame is judged by its head alone and
// no frame is read; `emit` takes each step as it is met.
class Walker {
 public:
  Walker(const source::ReadAt& source, uint64_t end, const Pattern& pattern, const SoundMap* map,
         uint64_t frame_limit, const KeepGoing& keep_going, bool read_frames)
      : source_(source), end_(end), pattern_(pattern), map_(map), frame_limit_(frame_limit),
        keep_going_(keep_going), read_frames_(read_frames) {}

  // Each pass takes a frame, else a chunk of sound, else searches for the next frame and fills the
  // gap with laid pieces or one skipped step. The result is the end of the last piece taken one by
  // one; laid and skipped stretches do not move it.
  template <typename Emit>
  common::Result<uint64_t> run(uint64_t first, bool at_index_place, Emit&& emit) {
    uint64_t position = first;
    uint64_t taken_end = first;
    // Without sound, frames simply follow each other. With sound, the place in the pattern is
    // known at the start only when the index gave the first frame; otherwise it is unknown until a
    // chunk of sound is met.
    regular_ = pattern_.has_sound() ? at_index_place : true;
    while (bounded::fits(position, kFrameHeadBytes, end_)) {
      if (keep_going_ && !keep_going_(position)) {
        stopped_ = true;
        break;
      }
      uint8_t head[kFrameHeadBytes];
      // An unreadable head counts as "not a frame", so the walk goes on to the sound test and the
      // search instead of failing.
      const bool is_frame = source_.read_exact_at(position, head).ok() &&
                            frame_head_size(head, pattern_.frame_size).has_value();
      if (is_frame) {
        // A frame cut off by the end is not emitted, and the walk ends before it.
        if (!bounded::fits(position, pattern_.frame_size, end_)) break;
        Step step{StepKind::frame, true, 0, position, 0};
        if (read_frames_) {
          frame_.resize(pattern_.frame_size);
          if (auto read = source_.read_exact_at(position, frame_); !read.ok())
            return std::move(read).error().context("reading a frame at 0x" + hex_of(position));
          step.holds = frame_holds(frame_).has_value();
        }
        TRY(count_frames(1));
        if (pattern_.has_sound()) {
          // One more frame than a chunk of sound allows means the count has lost its place, so the
          // pattern may not lay out pieces until sound is found again.
          if (since_ >= pattern_.frames_per_chunk) regular_ = false;
          ++since_;
        }
        emit(step);
        last_was_frame_ = true;
        position += pattern_.frame_size;
        taken_end = position;
        continue;
      }
      if (pattern_.has_sound()) {
        if (const auto chunk = sound_at(position)) {
          const uint64_t bytes = uint64_t{chunk->samples} * pattern_.sample_bytes;
          emit(Step{StepKind::sound,
                    stands_as_laid(source_, pattern_.stretch_start, pattern_.frame_size, position,
                                   bytes, end_),
                    chunk->samples, position, 0});
          last_was_frame_ = false;
          // A chunk of sound fixes the place in the pattern again: the next frame is the first of
          // a new group.
          since_ = 0;
          regular_ = true;
          // The padding of the last chunk may reach past the end of the stretch.
          position = std::min(chunk->padded, end_);
          taken_end = position;
          continue;
        }
      }
      // The search for the next frame.
      const auto found = TRY(next_frame(source_, position + 1, end_, pattern_.frame_size, keep_going_));
      if (!found) {
        if (keep_going_ && !keep_going_(position)) stopped_ = true;
        break;
      }
      const uint64_t next = found->position;
      // The gap is laid out only while the place in the pattern is known and the pieces land
      // exactly on the found frame; otherwise it becomes one skipped step and the place is lost.
      if (!(regular_ && TRY(lay_out(position, next, emit)))) {
        emit(Step{StepKind::skipped, false, 0, position, next});
        last_was_frame_ = false;
        regular_ = false;
      }
      position = next;
    }
    return taken_end;
  }

  bool stopped() const { return stopped_; }

 private:
  struct SoundChunk {
    uint32_t samples = 0;
    uint64_t padded = 0;
  };

  common::Status count_frames(uint64_t n) {
    // Frames read and frames laid out share this count, so a large gap uses up the limit just as
    // real frames do.
    frames_ += n;
    if (frame_limit_ != 0 && frames_ > frame_limit_)
      return Error("more than " + std::to_string(frame_limit_) +
                       " frames: the recording is longer than the limit allows",
                   ErrorKind::limit_exceeded);
    return common::ok();
  }

  // The padded end of a chunk of `samples` at `position` when it fits the stretch and a frame
  // head stands behind it (unless it reaches the end).
  std::optional<uint64_t> chunk_end(uint64_t position, uint64_t samples) const {
    if (samples == 0) return std::nullopt;
    const auto bytes = bounded::checked_mul(samples, pattern_.sample_bytes);
    const auto data_end = bytes ? bounded::checked_add(position, *bytes) : std::nullopt;
    if (!data_end || *data_end > end_) return std::nullopt;
    const auto padded = padded_end(pattern_.stretch_start, *data_end);
    if (!padded) return std::nullopt;
    // The frame head behind the padding is what confirms a supposed chunk; at or past the end
    // there is none to ask for.
    if (*padded < end_ && !head_at(source_, *padded, end_, pattern_.frame_size)) return std::nullopt;
    return padded;
  }

  // The length comes from the index when there is a map, else from the count of frames since the
  // last sound, else from a guess of one full chunk behind a frame. Whatever the source,
  // `chunk_end` must confirm it.
  std::optional<SoundChunk> sound_at(uint64_t position) {
    const uint64_t f = pattern_.frames_per_chunk;
    uint64_t samples = 0;
    if (map_) {
      // Relies on the map being sorted by offset. With a map, a position it does not list is not
      // sound, and the pattern is not tried instead.
      const auto it = std::lower_bound(map_->begin(), map_->end(), position,
                                       [](const Chunk& c, uint64_t p) { return c.offset < p; });
      if (it == map_->end() || it->offset != position) return std::nullopt;
      samples = it->samples;
    } else if (regular_) {
      if (since_ == f) {
        samples = pattern_.samples_per_chunk;
      } else if (since_ != 0 && since_ < f) {
        using u128 = unsigned __int128;
        // A short group gets its share of a full chunk, rounded to the nearest sample: with F = 7,
        // S = 1000 and 3 frames, (3 + 3000) / 7 = 429.
        samples = static_cast<uint64_t>((u128{f / 2} + u128{pattern_.samples_per_chunk} * since_) / f);
        // Only the last chunk of a recording that was cut is short.
        const auto bytes = bounded::checked_mul(samples, pattern_.sample_bytes);
        const auto data_end = bytes ? bounded::checked_add(position, *bytes) : std::nullopt;
        const auto padded = data_end ? padded_end(pattern_.stretch_start, *data_end) : std::nullopt;
        // A short chunk that would end before the stretch does is refused, because more of the
        // recording follows it.
        if (!padded || *padded < end_) return std::nullopt;
      } else {
        return std::nullopt;
      }
    } else if (last_was_frame_) {
      // The place in the pattern is unknown, but a frame has just ended, so a full chunk is tried;
      // if it is confirmed, `run` counts from it again.
      samples = pattern_.samples_per_chunk;
    } else {
      regular_ = false;
      return std::nullopt;
    }
    const auto padded = chunk_end(position, samples);
    if (!padded) return std::nullopt;
    return SoundChunk{static_cast<uint32_t>(samples), *padded};
  }

  // Lays the regular pattern from `from` and emits its pieces when it lands exactly on `next`.
  // Whether it lands is worked out first without making any piece; its frames count against
  // the limit before they are made.
  template <typename Emit>
  common::Result<bool> lay_out(uint64_t from, uint64_t next, Emit& emit) {
    const uint64_t size = pattern_.frame_size;
    const uint64_t f = pattern_.frames_per_chunk;
    const uint64_t chunk_bytes = uint64_t{pattern_.samples_per_chunk} * pattern_.sample_bytes;
    uint64_t p = from, since = since_, pieces = 0, frames = 0;
    while (true) {
      const uint64_t left = next - p;
      // How many frames may still come before sound is due: 0 when it is due now, no bound without
      // sound.
      const uint64_t run = pattern_.has_sound() ? (since < f ? f - since : 0) : UINT64_MAX;
      // Landed: `next` is a whole number of frames away, no more than the run allows. With size
      // 1000, F = 4 and since = 1, the run is 3, so a frame 2000 bytes on fits and since becomes
      // 3.
      if (left / size <= run && left % size == 0) {
        frames += left / size;
        pieces += left / size;
        since += left / size;
        break;
      }
      // Here `next` would fall inside a frame of the run, so the pattern does not fit. Past this
      // test the run ends at or before `next`, which also keeps `run * size` from overflowing.
      if (run == UINT64_MAX || left / size < run) return false;
      // `run` frames, then a chunk of sound.
      p += run * size;
      const auto padded = padded_end(pattern_.stretch_start, p + chunk_bytes);
      // The chunk with its padding would cover the start of the found frame.
      if (!padded || *padded > next) return false;
      frames += run;
      pieces += run + 1;
      since = 0;
      p = *padded;
      if (pieces > kMaxLaidPieces) return false;
    }
    if (pieces > kMaxLaidPieces) return false;
    TRY(count_frames(frames));
    // Landed: make the pieces.
    p = from;
    uint64_t s = since_;
    // Repeats the steps of the first pass from the same state, so `p` ends exactly on `next` and
    // each `padded_end` has a value already seen to exist.
    while (p < next) {
      if (pattern_.has_sound() && s >= f) {
        // Unlike a laid frame, a laid chunk is tested against the source, so it can still hold.
        emit(Step{StepKind::sound,
                  stands_as_laid(source_, pattern_.stretch_start, pattern_.frame_size, p,
                                 chunk_bytes, end_),
                  pattern_.samples_per_chunk, p, 0});
        p = *padded_end(pattern_.stretch_start, p + chunk_bytes);
        s = 0;
      } else {
        emit(Step{StepKind::laid_frame, false, 0, p, 0});
        p += size;
        ++s;
      }
    }
    // The found frame continues the group the laid frames belong to, so their count is carried
    // over.
    since_ = since;
    last_was_frame_ = false;
    return true;
  }

  const source::ReadAt& source_;
  uint64_t end_;
  Pattern pattern_;
  const SoundMap* map_;
  uint64_t frame_limit_;
  // Held by reference, like the source, and the map by pointer: all three must outlive the walker.
  const KeepGoing& keep_going_;
  bool read_frames_;
  // Reused from frame to frame so that a long walk does not allocate for each one.
  std::vector<uint8_t> frame_;
  uint64_t frames_ = 0;
  // Frames since the last chunk of sound, read or laid out.
  uint64_t since_ = 0;
  // Whether `since_` can be trusted to say what comes next; `lay_out` may run only while it is
  // true.
  bool regular_ = true;
  bool last_was_frame_ = false;
  bool stopped_ = false;
};

}  // namespace

common::Result<Followed> follow(const source::ReadAt& source, uint64_t end, const Pattern& pattern,
                                uint64_t first, bool at_index_place, const SoundMap* sound_map,
                                uint64_t frame_limit, const KeepGoing& keep_going) {
  Followed followed;
  // An empty map is passed as none: given as a map it would refuse every chunk of sound, while
  // none lets the pattern find them.
  Walker walker(source, end, pattern, sound_map && !sound_map->empty() ? sound_map : nullptr,
                frame_limit, keep_going, true);
  followed.end = TRY(walker.run(first, at_index_place,
                                [&](const Step& step) { followed.steps.push_back(step); }));
  return followed;
}

common::Result<std::optional<Survey>> survey(const source::ReadAt& source,
                                             std::chrono::steady_clock::time_point deadline) {
  const uint64_t end = source.len();
  // Asked before each step and each further search window, so the walk can overrun the deadline by
  // the work of one of them.
  const KeepGoing before_deadline = [&](uint64_t) {
    return std::chrono::steady_clock::now() < deadline;
  };
  Survey result;
  Pattern pattern;
  uint64_t first = 0;
  SoundMap map;
  auto head = head_of(source, 0, end, crm_rebuild::HeaderBasis::own);
  // An unreadable head or a failed read of it is not an error here; the survey falls back to
  // searching for the first frame.
  if (head.ok() && *head) {
    const Head& h = **head;
    result.index_read = true;
    result.frame_rate = crm_rebuild::FrameRate{h.picture_timescale, h.frame_duration};
    pattern = pattern_of(h, 0);
    map = sound_map_of(h, 0);
    first = h.first_picture_chunk;
  } else {
    const auto found = TRY(next_frame(source, 0, end, std::nullopt, before_deadline));
    if (!found) return std::optional<Survey>();
    // Without an index the pattern knows the frame size alone. Sound is then not recognised, and
    // the walk passes it by searching for the next head.
    pattern.frame_size = found->size;
    first = found->position;
  }
  Walker walker(source, end, pattern, map.empty() ? nullptr : &map, 0, before_deadline, false);
  TRY(walker.run(first, result.index_read, [&](const Step& step) {
    // Laid frames count too, so the number includes slots whose heads were not found.
    if (step.kind == StepKind::frame || step.kind == StepKind::laid_frame) ++result.frames;
  }));
  result.cut_short = walker.stopped();
  // With a readable index the survey is given even when no frame was met; without one, no frames
  // means no recording.
  if (result.frames == 0 && !result.index_read) return std::optional<Survey>();
  return std::optional<Survey>(result);
}

}  // namespace nev_rebuild
