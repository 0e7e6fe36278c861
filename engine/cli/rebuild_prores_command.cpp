/*
 * Rebuilds a ProRes recording by scanning a stretch for frames, planning their order and repairs,
 * and writing a new movie from the plan. What surrounds the frames comes from the best source
 * left: the recording's own index, the MXF packets around the frames, a reference recording, or
 * the frame headers. Two choices made early steer the rest: whether the own description fits, and
 * whether the MXF layout matches the plan. They decide the rate, the sound, the timecode, the
 * writer and the limitations reported. Output is written only after the description, rate and
 * timecode are settled, and the summary is completed from what the writer returns.
 */
#include "engine/cli/rebuild_prores_command.h"

#include <algorithm>
#include <array>

#include "engine/cli/rebuild_skeleton.h"
#include "engine/quicktime/quicktime_index.h"
#include "engine/rebuild/mxf/mxf_pictures.h"

namespace cli {
namespace {

namespace pr = prores_rebuild;
using pr::Failure;

// At most this many frames are looked at, so a recording outside MXF costs only a few small reads.
constexpr size_t kMxfKeyTestFrames = 8;
constexpr uint64_t kMxfKeyBytes = 25;  // a 16-byte key and a BER length of up to 9 bytes

// Used to check that a profile read from MXF agrees with the chroma the frames themselves carry.
bool is_four_four(prores::Profile p) {
  return p == prores::Profile::four_four || p == prores::Profile::four_four_xq;
}

// Whether the 25 bytes before a frame end with an MXF picture element key and its length.
bool behind_picture_key(std::span<const uint8_t, kMxfKeyBytes> b) {
  // The length field ends right at the frame but its size is unknown, so each size from 1 to 9 is
  // tried. With 4 bytes the key starts at 25 - 16 - 4 = 5 and the byte at 21 must be 0x83, which
  // announces three more; a single byte must be below 0x80.
  for (uint64_t length = 1; length <= 9; ++length) {
    const uint64_t key = kMxfKeyBytes - 16 - length;
    const uint8_t first = b[kMxfKeyBytes - length];
    const bool ber = length == 1 ? first < 0x80 : first == (0x80 | (length - 1));
    if (!ber) continue;
    // Bytes 6, 7 and 13 to 15 of the key are not compared, so keys that differ only there match
    // too.
    static constexpr uint8_t kPrefix[] = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x02};
    if (!std::equal(std::begin(kPrefix), std::end(kPrefix), b.begin() + key)) continue;
    if (b[key + 8] == 0x0D && b[key + 9] == 0x01 && b[key + 10] == 0x03 && b[key + 11] == 0x01 &&
        b[key + 12] == 0x15)
      return true;
  }
  return false;
}

// Whether one of the first frames lies right behind an MXF picture element key.
common::Result<bool> frames_in_packets(const source::ReadAt& source, std::span<const prores::ScanEntry> frames) {
  std::array<uint8_t, kMxfKeyBytes> before{};
  for (size_t k = 0; k < std::min(frames.size(), kMxfKeyTestFrames); ++k) {
    // A frame this close to the beginning has no room for a key, and the unsigned subtraction
    // below would wrap. It still counts as one of the frames tested.
    if (frames[k].offset < kMxfKeyBytes) continue;
    TRY(source.read_exact_at(frames[k].offset - kMxfKeyBytes, before));
    if (behind_picture_key(before)) return true;
  }
  return false;
}

// The duration as milliseconds, without overflow.
uint64_t milliseconds(uint64_t duration, uint32_t timescale) {
  // The product is formed in 128 bits, since a long duration times 1000 may not fit 64. The result
  // is rounded down: 1001 units at 30000 per second give 33 ms. A zero timescale gives 0 instead
  // of a division by zero.
  return timescale == 0 ? 0 : static_cast<uint64_t>(static_cast<unsigned __int128>(duration) * 1000 / timescale);
}

common::Error zero_rate() { return common::Error("a frame rate cannot be zero", common::ErrorKind::invalid_input); }

}  // namespace

