// The CRM rebuild: the walk over the recording's blocks, the decisions, and the plan of every
// track, handed to the layout of the rebuilt file.
#include <algorithm>
#include <string>

#include "common/bounded.h"
#include "engine/rebuild/crm/crm_layout.h"
#include "engine/rebuild/crm/crm_rebuild.h"

namespace crm_rebuild {

using common::Error;
using common::ErrorKind;

namespace {

constexpr uint64_t kMax32 = 0xFFFF'FFFFull;

// A frame as its block header lists it: the place in the source, the listed size, and the verdict
// of `frame_holds`. Frames that do not hold are kept too, because they count as damaged and need a
// replacement in the plan.
struct Frame {
  uint64_t position = 0;
  uint32_t size = 0;
  bool holds = false;
};

// A sound, timecode or notes block that joined a group. `payload - block` is the length of its
// header, which the plan needs to find the payload again once the block is copied.
struct Chunk {
  uint64_t block = 0;    // the block's position
  uint64_t payload = 0;  // the payload's position
  uint64_t size = 0;     // the payload's size
  uint32_t n = 0;
  TrackKind kind = TrackKind::sound;
};

// One picture block with the blocks that follow it. Frames and chunks live in the walk's flat
// lists; a group keeps only the chunks a track could use (the first ones of each kind, as many
// as there are tracks of that kind) and the count of all it held.
struct Group {
  uint64_t start = 0;
  uint64_t end = 0;
  size_t first_frame = 0;
  size_t frame_count = 0;
  size_t first_chunk = 0;
  size_t chunk_count = 0;   // kept
  uint64_t chunks_met = 0;  // all that joined
  // The N of the picture block's header. `frame_count` falls below it when the walk had to stop
  // inside the list.
  uint32_t listed = 0;
  // True when the walk came here from an earlier picture block without searching or skipping a
  // payload; otherwise `rebuild` reports a gap before the group.
  bool continues = false;
  // Each listed frame was taken and holds.
  bool whole = false;
};

// What the walk found, in source order. Groups refer to frames and chunks by index, so the flat
// lists can grow without breaking a group.
struct Walk {
  std::vector<Frame> frames;
  std::vector<Chunk> chunks;
  std::vector<Group> groups;
  // Turns false when the walk searches for a block, meets a payload it cannot take or does not
  // stop exactly at the end of the range. `rebuild` calls a recording whole only while this is
  // true.
  bool clean = true;
};

// A tag without a kind gives nothing; the walk still steps over such a block and counts it in
// `chunks_met`.
std::optional<TrackKind> kind_of_tag(std::string_view tag) {
  if (tag == "vide") return TrackKind::picture;
  if (tag == "lpcm") return TrackKind::sound;
  if (tag == "tmcd") return TrackKind::timecode;
  if (tag == "tdmt") return TrackKind::notes;
  return std::nullopt;
}

// The chunk of a track in a group: the k-th of its kind, k counting the earlier tracks of the
// same kind.
const Chunk* chunk_for(const Walk& walk, const Group& group, TrackKind kind, size_t k) {
  // With two sound tracks, k = 1 passes over the first sound chunk and returns the second. The
  // pointer goes into `walk.chunks`, so it is good only while that list does not change.
  for (size_t i = 0; i < group.chunk_count; ++i) {
    const Chunk& c = walk.chunks[group.first_chunk + i];
    if (c.kind != kind) continue;
    if (k == 0) return &c;
    --k;
  }
  return nullptr;
}

// Steps from block to block by the lengths they state and searches only where no block stands or a
// picture block is not whole. A picture block opens a group; the blocks after it join that group
// while `attach` is true. A failed frame read or too many frames ends the walk with an error.
Result<Walk> walk_blocks(const RebuildArgs& args, const std::optional<Head>& head,
                         const Progress& progress) {
  const source::ReadAt& source = *args.source;
  const uint64_t end = args.end;
  const uint64_t length = end - args.start;
  // An "lpcm" block counts sample frames, so its payload length needs their size in bytes; without
  // a head, 2 is assumed.
  const uint32_t m = head ? head->sound_unit() : 2;
  // How many tracks of each kind can take a chunk from a group.
  size_t room[4] = {0, 0, 0, 0};
  if (head)
    for (const Track& t : head->tracks)
      if (t.kind != TrackKind::picture) ++room[static_cast<size_t>(t.kind)];

  // Turns an absolute window start into the distance from the start of the range, held at 0 should
  // the window lie before it.
  const SearchProgress searched = [&](uint64_t window_start) {
    if (progress) progress(window_start - std::min(window_start, args.start), length);
  };

  Walk walk;
  uint64_t position = 0;
  std::optional<Block> pending;
  // Only the recording's own head tells where its media starts. A reference's offsets belong to
  // another file, so the first block is searched for instead.
  if (head && !head->from_reference) {
    position = head->media_start;
  } else {
    pending = TRY(next_block(source, args.start, end, searched));
    if (!pending) return walk;
    position = pending->position;
  }
  // Whether the next block that is not a picture block belongs to the last group.
  bool attach = true;
  bool any_group = false;  // a group was met, kept or not
  uint64_t frames_seen = 0;
  std::vector<uint8_t> frame;

  // Finds the next block after damage and leaves it in `pending`, so that the loop does not read
  // it again. `attach` is dropped because sound or notes found this way may belong to a picture
  // block that was lost, and would otherwise be stored beside the wrong frames.
  const auto search_from = [&](uint64_t from) -> common::Result<bool> {
    auto found = TRY(next_block(source, from, end, searched));
    if (!found) return false;
    position = found->position;
    pending = std::move(found);
    attach = false;
    walk.clean = false;
    return true;
  };

  // Fewer than 20 bytes cannot hold a header. Such a rest ends the loop, and the comparison after
  // it then marks the walk as not clean.
  while (bounded::fits(position, 20, end)) {
    std::optional<Block> block = pending ? std::move(pending) : block_at(source, position, end);
    // Moving out of an optional leaves it engaged, so without the reset the next turn would take
    // the same block again.
    pending.reset();
    if (!block) {
      // One byte further on, since `position` itself has just been found to hold no block.
      if (!TRY(search_from(position + 1))) break;
      continue;
    }
    const std::string_view tag(block->tag.data(), 4);
    const uint64_t payload_start = block->position + block->header_length;
    if (tag != "vide") {
      // Three 32-bit factors can pass 64 bits, hence the wide product. An "lpcm" block with X 1, N
      // 2000 and 8 bytes per sample frame has 16,000 payload bytes; for other tags X × N is the
      // length.
      const unsigned __int128 payload =
          static_cast<unsigned __int128>(block->x) * block->n * (tag == "lpcm" ? m : 1);
      // An empty payload, or one running past the end, says nothing about where the next block
      // stands. Only the header is stepped over, and what follows no longer joins the group.
      if (payload == 0 || payload > end - std::min(payload_start, end)) {
        attach = false;
        walk.clean = false;
        position = payload_start;
        continue;
      }
      const uint64_t payload_end = payload_start + static_cast<uint64_t>(payload);
      if (attach && !walk.groups.empty()) {
        Group& g = walk.groups.back();
        // Counted before the kind is known, so an unknown tag or a surplus chunk makes the count
        // differ from the number of tracks and keeps the group from being copied in one piece.
        ++g.chunks_met;
        const auto kind = kind_of_tag(tag);
        if (kind && *kind != TrackKind::picture) {
          size_t held = 0;
          for (size_t i = 0; i < g.chunk_count; ++i)
            if (walk.chunks[g.first_chunk + i].kind == *kind) ++held;
          // Chunks beyond the number of tracks of their kind are not stored, which bounds the list
          // however many blocks follow one picture block. Without a head there is no room for any.
          if (held < room[static_cast<size_t>(*kind)]) {
            walk.chunks.push_back({block->position, payload_start, static_cast<uint64_t>(payload),
                                   block->n, *kind});
            ++g.chunk_count;
          }
        }
        // The group reaches over this block even when its chunk was not kept, so a later gap
        // starts behind it.
        g.end = payload_end;
      }
      position = payload_end;
      continue;
    }

    // A picture block: its frames in order, as far as they can be taken.
    Group group;
    group.start = block->position;
    group.listed = block->n;
    group.first_frame = walk.frames.size();
    group.first_chunk = walk.chunks.size();
    uint64_t at = payload_start;
    bool all_hold = true;
    // A picture block with an X other than 0 has no sizes: it takes no frames here, is not whole
    // and leads to a search.
    for (size_t i = 0; i < block->sizes.size(); ++i) {
      const uint32_t size = block->sizes[i];
      // The place of a frame follows from the sizes before it, so one size that cannot be right
      // ends the list; the frames taken so far stay.
      if (size > kMaxFrameBytes || !bounded::fits(at, size, end)) break;
      frame.resize(size);
      auto read = source.read_exact_at(at, frame);
      if (!read.ok()) return std::move(read).error().context("reading a frame at 0x" + hex_of(at));
      // The last frame of a block may be followed by the next block's marker instead of another
      // frame, so the check is told which one it is.
      const bool holds = frame_holds(source, at, frame, i + 1 == block->sizes.size(), end);
      all_hold = all_hold && holds;
      walk.frames.push_back({at, size, holds});
      at += size;
    }
    group.frame_count = walk.frames.size() - group.first_frame;
    frames_seen += group.frame_count;
    // Tested after each picture block, so the walk reads at most one block's frames beyond the
    // limit.
    if (args.max_frames != 0 && frames_seen > args.max_frames)
      return Error("more than " + std::to_string(args.max_frames) +
                       " frames: the recording is longer than the limit allows",
                   ErrorKind::limit_exceeded);
    group.end = at;
    // `attach` is still true only if the picture block before was whole and nothing since was
    // searched for or skipped. `any_group` also counts a block that gave no frames.
    group.continues = attach && any_group;
    // N is not 0 in a block that was read, so a group without frames cannot pass as whole.
    group.whole = group.frame_count == block->n && all_hold;
    any_group = true;
    // A group without frames is never used; it is remembered only as having been met.
    if (group.frame_count > 0) walk.groups.push_back(group);
    if (group.whole) {
      attach = true;
      position = at;
      continue;
    }
    walk.clean = false;
    // Nothing is left to search. The position is stored so that the comparison after the loop sees
    // where the frames ended.
    if (at >= end) {
      position = at;
      break;
    }
    if (!TRY(search_from(at))) break;
  }
  // A recording that stops short of the end, or leaves bytes behind its last block, is not clean.
  if (position != end) walk.clean = false;
  return walk;
}

// The samples of a track written anew for a group of `frames` frames, 128-bit where a product
// is divided; nothing when they cannot be counted in 32 bits.
std::optional<uint64_t> samples_anew(const std::optional<std::pair<uint32_t, uint64_t>>& tmpl,
                                     uint64_t frames, const Track& picture, const Track& track) {
  // With a template the count is scaled and rounded to the nearest: 2000 samples for 12 frames
  // give (2000 × 7 + 6) / 12 = 1167 for 7 frames. `template_frames` is not 0, as groups without
  // frames are not kept.
  unsigned __int128 samples = 0;
  if (tmpl) {
    const auto [n, template_frames] = *tmpl;
    samples = (static_cast<unsigned __int128>(n) * frames + template_frames / 2) / template_frames;
  } else {
    // Without a template the duration of the frames is converted to the track's timescale,
    // rounding down: 12 frames of 1001 at 24000, for a track of 48000 with delta 1, give 12 × 1001
    // × 48000 / 24000 = 24,024 samples.
    const unsigned __int128 numerator = static_cast<unsigned __int128>(frames) *
                                        picture.sample_delta * track.timescale;
    const unsigned __int128 denominator =
        static_cast<unsigned __int128>(picture.timescale) * track.sample_delta;
    samples = numerator / denominator;
  }
  // Both N in a block header and the sample count of a chunk are 32-bit fields.
  if (samples > kMax32) return std::nullopt;
  return static_cast<uint64_t>(samples);
}

// The limitations go into the summary as they stand: this one and `kJudged` after every rebuild,
// the other two only when a reference's head was used or payload was written anew.
const char* kAlways =
    "Every frame that holds is in the rebuilt file byte for byte, with the sound, the timecode "
    "and the notes the camera stored beside it. A frame that does not hold is shown as the frame "
    "before it, so that sound and picture stay together. A stretch of the recording that is gone "
    "altogether is left out of every track: the file is that much shorter there.";
const char* kFromReference =
    "The index of the recording was gone. Its tracks are described as another recording of the "
    "same camera describes its own, taken to be recorded with the same settings; what the camera "
    "put beside its index (a preview, notes) is left out.";
const char* kWrittenAnew =
    "Where a chunk of sound, timecode or notes was not found beside frames that were, it is "
    "written anew: silence for sound, the count going on for the timecode, the notes of the frame "
    "before again.";
// The 64 named here is the zero run that `frame_bytes_hold` refuses; the two must change together.
const char* kJudged =
    "A frame is judged by what it says of its own parts and by what follows it. Bytes of another "
    "file inside its picture data, which leave both alone, are not seen; zeros are, from 64 in a "
    "row.";

}  // namespace

// Plans first and writes last. After the walk, each group adds pieces to `media` and, in step with
// them, offsets, sizes and times to the tables of the tracks; `write_file` then lays out both. The
// order of groups matters, because the last good frame, the last timecode and the last notes carry
// over from one to the next.
Result<RebuildSummary> rebuild(const RebuildArgs& args, output::Sink& output_sink,
                               const Progress& progress) {
  const source::ReadAt& source = *args.source;
  // 1. The head: the recording's own, else the reference's.
  std::optional<Head> head = TRY(head_of(source, args.start, args.end, false));
  // The reference is read over its whole length, while `args.start` and `args.end` bound the
  // source alone.
  if (!head && args.reference)
    head = TRY(head_of(*args.reference, 0, args.reference->len(), true));

  // 2. The walk.
  const Walk walk = TRY(walk_blocks(args, head, progress));
  const std::vector<Group>& groups = walk.groups;

  // 3. Decisions.
  uint64_t found = 0, damaged = 0;
  unsigned __int128 size_sum = 0;
  std::optional<Frame> first_holding;
  bool every_group_whole = true;
  for (const Group& g : groups) {
    every_group_whole = every_group_whole && g.whole;
    for (size_t i = 0; i < g.frame_count; ++i) {
      const Frame& f = walk.frames[g.first_frame + i];
      ++found;
      size_sum += f.size;
      if (!f.holds) ++damaged;
      // Stands in for damaged frames that come before any good one.
      if (f.holds && !first_holding) first_holding = f;
    }
  }
  // Tested before the missing head, since a reference would not help a source without a usable
  // frame. This is why the walk runs even when there is no head.
  if (!first_holding) return Failure(NothingToRebuild::no_frames);
  if (!head) return Failure(NothingToRebuild::needs_reference);
  const Track& picture = head->picture();
  // Frames that hold are not enough: an index that counts more or fewer frames than were found
  // still calls for a rebuild.
  if (args.only_if_damaged && damaged == 0 && !head->from_reference && walk.clean &&
      every_group_whole && picture.sample_count == found)
    return Failure(NothingToRebuild::whole);

  // 4. Preparation.
  const uint64_t average = std::max<uint64_t>(1, static_cast<uint64_t>(size_sum / std::max<uint64_t>(1, found)));
  std::vector<size_t> others;  // indices of the non-picture tracks, in track order
  std::vector<size_t> rank;    // k of each track among the tracks of its kind
  {
    size_t seen[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < head->tracks.size(); ++i) {
      // Tracks in the order picture, sound, sound, timecode get the ranks 0, 0, 1, 0; `chunk_for`
      // takes the rank as its k.
      rank.push_back(seen[static_cast<size_t>(head->tracks[i].kind)]++);
      if (head->tracks[i].kind != TrackKind::picture) others.push_back(i);
    }
  }
  std::vector<Tables> tables(head->tracks.size());
  std::vector<uint64_t> written_anew(head->tracks.size(), 0);
  size_t picture_index = 0;
  for (size_t i = 0; i < head->tracks.size(); ++i)
    if (head->tracks[i].kind == TrackKind::picture) picture_index = i;
  std::optional<size_t> timecode_index;
  for (size_t i = 0; i < head->tracks.size(); ++i)
    if (head->tracks[i].kind == TrackKind::timecode) timecode_index = i;

  // The template of each other track: among the groups whose every listed frame was taken
  // and that hold the track's chunk, the one with the most frames (the earliest on a tie).
  std::vector<std::optional<std::pair<uint32_t, uint64_t>>> templates(head->tracks.size());
  for (size_t t : others) {
    for (const Group& g : groups) {
      if (g.frame_count != g.listed) continue;
      const Chunk* c = chunk_for(walk, g, head->tracks[t].kind, rank[t]);
      if (!c) continue;
      if (!templates[t] || g.frame_count > templates[t]->second)
        templates[t] = std::make_pair(c->n, static_cast<uint64_t>(g.frame_count));
    }
  }

  // The timecode of the last frame planned so far, which means something only while
  // `timecode_known` is true. A chunk written anew counts on from it.
  uint32_t last_timecode = 0;
  bool timecode_known = false;
  std::optional<uint32_t> starting_timecode;
  std::optional<layout::Repeat> last_notes;  // the last notes sample, in the source
  std::optional<Frame> last_good;
  // Offsets in the tables come from `o`, so it must grow by the length of each piece added to
  // `media`. A group copied whole is the exception within its turn: it grows `o` at the end.
  uint64_t o = 0;  // the next offset inside the media
  uint64_t frames_out = 0;
  std::vector<layout::MediaPiece> media;
  std::vector<Gap> gaps;

  // Stops the rebuild when the 64-bit offset would wrap, before a table can take a wrong offset.
  const auto grow = [&](uint64_t by) -> common::Status {
    const auto next = bounded::checked_add(o, by);
    if (!next)
      return Error("the rebuilt recording would be larger than a file can be", ErrorKind::overflow);
    o = *next;
    return common::ok();
  };
  // A failed read gives no value and is treated as an unknown timecode, not as an error.
  const auto read_be32 = [&](uint64_t at) -> std::optional<uint32_t> {
    uint8_t b[4];
    if (!source.read_exact_at(at, b).ok()) return std::nullopt;
    return bounded::be32(b, 0);
  };

  // 5. Each group.
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    const uint64_t fc = g.frame_count;
    // 5.1 The gap before a group that does not continue.
    if (gi > 0 && !g.continues) {
      Gap gap;
      gap.after_output_frame = frames_out == 0 ? 0 : frames_out - 1;
      gap.source_start = groups[gi - 1].end;
      gap.source_end = g.start;
      const Chunk* tc = timecode_index ? chunk_for(walk, g, TrackKind::timecode, 0) : nullptr;
      std::optional<uint32_t> t;
      // The value is read only when the payload is exactly 4 bytes for each sample; another size
      // means it is not a plain list of 32-bit values.
      if (tc && tc->n != 0 && tc->size == 4 * uint64_t{tc->n}) t = read_be32(tc->payload);
      // After 100 and before 105 exactly 4 frames are missing. `last_timecode` moves to 104, so a
      // chunk written anew for this group would begin at 105. A value that does not rise cannot
      // measure the gap.
      if (t && timecode_known && *t > last_timecode) {
        gap.exact = true;
        gap.missing_frames = *t - last_timecode - 1;
        last_timecode = *t - 1;
      } else {
        gap.exact = false;
        // An estimate from the bytes between the groups: 10,000,000 bytes at an average frame of
        // 2,000,000 give 5 frames. A known timecode is moved on by the same number, so that later
        // values leave room for the gap.
        gap.missing_frames = (gap.source_end - std::min(gap.source_start, gap.source_end)) / average;
        if (timecode_known) last_timecode += static_cast<uint32_t>(gap.missing_frames);
      }
      gaps.push_back(gap);
    }

    // 5.2 Copied whole?
    bool copy_whole = g.whole && g.chunks_met == others.size();
    for (size_t t : others) {
      if (!copy_whole) break;
      const Chunk* c = chunk_for(walk, g, head->tracks[t].kind, rank[t]);
      // Timecode and notes must have one sample for each frame; the number of sound samples is
      // free.
      copy_whole = c && (head->tracks[t].kind == TrackKind::sound || c->n == fc);
    }
    const uint64_t group_out = o;
    // The stretch carries all headers and payloads of the group along. Groups that touch in the
    // source become one piece.
    if (copy_whole) layout::add(media, SourceStretch{g.start, g.end - g.start});

    // 5.3 Frames.
    std::vector<uint32_t> sizes;
    sizes.reserve(fc);
    std::vector<SourceStretch> shown;
    shown.reserve(fc);
    for (size_t i = 0; i < fc; ++i) {
      const Frame& f = walk.frames[g.first_frame + i];
      // A frame that does not hold is replaced by the last good one, also from an earlier group,
      // else by the first good one of the recording. Its size goes into the list too, so header
      // and tables describe the bytes really written.
      const Frame& out = f.holds ? f : (last_good ? *last_good : *first_holding);
      if (f.holds) last_good = f;
      sizes.push_back(out.size);
      shown.push_back({out.position, out.size});
    }
    uint64_t picture_offset = 0;
    if (copy_whole) {
      // The place inside the group stays what it was in the source: a first frame 100 bytes behind
      // the group's start lies at `group_out` + 100.
      picture_offset = group_out + (walk.frames[g.first_frame].position - g.start);
    } else {
      // The camera's header no longer fits once a size or the number of frames changes. `fc` is
      // within what `block_again` takes, because the header it was read from had at most 65,536
      // bytes.
      const std::vector<uint8_t> header = block_again("vide", 0, static_cast<uint32_t>(fc), sizes);
      // Taken before `o` grows: the chunk begins behind the new header.
      picture_offset = o + header.size();
      TRY(grow(header.size()));
      layout::add(media, header);
      for (const SourceStretch& s : shown) {
        TRY(grow(s.length));
        layout::add(media, s);
      }
    }
    // 5.4 The picture's tables.
    Tables& pt = tables[picture_index];
    pt.chunks.push_back({picture_offset, static_cast<uint32_t>(fc)});
    pt.sizes.insert(pt.sizes.end(), sizes.begin(), sizes.end());
    pt.add_time(fc, picture.sample_delta);

    // 5.5 Each other track.
    for (size_t t : others) {
      const Track& track = head->tracks[t];
      Tables& tt = tables[t];
      const Chunk* c = chunk_for(walk, g, track.kind, rank[t]);
      // A timecode or notes chunk with another count than the frames would shift against the
      // picture, so it is written anew instead.
      const bool used = c && (track.kind == TrackKind::sound || c->n == fc);
      uint64_t samples = 0;
      if (used) {
        samples = c->n;
        uint64_t offset = 0;
        if (copy_whole) {
          offset = group_out + (c->payload - g.start);
        } else {
          // The block is copied with its own header, so the payload starts that header's length
          // behind the present `o`.
          offset = o + (c->payload - c->block);
          const uint64_t block_length = c->payload - c->block + c->size;
          layout::add(media, SourceStretch{c->block, block_length});
          TRY(grow(block_length));
        }
        if (track.kind == TrackKind::notes && c->size >= track.unit) {
          // The last unit of the payload becomes the notes written anew where they are missing;
          // it is kept as a place in the source, checked readable now.
          const uint64_t at = c->payload + c->size - track.unit;
          // The probe reads through a buffer of bounded size, so a large unit from the index does
          // not have to fit in memory.
          std::vector<uint8_t> probe(static_cast<size_t>(std::min<uint64_t>(track.unit, kCopyBufferBytes)));
          bool readable = true;
          for (uint64_t done = 0; readable && done < track.unit; done += probe.size()) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(probe.size(), track.unit - done));
            readable = source.read_exact_at(at + done, std::span<uint8_t>(probe).first(n)).ok();
          }
          // When the read fails, the notes remembered from an earlier group stay. The count of 0
          // is a placeholder; the number of samples is set where the notes are used.
          if (readable) last_notes = layout::Repeat{at, track.unit, 0};
        }
        if (track.kind == TrackKind::timecode) {
          std::optional<uint32_t> first, last;
          if (c->n != 0 && c->size == 4 * uint64_t{c->n}) {
            first = read_be32(c->payload);
            // For 24 samples the last value stands 4 × 23 = 92 bytes into the payload.
            last = read_be32(c->payload + 4 * (uint64_t{c->n} - 1));
          }
          if (first && !starting_timecode) starting_timecode = first;
          if (last) {
            last_timecode = *last;
            timecode_known = true;
          } else {
            timecode_known = false;
          }
        }
        tt.chunks.push_back({offset, static_cast<uint32_t>(samples)});
      } else {
        const auto counted = samples_anew(templates[t], fc, picture, track);
        if (!counted) return Error("the index cannot be written again", ErrorKind::invalid_data);
        samples = *counted;
        // Too few frames for a single sample: the track gets neither a block nor a chunk for this
        // group.
        if (samples == 0) continue;
        layout::MediaPiece payload;
        uint64_t payload_length = 0;
        if (track.kind == TrackKind::sound) {
          payload_length = samples * track.unit;  // below 2^32 × 2^32
          payload = layout::Zeros{payload_length};
        } else if (track.kind == TrackKind::timecode) {
          // After 104, a chunk of 12 samples holds 105 to 116, and 116 becomes the last timecode.
          // Without a known value the count begins at 0.
          const uint32_t first = timecode_known ? last_timecode + 1 : 0;
          payload_length = 4 * samples;
          payload = layout::Counting{first, samples};
          last_timecode = static_cast<uint32_t>(first + samples - 1);
          timecode_known = true;
          if (!starting_timecode) starting_timecode = first;
        } else {
          payload_length = samples * track.unit;
          // Before any notes were found there is nothing to repeat, and zeros of the same length
          // fill the place.
          if (last_notes)
            payload = layout::Repeat{last_notes->offset, last_notes->unit, samples};
          else
            payload = layout::Zeros{payload_length};
        }
        // The header must state the length by the rule the walk reads it with: X × N, times the
        // sample frame size for "lpcm". Sound therefore takes X = 1 and the other kinds take their
        // unit.
        const uint32_t x = track.kind == TrackKind::sound ? 1 : track.unit;
        const std::vector<uint8_t> header = block_again(block_tag(track.kind), x,
                                                        static_cast<uint32_t>(samples), {});
        // The offset must be taken before the two calls to `grow`, which move `o` past this block.
        tt.chunks.push_back({o + header.size(), static_cast<uint32_t>(samples)});
        TRY(grow(header.size()));
        TRY(grow(payload_length));
        layout::add(media, header);
        layout::add(media, std::move(payload));
        // Payload alone is counted, without the new header.
        written_anew[t] += payload_length;
      }
      tt.add_time(samples, track.sample_delta);
      tt.sample_size = track.kind == TrackKind::sound ? 1 : track.unit;
    }
    // 5.6
    frames_out += fc;
    // Done last, and harmless for the tracks above: in a group copied whole their offsets come
    // from `group_out`, and no track is written anew.
    if (copy_whole) TRY(grow(g.end - g.start));
  }

  // 6. The file.
  const auto written = TRY(layout::write_file(*head, tables, media, o, args.start, source,
                                              args.max_output_bytes, output_sink));

  // 7–10. The summary.
  RebuildSummary summary;
  summary.width = head->width;
  summary.height = head->height;
  summary.frame_rate = {picture.timescale, picture.sample_delta};
  summary.header_basis = head->from_reference ? HeaderBasis::reference : HeaderBasis::own;
  summary.frames.found = found;
  summary.frames.damaged = damaged;
  summary.frames.kept = found - damaged;
  // Sums exact and estimated gaps alike; each gap's `exact` tells which it is.
  for (const Gap& gap : gaps) summary.frames.missing += gap.missing_frames;
  summary.gaps = std::move(gaps);
  for (size_t t : others) {
    OtherTrack other;
    other.handler = std::string(handler_of(head->tracks[t].kind));
    other.chunks = tables[t].chunks.size();
    // Samples times unit, held at the largest 64-bit value if the product would overflow.
    other.bytes = bounded::checked_mul(tables[t].sample_count, head->tracks[t].unit).value_or(UINT64_MAX);
    other.written_anew_bytes = written_anew[t];
    summary.other_tracks.push_back(std::move(other));
  }
  summary.starts_at_timecode_frame = starting_timecode;
  summary.output.size_bytes = written.bytes;
  summary.output.sha256 = written.sha256;
  // Repeated frames count as well, so this equals the number found, not the number kept.
  summary.output.frame_count = frames_out;
  // Rounded down to whole milliseconds: 24 frames of 1001 at 24000 last 1001 ms. The product is
  // 128-bit so that many frames cannot overflow it.
  summary.output.duration_ms = static_cast<uint64_t>(
      static_cast<unsigned __int128>(frames_out) * picture.sample_delta * 1000 / picture.timescale);
  summary.limitations.push_back(kAlways);
  if (head->from_reference) summary.limitations.push_back(kFromReference);
  if (std::any_of(written_anew.begin(), written_anew.end(), [](uint64_t n) { return n != 0; }))
    summary.limitations.push_back(kWrittenAnew);
  summary.limitations.push_back(kJudged);
  return summary;
}

}  // namespace crm_rebuild
