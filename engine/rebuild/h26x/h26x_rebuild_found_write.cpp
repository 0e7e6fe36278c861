// The rebuild from found pictures put together: the walk decides what is written, the timing
// orders it for display, the sound slots become tracks, and the writer copies the pictures from
// the source. Nothing here reads a picture's bytes.
#include <algorithm>

#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace h26x_rebuild {
namespace {

using common::Error;
using common::ErrorKind;
using prores_rebuild::Piece;

uint64_t add_sat(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// Appends a piece, joined to the piece before when it continues it.
void add_piece(std::vector<Piece>& chunk, Piece piece, uint64_t& silence) {
  // Silence is counted before any joining, since a joined piece no longer shows what was added to
  // it.
  if (const auto* z = std::get_if<Piece::Zeros>(&piece.value)) silence += z->length;
  // Empty pieces are dropped so that they cannot stand between two pieces that would join.
  if (piece.length() == 0) return;
  if (!chunk.empty()) {
    auto& last = chunk.back().value;
    if (auto* a = std::get_if<Piece::Source>(&last)) {
      // Bytes 100 to 149 followed by 150 to 169 become one piece of 70 bytes, which is one read
      // instead of two.
      if (const auto* b = std::get_if<Piece::Source>(&piece.value); b && a->offset + a->length == b->offset) {
        a->length += b->length;
        return;
      }
    } else if (auto* za = std::get_if<Piece::Zeros>(&last)) {
      if (const auto* zb = std::get_if<Piece::Zeros>(&piece.value)) {
        za->length += zb->length;
        return;
      }
    }
  }
  chunk.push_back(std::move(piece));
}

prores_rebuild::OtherTrack sound_entry(uint64_t chunks, uint64_t bytes, uint64_t silence) {
  prores_rebuild::OtherTrack entry;
  entry.handler = "soun";
  entry.codec = "lpcm";
  entry.chunks = chunks;
  entry.bytes = bytes;
  entry.silenced_bytes = silence;
  entry.uncompressed = true;
  return entry;
}

// The layout's element of one slot.
std::optional<prores_rebuild::FoundSound> element_of(const SoundSlot& slot, const BesideSound& sound, size_t layout) {
  // A slot marked missing, an index past the end and a stretch that was not found all end the same
  // way, with no value, which stands for sound that is not there.
  const std::vector<std::optional<SoundStretch>>* elements = nullptr;
  if (slot.kind == SoundSlot::Kind::own && slot.index < sound.with_pictures.size()) {
    elements = &sound.with_pictures[slot.index];
  } else if (slot.kind == SoundSlot::Kind::between && slot.index < sound.between.size()) {
    elements = &sound.between[slot.index].sounds;
  }
  if (!elements || layout >= elements->size() || !(*elements)[layout]) return std::nullopt;
  return prores_rebuild::FoundSound{(*elements)[layout]->offset, (*elements)[layout]->length};
}

// Frame numbers of every slot in order: anchors of the pictures' own slots, counted on from
// there, and downwards before the first anchor (none below 0).
std::vector<std::optional<uint64_t>> slot_frames(const FoundWalk& walk, const BesideSound& sound) {
  // With 7 and 9 known in the third and fifth of five slots, the result is 5, 6, 7, 8, 9. The
  // upward count is done in the first pass, and the slots before the first anchor are filled
  // afterwards.
  std::vector<std::optional<uint64_t>> frames;
  std::optional<size_t> first_anchor;
  for (const auto& slots : walk.slots) {
    for (const SoundSlot& slot : slots) {
      std::optional<uint64_t> anchor;
      if (slot.kind == SoundSlot::Kind::own && slot.index < sound.frames.size()) anchor = sound.frames[slot.index];
      if (anchor) {
        if (!first_anchor) first_anchor = frames.size();
        frames.push_back(anchor);
      } else if (!frames.empty() && frames.back()) {
        // Counting on assumes one frame number for each slot, which holds because lost pictures
        // have slots too. The next anchor overrides the count.
        frames.push_back(add_sat(*frames.back(), 1));
      } else {
        frames.push_back(std::nullopt);
      }
    }
  }
  if (first_anchor) {
    uint64_t f = *frames[*first_anchor];
    for (size_t k = *first_anchor; k-- > 0;) {
      // Slots that would fall below frame 0 stay without a number and are later written as
      // silence.
      if (f == 0) break;
      frames[k] = --f;
    }
  }
  return frames;
}

// The pieces of samples [from, to) of a run group, each sample `b` bytes, into `chunk`.
void run_pieces(const BesideSound::RunGroup& group, uint64_t b, uint64_t from, uint64_t to,
                std::vector<Piece>& chunk, uint64_t& bytes, uint64_t& silence) {
  const auto& entries = group.entries;
  // The first entry that ends after `from`, found by bisection on the entries' ends.
  auto it = std::partition_point(entries.begin(), entries.end(), [&](const BesideSound::RunEntry& e) {
    return add_sat(e.first_sample, e.sample_count) <= from;
  });
  const auto zeros = [&](uint64_t samples) {
    const unsigned __int128 length = static_cast<unsigned __int128>(samples) * b;
    // A length too large for 64 bits is clamped here and in the byte total, so an oversized
    // request cannot turn into a small one.
    const uint64_t n = length > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(length);
    bytes = add_sat(bytes, n);
    add_piece(chunk, Piece::zeros(n), silence);
  };
  uint64_t at = from;
  // Every sample of the range is covered by source or silence, so the slot keeps its full length.
  // With entries for samples 0 to 99 and 200 to 299, the range from 50 up to 250 gives 50 samples,
  // 100 of silence and 50 more.
  while (at < to) {
    if (it == entries.end() || it->first_sample >= to) {
      zeros(to - at);
      break;
    }
    if (at < it->first_sample) {
      zeros(it->first_sample - at);
      at = it->first_sample;
      continue;
    }
    const uint64_t end = std::min(add_sat(it->first_sample, it->sample_count), to);
    // The range may begin inside an entry, so the place is moved on by the samples already passed.
    const unsigned __int128 offset =
        static_cast<unsigned __int128>(at - it->first_sample) * b + it->offset;
    const unsigned __int128 length = static_cast<unsigned __int128>(end - at) * b;
    if (offset + length > UINT64_MAX) {
      zeros(end - at);  // a place no source can hold: it stays silent
    } else {
      bytes = add_sat(bytes, static_cast<uint64_t>(length));
      add_piece(chunk, Piece::source(static_cast<uint64_t>(offset), static_cast<uint64_t>(length)), silence);
    }
    at = end;
    ++it;
  }
}

}  // namespace

// Sound beside pictures is taken from the slots directly, and sound in runs by the frame number of
// each slot. Either way each written picture gets one chunk holding all of its slots, so the sound
// lasts as long as the picture stays on screen.
FoundSoundTracks found_sound_tracks(const FoundWalk& walk, const BesideSound& sound, uint32_t numerator,
                                    uint32_t denominator) {
  FoundSoundTracks out;
  const uint64_t chunks = walk.written.size();
  uint64_t slot_count = 0;
  for (const auto& slots : walk.slots) slot_count += slots.size();

  for (size_t layout = 0; layout < sound.layouts.size(); ++layout) {
    std::vector<std::optional<prores_rebuild::FoundSound>> entries;
    // The entries are laid out flat over all pictures because pieces_beside works on the whole
    // sequence.
    entries.reserve(slot_count);
    for (const auto& slots : walk.slots)
      for (const SoundSlot& slot : slots) entries.push_back(element_of(slot, sound, layout));
    auto beside = prores_rebuild::pieces_beside(entries);
    // A layout that yields no pieces gets neither a track nor an entry, which keeps the two lists
    // in step.
    if (!beside) continue;
    prores_rebuild::SoundTrack track;
    track.rate = sound.layouts[layout].rate;
    track.channels = sound.layouts[layout].channels;
    track.bits = sound.layouts[layout].bits;
    track.chunks.resize(chunks);
    size_t next = 0;
    for (size_t k = 0; k < walk.slots.size() && k < chunks; ++k) {
      for (size_t s = 0; s < walk.slots[k].size() && next < beside->pieces.size(); ++s) {
        // Pieces come back in slot order and are dealt out one for each slot, using the same
        // nested walk that built the entries.
        track.chunks[k].push_back(std::move(beside->pieces[next++]));
      }
    }
    out.tracks.push_back(std::move(track));
    out.entries.push_back(sound_entry(chunks, beside->bytes, beside->silence));
  }

  if (sound.runs.empty()) return out;
  const std::vector<std::optional<uint64_t>> frames = slot_frames(walk, sound);
  // A rate of 0 must not become a divisor below.
  const unsigned __int128 N = numerator == 0 ? 1 : numerator;
  const unsigned __int128 D = denominator;
  for (const auto& group : sound.runs) {
    // A sample takes whole bytes: two channels of 20 bits need 2 * 3 = 6 bytes.
    const uint64_t b = uint64_t{group.format.channels} * ((uint64_t{group.format.bits} + 7) / 8);
    const unsigned __int128 rate = group.format.rate;
    const auto sample_at = [&](unsigned __int128 f) {
      // Each border is rounded from frame 0, so errors do not add up and one slot ends where the
      // next begins. At 48000 Hz and 30000/1001, frames 1 and 2 begin at samples 1602 and 3203,
      // which makes the first two slots 1602 and 1601 samples long.
      const unsigned __int128 s = (N / 2 + f * rate * D) / N;
      return s > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(s);
    };
    // A slot without a frame number stands for as many samples as the first frame does.
    const uint64_t unnumbered = sample_at(1) - sample_at(0);
    prores_rebuild::SoundTrack track;
    track.rate = group.format.rate;
    track.channels = group.format.channels;
    track.bits = group.format.bits;
    track.chunks.resize(chunks);
    uint64_t bytes = 0;
    uint64_t silence = 0;
    // This index runs on across pictures to match the flat list from slot_frames, so it must not
    // start again for each picture.
    size_t slot = 0;
    for (size_t k = 0; k < walk.slots.size() && k < chunks; ++k) {
      for (size_t s = 0; s < walk.slots[k].size(); ++s, ++slot) {
        auto& chunk = track.chunks[k];
        if (const auto& f = frames[slot]) {
          run_pieces(group, b, sample_at(*f), sample_at(static_cast<unsigned __int128>(*f) + 1), chunk, bytes,
                     silence);
        } else {
          // A slot whose place on the recording's timeline is unknown is filled with silence, so
          // the slots after it stay in step with the pictures.
          const unsigned __int128 length = static_cast<unsigned __int128>(unnumbered) * b;
          const uint64_t n = length > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(length);
          bytes = add_sat(bytes, n);
          add_piece(chunk, Piece::zeros(n), silence);
        }
      }
    }
    out.tracks.push_back(std::move(track));
    out.entries.push_back(sound_entry(chunks, bytes, silence));
  }
  return out;
}

// Ready pieces are used first, then units with lengths put before them, and else the picture's
// whole byte range. Samples stand in written order, which the timing tables also follow.
std::vector<prores_rebuild::PlannedSample> planned_samples(const FoundWalk& walk,
                                                           std::span<const FoundPicture> pictures) {
  std::vector<prores_rebuild::PlannedSample> samples(walk.written.size());
  for (size_t k = 0; k < walk.written.size(); ++k) {
    const FoundPicture& p = pictures[walk.written[k].picture];
    auto& sample = samples[k];
    if (!p.pieces.empty()) {
      sample.pieces = p.pieces;
    } else if (!p.units.empty()) {
      sample.pieces.reserve(p.units.size() * 2);
      for (const SourceUnit& unit : p.units) {
        const uint32_t n = unit.length;
        // Each unit gets its length in four bytes, highest first, in place of a start code: 300
        // becomes 0, 0, 1, 44.
        sample.pieces.push_back(Piece::held({static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                                             static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)}));
        sample.pieces.push_back(Piece::source(unit.offset, unit.length));
      }
    } else {
      sample.pieces.push_back(Piece::source(p.offset, p.length));
    }
    // The size is taken from the final pieces, so it includes the length bytes added above.
    for (const Piece& piece : sample.pieces) sample.size = add_sat(sample.size, piece.length());
  }
  return samples;
}

