/*
 * Builds a new movie file from the frames found in a damaged BRAW recording, borrowing container
 * structure from a healthy template. Both entry points settle the output name, fill in input sizes
 * and hashes, and meet in synthesize_opened, which scans for frames, checks the template, plans
 * the layout, rebuilds the movie atom, then writes and publishes. build_layout and
 * write_synthesized_output walk the same frames and sound chunks in the same order, since the
 * first fixes the offsets at which the second must place the bytes. The SynthesisReport filled in
 * on the way feeds the JSON report and the printed summary.
 */
#include "engine/synthesis/synthesize.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/bounded.h"
#include "engine/output/writer.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/source.h"
#include "engine/synthesis/synthesize_atom.h"

namespace synthesize {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

constexpr std::string_view kOutputLabel = "output";
// A complete atom without payload: a big-endian size of 8, which counts its own eight bytes, then
// the type. It opens the output, so media offsets are counted from kPrefixBytes plus the length of
// the mdat header behind it.
constexpr uint8_t kWideAtom[kPrefixBytes] = {0, 0, 0, 8, 'w', 'i', 'd', 'e'};
// A reference picture is read whole to find its table; a real picture is a few tens of MiB at
// most, so a larger one in the template gives no reference rather than a huge allocation.
constexpr uint64_t kMaxReferencePictureBytes = 268'435'456;

// Shorthand for the refusals caused by the content of the inputs. Overflow, unsupported and limit
// cases build their Error directly because they carry a different kind.
Error invalid(std::string_view message) { return Error(std::string(message), ErrorKind::invalid_data); }

// Resolves links and dot segments through realpath, which fails when the path does not exist. That
// suits inputs; the output, which must not exist yet, goes through resolve_new_output instead.
Result<std::string> canonical(const std::string& path) {
  // Given a null buffer, realpath allocates the result itself, so it has to be copied out and
  // released with free.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno);
  std::string out(resolved);
  ::free(resolved);
  return out;
}

// Works on the text alone: "/a/b.braw" gives "b.braw", a path without a slash comes back whole,
// and one ending in a slash gives an empty name. The result is a view into the caller's
// characters, which must outlive it.
std::string_view file_name_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The one frame candidate validated at the template's first indexed sample, or absent.
Result<std::optional<braw::FrameCandidate>> first_sample_candidate(
    const source::ReadAt& template_source, std::span<const sample_table::IndexedSample> samples) {
  // Tested before front(), which has no defined result on an empty span. Both callers pass the
  // template's sample list straight through and rely on this check.
  if (samples.empty()) return invalid("profile video track has no indexed sample");
  // A marker is addressed by its four type bytes, which follow the frame's 32-bit size field. A
  // sample indexed at offset 4096 is therefore checked through marker 4100.
  const auto marker = bounded::checked_add(samples.front().offset, 4);
  if (!marker) return Error("profile sample marker offset overflow", ErrorKind::overflow);
  const uint64_t markers[] = {*marker};
  braw::FrameScanReport scanned = TRY(braw::validate_frame_markers(template_source, markers, false));
  // No candidate is a normal result here, not an error, because the callers differ:
  // validate_profile_frame refuses the template, while profile_picture_table goes on without a
  // reference. A candidate that is returned may still have failed its checks, so both also test
  // its validated flag.
  if (scanned.candidates.empty()) return std::optional<braw::FrameCandidate>{};
  return std::optional<braw::FrameCandidate>(std::move(scanned.candidates.front()));
}

// Appends the most significant byte first, the order atom fields use. The shifts run 24, 16, 8, 0
// and the cast keeps the low byte of each, so 108 is written as 00 00 00 6C.
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

// Copies the few fields later steps need and drops the rest of the candidate. Absent values stay
// absent here, which is why later code tests the offsets, picture range, width and height before
// relying on them.
Frame Frame::of(const braw::FrameCandidate& c) {
  Frame f;
  f.source_offset = c.sample_offset;
  f.end_offset = c.candidate_end;
  f.picture_offset = c.picture_offset;
  f.picture_size = c.picture_size;
  f.profile = {c.width, c.height, c.slice_height, c.slice_columns, c.slice_rows};
  return f;
}

// ---------------------------------------------------------------------------------------
// Template checks.

Result<ProfileTiming> validate_profile(const sample_table::SampleTableReport& tables, bool video_only) {
  // These pointers keep the last matching track, so they identify the right one just because the
  // counts below are checked before either is used. They point into the report, which must outlive
  // this call.
  const sample_table::TrackSampleTable* video = nullptr;
  const sample_table::TrackSampleTable* sound = nullptr;
  size_t videos = 0, sounds = 0;
  ProfileTiming timing;
  for (const auto& track : tables.tracks) {
    if (track.is_braw_video) ++videos, video = &track;
    if (track.handler_type == "soun") ++sounds, sound = &track;
    if (track.handler_type == "tmcd") timing.timecode_present = true;
  }
  // A video-only run accepts a template with or without a sound track, but still not with two.
  // With sound to place, exactly one sound track is needed, since its description and timing are
  // what the rebuilt track is based on.
  if (videos != 1 || sounds > 1 || (!video_only && sounds != 1))
    return invalid("profile requires exactly one BRAW video track; audio-assisted synthesis also requires one audio track");
  // A sound track that is present is checked even for a video-only result, here and in the size
  // check further down. An unsuitable one therefore refuses the template although its sound would
  // not be used.
  if (video->sample_entries.size() != 1 ||
      (sound && (sound->sample_entries.size() != 1 || sound->sample_entries.front() != "in24")))
    return invalid("profile requires one BRAW sample entry and, when present, supported in24 audio");
  // A missing timescale is folded into zero, so one test covers both. It also makes the later
  // dereference of media_timescale valid.
  if (video->media_timescale.value_or(0) == 0) return invalid("profile video timescale is missing or zero");
  if (video->timing_runs.empty() || video->timing_runs.front().sample_delta == 0)
    return invalid("profile video timing has no nonzero sample delta");
  // The output's duration is computed as the frame count times one delta, so runs may be split in
  // the template but must agree. Runs with deltas 1001 and 1001 pass; 1001 and 1000 are refused as
  // unsupported.
  const uint32_t delta = video->timing_runs.front().sample_delta;
  for (const auto& run : video->timing_runs)
    if (run.sample_delta != delta)
      return Error("variable video sample timing is not yet supported for synthesis", ErrorKind::unsupported);
  timing.video_sample_entry = video->sample_entries.front();
  timing.video_timescale = *video->media_timescale;
  timing.video_sample_delta = delta;
  if (sound) {
    if (sound->media_timescale.value_or(0) == 0) return invalid("profile audio timescale is missing or zero");
    // Holds three states: empty while no chunk has given a constant size, a nonzero value while
    // all sizes seen agree, and zero once two differ or one is itself zero. Sizes 6, 6 end as 6;
    // sizes 6, 8 end as 0.
    std::optional<uint32_t> size;
    for (const auto& chunk : sound->compact_chunks) {
      // Chunks without a constant size are passed over, not counted as a conflict, so one chunk
      // that has a size is enough to settle the value.
      if (!chunk.constant_sample_size) continue;
      if (!size) size = chunk.constant_sample_size;
      else if (*size != *chunk.constant_sample_size) size = 0;
      // Zero is final. Without the break, a later chunk would be compared with the zero marker
      // instead of with a real size.
      if (size == 0u) break;
    }
    if (!size) return invalid("profile audio has no constant sample size");
    if (*size == 0) return invalid("profile audio does not use one nonzero constant indexed sample size");
    // A literal is enough, because the sample entry was already compared with this value above.
    timing.audio_sample_entry = "in24";
    timing.audio_timescale = *sound->media_timescale;
    timing.audio_indexed_sample_size = *size;
  }
  return timing;
}

// Has three outcomes: an error when the damaged frames differ among themselves or the template's
// first frame is unsound, false when both are sound but their geometry differs, and true when it
// matches. The caller turns false into its own refusal.
Result<bool> validate_profile_frame(const source::ReadAt& template_source,
                                    std::span<const sample_table::IndexedSample> samples,
                                    std::span<const Frame> frames) {
  for (const Frame& f : frames)
    if (!(f.profile == frames.front().profile)) return invalid("damaged source contains mixed frame profiles");
  const auto candidate = TRY(first_sample_candidate(template_source, samples));
  if (!candidate) return invalid("profile sample produced no frame candidate");
  const auto end = bounded::checked_add(samples.front().offset, samples.front().size);
  if (!end) return Error("profile sample range overflow", ErrorKind::overflow);
  // The frame must validate and also fill its indexed sample exactly. For a sample at 4096 of 1000
  // bytes, the candidate has to start at 4096 and end at 5096; a shorter or longer one means the
  // index and the frame disagree.
  if (!candidate->validated || candidate->sample_offset != samples.front().offset || candidate->candidate_end != *end)
    return invalid("profile template indexed frame failed exact structural validation");
  return !frames.empty() && Frame::of(*candidate).profile == frames.front().profile;
}

// Gives the template picture's table as a reference for judging damaged pictures. A candidate that
// is absent, not validated, without a picture range or too large yields an empty result, so
// synthesis continues without restoring tables; an empty sample list or a failed read is still an
// error.
Result<std::optional<slice_damage::PictureTable>> profile_picture_table(
    const source::ReadAt& template_source, std::span<const sample_table::IndexedSample> samples) {
  const auto candidate = TRY(first_sample_candidate(template_source, samples));
  if (!candidate || !candidate->validated || !candidate->picture_offset || !candidate->picture_size ||
      *candidate->picture_size > kMaxReferencePictureBytes)
    return std::optional<slice_damage::PictureTable>{};
  const std::vector<uint8_t> picture =
      TRY(read_range(template_source, *candidate->picture_offset, *candidate->picture_size));
  return slice_damage::PictureTable::of(picture);
}

// Finds the single top-level atom of a type. None and several are both refused, as picking one of
// two would be a guess. The pointer refers into the caller's atom list, so that list has to stay
// alive as long as the result is used.
Result<const container::Atom*> top_atom(std::span<const container::Atom> atoms, std::string_view type) {
  const container::Atom* found = nullptr;
  size_t count = 0;
  for (const auto& atom : atoms)
    if (container::atom_type(atom) == type) ++count, found = &atom;
  if (count != 1)
    return invalid("profile template must contain exactly one top-level " + std::string(type) + " atom");
  return found;
}

// Reads the movie timescale from the first mvhd among the direct children of moov. Nested atoms
// are not searched.
Result<uint32_t> parse_mvhd_timescale(const source::ReadAt& template_source,
                                      std::span<const container::Atom> moov_children) {
  for (const auto& child : moov_children) {
    if (container::atom_type(child) != "mvhd") continue;
    // The size must cover the atom's own header and the 20 payload bytes read next. Without this
    // test the read could take bytes belonging to the following atom.
    if (child.observed_size < child.header_size + 20u) return invalid("profile moov has no mvhd");
    std::vector<uint8_t> head = TRY(read_range(template_source, child.offset + child.header_size, 20));
    // Version 0 stores 32-bit times, which puts the timescale at payload byte 12: four bytes of
    // version and flags, then two four-byte times. Version 1 widens the times to 64 bits and moves
    // the field, so the same read would return part of a date.
    if (head[0] != 0) return Error("only version-0 mvhd templates are supported", ErrorKind::unsupported);
    // Joins four big-endian bytes; 00 00 03 E8 gives 1000. The casts come before the shifts so
    // that a high first byte is not shifted into the sign bit of an int.
    return static_cast<uint32_t>(head[12]) << 24 | static_cast<uint32_t>(head[13]) << 16 |
           static_cast<uint32_t>(head[14]) << 8 | head[15];
  }
  return invalid("profile moov has no mvhd");
}

// ---------------------------------------------------------------------------------------
// Sizes and layout.

namespace {

// Length of a frame in the source, end exclusive: offsets 5000 and 6000 give 1000. The order test
// comes before the subtraction because an unsigned difference would wrap to a huge length.
Result<uint64_t> frame_length(const Frame& f) {
  if (!f.source_offset) return invalid("validated frame lacks source offset");
  if (!f.end_offset) return invalid("validated frame lacks end offset");
  if (*f.end_offset < *f.source_offset) return invalid("validated frame lacks end offset");
  return *f.end_offset - *f.source_offset;
}

}  // namespace

// Adds up what will lie inside mdat, generated silence included, as it takes up room in the file
// like found sound. The sum decides the mdat header's form and the planned output size, so it must
// count the same bytes that the writer emits.
Result<uint64_t> media_payload_size(std::span<const Frame> frames, std::span<const AudioMapEntry> audio) {
  uint64_t video = 0;
  for (const Frame& f : frames) {
    const auto sum = bounded::checked_add(video, TRY(frame_length(f)));
    if (!sum) return Error("video size overflow", ErrorKind::overflow);
    video = *sum;
  }
  uint64_t total = video;
  for (const AudioMapEntry& e : audio) {
    const auto sum = bounded::checked_add(total, e.byte_length);
    if (!sum) return Error("media payload size overflow", ErrorKind::overflow);
    total = *sum;
  }
  return total;
}

// Chooses between the 8-byte header with a 32-bit size and the 16-byte one with a 64-bit size. The
// choice moves the first media byte, so the header has to be built before build_layout is given
// its starting offset.
Result<std::vector<uint8_t>> native_mdat_header(uint64_t payload) {
  if (payload >= UINT64_MAX - 7) return Error("32-bit mdat size overflow", ErrorKind::overflow);
  std::vector<uint8_t> out;
  if (payload <= kMaxAtomPayloadBytes) {
    // The stored size counts the header as well as the payload: 100 bytes of media give a size
    // field of 108.
    put_be32(out, static_cast<uint32_t>(payload + 8));
    out.insert(out.end(), {'m', 'd', 'a', 't'});
    return out;
  }
  if (payload >= UINT64_MAX - 15) return Error("extended mdat size overflow", ErrorKind::overflow);
  // A 32-bit size of 1 announces that the real size follows the type as 64 bits.
  put_be32(out, 1);
  out.insert(out.end(), {'m', 'd', 'a', 't'});
  // The long form counts its 16 header bytes too. A payload of 5,000,000,000 gives 5,000,000,016,
  // written as the high word 1 and then the low word 2A05F210 in hexadecimal.
  const uint64_t size = payload + 16;
  put_be32(out, static_cast<uint32_t>(size >> 32));
  put_be32(out, static_cast<uint32_t>(size));
  return out;
}

// Assigns output offsets by walking the frames in order and placing a frame's sound chunks right
// behind it. With media starting at 16, frames of 100 and 50 bytes and a 30-byte chunk of 6-byte
// moments after the first, video lies at 16 and 146 and sound at 116 with 5 samples.
// write_synthesized_output must keep this order, or the offsets in the movie atom point at the
// wrong bytes.
Result<Layout> build_layout(uint64_t first_media_offset, std::span<const Frame> frames,
                            std::span<const AudioMapEntry> audio, uint32_t audio_bytes_per_moment) {
  const auto by_frame = audio_entries_by_frame(audio);
  Layout layout;
  layout.video_chunk_offsets.reserve(frames.size());
  layout.video_sample_sizes.reserve(frames.size());
  uint64_t at = first_media_offset;
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint64_t length = TRY(frame_length(frames[i]));
    // The layout holds video sample sizes as 32-bit values, so a larger frame is refused here
    // instead of being cut short by the cast.
    if (length > UINT32_MAX) return Error("frame size exceeds u32", ErrorKind::overflow);
    layout.video_chunk_offsets.push_back(at);
    layout.video_sample_sizes.push_back(static_cast<uint32_t>(length));
    const auto next = bounded::checked_add(at, length);
    if (!next) return Error("layout overflow", ErrorKind::overflow);
    at = *next;
    const auto chunks = by_frame.find(i);
    if (chunks == by_frame.end()) continue;
    for (const AudioMapEntry& e : chunks->second) {
      // Guards the division below. A video-only run passes zero here but has no sound entries, so
      // it does not reach this test.
      if (audio_bytes_per_moment == 0) return invalid("audio map holds a chunk that is not a whole number of moments");
      const uint64_t count = e.byte_length / audio_bytes_per_moment;
      if (count > UINT32_MAX)
        return Error("an audio chunk of " + std::to_string(count) + " samples does not fit in 32 bits",
                     ErrorKind::overflow);
      layout.audio_chunk_offsets.push_back(at);
      layout.audio_chunk_sample_counts.push_back(static_cast<uint32_t>(count));
      const auto after = bounded::checked_add(at, e.byte_length);
      const auto total = bounded::checked_add(layout.total_audio_samples, count);
      if (!after || !total) return Error("audio layout overflow", ErrorKind::overflow);
      at = *after;
      layout.total_audio_samples = *total;
    }
  }
  return layout;
}

