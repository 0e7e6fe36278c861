/*
 * Turns parsed container and sample-table reports into a list of named checks, one verdict and a
 * printable profile. profile_reference_audio drives the path: it parses, passes both results to
 * assess, then fills in the source part, which assess leaves at its defaults. assess counts the
 * tracks, copies the first sound track through profile_of and judges that copy in
 * add_sound_checks. A mismatch becomes a failed check rather than an early return, so a report
 * shows every mismatch at once. The printed overloads give evidence and text lines the same
 * spelling.
 */
#include "engine/synthesis/audio.h"

#include <utility>

#include "common/bounded.h"
#include "engine/sources/analysis.h"

namespace audio {

namespace {

using sample_table::TrackSampleTable;

// Supported PCM: stereo 24-bit samples, six bytes per sample frame, at 48 kHz.
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 24;
constexpr uint32_t kRateHz = 48'000;
// 2 channels x 24 bits / 8 = 6. The number is written out rather than computed, so it must change
// together with kChannels and kBits.
constexpr uint32_t kBytesPerFrame = 6;

// Requires a single run, not merely equal deltas: one run of 48000 x 1 passes, while 24000 x 1
// followed by 24000 x 1 fails, as does an empty list. The size test comes first because front()
// needs an element.
bool one_tick_timing(const TrackSampleTable& t) {
  return t.timing_runs.size() == 1 && t.timing_runs.front().sample_delta == 1;
}

// Every chunk holds whole six-byte sample frames of the one sample description. The table
// numbers chunks from 0; the file numbers them from 1, and that number must not be 0.
bool chunks_sample_aligned(const TrackSampleTable& t) {
  // Without this a track with no chunks would pass, since the loop below would find nothing to
  // reject.
  if (t.compact_chunks.empty()) return false;
  for (const auto& c : t.compact_chunks) {
    // The addition is checked so that an index at the top of its range is rejected instead of
    // wrapping when it becomes a file number.
    const auto number = bounded::checked_add(c.chunk_index, 1);
    if (!number || *number == 0 || c.sample_description_index != 1 || c.constant_sample_size != kBytesPerFrame)
      return false;
    // The stored size must agree with the count: 1000 sample frames need exactly 6000 bytes, and
    // 5999 fails. The product is taken in 64 bits so that a large count cannot wrap into a false
    // match.
    if (c.total_size != uint64_t{kBytesPerFrame} * c.sample_count) return false;
  }
  return true;
}

// Copies what the table states without judging it, apart from the two flags computed here. Only
// the first sample entry is kept; a track with several is caught by add_sound_checks, which looks
// at the table's whole list.
ReferenceAudioTrack profile_of(const TrackSampleTable& t) {
  ReferenceAudioTrack a;
  a.track_atom_offset = t.track_atom_offset;
  if (!t.sample_entries.empty()) a.sample_entry = t.sample_entries.front();
  a.sample_entry_version = t.audio_sample_entry_version;
  a.channel_count = t.audio_channel_count;
  a.legacy_sample_size_bits = t.audio_legacy_sample_size_bits;
  a.sample_size_bits = t.audio_sample_size_bits;
  a.sample_rate_hz = t.audio_sample_rate_hz;
  a.media_timescale = t.media_timescale;
  a.sample_entry_bytes_per_sample_field = t.audio_sample_entry_bytes_per_sample_field;
  a.bytes_per_sample_frame = t.audio_sample_entry_bytes_per_frame;
  a.declared_sample_count = t.declared_sample_count;
  a.normalized_sample_count = t.normalized_sample_count;
  a.timing_sample_count = t.timing_sample_count;
  a.media_duration_samples = t.media_duration;
  a.timing_duration_samples = t.timing_duration;
  a.duration_seconds = t.media_duration_seconds;
  a.chunk_count = t.chunk_count;
  a.constant_rate_timing = one_tick_timing(t);
  a.all_chunks_sample_aligned = chunks_sample_aligned(t);
  a.samples_outside_file = t.samples_outside_file;
  a.samples_outside_mdat = t.samples_outside_mdat;
  return a;
}

// Expects `a` to be profile_of(t), because the checks draw on both. An absent optional never
// equals a plain number, so a value the file does not state fails its check and shows as none in
// the evidence.
void add_sound_checks(const TrackSampleTable& t, const ReferenceAudioTrack& a,
                      std::vector<ReferenceAudioCheck>& checks) {
  auto check = [&](std::string name, bool passed, std::string evidence) {
    checks.push_back({std::move(name), passed, std::move(evidence)});
  };
  check("supported_audio_sample_entry", t.sample_entries.size() == 1 && t.sample_entries.front() == "in24",
        "sample entries: " + printed(t.sample_entries));
  check("supported_sample_entry_version", a.sample_entry_version == 1, "version: " + printed(a.sample_entry_version));
  check("stereo_channels", a.channel_count == kChannels, "channels: " + printed(a.channel_count));
  check("pcm24_sample_size", a.sample_size_bits == kBits, "bits: " + printed(a.sample_size_bits));
  check("sample_entry_rate_48000_hz", a.sample_rate_hz == kRateHz, "sample-entry rate: " + printed(a.sample_rate_hz));
  check("media_timescale_48000_hz", a.media_timescale == kRateHz, "media timescale: " + printed(a.media_timescale));
  check("six_bytes_per_stereo_sample_frame", a.bytes_per_sample_frame == kBytesPerFrame,
        "bytes per sample frame: " + printed(a.bytes_per_sample_frame));
  check("constant_one_tick_timing", a.constant_rate_timing, "timing runs: " + printed(t.timing_runs));
  // Unlike the durations below, absence does not pass here: the normalized count is always a
  // number, so a missing declared or timing count compares unequal to it.
  check("sample_counts_consistent",
        a.declared_sample_count == a.normalized_sample_count && a.timing_sample_count == a.normalized_sample_count,
        "declared=" + printed(a.declared_sample_count) + ", normalized=" + std::to_string(a.normalized_sample_count) +
            ", timing=" + printed(a.timing_sample_count));
  // Both stated and equal, or both absent.
  check("duration_tables_consistent", a.media_duration_samples == a.timing_duration_samples,
        "mdhd=" + printed(a.media_duration_samples) + ", stts=" + printed(a.timing_duration_samples));
  check("chunks_present_and_sample_aligned", a.all_chunks_sample_aligned, "chunks: " + printed(a.chunk_count));
  check("all_audio_bytes_inside_file_and_mdat", a.samples_outside_file == 0 && a.samples_outside_mdat == 0,
        "outside file=" + std::to_string(a.samples_outside_file) +
            ", outside mdat=" + std::to_string(a.samples_outside_mdat));
}

}  // namespace

// The quotes keep a text that happens to read none apart from an absent value.
std::string printed(const std::optional<std::string>& value) { return value ? json::quote(*value) : "none"; }

std::string printed(std::optional<double> value) { return value ? json::format_double(*value) : "none"; }

std::string printed(const sample_table::TimingRun& run) {
  return std::to_string(run.sample_count) + " x " + std::to_string(run.sample_delta);
}

// The separator goes before every element but the first, so an empty list prints as [].
std::string printed(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t k = 0; k < texts.size(); ++k) out += (k ? ", " : "") + json::quote(texts[k]);
  return out + "]";
}

