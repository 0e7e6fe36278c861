/*
 * Turns a pack of found sound and its manifest of gaps into a map of audio chunks for a rebuilt
 * recording, sized by what the profile's tracks measure. look_for_sound drives the work: it opens
 * the pack, measures the profile, loads the manifest, has the buffers found and laid out over the
 * pictures, then converts the plan into map entries. A profile that cannot be measured, or a
 * search that finds nothing, is a normal result with a status in the report, while read failures
 * and bad input come back as errors. The validate_audio_map overloads check such a map against the
 * frame count and the pack's size.
 */
#include "engine/synthesis/synthesize_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <type_traits>
#include <utility>

#include "common/bounded.h"
#include "common/json_stream.h"
#include "engine/synthesis/audio_phase.h"
#include "platform/unique_fd.h"

namespace synthesize {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using sample_table::TrackSampleTable;

namespace {

// ---------------------------------------------------------------------------------------
// The manifest's two shapes.

struct GapsShape {
  std::vector<braw_sound::Gap> gaps;
};
constexpr auto json_record(json::tag<GapsShape>) {
  return json::record<GapsShape>("Gaps", json::required("gaps", &GapsShape::gaps)).objects_only();
}

struct FoundSoundGaps {
  std::vector<braw_sound::Gap> gaps;
};
constexpr auto json_record(json::tag<FoundSoundGaps>) {
  return json::record<FoundSoundGaps>("FoundSoundGaps", json::required("gaps", &FoundSoundGaps::gaps))
      .objects_only();
}

// The gaps sit one level deeper here, as in {"sound": {"gaps": [...]}}, where the plain manifest
// has {"gaps": [...]} at the top.
struct ExtractionReportShape {
  FoundSoundGaps sound;
};
constexpr auto json_record(json::tag<ExtractionReportShape>) {
  return json::record<ExtractionReportShape>("ExtractionReport", json::required("sound", &ExtractionReportShape::sound))
      .objects_only();
}

// The document read from its start, in order, up to its length; a failed read is kept apart
// from the reader's own messages.
class DocumentBytes final : public json::ByteSource {
 public:
  explicit DocumentBytes(const source::ReadAt& document) : document_(document) {}
  Result<size_t> read(std::span<uint8_t> buffer) override {
    // The request is clamped to what is left, so at_ never passes the document's length and the
    // subtraction cannot wrap. A result of 0 marks the end of the document.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), document_.len() - at_));
    if (n == 0) return size_t{0};
    if (auto st = document_.read_exact_at(at_, buffer.first(n)); !st.ok()) {
      // The error is kept here as well as returned, because the reader's final status alone would
      // not tell a failed read from malformed text.
      failure_ = std::move(st).error();
      return *failure_;
    }
    at_ += n;
    return n;
  }
  const std::optional<Error>& failure() const { return failure_; }

 private:
  const source::ReadAt& document_;
  uint64_t at_ = 0;
  std::optional<Error> failure_;
};

// One reading of the whole document as `Shape`, or of its syntax alone when `shape` is null.
// The status is the reader's; a failure to read the document is set in `read_failure` apart.
template <typename Shape>
Status read_as(const source::ReadAt& document, Shape* shape, std::optional<Error>& read_failure) {
  // Each call starts a new byte source at offset 0, so the same document can be tried against one
  // shape after another.
  DocumentBytes bytes(document);
  json::StreamReader in(bytes);
  Status st;
  if constexpr (std::is_void_v<Shape>) st = in.skip_value();
  else st = json::read(in, *shape);
  // The end of the document is checked only after the value was read, so an earlier error is not
  // overwritten.
  if (st.ok()) st = in.finish();
  // Assigned on success too, which clears whatever an earlier reading left in the caller's
  // variable.
  read_failure = bytes.failure();
  return st;
}

// ---------------------------------------------------------------------------------------
// A manifest file, read by position up to the length it had when looked up.

class ManifestFile final : public source::ReadAt {
 public:
  ManifestFile(int fd, uint64_t length) : fd_(fd), length_(length) {}
  // Fills the whole buffer or fails. pread may return fewer bytes than asked, so the loop goes on
  // from offset + done. It moves no shared file position, which lets the method be const.
  Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Error::from_errno(errno);
      // Zero bytes before the buffer is full means the file is shorter than the length taken at
      // lookup. Without this return the loop would never end.
      if (n == 0) return Error("the file ended while it was read", ErrorKind::io);
      done += static_cast<size_t>(n);
    }
    return common::ok();
  }
  uint64_t len() const override { return length_; }

