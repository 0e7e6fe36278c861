// The container check of a QuickTime-family file and the recording checks of a catalog, over
// bytes from the media. The first input byte picks the file's extension, the rest is the file,
// catalogued twice on one card (so a whole copy may lend itself as a reference to the other).
// Checks: the lean reading of a sound index gives the parsers' verdict; the container verdict
// agrees with its issues and counts; every recording check names
// a state and reason of its sets; each limitation is listed once; nothing is read outside the
// card.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/catalog/quicktime_check.h"
#include "engine/catalog/recording_checks.h"
#include "fuzz/support/fuzz_target.h"
#include "support/movie_builder.h"

namespace {

constexpr std::array<const char*, 9> kExtensions = {"mov", "mp4", "braw", "crm", "nev", "r3d", "mxf", "m4v", "3gp"};
constexpr std::array<std::string_view, 10> kIssues = {
    "container_unparsed",       "container_truncated",        "media_data_missing",   "index_missing",
    "container_structure_issues", "container_incomplete",     "no_indexed_video_samples", "samples_outside_file",
    "samples_outside_media_data", "media_partially_indexed"};
constexpr std::array<std::string_view, 7> kKinds = {"prores", "h264", "h265", "mpeg2", "r3d", "crm", "nev"};

template <typename List>
bool among(const List& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

void check_container(std::span<const uint8_t> bytes) {
  const source::SpanSource view(bytes);
  const file_catalog::QuickTimeCheck c = file_catalog::check_quicktime(view);
  if (!(c == file_catalog::check_quicktime_with_parsers(view)))
    fuzz::fail("the lean reading of the index and the parsers disagree");
  for (const auto& issue : c.issues)
    if (!among(kIssues, issue)) fuzz::fail("an issue outside its set: " + issue);
  if (c.complete && (!c.parsed || c.structure_issue_count != 0 || c.top_level_atoms.empty()))
    fuzz::fail("a complete container with structure issues");
  if (c.trailing_zero_bytes > bytes.size()) fuzz::fail("more padding than bytes");
  if (!c.parsed && c.issues != std::vector<std::string>{"container_unparsed"}) fuzz::fail("an unparsed tree with more");
  if (c.sample_tables_inspected && !c.parsed) fuzz::fail("tables of an unparsed tree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string extension = kExtensions[data[0] % kExtensions.size()];
  const std::span<const uint8_t> file(data + 1, size - 1);
  check_container(file);

  std::vector<uint8_t> card(file.begin(), file.end());
  card.insert(card.end(), file.begin(), file.end());
  const source::SpanSource source(card);
  std::vector<file_catalog::CatalogedFile> files(2);
  for (size_t k = 0; k < files.size(); ++k) {
    auto& f = files[k];
    f.file_id = k;
    f.extension = extension;
    f.category = file_catalog::FileCategory::video;
    f.signature_status = file_catalog::SignatureStatus::matches;
    f.extractable = true;
    f.valid_data_length_bytes = f.data_length_bytes = file.size();
    f.extents = {{k * file.size(), (k + 1) * file.size()}};
  }
  std::vector<std::string> limits;
  file_catalog::check_recordings_within(source, files, limits, {.time = std::chrono::seconds(5)});
  for (size_t k = 0; k < limits.size(); ++k)
    if (std::count(limits.begin(), limits.end(), limits[k]) != 1) fuzz::fail("a limitation listed twice");
  for (const auto& f : files) {
    if (!f.recording_check) continue;
    const auto& rc = *f.recording_check;
    if ((rc.state == file_catalog::RecordingState::complete) == rc.reason.has_value())
      fuzz::fail("a reason on a complete recording, or none on another");
    if (rc.reason && !among(kIssues, *rc.reason) && *rc.reason != "container_not_closed")
      fuzz::fail("a reason outside its set: " + *rc.reason);
    if (rc.rebuildable_kind && !among(kKinds, *rc.rebuildable_kind)) fuzz::fail("an unknown rebuild kind");
    if (rc.rebuildable_kind.has_value() != rc.rebuildable_frames.has_value()) fuzz::fail("an estimate half made");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const auto with = [&](std::string_view name, uint8_t extension, std::string bytes) {
    seeds.add(name, std::string(1, static_cast<char>(extension)) + bytes);
  };
  with("empty-mov.bin", 0, "");
  // Whole indexes, so that damage reaches the tables the lean reading and the parsers read.
  namespace mb = movie_builder;
  const auto text = [](const mb::Bytes& b) { return std::string(b.begin(), b.end()); };
  mb::BrawMovieSpec braw;
  braw.samples_per_chunk = 2;
  braw.extra_tracks = [](uint64_t) {
    mb::TrackSpec sound;
    sound.handler = "soun";
    sound.sample_entries = {mb::sound_entry({})};
    sound.tables = mb::chunk_tables({.chunk_offsets = {40}, .samples_per_chunk = {2}, .constant_size = 4});
    return std::vector<mb::TrackSpec>{sound};
  };
  with("braw-sound.bin", 2, text(mb::braw_movie(braw).bytes));
  mb::TrackSpec video;
  video.sample_entries = {mb::visual_entry("avc1")};
  video.media_header = mb::mdhd(25, 4);
  video.tables = mb::chunk_tables({.chunk_offsets = {28, 10'000}, .samples_per_chunk = {3, 1}, .sample_sizes = {1, 2, 3, 4}});
  with("avc-two-chunks.bin", 1,
       text(mb::join({mb::atom("ftyp", mb::Bytes(12, 'i')), mb::atom("mdat", mb::Bytes(16, 0)),
                      mb::movie_atom({mb::track(video)})})));
  with("ftyp-mdat.bin", 1, std::string("\0\0\0\x10" "ftypisom\0\0\0\0" "\0\0\0\x10mdat", 24) + std::string(8, '\x11'));
  with("zero-tail.bin", 0, std::string("\0\0\0\x08wide", 8) + std::string(64, '\0'));
  with("red1.bin", 5, std::string("\0\0\0\x08RED1", 8));
  with("mxf.bin", 6, std::string("\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x02\x04\x00\x83\x00\x00\x58",
                                 20) + std::string(88, '\0'));
}