// Returns a summary, or a Failure holding either an error or the reason nothing needed writing.
// The step numbers are not in running order: the timecode (20) comes before the writer (18), which
// stores it, and the duration (19) after it.
common::Result<pr::RebuildSummary, Failure> rebuild_prores_into(const rebuild_run::Opened& opened,
                                                                const RebuildProresArgs& args) {
  const source::ReadAt& source = opened.source;
  const uint64_t start = opened.start, end = opened.end;
  const pr::Region region(source, start, end - start);

  // Steps 6 and 7: an MXF stretch, and a whole recording that needs nothing.
  const bool mxf_stretch = mxf_pictures::begins(source, start, end);
  if (args.only_if_damaged && !mxf_stretch) {
    auto own = pr::read_video_description(region);
    if (!own.ok() || !own->has_value()) return Failure(pr::NothingToRebuild::no_frames);
  }

  // Step 8: the frames and the recording's format.
  prores::FrameScan scan = TRY(prores::scan_frames(source, start, end, args.max_frames));
  // A scan cut short at the limit is refused, since a rebuild from it would silently lack the end
  // of the recording.
  if (scan.limit_reached)
    return Failure(common::Error("more than " + std::to_string(args.max_frames) +
                                     " frames: the recording is longer than the limit allows",
                                 common::ErrorKind::invalid_input));
  if (scan.entries.empty()) return Failure(pr::NothingToRebuild::no_frames);
  std::vector<uint64_t> per_format(scan.formats.size(), 0);
  for (const auto& e : scan.entries) per_format[e.format] += 1;
  uint32_t chosen = 0;
  // The format with the most frames is taken as the recording's, and on a tie the later one wins:
  // counts of 3, 7 and 7 choose index 2.
  for (uint32_t f = 0; f < per_format.size(); ++f)
    if (per_format[f] >= per_format[chosen]) chosen = f;
  const prores::FrameFormat format = scan.formats[chosen];
  std::vector<prores::ScanEntry> frames;
  frames.reserve(per_format[chosen]);
  for (const auto& e : scan.entries)
    if (e.format == chosen) frames.push_back(e);
  // Both counts go into the plan and have to be taken before the scan is emptied, which frees its
  // entries once the chosen frames are copied.
  const uint64_t other_formats = scan.entries.size() - frames.size();
  const uint64_t rejected = scan.rejected_markers;
  scan = {};

  // Step 9: the recording's own description.
  std::optional<pr::VideoDescription> own;
  // A description that cannot be read is treated like none at all, and one that does not fit the
  // chosen format is dropped, so damage to the index does not stop the rebuild.
  if (auto read = pr::read_video_description(region); read.ok() && read->has_value() && pr::description_fits(**read, format))
    own = std::move(**read);

  // Step 10: the MXF packets.
  std::optional<mxf_pictures::Laid> laid;
  std::vector<uint64_t> mxf_offsets;
  // The frames are tested only when the stretch does not itself begin as MXF; this finds packets
  // whose file header is gone. A reading that gives no layout leaves laid empty, and the rebuild
  // goes on without it.
  if (mxf_stretch || TRY(frames_in_packets(source, frames))) {
    auto reading = TRY(mxf_pictures::read(source, start, end, args.max_frames, nullptr, nullptr));
    if (auto* l = std::get_if<mxf_pictures::Laid>(&reading)) {
      laid = std::move(*l);
      mxf_offsets.reserve(laid->slots.size());
      for (const auto& slot : laid->slots) {
        // A slot without a picture is placed by its own offset. Offsets are made relative to
        // start, as those of the own index are: with start 1000, 1500 becomes 500, and 900 becomes
        // 0 instead of wrapping.
        const uint64_t at = slot.picture.value_or(slot.offset);
        mxf_offsets.push_back(at > start ? at - start : 0);
      }
    }
  }

  // Step 11: the plan.
  const std::span<const uint64_t> indexed = own ? std::span<const uint64_t>(own->frame_offsets)
                                                : std::span<const uint64_t>(mxf_offsets);
  const pr::PlanOptions options{start, end, args.max_fill_frames, args.max_frames};
  pr::Plan plan = TRY(pr::plan(source, options, frames, format, indexed, other_formats, rejected));
  frames = {};

  // Step 12: the MXF layout in use.
  const bool use_mxf = laid && !own && !plan.byte_order && plan.samples.size() == laid->slots.size();

  // Step 13.
  if (args.only_if_damaged && plan.counts.repaired == 0 && plan.counts.beyond_repair == 0 &&
      plan.counts.missing_filled == 0 && plan.counts.missing_not_filled == 0) {
    bool sound_whole = true;
    if (use_mxf)
      for (size_t s = 0; s + 1 < laid->slots.size(); ++s)
        for (size_t l = 0; l < laid->layouts.size(); ++l)
          if (l >= laid->slots[s].sound.size() || !laid->slots[s].sound[l]) sound_whole = false;
    if (sound_whole) return Failure(pr::NothingToRebuild::whole);
  }

  // Step 14: the reference's description.
  std::optional<pr::VideoDescription> reference;
  // A read error on the reference ends the rebuild, but a reference without a fitting description
  // is passed over and the description is written from the frame header instead.
  if (opened.reference) {
    auto read = pr::read_video_description(*opened.reference);
    if (!read.ok()) return Failure(std::move(read).error().context("reading the reference recording"));
    if (read->has_value() && pr::description_fits(**read, format)) {
      bool same = true;
      // When the reference lists frames, its first one must also parse and have the same format,
      // because the description alone may not match what is stored. An offset past the end of the
      // reference counts as no match, and the buffer is cut to the bytes that remain.
      if (!(*read)->frame_offsets.empty()) {
        same = false;
        const uint64_t at = (*read)->frame_offsets.front();
        if (at < opened.reference->len()) {
          std::vector<uint8_t> head(std::min<uint64_t>(prores::kFullHeaderBytes, opened.reference->len() - at));
          if (auto status = opened.reference->read_exact_at(at, head); !status.ok())
            return Failure(std::move(status).error().context("reading the reference recording"));
          auto start_of = prores::read_frame_start(head);
          same = start_of.ok() && start_of->format == format;
        }
      }
      if (same) reference = std::move(**read);
    }
  }

  pr::RebuildSummary summary;
  summary.format = prores::to_json(format);

  // Steps 15 and 16: the profile and the description.
  auto [profile, profile_basis] = prores::FrameFormat::profile_for(format, plan.mean_whole_frame_bytes);
  // The MXF profile replaces the one derived from the mean frame size only if both sides agree on
  // full chroma; a 4:4:4 profile over frames without full chroma is ignored.
  if (use_mxf && laid->profile && is_four_four(*laid->profile) == (format.chroma == prores::Chroma::full)) {
    profile = *laid->profile;
    profile_basis = prores::ProfileBasis::own_header;
  }
  pr::VideoDescription description;
  if (own) {
    description = *own;
    summary.description_basis = pr::DescriptionBasis::own_index;
  } else if (reference) {
    description = *reference;
    summary.description_basis = pr::DescriptionBasis::reference;
  } else {
    description = pr::written_description(format, profile);
    summary.description_basis = pr::DescriptionBasis::frame_header;
  }
  // The basis is reported only where the profile was worked out here. A description taken from the
  // own index or the reference brings its own profile.
  if (summary.description_basis == pr::DescriptionBasis::frame_header) {
    summary.profile = std::string(prores::profile_json_name(profile));
    summary.profile_basis = std::string(prores::basis_json_name(profile_basis));
  } else {
    summary.profile = std::string(prores::profile_json_name(description.profile));
  }
  summary.order_basis = plan.byte_order ? pr::OrderBasis::byte_order : pr::OrderBasis::own_index;

  // Step 17: the frame rate, its basis and the timing.
  pr::ReportedRate rate;
  bool carried_durations = false;
  // The first source that has a rate wins: stated, own index, MXF, frame header, reference, then
  // 25 per second. A zero in the own index is an error, whereas a zero in the reference only moves
  // on to the assumed rate.
  if (args.frame_rate) {
    rate = {args.frame_rate->numerator, args.frame_rate->denominator, pr::FrameRateBasis::stated};
  } else if (own) {
    if (own->timescale == 0 || own->frame_duration == 0) return Failure(zero_rate());
    rate = {own->timescale, own->frame_duration, pr::FrameRateBasis::own_index};
    // The recorded durations can be kept only if they cover exactly the planned samples. Runs of
    // 100 and 20 fit a plan of 120; with 119 samples every frame gets the same duration.
    uint64_t listed = 0;
    for (const auto& run : own->runs) listed += run.sample_count;
    carried_durations = !plan.byte_order && listed == plan.samples.size();
  } else if (use_mxf && laid->frame_rate) {
    rate = {laid->frame_rate->numerator, laid->frame_rate->denominator, pr::FrameRateBasis::own_header};
  } else if (plan.header_rate) {
    rate = {plan.header_rate->numerator, plan.header_rate->denominator, pr::FrameRateBasis::frame_header};
  } else if (reference && reference->timescale != 0 && reference->frame_duration != 0) {
    rate = {reference->timescale, reference->frame_duration, pr::FrameRateBasis::reference};
  } else {
    rate = {25, 1, pr::FrameRateBasis::assumed};
  }
  // Both numbers are divisors further on, in the timecode check and the duration, so a zero from
  // any source stops here before output is written.
  if (rate.numerator == 0 || rate.denominator == 0) return Failure(zero_rate());
  summary.frame_rate = rate;
  summary.frame_timing = carried_durations ? pr::FrameTiming::as_recorded : pr::FrameTiming::constant;
  uint32_t timescale = rate.numerator, frame_duration = rate.denominator;
  // Small timescales are scaled so that players can place sound and edits finely; a denominator
  // that would no longer fit is left as it is.
  if (rate.basis != pr::FrameRateBasis::own_index && timescale < 1000 && frame_duration <= UINT32_MAX / 100) {
    timescale *= 100;
    frame_duration *= 100;
  }

  // Step 20: the timecode.
  std::optional<pr::Timecode> timecode;
  if (use_mxf && laid->timecode && laid->timecode->rate != 0) {
    // The rate is rounded to the nearest whole number, so 30000/1001 gives 30. A clock at half the
    // frame rate is accepted as well, such as 30 for 60000/1001; any other clock is dropped, as it
    // would not count in step with the frames.
    const uint64_t fps = (uint64_t{timescale} + frame_duration / 2) / frame_duration;
    if (fps == laid->timecode->rate || fps == 2ull * laid->timecode->rate) timecode = laid->timecode;
  }

  // Step 18: the writer.
  pr::Written written;
  bool own_index_used = false;
  // Following the own index keeps its other tracks, which needs the recorded durations and one
  // source position per sample. The index is read through the region, so positions are made
  // relative to start. If no index comes back, the writer below makes a new movie.
  if (own && carried_durations && plan.sample_positions.size() == plan.samples.size()) {
    std::vector<uint64_t> relative;
    relative.reserve(plan.sample_positions.size());
    for (uint64_t p : plan.sample_positions) relative.push_back(p - start);
    auto index = TRY(quicktime_index::MovieIndex::read(region, own->track_offset, relative));
    if (index) {
      written = TRY(pr::write_with_other_tracks(region, plan.samples, plan.sample_positions, plan.lost, *index,
                                                std::nullopt, args.max_output_bytes, opened.output, nullptr));
      own_index_used = true;
    }
  }
  if (!own_index_used) {
    pr::WrittenVideo video;
    video.sample_entry = description.sample_entry;
    if (carried_durations) video.runs = own->runs;
    // Width and height are 16.16 fixed point, so 1920 is stored as 1920 * 65536. The value is
    // widened to 32 bits before the shift.
    video.width = description.display ? description.display->first : uint32_t{format.width} << 16;
    video.height = description.display ? description.display->second : uint32_t{format.height} << 16;
    video.timescale = timescale;
    video.frame_duration = frame_duration;
    video.timecode = timecode;
    std::vector<pr::SoundTrack> sounds;
    // With a stated rate the pictures would run at another speed than the recorded sound, so no
    // sound is carried.
    if (use_mxf && !args.frame_rate) {
      for (size_t l = 0; l < laid->layouts.size(); ++l) {
        std::vector<std::optional<pr::FoundSound>> entries;
        entries.reserve(laid->slots.size());
        // Each slot adds exactly one entry per layout, empty where its sound is gone, so that the
        // gap can be filled with silence and later sound stays beside its frame.
        for (const auto& slot : laid->slots) {
          if (l < slot.sound.size() && slot.sound[l])
            entries.push_back(pr::FoundSound{slot.sound[l]->offset, slot.sound[l]->length});
          else
            entries.push_back(std::nullopt);
        }
        auto beside = pr::pieces_beside(entries);
        pr::SoundTrack track;
        track.rate = laid->layouts[l].rate;
        track.channels = laid->layouts[l].channels;
        track.bits = laid->layouts[l].bits;
        pr::OtherTrack entry{"soun", "lpcm", 0, 0, 0, 0, true, 0};
        if (beside) {
          track.chunks.reserve(beside->pieces.size());
          for (auto& piece : beside->pieces) track.chunks.push_back({std::move(piece)});
          entry.chunks = track.chunks.size();
          entry.bytes = beside->bytes;
          entry.silenced_bytes = beside->silence;
        }
        sounds.push_back(std::move(track));
        summary.other_tracks.push_back(std::move(entry));
      }
    }
    written = TRY(pr::write_recording_with_sound(source, plan.samples, video, sounds, args.max_output_bytes,
                                                 opened.output, nullptr));
  }
  // The other writer path has already filled this list, one entry for each sound track.
  if (own_index_used) summary.other_tracks = written.other_tracks;

  // Step 19: the duration.
  uint64_t duration = 0;
  // Carried runs are summed in the recording's timescale; otherwise every sample counts the same.
  // 1000 samples of 100 at 2500 per second make 100000 units, or 40000 ms.
  if (carried_durations) {
    for (const auto& run : own->runs) duration += uint64_t{run.sample_count} * run.sample_delta;
  } else {
    duration = plan.samples.size() * uint64_t{frame_duration};
  }
  summary.output = {written.size, written.sha256, plan.samples.size(), milliseconds(duration, timescale)};
  if (use_mxf && timecode && !own_index_used) summary.starts_at_timecode = timecode->shows();

  summary.frames = plan.counts;
  summary.bytes_between_frames = plan.bytes_between_frames;
  summary.repairs = std::move(plan.repairs);
  summary.gaps = std::move(plan.gaps);

  // Step 21: the limitations.
  bool silenced = false, suspect = false;
  for (const auto& t : summary.other_tracks) {
    silenced |= t.silenced_bytes > 0;
    suspect |= t.suspect_bytes > 0;
  }
  // The notes must match the path taken above: a new condition for carrying sound or timecode
  // needs its note changed too, or the report will claim something the file does not hold.
  auto& notes = summary.limitations;
  if (!use_mxf && !own_index_used)
    notes.push_back(
        "Sound and timecode between the pictures are not carried over: the recording's own index is gone or "
        "was not followed.");
  for (const auto& t : summary.other_tracks)
    if (auto note = pr::dropped_note(t)) notes.push_back(std::move(*note));
  if (use_mxf)
    notes.push_back(
        "The recording lay in the packets of an MXF file: they say where the frame of every picture's time "
        "lies.");
  if (use_mxf && !timecode)
    notes.push_back(
        "Timecode is not carried over: nothing that is left of the recording says what the camera's clock "
        "stood at.");
  if (use_mxf && timecode)
    notes.push_back(
        "The camera's clock is carried as a track of its own: what it stood at when the first frame was "
        "taken, as the file says it. A player counts on from there.");
  if (use_mxf && !args.frame_rate)
    notes.push_back(
        "The sound that lay beside each frame is carried as it was recorded, one track for every stream of "
        "it, and is silent where a packet of it is gone or may not be whole.");
  if (use_mxf && args.frame_rate)
    notes.push_back(
        "A frame rate was stated: the sound, which runs at the rate the frames were recorded at, is not "
        "carried over.");
  if (!use_mxf && silenced)
    notes.push_back(
        "Sound that lay in a stretch the recording lost is silent. Where such a stretch ended between two "
        "pictures cannot be told: sound up to the next picture that was found is silent with it.");
  if (suspect)
    notes.push_back(
        "Compressed sound, timecode and metadata are carried as they lie: what of them lay in a stretch the "
        "recording lost may not read.");
  if (!use_mxf)
    notes.push_back(
        "Pictures carry no counter. Without the recording's own index their order is the order of their "
        "bytes, pictures are counted as missing only behind a damaged picture, and how many are missing "
        "there is estimated from the distance.");
  if (use_mxf && !laid->steps_known)
    notes.push_back(
        "Nothing in the packets counts the frames: where packets do not lead from one frame to the next, how "
        "many frames are gone is estimated from the distance.");
  notes.push_back("Damage that begins and ends inside one slice is not seen.");
  return summary;
}

common::Status rebuild_prores(const RebuildProresArgs& args, std::string& out) {
  RebuildCommand command;
  command.limit_name = "frame";
  command.limit = args.max_frames;
  command.report = &args.report;
  command.output = &args.output;
  command.format = args.format;
  command.title = "Reelkeep ProRes rebuild";
  const rebuild_run::Request request{args.source, args.start, args.end, args.reference, args.output};
  // The file side opens the source, then calls back with the opened files; a reason for writing
  // nothing is turned into a report outcome there and does not become an error.
  return run_rebuild(
      command,
      [&] {
        return rebuild_run::rebuild_file<pr::RebuildOutcome, pr::RebuildSummary>(
            request, pr::RebuildOutcome::rebuilt,
            [&](const rebuild_run::Opened& opened) { return rebuild_prores_into(opened, args); },
            [](pr::NothingToRebuild reason) { return pr::outcome_of(reason); });
      },
      pr::summary_lines, out);
}

common::Status rebuild_prores_arm(const Command& command, std::string& out) {
  return rebuild_prores(std::get<RebuildProresArgs>(command.args), out);
}

}  // namespace cli