std::vector<std::string> found_limitations(bool sound_tracks, bool timecode_track,
                                           const PictureDescription& description) {
  std::vector<std::string> out;
  // Each branch already speaks for the timecode when there is no sound track, so the separate note
  // on missing timecode below is added only beside sound.
  if (sound_tracks) {
    out.emplace_back(
        "The sound the container held for the pictures is carried as it was recorded, one track for every stream "
        "of it, whether it lay beside each picture or in runs of its own. It is silent where a packet of it is "
        "gone, may not be whole, or was not written before the recording stopped. Bytes replaced inside a packet "
        "of sound that left the packets around it whole cannot be told from sound.");
  } else if (timecode_track) {
    out.emplace_back("Sound between the pictures is not carried over: nothing says where it lies.");
  } else {
    out.emplace_back(
        "Sound and timecode between the pictures are not carried over: the recording's own index is gone or was "
        "not followed.");
  }
  if (sound_tracks && !timecode_track) {
    out.emplace_back(
        "Timecode is not carried over: nothing that is left of the recording says what the camera's clock stood "
        "at.");
  }
  if (timecode_track) {
    out.emplace_back(
        "The camera's clock is carried as a track of its own: what it stood at when the first picture shown was "
        "taken, as the container says it. A player counts on from there.");
  }
  const bool reference = description.description_basis == DescriptionBasis::reference;
  // MPEG-2 is tested first because its pictures carry their own headers, and the notes on
  // parameter sets would not apply to them.
  if (description.codec == PictureCodec::mpeg2) {
    out.emplace_back(
        "The pictures are MPEG-2: each is written as it was stored, with the headers it carries. Decoding can "
        "begin at every picture that carries the sequence header.");
  } else if (description.byte_stream && reference) {
    out.emplace_back(
        "The pictures were stored as a byte stream without their parameter sets: they are written with their "
        "units behind their lengths, as a QuickTime file wants them, and the sets come from another recording, "
        "taken to be made with the same settings. The units themselves are as recorded.");
  } else if (description.byte_stream) {
    out.emplace_back(
        "The pictures were stored as a byte stream: they are written with their units behind their lengths, as a "
        "QuickTime file wants them. The units themselves are as recorded.");
  } else if (reference) {
    out.emplace_back(
        "The parameter sets and the frame rate come from another recording, taken to be made with the same "
        "settings.");
  }
  out.emplace_back(
      "Pictures are built on the pictures before them: a picture that is lost takes with it every picture up to "
      "the next one decoding can begin at. The picture before stays on screen for as long; how long is estimated "
      "from the distance.");
  out.emplace_back(
      "Pictures of an earlier recording with the same settings, in bytes the recording lost, cannot be told from "
      "its own.");
  return out;
}