// Two runs print as [48000 x 1, 10 x 2].
std::string printed(const std::vector<sample_table::TimingRun>& runs) {
  std::string out = "[";
  for (size_t k = 0; k < runs.size(); ++k) out += (k ? ", " : "") + printed(runs[k]);
  return out + "]";
}

// Needs no source, so it can be run on reports built by hand. The result always holds the four
// general checks; the sound checks follow only if a sound track was found.
ReferenceAudioProfileReport assess(const container::AtomReport& atoms, const sample_table::SampleTableReport& tables) {
  ReferenceAudioProfileReport r;
  r.container.complete_atom_tree = atoms.issues.empty() && !atoms.limit_reached;
  r.container.complete_sample_tables = tables.issues.empty() && !tables.sample_limit_reached;
  r.container.parser_limit_reached = atoms.limit_reached || tables.sample_limit_reached;
  r.container.issue_count = atoms.issues.size() + tables.issues.size();

  // Points into tables.tracks, which outlives its use here. Counting goes on after the first
  // match, so with two sound tracks the first is still profiled while exactly_one_audio_track
  // fails.
  const TrackSampleTable* first_sound = nullptr;
  r.track_counts.total = tables.tracks.size();
  for (const auto& t : tables.tracks) {
    if (t.is_braw_video) ++r.track_counts.braw_video;
    if (t.handler_type == "soun") {
      if (!first_sound) first_sound = &t;
      ++r.track_counts.audio;
    }
  }

  auto check = [&](std::string name, bool passed, std::string evidence) {
    r.checks.push_back({std::move(name), passed, std::move(evidence)});
  };
  // A parser that stopped at its limit fails this check even with 0 issues in the evidence;
  // parser_limit_reached in the container part tells the two cases apart.
  check("complete_atom_tree", r.container.complete_atom_tree, std::to_string(atoms.issues.size()) + " parser issue(s)");
  check("complete_sample_tables", r.container.complete_sample_tables,
        std::to_string(tables.issues.size()) + " sample-table issue(s)");
  check("exactly_one_braw_video_track", r.track_counts.braw_video == 1,
        std::to_string(r.track_counts.braw_video) + " BRAW video track(s)");
  check("exactly_one_audio_track", r.track_counts.audio == 1, std::to_string(r.track_counts.audio) + " audio track(s)");
  if (first_sound) {
    r.audio = profile_of(*first_sound);
    add_sound_checks(*first_sound, *r.audio, r.checks);
  }

  // Starting from true is sound because the general checks are always in the list. Without a sound
  // track the audio count is 0, so exactly_one_audio_track fails and the verdict cannot be
  // supported.
  bool all_passed = true;
  for (const auto& c : r.checks) all_passed = all_passed && c.passed;
  r.eligibility.deterministic_parameter_profile = all_passed;
  r.eligibility.supported_for_current_pcm24_analysis = all_passed;
  r.eligibility.status = std::string(all_passed ? kSupportedStatus : kUnsupportedStatus);
  return r;
}