// Adds the four parts of the file with an overflow check at each step; once one sum fails, the
// later additions are skipped. A total equal to the ceiling is allowed: parts of 8, 8, 1000 and
// 500 make 1516, which passes a ceiling of 1516 and fails one of 1515. No ceiling means no limit.
Result<uint64_t> bounded_synthesized_output_size(uint64_t prefix, uint64_t header, uint64_t payload, uint64_t moov,
                                                 std::optional<uint64_t> ceiling) {
  auto sum = bounded::checked_add(prefix, header);
  if (sum) sum = bounded::checked_add(*sum, payload);
  if (sum) sum = bounded::checked_add(*sum, moov);
  if (!sum) return Error("synthesized output size overflow", ErrorKind::overflow);
  if (ceiling && *ceiling < *sum)
    return Error("the synthesized output would be " + std::to_string(*sum) + " bytes: more than its ceiling of " +
                     std::to_string(*ceiling) + " bytes",
                 ErrorKind::limit_exceeded);
  return *sum;
}

// ---------------------------------------------------------------------------------------
// Paths.

Result<std::string> resolve_new_output(const std::string& path) {
  // Nothing may stand at the resolved path, a dangling link included: the exclusive rename at
  // the end would otherwise fail only after the whole output was written. A run killed while
  // writing it left its temporary beside it.
  TRY(artifact::remove_abandoned_temporaries(path));
  return artifact::ensure_new_path(path, kOutputLabel);
}