 private:
  // Borrowed, not closed here: the descriptor's owner must outlive this object.
  int fd_;
  uint64_t length_;
};

// ---------------------------------------------------------------------------------------
// The profile's sound.

std::optional<uint32_t> bytes_per_moment_of(const TrackSampleTable& sound) {
  // The track's own bytes per frame win when stated and not zero. Otherwise the size is channels
  // times sample bytes, with bits rounded up to whole bytes and 3 bytes assumed when no bit depth
  // is given: 2 channels of 24 bits give 2 * ((24 + 7) / 8) = 6. With no channel count either, the
  // product is 0 and is refused below.
  uint64_t bytes = 0;
  if (sound.audio_sample_entry_bytes_per_frame.value_or(0) != 0) {
    bytes = *sound.audio_sample_entry_bytes_per_frame;
  } else {
    const uint64_t sample_bytes =
        sound.audio_sample_size_bits ? (uint64_t{*sound.audio_sample_size_bits} + 7) / 8 : 3;
    bytes = uint64_t{sound.audio_channel_count.value_or(0)} * sample_bytes;
  }
  if (bytes < 1 || bytes > braw_sound::kMaxBytesPerMoment || bytes % 3 != 0) return std::nullopt;
  const uint16_t channels = sound.audio_channel_count.value_or(0);
  // A stated frame size must agree with the channel count when there is one: 12 bytes pass the
  // multiple-of-3 test, but with 2 channels only 6 is accepted.
  if (channels != 0 && bytes != 3u * channels) return std::nullopt;
  return static_cast<uint32_t>(bytes);
}

// The lead measured from the profile's index, when it can be.
std::optional<int64_t> measured_lead(const TrackSampleTable& pictures, const TrackSampleTable& sound,
                                     uint32_t moments_per_picture) {
  // Only the first sound chunk is used, and it needs a picture stored at or after it to be
  // measured against. Having no answer is not an error: look_for_sound then keeps the lead of 0.
  if (sound.compact_chunks.empty()) return std::nullopt;
  const auto& first = sound.compact_chunks.front();
  const bool picture_after = std::any_of(pictures.samples.begin(), pictures.samples.end(),
                                         [&](const auto& p) { return p.offset >= first.offset; });
  if (!picture_after) return std::nullopt;
  auto phase = audio::infer_profile_audio_phase(pictures.samples, {first.offset, first.first_sample_index, first.sample_count},
                                                moments_per_picture);
  if (!phase.ok()) return std::nullopt;
  return phase->phase;
}

}  // namespace

// ---------------------------------------------------------------------------------------

Result<FoundSoundManifest> read_found_sound_manifest(const source::ReadAt& document) {
  // The document is read once per shape rather than held as a tree: a manifest of a million
  // stretches stays a list of small records.
  FoundSoundManifest out;
  // A failure to read the document is its own error, whatever the reader made of the bytes.
  std::optional<Error> read_failure;
  // Call only when read_failure is set. Forcing the kind to io is what lets
  // load_found_sound_manifest report an unreadable file rather than an invalid manifest.
  auto failed_read = [&read_failure] {
    Error e = std::move(*read_failure);
    e.kind = ErrorKind::io;
    return e;
  };
  {
    // The scope frees whatever a failed attempt collected before the document is read again as the
    // other shape.
    GapsShape gaps;
    Status st = read_as(document, &gaps, read_failure);
    if (read_failure) return failed_read();
    if (st.ok()) {
      out.gaps = std::move(gaps.gaps);
      return out;
    }
  }
  {
    ExtractionReportShape report;
    Status st = read_as(document, &report, read_failure);
    if (read_failure) return failed_read();
    if (st.ok()) {
      out.gaps = std::move(report.sound.gaps);
      return out;
    }
  }
  // Neither fits: a fault of the text itself is reported as such, otherwise the shapes.
  Status syntax = read_as<void>(document, nullptr, read_failure);
  if (read_failure) return failed_read();
  if (!syntax.ok()) return std::move(syntax).error();
  return Error(std::string(kNoManifestShape), ErrorKind::invalid_data);
}

