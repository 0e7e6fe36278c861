// The rebuilt NEV file: the head's index written again so that it lists exactly the pictures
// and chunks of sound placed, the layout around the media, the rebuild in its order, and the
// file side of "rebuild-nev".
#include <algorithm>
#include <cstring>
#include <string>

#include "common/bounded.h"
#include "engine/rebuild/camera_raw/built_bytes.h"
#include "engine/rebuild/nev/nev_rebuild.h"

namespace nev_rebuild {

using common::Error;
using common::ErrorKind;
using crm_rebuild::AtomEntry;
using crm_rebuild::atoms_in;

namespace out = rebuild_bytes;

namespace {

constexpr uint64_t kMax32 = 0xFFFF'FFFFull;
using u128 = unsigned __int128;

Error cannot_write_again() {
  return Error("the index cannot be written again", ErrorKind::invalid_data);
}

// Writes the highest byte first. The caller makes sure that four bytes exist at `at`.
void put_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The size limit is checked before the atom is built, and a payload over it gives nothing.
std::optional<std::vector<uint8_t>> wrapped(std::string_view type, const std::vector<uint8_t>& payload) {
  if (payload.size() > crm_rebuild::kMaxAtomPayloadBytes) return std::nullopt;
  return crm_rebuild::atom(type, payload);
}

std::vector<uint8_t> copy_of(std::span<const uint8_t> index, const AtomEntry& a) {
  return {index.begin() + static_cast<long>(a.start), index.begin() + static_cast<long>(a.end)};
}

// The atom copied with the 32-bit value at `at` set; nothing when it is too short or the value
// does not fit.
std::optional<std::vector<uint8_t>> with_value(std::span<const uint8_t> index, const AtomEntry& a,
                                               size_t at, uint64_t value) {
  if (a.end - a.start < at + 4 || value > kMax32) return std::nullopt;
  auto copy = copy_of(index, a);
  put_be32(copy, at, static_cast<uint32_t>(value));
  return copy;
}

// ⌈units × movie time scale ÷ time scale⌉ when it fits 32 bits.
std::optional<uint64_t> in_movie_units(u128 units, uint32_t movie_timescale, uint32_t timescale) {
  if (timescale == 0) return std::nullopt;
  const u128 value = (units * movie_timescale + timescale - 1) / timescale;
  if (value > kMax32) return std::nullopt;
  return static_cast<uint64_t>(value);
}

// Writes the sample tables anew from `t`, in the order of the old ones, and copies children of
// other types unchanged.
std::optional<std::vector<uint8_t>> stbl_again(std::span<const uint8_t> index, const AtomEntry& a,
                                               const TrackTable& t) {
  const auto children = atoms_in(index, a.start + 8, a.end);
  if (!children || t.sample_count > kMax32 || t.chunks.size() > kMax32) return std::nullopt;
  std::vector<uint8_t> payload;
  for (const AtomEntry& c : *children) {
    // These tables describe samples by their old numbers, which no longer fit once pictures are
    // left out or added.
    if (c.is("stss") || c.is("stps") || c.is("sdtp") || c.is("sbgp") || c.is("sgpd")) continue;
    std::vector<uint8_t> table;
    std::string_view type;
    // Version and flags, zero for each table written below.
    out::be32(table, 0);
    if (c.is("stts")) {
      // All samples last equally long, so one entry covers them; an empty track has none.
      out::be32(table, t.sample_count == 0 ? 0 : 1);
      if (t.sample_count != 0) {
        out::be32(table, static_cast<uint32_t>(t.sample_count));
        out::be32(table, t.sample_duration);
      }
      type = "stts";
    } else if (c.is("stsz")) {
      // A nonzero common size means that no list of single sizes follows the count.
      out::be32(table, t.sample_size);
      out::be32(table, static_cast<uint32_t>(t.sample_count));
      type = "stsz";
    } else if (c.is("stsc")) {
      std::vector<uint8_t> entries;
      uint32_t count = 0;
      for (size_t i = 0; i < t.chunks.size(); ++i) {
        // An entry is written only where the sample count changes: chunks of 10, 10, 10 and 6
        // samples give (1, 10, 1) and (4, 6, 1). The last value picks the first sample
        // description.
        if (i > 0 && t.chunks[i].samples == t.chunks[i - 1].samples) continue;
        out::be32(entries, static_cast<uint32_t>(i + 1));
        out::be32(entries, t.chunks[i].samples);
        out::be32(entries, 1);
        ++count;
      }
      out::be32(table, count);
      out::bytes(table, entries);
      // How many entries there are depends only on the samples per chunk, not on where the media
      // lie.
      type = "stsc";
    } else if (c.is("stco") || c.is("co64")) {
      out::be32(table, static_cast<uint32_t>(t.chunks.size()));
      table.reserve(table.size() + 8 * t.chunks.size());
      for (const Chunk& chunk : t.chunks) {
        // Offsets are 64-bit even where the source had "stco". The index then has the same size
        // wherever the media begin, which layout_of() and write_file() rely on.
        out::be32(table, static_cast<uint32_t>(chunk.offset >> 32));
        out::be32(table, static_cast<uint32_t>(chunk.offset));
      }
      type = "co64";
    } else {
      out::bytes(payload, copy_of(index, c));
      continue;
    }
    auto made = wrapped(type, table);
    if (!made) return std::nullopt;
    out::bytes(payload, *made);
  }
  return wrapped("stbl", payload);
}

// Sets the first "NCTG" entry of tag 0x13, type 4 and a nonzero count to the picture count.
void count_pictures(std::vector<uint8_t>& moov, uint64_t pictures) {
  // Returns a copy of the entry, since the list of children ends with the call.
  const auto in = [&](const AtomEntry& parent, std::string_view type) -> std::optional<AtomEntry> {
    if (parent.end - parent.start < 8) return std::nullopt;
    const auto children = atoms_in(moov, parent.start + 8, parent.end);
    if (!children) return std::nullopt;
    for (const AtomEntry& c : *children)
      if (c.is(type)) return c;
    return std::nullopt;
  };
  const AtomEntry root{{'m', 'o', 'o', 'v'}, 0, moov.size()};
  const auto udta = in(root, "udta");
  const auto ncdt = udta ? in(*udta, "NCDT") : std::nullopt;
  const auto nctg = ncdt ? in(*ncdt, "NCTG") : std::nullopt;
  if (!nctg) return;
  // Bytes per value for each entry type, used to step over an entry.
  static constexpr uint8_t kWidth[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  size_t p = nctg->start + 8;
  while (nctg->end - p >= 8) {
    const uint32_t tag = bounded::be32(moov, p);
    const uint16_t type = bounded::be16(moov, p + 4);
    const uint16_t count = bounded::be16(moov, p + 6);
    // Keeps the index into `kWidth` in range.
    if (type < 1 || type > 12) return;
    if (tag == 0x13 && type == 4 && count != 0 && nctg->end - p >= 12) {
      put_be32(moov, p + 8, static_cast<uint32_t>(std::min<uint64_t>(pictures, kMax32)));
      return;
    }
    // An entry is 8 bytes and its values: type 4 with a count of 1 takes 8 + 4 = 12. As this is
    // never below 8, the loop moves on each time.
    const uint64_t next = 8 + uint64_t{count} * kWidth[type];
    if (next > nctg->end - p) return;
    p += static_cast<size_t>(next);
  }
}

}  // namespace

// Writes one atom of a track again and goes down into the containers that lead to the tables.
// Container sizes are made anew from their children; an atom of any other type is copied byte for
// byte.
std::optional<std::vector<uint8_t>> again(std::span<const uint8_t> index, const AtomEntry& a,
                                          const TrackTable& table, uint64_t track_duration) {
  // 28 is the place of the duration in version 0, the only version read_index() accepts. It is in
  // the movie's time scale, while "mdhd" below takes the track's own.
  if (a.is("tkhd")) return with_value(index, a, 28, track_duration);
  if (a.is("mdhd")) return with_value(index, a, 24, table.sample_count * uint64_t{table.sample_duration});
  if (a.is("elst")) {
    // Only a version 0 list with one edit is adjusted, as its one duration is then the track's.
    // Other lists are copied.
    if (a.end - a.start >= 20 && index[a.start + 8] == 0 && bounded::be32(index, a.start + 12) == 1)
      return with_value(index, a, 16, track_duration);
    return copy_of(index, a);
  }
  if (a.is("stbl")) return stbl_again(index, a, table);
  if (a.is("trak") || a.is("mdia") || a.is("minf") || a.is("edts")) {
    const auto children = atoms_in(index, a.start + 8, a.end);
    if (!children) return std::nullopt;
    std::vector<uint8_t> payload;
    for (const AtomEntry& c : *children) {
      // One child that can't be written makes the whole track fail, rather than leave it
      // incomplete.
      auto made = again(index, c, table, track_duration);
      if (!made) return std::nullopt;
      out::bytes(payload, *made);
    }
    return wrapped(std::string_view(a.type.data(), 4), payload);
  }
  return copy_of(index, a);
}

// Builds the whole "moov" for the given tables. Apart from the header and the two tracks known to
// `head`, the index's children are copied unchanged.
common::Result<std::vector<uint8_t>> movie_again(const Head& head, const TrackTable& pictures,
                                                 const TrackTable& sound) {
  const std::span<const uint8_t> index = head.index;
  const auto children = atoms_in(index, 8, index.size());
  if (!children) return Error("the index does not read", ErrorKind::invalid_data);
  // The counts are tested before the product, which then fits 64 bits.
  if (pictures.sample_count > kMax32 || sound.sample_count > kMax32 ||
      pictures.sample_count * uint64_t{pictures.sample_duration} > kMax32 || sound.sample_count > kMax32)
    return cannot_write_again();
  const auto picture_duration = in_movie_units(u128{pictures.sample_count} * head.frame_duration,
                                               head.movie_timescale, head.picture_timescale);
  if (!picture_duration) return cannot_write_again();
  uint64_t movie = *picture_duration;
  std::optional<uint64_t> sound_duration;
  if (head.sound) {
    sound_duration = in_movie_units(sound.sample_count, head.movie_timescale, head.sound->timescale);
    if (!sound_duration) return cannot_write_again();
    // The movie lasts as long as its longest track.
    movie = std::max(movie, *sound_duration);
  }
  std::vector<uint8_t> payload;
  for (const AtomEntry& c : *children) {
    std::optional<std::vector<uint8_t>> made;
    if (c.is("mvhd")) {
      // Place of the movie's duration in version 0, which read_index() has made sure of.
      made = with_value(index, c, 24, movie);
    } else if (c.is("trak") && c.start == head.picture_trak_start && c.end == head.picture_trak_end) {
      made = again(index, c, pictures, *picture_duration);
    } else if (c.is("trak") && head.sound && c.start == head.sound->trak_start &&
               c.end == head.sound->trak_end) {
      made = again(index, c, sound, *sound_duration);
    } else {
      made = copy_of(index, c);
    }
    if (!made) return cannot_write_again();
    out::bytes(payload, *made);
  }
  if (payload.size() > crm_rebuild::kMaxAtomPayloadBytes)
    return Error("the index is larger than an index can be", ErrorKind::limit_exceeded);
  auto moov = crm_rebuild::atom("moov", payload);
  // Comes after the atom is complete, because the count is searched for by position inside it.
  count_pictures(moov, pictures.sample_count);
  return moov;
}

namespace {

TrackTable picture_table(const Head& head, const Plan& plan, uint32_t frame_size, uint64_t media_start) {
  TrackTable t;
  t.chunks.reserve(plan.pictures.size());
  // The plan counts offsets from the start of the media; the index needs them from the start of
  // the file.
  for (uint64_t offset : plan.pictures) t.chunks.push_back({media_start + offset, 1});
  t.sample_count = plan.pictures.size();
  t.sample_duration = head.frame_duration;
  t.sample_size = frame_size;
  return t;
}

TrackTable sound_table(const Head& head, const Plan& plan, uint64_t media_start) {
  TrackTable t;
  if (!head.sound) return t;
  t.chunks.reserve(plan.sound.size());
  for (const Chunk& c : plan.sound) {
    t.chunks.push_back({media_start + c.offset, c.samples});
    t.sample_count += c.samples;
  }
  // One tick per sample, the same rule read_index() holds the source to.
  t.sample_duration = 1;
  t.sample_size = head.sound->sample_size;
  return t;
}

}  // namespace

// Builds the index once with the media at 0, only to learn its size, and places everything else
// from that.
common::Result<FileLayout> layout_of(const Head& head, const Plan& plan, uint32_t frame_size) {
  const auto first = TRY(movie_again(head, picture_table(head, plan, frame_size, 0), sound_table(head, plan, 0)));
  const uint64_t l = head.file_type.size() + first.size();
  FileLayout layout;
  layout.index_bytes = first.size();
  // "mdat" stays where it lay when a "free" atom (of a 32-bit size) can fill the space before it.
  layout.mdat = head.mdat_offset;
  // Space before "mdat" must be nothing or at least the 8 bytes of a "free" header. Otherwise
  // "mdat" moves to the next multiple of 512 that leaves them: an index ending at 1000 gives 1024,
  // one ending at 1020 gives 1536.
  if (layout.mdat != l && (layout.mdat < l + 8 || layout.mdat - l > kMax32))
    layout.mdat = (l + 8 + 511) / 512 * 512;
  // The room counts the "mdat" header itself; 16 bytes are enough for its 64-bit form.
  layout.room = std::max<uint64_t>(head.first_picture_chunk - head.mdat_offset, 16);
  const auto media_start = bounded::checked_add(layout.mdat, layout.room);
  const auto total = media_start ? bounded::checked_add(*media_start, plan.media_length) : std::nullopt;
  if (!total) return Error("the rebuilt recording would be larger than a file can be", ErrorKind::overflow);
  layout.media_start = *media_start;
  layout.total = *total;
  return layout;
}

// Writes type, index, optional "free" atom, "mdat" header and media strictly in file order, as the
// sink is only ever appended to here.
common::Result<output::Written> write_file(const Head& head, const Plan& plan, uint32_t frame_size,
                                           const source::ReadAt& source,
                                           std::optional<uint64_t> byte_limit, output::Sink& sink) {
  const FileLayout layout = TRY(layout_of(head, plan, frame_size));
  const uint64_t l = head.file_type.size() + layout.index_bytes;
  const uint64_t mdat = layout.mdat, room = layout.room;
  const auto total = std::optional<uint64_t>(layout.total);
  // The index is made again now that the start of the media is known.
  const auto index = TRY(movie_again(head, picture_table(head, plan, frame_size, layout.media_start),
                                     sound_table(head, plan, layout.media_start)));
  // The layout was worked out from the measured size, so a different one would put the media
  // somewhere other than the offsets say.
  if (index.size() != layout.index_bytes)
    return Error("the index changed its size while it was written", ErrorKind::invalid_data);
  // The byte limit is checked before the first byte is written.
  TRY(crm_rebuild::check_ceiling(*total, byte_limit));

  crm_rebuild::Hashing writer(sink, *total);
  TRY(writer.write_all(head.file_type));
  TRY(writer.write_all(index));
  // layout_of() leaves either no space or at least 8 bytes, so the subtraction below can't wrap.
  if (mdat > l) {
    std::vector<uint8_t> free;
    out::be32(free, static_cast<uint32_t>(mdat - l));
    out::text(free, "free");
    TRY(writer.write_all(free));
    TRY(writer.write_zeros(mdat - l - 8));
  }
  // Header, room and media together, as an atom's size includes its header. layout_of() has
  // checked a larger sum already.
  const uint64_t mdat_size = room + plan.media_length;
  std::vector<uint8_t> mdat_head;
  if (mdat_size <= kMax32) {
    out::be32(mdat_head, static_cast<uint32_t>(mdat_size));
    out::text(mdat_head, "mdat");
  } else {
    // A size of 1 says that the true size follows the type as 64 bits, which makes the header 16
    // bytes long.
    out::be32(mdat_head, 1);
    out::text(mdat_head, "mdat");
    out::be32(mdat_head, static_cast<uint32_t>(mdat_size >> 32));
    out::be32(mdat_head, static_cast<uint32_t>(mdat_size));
  }
  TRY(writer.write_all(mdat_head));
  // Fills up to the start of the media whichever header was written.
  TRY(writer.write_zeros(room - mdat_head.size()));
  std::vector<uint8_t> buffer(crm_rebuild::kCopyBufferBytes, 0);
  for (const Run& run : plan.runs) {
    if (run.zeros)
      TRY(writer.write_zeros(run.length));
    else
      TRY(writer.copy(source, run.offset, run.length, buffer));
  }
  return writer.finish();
}

namespace {

// Puts into words what chunk_as_laid() and close_waiting() do, so a change to either has to be
// followed here.
constexpr std::string_view kAlways =
    "Every frame that holds is in the rebuilt file byte for byte, with the sound the camera stored "
    "beside it. Where the sound of a stretch remains, a frame that does not hold or is gone is shown "
    "as the frame beside it, so that sound and picture stay together. Where the sound is gone as "
    "well, such a frame is left out, and the frames that hold get silence for as long as they last: "
    "the file is that much shorter there.";
constexpr std::string_view kFromReference =
    "The index of the recording was gone. Its tracks are described as another recording of the "
    "same camera describes its own, taken to be recorded with the same settings, and what the "
    "camera noted beside its index (a preview, its settings) is that recording's.";
constexpr std::string_view kJudged =
    "A frame is judged by what it says of its own parts: lengths that have to lead from its first "
    "slice to the mark that ends it. Bytes of another file inside one part, which leave every "
    "length alone, are not seen, and neither are zeros there: a camera fills a part with zeros "
    "itself.";
constexpr std::string_view kSoundNotJudged =
    "Sound is not judged: nothing in it says what it should be. A chunk is taken as the camera's "
    "when the frame before it ends as a frame ends and the zeros a camera lays behind it are there.";

}  // namespace

// Finds a head, follows the stretch, plans the media and writes them. Each reason for not
// rebuilding is returned before write_file() is called, so nothing has been written in those
// cases.
Result<RebuildSummary> rebuild(const Request& request, output::Sink& output) {
  const source::ReadAt& source = *request.source;
  const uint64_t start = request.start, end = request.end;
  auto own = TRY(head_of(source, start, end, crm_rebuild::HeaderBasis::own));
  std::optional<Head> reference;
  uint64_t first = 0;
  uint32_t frame_size = 0;
  bool at_index_place = false;
  if (own) {
    first = start + own->first_picture_chunk;
    frame_size = own->frame_size;
    at_index_place = true;
  } else {
    // Without its own head the recording has to show its first frame and frame size by itself.
    const auto found = TRY(next_frame(source, start, end, std::nullopt));
    if (!found) return Failure(NothingToRebuild::no_frames);
    first = found->position;
    frame_size = found->size;
    if (request.reference) {
      reference = TRY(head_of(*request.reference, 0, request.reference->len(),
                              crm_rebuild::HeaderBasis::reference));
      // Only when the first frame lies where the reference's index has its own is the start taken
      // as intact. Otherwise the planner treats the first chunk as following a break.
      at_index_place = reference && bounded::checked_add(start, reference->first_picture_chunk) == first;
    }
  }
  // Points into `own` or `reference`, and stays null when neither gave a head.
  const Head* used = own ? &*own : reference ? &*reference : nullptr;
  Pattern pattern = used ? pattern_of(*used, start) : Pattern{};
  pattern.stretch_start = start;
  // The reference's frame size gives way to the one found in this recording.
  pattern.frame_size = frame_size;
  const SoundMap map = own ? sound_map_of(*own, start) : SoundMap{};
  const Followed followed =
      TRY(follow(source, end, pattern, first, at_index_place, &map, request.frame_limit));

  // The planner needs one frame that holds to show in place of others, and its position is passed
  // on as `first_holding`.
  const auto holding = std::find_if(followed.steps.begin(), followed.steps.end(), [](const Step& s) {
    return s.kind == StepKind::frame && s.holds;
  });
  if (holding == followed.steps.end()) return Failure(NothingToRebuild::no_frames);
  // Tested after the search for frames, so a stretch without any is reported as no_frames even
  // when a reference is missing too.
  if (!own) {
    if (!reference) return Failure(NothingToRebuild::needs_reference);
    std::vector<uint8_t> frame(frame_size);
    if (auto read = source.read_exact_at(holding->position, frame); !read.ok())
      return std::move(read).error().context("reading a frame at 0x" + crm_rebuild::hex_of(holding->position));
    const auto picture = frame_holds(frame);
    // A reference describes this recording only if its picture size matches that of a frame that
    // holds here.
    if (!picture || picture->width != reference->width || picture->height != reference->height)
      return Failure(NothingToRebuild::needs_reference);
  }
  // The recording counts as whole only when following reached its end, every step holds, and the
  // frames and samples counted are the ones its index lists.
  if (request.only_if_damaged && own && followed.end == end) {
    uint64_t frames = 0, samples = 0;
    bool all_hold = true;
    for (const Step& s : followed.steps) {
      all_hold = all_hold && s.holds && (s.kind == StepKind::frame || s.kind == StepKind::sound);
      if (s.kind == StepKind::frame) ++frames;
      if (s.kind == StepKind::sound) samples += s.samples;
    }
    if (all_hold && frames == own->picture_sample_count &&
        samples == (own->sound ? own->sound->sample_count : 0))
      return Failure(NothingToRebuild::whole);
  }
  Plan plan = TRY(plan_media(followed, pattern, end, at_index_place, used->first_picture_chunk,
                             holding->position, request.frame_limit));
  if (plan.pictures.empty()) return Failure(NothingToRebuild::no_frames);
  const Head& head = *used;
  // The plan pads sound to 512-byte steps counted as if the media began where the head's did;
  // when the new layout puts them elsewhere on that grid (the index grew, or more room stands
  // before the first picture), the plan is made again from where the media really begin. The
  // counts of pictures and chunks, and with them the index's size and the layout, stay.
  const FileLayout layout = TRY(layout_of(head, plan, frame_size));
  // Only the remainder matters: places 4096 and 4608 need the same padding, 4096 and 4100 do not.
  if (layout.media_start % kSoundAlignment != head.first_picture_chunk % kSoundAlignment)
    plan = TRY(plan_media(followed, pattern, end, at_index_place, layout.media_start, holding->position,
                          request.frame_limit));
  const output::Written written =
      TRY(write_file(head, plan, frame_size, source, request.byte_limit, output));

  RebuildSummary s;
  s.width = head.width;
  s.height = head.height;
  s.frame_rate = {head.picture_timescale, head.frame_duration};
  s.header_basis = head.basis;
  // Counts the pictures in the output, those shown as another included; kept and damaged add up to
  // it. Missing frames come from the gaps and are not part of it.
  s.frames.found = plan.pictures.size();
  s.frames.kept = plan.kept;
  s.frames.damaged = plan.shown_as_another;
  for (const auto& gap : plan.gaps) s.frames.missing += gap.missing_frames;
  s.gaps = plan.gaps;
  if (head.sound) {
    crm_rebuild::OtherTrack sound{"soun", plan.sound.size(), 0, 0};
    uint64_t samples = 0;
    for (const Chunk& c : plan.sound) samples += c.samples;
    // Samples only: the zeros that pad chunks to 512 bytes are in neither this nor the silence
    // count.
    sound.bytes = samples * head.sound->sample_size;
    sound.written_anew_bytes = plan.silence_samples * head.sound->sample_size;
    s.other_tracks.push_back(sound);
  }
  s.output.size_bytes = written.bytes;
  s.output.sha256 = written.sha256;
  s.output.frame_count = plan.pictures.size();
  // Multiplied in 128 bits and rounded down: 100 frames of 1001 at a scale of 30000 give 3336 ms.
  s.output.duration_ms = static_cast<uint64_t>(u128{plan.pictures.size()} * head.frame_duration * 1000 /
                                               std::max<uint32_t>(head.picture_timescale, 1));
  s.limitations.emplace_back(kAlways);
  if (head.basis == crm_rebuild::HeaderBasis::reference) s.limitations.emplace_back(kFromReference);
  s.limitations.emplace_back(kJudged);
  if (head.sound) s.limitations.emplace_back(kSoundNotJudged);
  return s;
}

// Hands rebuild() to the shared file runner, along with the mapping from a reason for not
// rebuilding to an outcome.
common::Result<RebuildReport> rebuild_file(const rebuild_run::Request& request,
                                           uint64_t frame_limit,
                                           std::optional<uint64_t> byte_limit,
                                           bool only_if_damaged) {
  return rebuild_run::rebuild_file<crm_rebuild::RebuildOutcome, RebuildSummary>(
      request, crm_rebuild::RebuildOutcome::rebuilt,
      [&](const rebuild_run::Opened& opened) {
        Request r;
        r.byte_limit = byte_limit;
        // Only the address is kept, so `opened` has to last until rebuild() returns, as it does
        // within this call.
        r.source = &opened.source;
        r.start = opened.start;
        r.end = opened.end;
        r.reference = opened.reference;
        r.frame_limit = frame_limit;
        r.only_if_damaged = only_if_damaged;
        return rebuild(r, opened.output);
      },
      [](NothingToRebuild reason) { return outcome_of(reason); });
}

}  // namespace nev_rebuild