// Just the file name is tested for UTF-8; the directories above it may hold other bytes. The name
// counts as valid when the lossy conversion leaves it unchanged.
Result<std::string> temporary_output_path(const std::string& resolved) {
  const std::string_view name = file_name_of(resolved);
  if (json::lossy_utf8(name) != name)
    return Error("output filename is not valid UTF-8", ErrorKind::invalid_input);
  return artifact::temporary_path_for(resolved);
}

// Returns exactly the requested number of bytes or an error, never a shorter buffer. Callers
// depend on that: parse_mvhd_timescale indexes into its 20 bytes without another length check.
Result<std::vector<uint8_t>> read_range(const source::ReadAt& source, uint64_t offset, uint64_t length) {
  // Checked before the buffer exists: a length read from damaged bytes never sizes an allocation
  // larger than the source.
  if (!bounded::fits(offset, length, source.len()))
    return Error("read [" + braw::hex_offset(offset) + ", +" + braw::hex_offset(length) + ") exceeds source size " +
                     braw::hex_offset(source.len()),
                 ErrorKind::invalid_data);
  std::vector<uint8_t> bytes(length);
  TRY(source.read_exact_at(offset, bytes));
  return bytes;
}

// ---------------------------------------------------------------------------------------
// Writing.

Result<WrittenOutput> write_synthesized_output(int fd, const WriteInputs& in) {
  output::FileSink sink(fd, output::kCopyBufferBytes);
  output::Options options;
  options.planned_bytes = in.planned_bytes;
  output::Writer writer(sink, options);
  // One buffer serves all the copies, so memory use does not grow with the size of the recording.
  std::vector<uint8_t> buffer(output::kCopyBufferBytes);
  WrittenOutput out;
  // Room for one segment per frame and sound chunk, plus prefix, mdat header and moov. A frame
  // with a restored table takes three segments instead of one, so the vector may still grow beyond
  // this.
  out.segments.reserve(in.frames.size() + in.audio.size() + 3);
  // Records where the next bytes will land by reading the writer's current count, so it must run
  // before the matching write. Segments without a source offset hold bytes that were not copied
  // straight from one place in an input.
  auto segment = [&](SegmentRole role, uint64_t length, std::optional<uint64_t> source_offset,
                     std::optional<uint64_t> item) {
    out.segments.push_back({writer.written(), length, source_offset, item, role});
  };
  // Records the segment and then copies it, keeping the two in the required order. The item is a
  // frame index for video and an audio chunk index for sound.
  auto copy = [&](const source::ReadAt& from, uint64_t offset, uint64_t length, SegmentRole role, uint64_t item) {
    segment(role, length, offset, item);
    return writer.copy(from, offset, length, buffer);
  };

  segment(SegmentRole::native_wide, in.prefix.size(), std::nullopt, std::nullopt);
  TRY(writer.write(in.prefix));
  segment(SegmentRole::mdat_header, in.mdat_header.size(), std::nullopt, std::nullopt);
  TRY(writer.write(in.mdat_header));

  const auto by_frame = audio_entries_by_frame(in.audio);
  for (size_t i = 0; i < in.frames.size(); ++i) {
    const uint64_t start = *in.frames[i].source_offset;
    const uint64_t length = TRY(frame_length(in.frames[i]));
    const std::vector<uint8_t>* table = nullptr;
    uint64_t position = 0;
    if (in.restored) {
      if (const auto t = in.restored->by_frame.find(i); t != in.restored->by_frame.end()) {
        // The lookup counts on restored_tables storing a donor's bytes before it adds a by_frame
        // entry naming that donor. The pointer taken below stays valid because the restored tables
        // are not changed while writing.
        const auto& bytes = in.restored->bytes_by_source.at(t->second.source_picture);
        // A table that would run past its frame's end leaves the frame as it is.
        const auto end = bounded::checked_add(t->second.position, bytes.size());
        if (end && *end <= length) table = &bytes, position = t->second.position;
      }
    }
    if (!table) {
      TRY(copy(*in.damaged, start, length, SegmentRole::damaged_video, i));
    } else {
      // The table replaces as many bytes as it holds, so the frame keeps its length and the
      // planned offsets still hold. In a 1000-byte frame at source offset 5000 with a 200-byte
      // table at position 64, 64 bytes are copied from 5000, then the table is written, then 736
      // bytes are copied from 5264.
      const uint64_t after = position + table->size();
      TRY(copy(*in.damaged, start, position, SegmentRole::damaged_video, i));
      segment(SegmentRole::restored_picture_table, table->size(), std::nullopt, i);
      TRY(writer.write(std::span<const uint8_t>(*table)));
      TRY(copy(*in.damaged, start + after, length - after, SegmentRole::damaged_video, i));
    }
    const auto chunks = by_frame.find(i);
    if (chunks == by_frame.end()) continue;
    for (const AudioMapEntry& e : chunks->second) {
      if (e.silence) {
        segment(SegmentRole::silence, e.byte_length, std::nullopt, e.audio_chunk_index);
        TRY(writer.write_zeros(e.byte_length));
      } else {
        // Checked before the copy because both the pack pointer and the entry's offset are
        // dereferenced there. An entry that is not silence must have a place in the pack.
        if (!in.sound_pack || !e.sound_pack_offset) return invalid("found sound lies outside its pack");
        TRY(copy(*in.sound_pack, *e.sound_pack_offset, e.byte_length, SegmentRole::sound_found_between_frames,
                 e.audio_chunk_index));
      }
    }
  }
  // The movie atom goes last, behind the media. Its size therefore does not affect the media
  // offsets it contains, and it can be built once the layout is known.
  segment(SegmentRole::moov, in.moov.size(), std::nullopt, std::nullopt);
  TRY(writer.write(in.moov));
  // The byte count and hash come from the writer, so they describe what was written and not what
  // was planned; the caller compares the count with its plan.
  const output::Written written = TRY(writer.finish());
  out.sha256 = written.sha256;
  out.bytes = written.bytes;
  return out;
}