Result<FoundSoundManifest> load_found_sound_manifest(const std::string& path) {
  const std::string cannot_read = "cannot read " + path;
  // Without blocking, so that a named pipe cannot hold the open.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return Error::from_errno(errno, cannot_read);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno, cannot_read);
  // Opening a directory read-only succeeds, so it has to be refused explicitly, with the error a
  // read would give.
  if (S_ISDIR(st.st_mode)) return Error::from_errno(EISDIR, cannot_read);
  const uint64_t length = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  // Checked before the first read, so an oversized file costs no parsing.
  if (length > kMaxSoundManifestBytes) return Error(std::string(kManifestTooLarge), ErrorKind::limit_exceeded);
  const ManifestFile file(fd.get(), length);
  auto manifest = read_found_sound_manifest(file);
  if (!manifest.ok()) {
    Error e = std::move(manifest).error();
    // An io error names the path; other kinds concern the content and get the not-valid message
    // instead.
    if (e.kind == ErrorKind::io) return std::move(e).context(cannot_read);
    return std::move(e).context(std::string(kManifestNotValid));
  }
  return manifest;
}

// ---------------------------------------------------------------------------------------

Status validate_audio_map(std::span<const AudioMapEntry> entries, std::span<const braw::FrameCandidate> validated_frames,
                          uint64_t /*damaged_source_size: no map of found sound may point into it*/,
                          uint32_t moment_size, uint64_t sound_pack_size) {
  // Only validated frames count, so the map's frame numbers run over those frames and not over the
  // whole candidate list.
  const uint64_t frames = static_cast<uint64_t>(
      std::count_if(validated_frames.begin(), validated_frames.end(), [](const auto& f) { return f.validated; }));
  return validate_audio_map(entries, frames, 0, moment_size, sound_pack_size);
}

Status validate_audio_map(std::span<const AudioMapEntry> entries, uint64_t frames,
                          uint64_t /*damaged_source_size: no map of found sound may point into it*/,
                          uint32_t moment_size, uint64_t sound_pack_size) {
  if (entries.empty()) return Error("audio map is empty", ErrorKind::invalid_data);
  // The first pass checks numbering, order and sizes for the whole map before the second looks at
  // where the bytes come from, so a fault of the first sort is the one reported when both exist.
  for (size_t k = 0; k < entries.size(); ++k) {
    const AudioMapEntry& e = entries[k];
    if (!e.validated() || e.audio_chunk_index != k)
      return Error("audio map is incomplete or not byte-validated", ErrorKind::invalid_data);
    // Several chunks may follow the same frame, but the frame number may not go back: with 4
    // frames, 0, 0, 3 passes, while 0, 3, 2 and 0, 4 are refused.
    if (e.after_video_frame >= frames || (k > 0 && e.after_video_frame < entries[k - 1].after_video_frame))
      return Error("audio map frame order is invalid", ErrorKind::invalid_data);
    // A zero moment_size is tested before the remainder, which would otherwise divide by zero.
    if (e.byte_length == 0 || moment_size == 0 || e.byte_length % moment_size != 0)
      return Error("audio map holds a chunk that is not a whole number of moments", ErrorKind::invalid_data);
  }
  for (const AudioMapEntry& e : entries) {
    if (!e.silence) {
      if (!e.sound_pack_offset) return Error("found sound is mixed with a map of the damaged source", ErrorKind::invalid_data);
      if (!bounded::fits(*e.sound_pack_offset, e.byte_length, sound_pack_size))
        return Error("found sound lies outside its pack", ErrorKind::invalid_data);
    }
    // Silence has no place in the pack, and neither silence nor found sound may carry an offset
    // into the damaged source.
    if ((e.silence && e.sound_pack_offset) || e.damaged_source_offset)
      return Error("found sound lies outside its pack", ErrorKind::invalid_data);
  }
  return common::ok();
}