// The order of steps matters: the walk fixes what is written, the display positions may still
// lengthen the last hold, and only then are gaps, timing and sound worked out from the holds. The
// summary is filled last because it moves the gaps and sound entries away.
common::Result<RebuildSummary, Failure> rebuild_found(const source::ReadAt& source,
                                                      std::span<const FoundPicture> pictures,
                                                      const PictureDescription& description,
                                                      const BesideSound* sound, const FoundArguments& arguments,
                                                      output::Sink& output,
                                                      const prores_rebuild::Progress& progress) {
  FoundWalk walk = walk_found(pictures, description, sound,
                              {arguments.stretch_end, arguments.max_fill_pictures, arguments.known_gaps});
  if (walk.written.empty()) return Failure(NothingToRebuild::no_pictures);
  // any_break is asked as well because a break with an exact count of 0 leaves no gap and no
  // picture out.
  if (arguments.only_if_damaged && walk.written.size() == pictures.size() && walk.gaps.empty() && !walk.any_break) {
    return Failure(NothingToRebuild::whole);
  }

  ReportedRate rate{description.rate_numerator, description.rate_denominator, description.reported_rate_basis()};
  // A rate stated by the caller replaces the one described, and the summary reports it as stated.
  if (arguments.frame_rate) rate = {arguments.frame_rate->first, arguments.frame_rate->second, RateBasis::stated};
  // The numerator becomes the time scale and a divisor further down, and a denominator of 0 would
  // give every picture no duration.
  if (rate.numerator == 0 || rate.denominator == 0) {
    return Failure(Error("a frame rate of " + std::to_string(rate.numerator) + "/" +
                             std::to_string(rate.denominator) + " cannot time the pictures",
                         ErrorKind::invalid_input));
  }

  std::vector<int64_t> keys;
  uint64_t first_shown = 0;
  if (description.codec == PictureCodec::mpeg2) {
    // Runs before held_ms_of and timing_of, which both read the hold it may extend. Slots are
    // filled up only when there is sound to place in them.
    DisplayPositions positions = mpeg2_display_positions(walk, pictures, sound != nullptr);
    keys = std::move(positions.positions);
    first_shown = positions.first;
  } else {
    keys = display_ranks(walk, pictures, description);
  }
  held_ms_of(walk, rate.numerator, rate.denominator);
  const FoundTiming timing = TRY(timing_of(walk, keys, rate.denominator));
  keys = {};

  prores_rebuild::WrittenVideo video;
  // The clock is read from the first written picture and moved on by the places before the first
  // one shown, which is 0 for the other codecs.
  video.timecode = found_timecode(pictures[walk.written.front().picture].timecode, rate.numerator,
                                  rate.denominator, first_shown);
  video.sample_entry = description.sample_entry;
  video.runs = timing.durations;
  video.offsets = timing.offsets;
  if (description.display_size) {
    video.width = description.display_size->first;
    video.height = description.display_size->second;
  } else {
    // 16.16 fixed point: sizes beyond its integer part are stated as the largest it holds.
    video.width = std::min<uint32_t>(description.width, 0xFFFF) << 16;
    video.height = std::min<uint32_t>(description.height, 0xFFFF) << 16;
  }
  video.sync = sync_samples(walk, pictures, description.codec);
  video.timescale = rate.numerator;
  video.frame_duration = rate.denominator;
  video.media_start = timing.media_start;
  video.matrix = description.matrix;

  FoundSoundTracks sounds;
  // The described rate is used even when the caller states another, so which samples belong to a
  // frame number does not change with the playing speed asked for.
  if (sound) sounds = found_sound_tracks(walk, *sound, description.rate_numerator, description.rate_denominator);
  // The written pictures' slots are no longer needed once the tracks hold their pieces.
  walk.slots = {};

  RebuildSummary summary;
  // No sync list means that every written picture is a key picture.
  summary.pictures.key_pictures = video.sync ? video.sync->size() : walk.written.size();
  {
    // The samples live only in this block, so their pieces are freed before the summary is filled.
    const auto samples = planned_samples(walk, pictures);
    const prores_rebuild::Written written =
        TRY(prores_rebuild::write_recording_with_sound(source, samples, video, sounds.tracks,
                                                       arguments.max_output_bytes, output, progress));
    summary.output.size_bytes = written.size;
    summary.output.sha256 = written.sha256;
  }

  summary.codec = description.codec;
  summary.width = description.width;
  summary.height = description.height;
  summary.description_basis = description.description_basis;
  summary.order_basis = prores_rebuild::OrderBasis::byte_order;
  summary.frame_rate = rate;
  summary.frame_timing = prores_rebuild::FrameTiming::constant;
  summary.pictures.found = pictures.size();
  summary.pictures.recorded = walk.written.size();
  summary.pictures.damaged = walk.damaged;
  summary.pictures.dependent = walk.dependent;
  summary.pictures.estimated_missing = walk.estimated_missing;
  // The gaps already carry their held times from held_ms_of and are not read again.
  summary.gaps = std::move(walk.gaps);
  summary.output.frame_count = walk.written.size();
  // The total is in units of the time scale: 300 pictures of 1001 at 30000 last 300300 * 1000 /
  // 30000 = 10010 ms.
  const unsigned __int128 ms = static_cast<unsigned __int128>(timing.total) * 1000 / rate.numerator;
  summary.output.duration_ms = ms > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ms);
  // Only the entries are moved; the tracks stay, because the limitations below ask whether there
  // are any.
  summary.other_tracks = std::move(sounds.entries);
  if (video.timecode) summary.starts_at_timecode = video.timecode->shows();
  summary.limitations = found_limitations(!sounds.tracks.empty(), video.timecode.has_value(), description);
  return summary;
}

}  // namespace h26x_rebuild