// ---------------------------------------------------------------------------------------
// The core.

namespace {

constexpr std::string_view kVideoOnlyStrategy = "profile_assisted_video_only_container_synthesis";
constexpr std::string_view kSoundStrategy = "standalone_neutral_identity_profile_container_synthesis";

// The frames of the damaged source: its markers found first, then validated one at a time,
// each validated candidate reduced to its small record at once, so that no candidate's checks
// outlive its own validation (a long recording has up to a million of them). Candidates that do
// not validate (a "bmdf" that compressed slice data holds by chance) are passed over.
Result<std::vector<Frame>> scan_for_frames(const source::ReadAt& damaged, const SynthesisOptions& options) {
  const braw::FrameMarkers markers =
      TRY(braw::find_frame_markers(damaged, options.scan_chunk_size, options.max_candidates));
  // Reaching the limit is an error because markers beyond it were not looked at, and an output
  // made from the rest could silently lack the end of the recording.
  if (markers.limit_reached) return Error("damaged-source candidate limit reached", ErrorKind::limit_exceeded);
  std::vector<Frame> frames;
  std::vector<braw::FrameExtent> extents;
  bool adjacent_overlap = false;
  for (const uint64_t marker : markers.offsets) {
    const braw::FrameCandidate candidate = TRY(braw::validate_candidate(damaged, marker));
    if (!candidate.validated) continue;
    const Frame frame = Frame::of(candidate);
    if (frame.source_offset && frame.end_offset) {
      // Compares a frame with the one kept just before it, while the count after the loop covers
      // the whole set, including frames that are not neighbours. Frames that merely touch, one
      // ending at 6000 and the next starting there, do not overlap.
      if (!frames.empty() && frames.back().end_offset && *frame.source_offset < *frames.back().end_offset)
        adjacent_overlap = true;
      extents.push_back({*frame.source_offset, *frame.end_offset});
    }
    frames.push_back(frame);
  }
  const uint64_t validated = frames.size();
  // A validated frame without both offsets adds no extent, so the count falls short of the number
  // of frames and the scan is refused as well. Frames that get past this point therefore have a
  // start and an end.
  if (adjacent_overlap || braw::maximum_non_overlapping_count(std::move(extents)) != validated)
    return invalid("damaged source contains overlapping validated frame candidates");
  if (frames.empty()) return invalid("damaged source contains no validated BRAW frame candidates");
  return frames;
}

// The restore plan's table bytes, read once per source picture.
Result<RestoredTables> restored_tables(const source::ReadAt& damaged, std::span<const Frame> frames,
                                       const slice_damage::SliceDamageReport& damage,
                                       const slice_damage::PictureTable& reference) {
  RestoredTables out;
  const uint64_t start = reference.start_offset;
  const uint64_t length = reference.bytes.size();
  for (const auto& pair : damage.restore_plan) {
    // Plan entries naming a picture outside the frame list are skipped, which leaves that frame's
    // table as found.
    if (pair.picture >= frames.size() || pair.source >= frames.size()) continue;
    const Frame& source_frame = frames[pair.source];
    if (!source_frame.picture_offset) return invalid("validated donor frame lacks a picture");
    // One donor may serve many damaged pictures, so its bytes are read on first use and shared
    // afterwards through its index.
    if (!out.bytes_by_source.contains(pair.source)) {
      const auto at = bounded::checked_add(*source_frame.picture_offset, start);
      if (!at) return Error("layout overflow", ErrorKind::overflow);
      out.bytes_by_source.emplace(pair.source, TRY(read_range(damaged, *at, length)));
    }
    const Frame& target = frames[pair.picture];
    if (!target.picture_offset) return invalid("validated frame lacks a picture");
    // Turns the table's place within the picture into a place within the frame, the form the
    // writer needs. For a frame at 10000 with its picture at 10512 and a table starting 100 bytes
    // into it, the position is 612.
    const uint64_t position = *target.picture_offset - target.source_offset.value_or(0) + start;
    out.by_frame[pair.picture] = {position, pair.source};
  }
  return out;
}

}  // namespace