Result<std::vector<AudioMapEntry>> audio_map_of(const braw_sound::Plan& plan, uint32_t bytes_per_moment) {
  std::vector<AudioMapEntry> entries;
  entries.reserve(plan.pieces.size());
  for (const braw_sound::Piece& piece : plan.pieces) {
    // For example, 2000 moments of 6 bytes make a chunk of 12000 bytes.
    const auto bytes = bounded::checked_mul(piece.moments, bytes_per_moment);
    if (!bytes) return Error(std::string(kPieceOverflows), ErrorKind::overflow);
    AudioMapEntry e;
    // Taken before the push, so the index equals the entry's position, as validate_audio_map
    // demands.
    e.audio_chunk_index = entries.size();
    e.after_video_frame = piece.after_frame;
    e.byte_length = *bytes;
    e.reference_independent_validated = true;
    e.sound_pack_offset = piece.pack_offset;
    // A piece without a pack offset is silence, so an entry has exactly one of the two.
    e.silence = !piece.pack_offset;
    entries.push_back(e);
  }
  return entries;
}

std::map<uint64_t, std::vector<AudioMapEntry>> audio_entries_by_frame(std::span<const AudioMapEntry> entries) {
  std::map<uint64_t, std::vector<AudioMapEntry>> out;
  // Entries of one frame keep their order in the map, and a frame without sound gets no key, so
  // look-ups must allow for a missing one.
  for (const AudioMapEntry& e : entries) out[e.after_video_frame].push_back(e);
  return out;
}

// ---------------------------------------------------------------------------------------

SoundMeasurement measure_sound_profile(std::span<const TrackSampleTable> tracks) {
  SoundMeasurement m;
  size_t picture_tracks = 0;
  size_t sound_tracks = 0;
  for (const auto& t : tracks) {
    // The pointers refer into the caller's tracks, which must outlive the measurement. Each holds
    // the last match, so it identifies the track only once the counts below are known to be 1.
    if (t.is_braw_video) ++picture_tracks, m.pictures = &t;
    if (t.handler_type == "soun") ++sound_tracks, m.sound = &t;
  }
  auto refuse = [&](std::string reason) {
    m.reason = std::move(reason);
    return m;
  };
  if (picture_tracks != 1 || sound_tracks != 1) return refuse("the profile does not hold exactly one track of sound");
  const TrackSampleTable& sound = *m.sound;
  const TrackSampleTable& pictures = *m.pictures;
  if (sound.sample_entries.size() != 1 || sound.sample_entries.front() != "in24")
    return refuse("the profile's sound is not uncompressed 24-bit sound");
  if (sound.media_timescale.value_or(0) == 0) return refuse("the profile's sound states no rate");
  const uint32_t rate = *sound.media_timescale;
  if (pictures.media_timescale.value_or(0) == 0) return refuse("the profile's pictures state no timescale");
  if (pictures.timing_runs.size() != 1 || pictures.timing_runs.front().sample_delta == 0)
    return refuse("the profile's pictures do not run at one rate");
  // Widened to 64 bits before multiplying. At 48000 moments a second, a timescale of 24000 and a
  // delta of 1000, the product 48000000 divides to 2000 moments per picture. With a timescale of
  // 30000 and a delta of 1001 it would be 1601.6, which is refused.
  const uint64_t product = uint64_t{rate} * pictures.timing_runs.front().sample_delta;
  if (product % *pictures.media_timescale != 0)
    return refuse("a picture of the profile does not last a whole number of moments of sound");
  const uint64_t per_picture = product / *pictures.media_timescale;
  if (per_picture > std::numeric_limits<uint32_t>::max())
    return refuse(std::to_string(per_picture) + " moments of sound per picture do not fit in 32 bits");
  // A whole number of moments per picture is not enough: 48000 with timescale 24000 and delta 1001
  // gives 2002, which does not divide 48000.
  if (per_picture == 0 || rate % per_picture != 0)
    return refuse("a second of the profile does not hold a whole number of pictures");
  const auto bytes_per_moment = bytes_per_moment_of(sound);
  if (!bytes_per_moment) return refuse("the profile's sound does not state the size of one moment");
  // The lead starts as 0 and not read from the profile; look_for_sound replaces it when it has a
  // better value.
  m.profile = SoundProfile{rate, *bytes_per_moment, static_cast<uint32_t>(per_picture), 0, false};
  return m;
}