// The atoms must be parsed first, as the sample tables are located through them. Hashing reads the
// whole source and comes last, so a failed parse returns before that cost. Each TRY passes its
// failure straight to the caller, and no partial report is returned.
common::Result<ReferenceAudioProfileReport> profile_reference_audio(const source::ReadAt& source, std::string path,
                                                                    const ProfileLimits& limits) {
  const container::AtomReport atoms = TRY(container::parse_atoms(source, limits.max_depth, limits.max_atoms));
  const sample_table::SampleTableReport tables =
      TRY(sample_table::parse_sample_tables(source, atoms.atoms, limits.max_indexed_samples));
  ReferenceAudioProfileReport report = assess(atoms, tables);
  report.source.sha256 = TRY(analysis::sha256(source));
  report.source.path = std::move(path);
  report.source.size_bytes = source.len();
  return report;
}

// The json:: qualifier matters: an unqualified call would pick this same function and recurse.
json::Value to_json(const ReferenceAudioProfileReport& r) { return json::to_json(r); }

// Lists only the failed checks, so a supported reference ends at the authorization line. That line
// is fixed text, not read from the eligibility part.
std::string to_text(const ReferenceAudioProfileReport& r) {
  std::string t = "Reelkeep healthy-reference audio profile\n\n";
  t += "Source: " + json::lossy_utf8(r.source.path) + "\n";
  t += "SHA-256: " + r.source.sha256 + "\n";
  t += "Open mode: " + r.source.open_mode + "\n";
  if (!r.audio) {
    t += "Audio: no unique audio track established\n";
  } else {
    const ReferenceAudioTrack& a = *r.audio;
    t += "Audio: " + printed(a.sample_entry) + ", " + printed(a.channel_count) + " channel(s), " +
         printed(a.sample_size_bits) + "-bit, " + printed(a.sample_rate_hz) + " Hz, " +
         printed(a.bytes_per_sample_frame) + " bytes/sample-frame\n";
    t += "Samples: " + std::to_string(a.normalized_sample_count) + ", chunks: " + printed(a.chunk_count) +
         ", duration: " + printed(a.duration_seconds) + " seconds\n";
  }
  t += "Assessment: " + r.eligibility.status + "\n";
  t += "Damaged-audio recovery authorized: false\n";
  for (const auto& c : r.checks)
    if (!c.passed) t += "  failed: " + c.name + ": " + c.evidence + "\n";
  return t;
}

}  // namespace audio

// These lines match the JSON_RECORD_EXTERN list at the end of the header one for one; a record
// type added there needs its line here too.
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioCheck)
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioSource)
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioContainer)
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioTrackCounts)
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioTrack)
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioEligibility)
JSON_RECORD_INSTANTIATE(audio::ReferenceAudioProfileReport)