namespace {

// Steps 1 to 2 of the core: the output's name, settled before anything is opened or hashed.
// Returns the temporary path.
Result<std::string> settle_output(SynthesisReport& report, std::optional<SoundInput>& found_input,
                                  const std::string& output) {
  // Replaces the sound paths in the caller's own copy, so that the files opened later and the path
  // put in the report are the resolved ones.
  if (found_input) {
    found_input->sound_manifest = TRY(canonical(found_input->sound_manifest));
    found_input->sound_pack = TRY(canonical(found_input->sound_pack));
  }
  report.output = TRY(resolve_new_output(output));
  // Compares resolved paths on both sides, so an output that reaches an input through a link or a
  // relative path is recognised. The report's two input paths must be filled in before this call.
  if (report.output == report.damaged_source || report.output == report.profile_template)
    return Error("output path must differ from both read-only BRAW inputs", ErrorKind::invalid_input);
  // Worked out now so that a name the temporary cannot take is refused before hours of work.
  return temporary_output_path(report.output);
}

// Declared ahead of its definition because both public entry points below call it. It takes
// ownership of the partly filled report and expects its paths, sizes and input hashes to be set.
Result<SynthesisReport> synthesize_opened(SynthesisReport report, const source::FileSource& damaged,
                                          const source::FileSource& templ,
                                          const std::optional<SoundInput>& found_input,
                                          const std::string& temporary, const SynthesisOptions& options);

}  // namespace

Result<SynthesisReport> synthesize_profile_assisted_core(const std::string& damaged_source,
                                                         const std::string& profile_template,
                                                         const std::optional<SoundInput>& sound,
                                                         const std::string& output,
                                                         const SynthesisOptions& options) {
  // 1-2: paths, before anything is opened or hashed.
  SynthesisReport report;
  report.damaged_source = TRY(canonical(damaged_source));
  report.profile_template = TRY(canonical(profile_template));
  std::optional<SoundInput> found_input = sound;
  // Comes before the hashing, which reads both inputs in full, so a bad output path is reported at
  // once.
  const std::string temporary = TRY(settle_output(report, found_input, output));

  // 3: inputs opened read-only and hashed.
  const source::FileSource damaged = TRY(source::FileSource::open(report.damaged_source));
  const source::FileSource templ = TRY(source::FileSource::open(report.profile_template));
  report.damaged_source_size_bytes = damaged.len();
  report.damaged_source_sha256 = TRY(analysis::sha256(damaged));
  report.profile_template_size_bytes = templ.len();
  report.profile_template_sha256 = TRY(analysis::sha256(templ));
  return synthesize_opened(std::move(report), damaged, templ, found_input, temporary, options);
}