Result<FoundSound> look_for_sound(const SoundInput& input, std::span<const TrackSampleTable> tracks, uint64_t pictures) {
  // Refused first because the silent plan below names frame pictures - 1, which would wrap at 0.
  if (pictures == 0) return Error("a recording without frames has no sound to find", ErrorKind::invalid_input);
  source::FileSource pack = TRY(source::FileSource::open(input.sound_pack));
  FoundSound found;
  FoundSoundReport& report = found.report;
  report.sound_pack = input.sound_pack;
  report.sound_pack_size_bytes = pack.len();

  SoundMeasurement measured = measure_sound_profile(tracks);
  // Decided before the manifest is loaded, so a profile without measurable sound gives this status
  // whatever state the manifest is in.
  if (!measured.profile) {
    report.status = FoundSoundStatus::profile_without_measured_sound;
    report.reason = std::move(measured.reason);
    return found;
  }
  SoundProfile profile = *measured.profile;
  if (auto lead = measured_lead(*measured.pictures, *measured.sound, profile.moments_per_picture)) {
    profile.lead_pictures = *lead;
    profile.lead_read_from_profile = true;
  }
  // The caller's lead overrides the measured one, and the flag is reset so that the report does
  // not credit the profile with it.
  if (input.lead_pictures) {
    if (*input.lead_pictures < -2 || *input.lead_pictures > 2)
      return Error(std::string(kLeadOutOfRange), ErrorKind::invalid_input);
    profile.lead_pictures = *input.lead_pictures;
    profile.lead_read_from_profile = false;
  }
  report.profile = profile;

  const FoundSoundManifest manifest = TRY(load_found_sound_manifest(input.sound_manifest));
  const braw_sound::Buffers buffers =
      TRY(braw_sound::find_buffers(pack, manifest.gaps, profile.sample_rate, profile.bytes_per_moment));
  report.stretches = buffers.counts;

  std::optional<braw_sound::Plan> plan = braw_sound::lay_out(pictures, buffers.found, profile);
  if (plan) {
    report.status = FoundSoundStatus::rebuilt;
  } else if (input.silence_when_none_found) {
    // Silence is one piece for the whole recording, placed after the last frame: 100 pictures of
    // 2000 moments give 200000 moments after frame 99.
    const auto moments = bounded::checked_mul(pictures, profile.moments_per_picture);
    if (!moments) return Error(std::string(kRecordingOverflows), ErrorKind::overflow);
    plan.emplace();
    plan->pieces.push_back({pictures - 1, std::nullopt, *moments});
    plan->moments_silent = *moments;
    report.status = FoundSoundStatus::silent;
  } else {
    report.status = FoundSoundStatus::none_found;
    return found;  // the pack closes here
  }

  // The entries must be built before the plan is moved into the report on the next line.
  found.entries = TRY(audio_map_of(*plan, profile.bytes_per_moment));
  report.plan = std::move(plan);
  found.bytes_per_moment = profile.bytes_per_moment;
  // The open pack goes along with the entries, since their offsets point into it.
  found.sound_pack = std::move(pack);
  return found;
}

}  // namespace synthesize

JSON_RECORD_INSTANTIATE(synthesize::SoundProfile)
JSON_RECORD_INSTANTIATE(synthesize::FoundSoundReport)
JSON_RECORD_INSTANTIATE(synthesize::AudioMapEntry)