// Variant for a caller that already holds both inputs open. The canonical paths and hashes it
// supplies go into the report as given, without resolving or hashing the files again.
Result<SynthesisReport> synthesize_held_inputs(const HeldInput& damaged_source, const HeldInput& profile_template,
                                               const std::optional<SoundInput>& sound, const std::string& output,
                                               const SynthesisOptions& options) {
  if (!damaged_source.source || !profile_template.source)
    return Error("synthesis inputs must be held open", ErrorKind::invalid_input);
  SynthesisReport report;
  report.damaged_source = damaged_source.canonical_path;
  report.profile_template = profile_template.canonical_path;
  std::optional<SoundInput> found_input = sound;
  const std::string temporary = TRY(settle_output(report, found_input, output));
  report.damaged_source_size_bytes = damaged_source.source->len();
  report.damaged_source_sha256 = damaged_source.sha256;
  report.profile_template_size_bytes = profile_template.source->len();
  report.profile_template_sha256 = profile_template.sha256;
  return synthesize_opened(std::move(report), *damaged_source.source, *profile_template.source, found_input,
                           temporary, options);
}

namespace {

Result<SynthesisReport> synthesize_opened(SynthesisReport report, const source::FileSource& damaged,
                                          const source::FileSource& templ,
                                          const std::optional<SoundInput>& found_input,
                                          const std::string& temporary, const SynthesisOptions& options) {
  // Default for a run without sound input. When sound input is given, the manifest's path replaces
  // it and stays even if no sound entries are found and the result is video-only.
  report.audio_map = "not_applicable_video_only";
  if (found_input) {
    const source::FileSource manifest = TRY(source::FileSource::open(found_input->sound_manifest));
    report.audio_map = found_input->sound_manifest;
    report.audio_map_sha256 = TRY(analysis::sha256(manifest));
  }

  // 4: frames.
  const std::vector<Frame> frames = TRY(scan_for_frames(damaged, options));

  // 5: the template's structure.
  const container::AtomReport atoms = TRY(container::parse_atoms(templ, options.max_atom_depth, options.max_atoms));
  // A tree cut off by the limit is refused like a faulty one: the search for a single moov and the
  // track checks that follow would otherwise rest on part of the file.
  if (!atoms.issues.empty() || atoms.limit_reached) return invalid("profile template has an incomplete atom tree");
  const sample_table::SampleTableReport tables =
      TRY(sample_table::parse_sample_tables(templ, atoms.atoms, options.max_indexed_samples));
  if (!tables.issues.empty() || tables.sample_limit_reached)
    return invalid("profile template has incomplete or invalid sample tables");

  // 6: sound.
  std::optional<FoundSound> found;
  if (found_input) {
    found = TRY(look_for_sound(*found_input, tables.tracks, frames.size()));
    report.sound = found->report;
  }
  // Sound input that leads to no entries gives a video-only result, the same as no input at all.
  // This flag then selects the template checks, the table restoration, the tracks kept and the
  // strategy named in the report.
  const bool video_only = !found || found->entries.empty();
  const std::span<const AudioMapEntry> audio = video_only ? std::span<const AudioMapEntry>() : std::span<const AudioMapEntry>(found->entries);
  const uint32_t bytes_per_moment = video_only ? 0 : found->bytes_per_moment;

  // 7-9: the template against the output and the frames.
  report.timing = TRY(validate_profile(tables, video_only));
  if (!video_only)
    TRY(validate_audio_map(audio, frames.size(), damaged.len(), bytes_per_moment, found->sound_pack->len()));
  const sample_table::TrackSampleTable* video = nullptr;
  // No null check is needed after this loop: validate_profile has already made sure that exactly
  // one BRAW video track exists.
  for (const auto& track : tables.tracks)
    if (track.is_braw_video) video = &track;
  const bool geometry = TRY(validate_profile_frame(templ, video->samples, frames));

  // 10-11: slice damage and restored tables, for a video-only result of matching geometry.
  std::optional<RestoredTables> restored;
  // Tables are restored just for video-only results, and comparing pictures with the template's
  // makes sense when their geometry agrees. A mismatch skips this block and is refused right after
  // it.
  if (video_only && geometry) {
    std::vector<slice_damage::PictureExtent> pictures;
    pictures.reserve(frames.size());
    for (const Frame& f : frames) {
      if (!f.picture_offset) return invalid("validated frame lacks a picture");
      if (!f.picture_size) return invalid("validated frame lacks a picture size");
      pictures.push_back({*f.picture_offset, *f.picture_size});
    }
    const auto reference = TRY(profile_picture_table(templ, video->samples));
    report.slice_damage = TRY(slice_damage::damage_report(damaged, pictures, reference));
    // The damage report is made with or without a reference, but restoring needs both, as the
    // reference supplies the table's start and length within a picture.
    if (reference && report.slice_damage)
      restored = TRY(restored_tables(damaged, frames, *report.slice_damage, *reference));
  }
  // 12
  if (!geometry) return invalid("profile template frame geometry does not match the damaged source");

  // 13-15: the new file's parts and layout.
  const container::Atom& moov = *TRY(top_atom(atoms.atoms, "moov"));
  // Payload, header and layout depend on each other in this order: the payload size picks the
  // header's form, and the header's length sets the offset of the first frame.
  const uint64_t payload = TRY(media_payload_size(frames, audio));
  const std::vector<uint8_t> header = TRY(native_mdat_header(payload));
  const Layout layout = TRY(build_layout(kPrefixBytes + header.size(), frames, audio, bytes_per_moment));

  // 16-19: the movie atom.
  RebuildContext context;
  context.movie_timescale = TRY(parse_mvhd_timescale(templ, moov.children));
  context.recording_identity_replacements = TRY(recording_identity_item_replacements(templ, moov.children));
  // One delta applies to all the frames, as validate_profile has checked, so 240 frames with a
  // delta of 1001 last 240240 units of the video timescale.
  const auto duration = bounded::checked_mul(frames.size(), report.timing.video_sample_delta);
  if (!duration) return Error("video duration overflow", ErrorKind::overflow);
  if (!frames.front().profile.width) return invalid("validated frame lacks width");
  if (!frames.front().profile.height) return invalid("validated frame lacks height");
  // Keyed by the track atom's offset in the template, which lets the rebuild tell which handler a
  // track atom has. A track without a handler type gets an empty string.
  for (const auto& track : tables.tracks)
    context.track_handlers[track.track_atom_offset] = track.handler_type.value_or("");
  context.video_chunk_offsets = layout.video_chunk_offsets;
  context.video_sample_sizes = layout.video_sample_sizes;
  context.audio_chunk_offsets = layout.audio_chunk_offsets;
  context.audio_chunk_sample_counts = layout.audio_chunk_sample_counts;
  context.video_sample_count = frames.size();
  context.video_media_duration = *duration;
  context.total_audio_samples = layout.total_audio_samples;
  context.video_timescale = report.timing.video_timescale;
  context.video_sample_delta = report.timing.video_sample_delta;
  context.audio_timescale = report.timing.audio_timescale;
  context.audio_indexed_sample_size = report.timing.audio_indexed_sample_size;
  // Exactly one of these two flags is set, so the rebuild gets a single answer on whether the
  // sound track stays.
  context.keep_video_only = video_only;
  context.keep_video_and_sound = !video_only;
  context.timecode_present = report.timing.timecode_present;
  context.zero_times = true;
  const std::vector<uint8_t> rebuilt = TRY(rebuild_movie_atom(templ, moov, context));
  context = {};  // the layout's copies are not needed while writing

  // 20: the exact size, checked against the ceiling before the temporary exists.
  const uint64_t planned = TRY(bounded_synthesized_output_size(kPrefixBytes, header.size(),
                                                               TRY(media_payload_size(frames, audio)),
                                                               rebuilt.size(), options.max_output_bytes));

  // 21-24: write and publish; the temporary is removed on any failure.
  platform::UniqueFd fd = TRY(artifact::create_locked_temporary(temporary));
  // Holds pointers to and views of data owned by this function, so the frames, header, rebuilt
  // atom, sound and restored tables must all outlive the write call.
  WriteInputs inputs;
  inputs.damaged = &damaged;
  inputs.sound_pack = found && found->sound_pack ? &*found->sound_pack : nullptr;
  inputs.prefix = kWideAtom;
  inputs.mdat_header = header;
  inputs.moov = rebuilt;
  inputs.frames = frames;
  inputs.audio = audio;
  inputs.restored = restored ? &*restored : nullptr;
  inputs.planned_bytes = planned;
  // Kept as a Result and not unwrapped by TRY, because an early return here would leave the
  // temporary file behind.
  auto written = write_synthesized_output(fd.get(), inputs);
  Status closed = common::ok();
  // Closing can report a write error that had not surfaced before, so it is checked before
  // publishing. After a failed write the close is skipped here and reset releases the descriptor;
  // the write error is then the one returned.
  if (written.ok() && fd.close() != 0) closed = Error::from_errno(errno);
  fd.reset();
  if (!written.ok() || !closed.ok()) {
    ::unlink(temporary.c_str());
    return written.ok() ? std::move(closed).error() : std::move(written).error();
  }
  // Compares the bytes written with the plan that produced the offsets in the movie atom. A
  // difference means those offsets may not match the file, so it is removed instead of published.
  if (written->bytes != planned || (options.max_output_bytes && written->bytes > *options.max_output_bytes)) {
    ::unlink(temporary.c_str());
    return Error(std::string(kPreflightMismatch), ErrorKind::other);
  }
  // The create-new publish covers a file that appeared at the output path after the early check.
  // On failure the call itself removes the temporary, as its argument asks, so no unlink is needed
  // here.
  TRY(platform::publish_create_new(temporary, report.output, kPublishLabel, platform::linux_file_system(),
                                      platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller));
  // The new name is made durable too; a failure here leaves the published output in place.
  TRY(artifact::FileSync::sync_directory(std::string(report.output.substr(0, report.output.rfind('/') + 1))));

  // 25: the report.
  report.strategy = std::string(video_only ? kVideoOnlyStrategy : kSoundStrategy);
  // The remaining fields are filled in after publishing, so a report that is returned describes a
  // file already standing under its final name.
  report.video_frames = frames.size();
  report.audio_chunks = audio.size();
  report.audio_samples = layout.total_audio_samples;
  report.audio_track_status =
      video_only ? "omitted because no independently validated audio was supplied"
                 : "rebuilt from the buffers of sound found between the frames, with silence where none was found";
  report.timecode_track_status = report.timing.timecode_present
                                     ? "omitted because recording-specific timecode payload was not reconstructed"
                                     : "profile contains no timecode track";
  // Sums the planned sample sizes, so a frame with a restored table counts at full length. That
  // table was itself read from another picture of the damaged source.
  for (const uint32_t size : layout.video_sample_sizes) report.damaged_video_bytes += size;
  for (const AudioMapEntry& e : audio) report.damaged_audio_bytes += e.byte_length;
  report.total_media_bytes_from_damaged = report.damaged_video_bytes + report.damaged_audio_bytes;
  report.template_moov_input_bytes = moov.observed_size;
  report.synthesized_mdat_header_bytes = header.size();
  report.synthesized_moov_bytes = rebuilt.size();
  report.output_bytes = written->bytes;
  report.output_sha256 = std::move(written->sha256);
  report.segments = std::move(written->segments);
  return report;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The report.

namespace {

constexpr std::string_view kRecordingMetadataStatus =
    "recording identity values replaced with explicit neutral synthetic values; unknown creation/modification "
    "times zeroed; remaining technical metadata and codec sample descriptions retained from compatible profile";

// These small helpers write the key and its value together, which keeps the two calls in the order
// the document writer needs.
void text(json::DocumentWriter& out, std::string_view key, std::string_view value) {
  out.key(key);
  out.string(value);
}
void number(json::DocumentWriter& out, std::string_view key, uint64_t value) {
  out.key(key);
  out.unsigned_integer(value);
}
// An absent value is written as null and the key is kept, so readers find the same keys whether or
// not there was a value.
void text_or_null(json::DocumentWriter& out, std::string_view key, const std::optional<std::string>& value) {
  out.key(key);
  if (value) out.string(*value);
  else out.null();
}
void number_or_null(json::DocumentWriter& out, std::string_view key, const std::optional<uint64_t>& value) {
  out.key(key);
  if (value) out.unsigned_integer(*value);
  else out.null();
}

}  // namespace

// Writes the fields in a fixed order. Most absent values become null, but the slice_damage and
// sound sections are left out entirely when the run produced none, so a reader must test for those
// two keys.
Status write_report(json::DocumentWriter& out, const SynthesisReport& r) {
  out.begin_object();
  number(out, "schema_version", kSynthesisSchemaVersion);
  text(out, "strategy", r.strategy);
  text(out, "metadata_policy", "retain_technical_metadata_neutralize_recording_identity_zero_unknown_timestamps");
  // File paths are plain bytes and need not be UTF-8, while JSON text must be, so the paths are
  // converted first. For a path with invalid bytes, the text in the report can differ from the
  // real name.
  text(out, "damaged_source", json::lossy_utf8(r.damaged_source));
  number(out, "damaged_source_size_bytes", r.damaged_source_size_bytes);
  text(out, "damaged_source_sha256", r.damaged_source_sha256);
  text(out, "profile_template", json::lossy_utf8(r.profile_template));
  number(out, "profile_template_size_bytes", r.profile_template_size_bytes);
  text(out, "profile_template_sha256", r.profile_template_sha256);
  out.key("profile_frame_geometry_match");
  // Can be a constant because synthesize_opened returns an error on a geometry mismatch, before
  // any report is handed back.
  out.boolean(true);
  text(out, "template_compatibility_policy", "exact_inner_frame_geometry_match_required");
  text_or_null(out, "frame_profile_inference_report", std::nullopt);
  text_or_null(out, "frame_profile_inference_report_sha256", std::nullopt);
  text(out, "audio_map", json::lossy_utf8(r.audio_map));
  text_or_null(out, "audio_map_sha256", r.audio_map_sha256);
  text(out, "output", json::lossy_utf8(r.output));
  text(out, "sources_open_mode", "read-only");
  text(out, "output_creation_mode", "create-new temporary file, atomic publish, never overwrite");
  number(out, "video_frames", r.video_frames);
  number(out, "audio_chunks", r.audio_chunks);
  number(out, "audio_samples", r.audio_samples);
  text(out, "audio_track_status", r.audio_track_status);
  text(out, "video_sample_entry", r.timing.video_sample_entry);
  text(out, "video_sample_entry_source", "profile_template");
  number(out, "video_timescale", r.timing.video_timescale);
  number(out, "video_sample_delta", r.timing.video_sample_delta);
  text(out, "video_timing_source", "profile_template");
  text(out, "audio_sample_entry", r.timing.audio_sample_entry);
  number(out, "audio_timescale", r.timing.audio_timescale);
  number(out, "audio_indexed_sample_size", r.timing.audio_indexed_sample_size);
  text(out, "timecode_track_status", r.timecode_track_status);
  number(out, "damaged_video_bytes", r.damaged_video_bytes);
  number(out, "damaged_audio_bytes", r.damaged_audio_bytes);
  number(out, "total_media_bytes_from_damaged", r.total_media_bytes_from_damaged);
  number(out, "template_ftyp_bytes", 0);
  number(out, "synthesized_container_prefix_bytes", kPrefixBytes);
  number(out, "template_moov_input_bytes", r.template_moov_input_bytes);
  number(out, "synthesized_mdat_header_bytes", r.synthesized_mdat_header_bytes);
  number(out, "synthesized_moov_bytes", r.synthesized_moov_bytes);
  number(out, "exact_repaired_c199_structural_bytes_used", 0);
  text(out, "recording_metadata_status", kRecordingMetadataStatus);
  number(out, "output_bytes", r.output_bytes);
  text(out, "output_sha256", r.output_sha256);
  out.key("segments");
  out.begin_array();
  // Segments appear in output order, as they were recorded while writing. Where none is missing
  // from the list, the offset plus the length of one equals the offset of the next.
  for (const Segment& s : r.segments) {
    out.begin_object();
    number(out, "output_offset", s.output_offset);
    number(out, "length", s.length);
    text(out, "source_role", kSegmentRoles.name(s.role));
    number_or_null(out, "source_offset", s.source_offset);
    number_or_null(out, "item_index", s.item_index);
    out.end_object();
  }
  out.end_array();
  if (r.slice_damage) {
    out.key("slice_damage");
    slice_damage::write_json(out, *r.slice_damage);
  }
  if (r.sound) {
    out.key("sound");
    TRY(json::write(out, *r.sound));
  }
  out.end_object();
  return common::ok();
}

// Streams the JSON into a new file through the callback, then syncs the directory that holds it.
// The directory is cut from the returned path with its slash kept: "/a/b/r.json" gives "/a/b/".
Status write_synthesis_report(const SynthesisReport& report, const std::string& path) {
  const std::string written = TRY(artifact::write_new_json_stream(
      path, kOutputLabel, [&](json::DocumentWriter& document) { return write_report(document, report); }));
  // The report's name is made durable as the output's is.
  return artifact::FileSync::sync_directory(written.substr(0, written.rfind('/') + 1));
}

// Collects the whole summary in one string and passes it on in a single call, so the caller's
// function decides where it goes and its status becomes the result.
Status print_synthesis(const SynthesisReport& r, const std::function<Status(std::string_view)>& print) {
  std::string t = "Reelkeep profile-assisted container synthesis\n\n";
  t += "Output: " + json::lossy_utf8(r.output) + "\n";
  t += "Recovered media: " + std::to_string(r.video_frames) + " video frame(s), " + std::to_string(r.audio_chunks) +
       " audio chunk(s), " + std::to_string(r.total_media_bytes_from_damaged) + " bytes from damaged source\n";
  t += "Synthesized structure: " + std::to_string(r.synthesized_mdat_header_bytes) + "-byte mdat header, " +
       std::to_string(r.synthesized_moov_bytes) + "-byte moov\n";
  t += "Output SHA-256: " + r.output_sha256 + "\n";
  t += "Audio track: " + r.audio_track_status + "\n";
  t += "Metadata status: " + std::string(kRecordingMetadataStatus) + "\n";
  return print(t);
}

}  // namespace synthesize
