/*
 * Copies a few whole ProRes frames or H.26x key pictures out of a stretch of a source into a small
 * movie that shows each for one second. sample_recording picks one of three roads from the
 * stretch's first bytes and its index; each road chooses offsets and sizes, then hands NewMovie a
 * plan of source pieces to write. Chosen offsets may be relative to the stretch, and the roads
 * make them absolute before planning. NewMovie owns the partial file and removes it on destruction
 * unless publishing has begun. Separate functions turn catalog or carve ids into stretches, and
 * results into JSON.
 */
#include "engine/cli/sample_prores_frames.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <utility>

#include "engine/filetypes/classification.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/quicktime_index.h"
#include "engine/rebuild/h26x/h26x.h"
#include "engine/sources/artifact.h"

namespace sample_prores_frames {
namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

// The movie is written through a buffer of this size.
constexpr size_t kMovieBufferBytes = 1'048'576;

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// start + floor(i * length / n), without overflow.
uint64_t spread(uint64_t start, uint64_t length, uint64_t i, uint64_t n) {
  // With length 100 and n 3, the offsets for i = 0, 1, 2 are 0, 33 and 66. The 128-bit product
  // keeps i * length exact before the division; n must not be zero, and i below n keeps the result
  // inside a non-empty stretch.
  return start + static_cast<uint64_t>(static_cast<unsigned __int128>(i) * length / n);
}

Error failure(std::string text) { return Error(std::move(text), ErrorKind::invalid_input); }

Error nothing_whole() { return failure("no frame of the recording is whole: there is nothing to rebuild it from"); }
Error no_picture() { return failure("no picture of an H.264 or H.265 recording was found that can be kept"); }

// The file name of a path: what follows its last slash.
std::string_view file_name_of(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A new movie: its final path is free, its partial file created new beside it. Everything
// after creation goes through `discard` on failure, so no partial file outlives a failure.
class NewMovie {
 public:
  static Result<NewMovie> open(const std::string& requested, std::string_view label, platform::FileSystem& fs) {
    NewMovie movie(label, fs);
    // A run killed while writing this movie left its temporary beside it; one killed after
    // publishing it, short of its report, left the movie, which is kept when it comes out the
    // same again.
    TRY(artifact::remove_abandoned_temporaries(requested));
    // The whole result is kept, not just its path, because publish_or_keep needs it again when the
    // movie is finished.
    movie.output_ = TRY(artifact::ensure_new_or_taken_path(requested, label));
    movie.final_path_ = movie.output_.path;
    const std::string_view name = file_name_of(movie.final_path_);
    // The name is checked before the partial file is created, so a refused name costs no cleanup.
    if (!file_catalog::is_utf8_text(std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()), false))
      return failure("the output's name is not valid UTF-8");
    movie.partial_ = artifact::temporary_path_for(movie.final_path_);
    Result<platform::UniqueFd> created = artifact::create_locked_temporary(movie.partial_, fs);
    if (!created.ok()) return std::move(created).error().context("cannot create " + movie.partial_);
    movie.fd_ = std::move(created).value();
    return movie;
  }

  // The exchange leaves the source's partial_ definitely empty, so its destructor does not unlink
  // the file the new object now owns. A plain string move would not promise that.
  NewMovie(NewMovie&& other) noexcept
      : label_(other.label_),
        fs_(other.fs_),
        output_(std::move(other.output_)),
        final_path_(std::move(other.final_path_)),
        partial_(std::exchange(other.partial_, std::string())),
        fd_(std::move(other.fd_)) {}
  NewMovie& operator=(NewMovie&&) = delete;
  ~NewMovie() { discard(); }

  // Writes the movie, flushes it to storage, closes it and publishes it create-new.
  Result<prores_rebuild::Written> write(const source::ReadAt& source,
                                        std::span<const prores_rebuild::PlannedSample> samples,
                                        const prores_rebuild::WrittenVideo& video) {
    output::FileSink sink(fd_.get(), kMovieBufferBytes, *fs_);
    prores_rebuild::Written written =
        TRY(prores_rebuild::write_recording_with_sound(source, samples, video, {}, std::nullopt, sink, {}));
    // The sink still holds buffered bytes, so it must finish before the descriptor is closed.
    TRY(sink.finish());
    // A write error can surface as late as close, so its result is checked before anything is
    // published. Until this point partial_ is still set, and an early return lets the destructor
    // remove the file.
    if (fd_.close() != 0) return Error::from_errno(errno, "closing the frame samples");
    // The exclusive rename removes the partial file itself when it fails.
    const std::string partial = std::exchange(partial_, std::string());
    // partial_ is already empty here, so whatever this call returns, discard leaves the path
    // alone.
    TRY(artifact::publish_or_keep(partial, output_, label_, *fs_));
    return written;
  }

 private:
  NewMovie(std::string_view label, platform::FileSystem& fs) : label_(label), fs_(&fs) {}

  void discard() {
    // An empty name makes this a no-op, which lets the destructor run after a publish, a move or
    // an earlier discard.
    if (partial_.empty()) return;
    fd_.reset();
    ::unlink(partial_.c_str());
    partial_.clear();
  }

  // A view, not a copy: the text must outlive the movie. sample_recording passes namespace
  // constants. fs_ is likewise borrowed.
  std::string_view label_;
  platform::FileSystem* fs_;
  artifact::OutputPath output_;
  std::string final_path_;
  std::string partial_;  // empty once published or removed
  platform::UniqueFd fd_;
};

Status outside_check(const source::ReadAt& source, Stretch stretch, uint64_t frames) {
  // The order test comes first, so checking the end alone bounds both ends. An empty stretch
  // passes here and fails later, when nothing is found in it.
  if (stretch.end < stretch.start || frames == 0 || stretch.end > source.len())
    return failure("the stretch to sample lies outside the source");
  return common::ok();
}

prores_rebuild::WrittenVideo one_second_each(prores_rebuild::Bytes entry, uint32_t width, uint32_t height) {
  prores_rebuild::WrittenVideo video;
  video.sample_entry = std::move(entry);
  video.width = width;
  video.height = height;
  video.timescale = kTimescale;
  // 100 units at 100 units per second make one second per sample, whatever the recording's real
  // rate was.
  video.frame_duration = kFrameDuration;
  return video;
}

// Whole pixels become 16.16 fixed point. The clamp matters because the shift drops high bits:
// 70000 would wrap to 4464 pixels, but is held at 65535.
uint32_t fixed_16_16(uint32_t pixels) { return std::min<uint32_t>(pixels, 0xFFFF) << 16; }

SampleOutput output_of(const prores_rebuild::Written& written, uint64_t count) {
  // At one second per sample the duration in milliseconds is count * 1000, so 9 samples give 9000.
  return {written.size, written.sha256, count, count * 1000};
}

// The movie of the chosen frames, whose offsets are absolute in `source`. The recording's own
// description, where it has one that fits the frames, is the movie's: the profile it names is
// the one the camera chose, which the frames' sizes only suggest (a small or plain picture of
// any profile can look like another).
Result<Sample> write_frames(const source::ReadAt& source, const ChosenFrames& chosen, NewMovie& movie,
                            std::optional<prores_rebuild::VideoDescription> own = std::nullopt) {
  if (chosen.frames.empty() || !chosen.format) return nothing_whole();

  const prores::FrameFormat& format = *chosen.format;
  // A description that does not match the frames is dropped, and the branch below then derives one
  // from the frames themselves.
  if (own && !prores_rebuild::description_fits(*own, format)) own.reset();
  prores_rebuild::VideoDescription description;
  if (own) {
    description = std::move(*own);
  } else {
    // The profile is judged from the mean frame size: frames of 900 and 1100 bytes give 1000. The
    // division is sound because an empty choice has already returned.
    uint64_t sum = 0;
    for (const TakenFrame& f : chosen.frames) sum += f.size;  // at most 9 frames of at most 256 MiB
    description = prores_rebuild::written_description(
        format, prores::FrameFormat::profile_for(format, sum / chosen.frames.size()).first);
  }
  const prores::Profile profile = description.profile;

  std::vector<prores_rebuild::PlannedSample> samples;
  ProresStills stills{format, profile, frame_rate_of(chosen.frames), {}};
  for (const TakenFrame& f : chosen.frames) {
    // Each sample is planned as a single piece naming a range of the source, so frame bytes are
    // not held in memory here.
    samples.push_back({std::nullopt, {prores_rebuild::Piece::source(f.offset, f.size)}, f.size});
    stills.frame_offsets.push_back(f.offset);
  }
  // The shift makes 16.16 fixed point, so 1920 becomes 125829120; the value is widened to 32 bits
  // first.
  const auto video = one_second_each(std::move(description.sample_entry), uint32_t{format.width} << 16,
                                     uint32_t{format.height} << 16);
  const prores_rebuild::Written written = TRY(movie.write(source, samples, video));
  return Sample{std::move(stills), output_of(written, samples.size())};
}

Result<Sample> prores_road(const source::ReadAt& source, Stretch stretch, uint64_t frames, NewMovie& movie) {
  return write_frames(source, TRY(choose_frames(source, stretch.start, stretch.end, frames)), movie);
}

// A QuickTime recording of ProRes frames: its frames are where its own index says.
Result<Sample> indexed_prores_road(const source::ReadAt& source, Stretch stretch,
                                   std::span<const prores_rebuild::IndexedSample> samples, uint64_t frames,
                                   NewMovie& movie) {
  const prores_rebuild::Region region(source, stretch.start, stretch.end - stretch.start);
  ChosenFrames chosen = choose_indexed_frames(region, samples, frames);
  // Index offsets count from the start of the stretch, while write_frames wants source offsets: a
  // frame at 500 in a stretch starting at 10000 becomes 10500.
  for (TakenFrame& f : chosen.frames) f.offset += stretch.start;
  // An index whose description cannot be read leaves the profile to the frames.
  auto own = prores_rebuild::read_video_description(region);
  return write_frames(source, chosen, movie, own.ok() ? std::move(*own) : std::nullopt);
}

Result<Sample> picture_road(const source::ReadAt& source, Stretch stretch, uint64_t frames, NewMovie& movie) {
  const uint64_t length = stretch.end - stretch.start;
  const prores_rebuild::Region region(source, stretch.start, length);
  std::optional<h26x_rebuild::PictureTrack> track = TRY(h26x_rebuild::read_picture_track(region));
  // A read that succeeds without finding a usable track is told apart from a failed read, which
  // TRY has already returned.
  if (!track) return failure("no index that names H.264 or H.265 pictures was found");
  const std::vector<TakenPicture> taken = choose_pictures(region, length, *track, frames);
  if (taken.empty()) return no_picture();

  std::vector<prores_rebuild::PlannedSample> samples;
  PictureStills stills{h26x_rebuild::codec_of(track->configuration), {}};
  for (const TakenPicture& p : taken) {
    // The planned piece and the reported offset must both be absolute in the source, while
    // p.offset is relative to the stretch.
    const uint64_t at = stretch.start + p.offset;
    samples.push_back({std::nullopt, {prores_rebuild::Piece::source(at, p.size)}, p.size});
    stills.picture_offsets.push_back(at);
  }
  uint32_t width = track->width, height = track->height;
  // The track's own size is passed on unchanged, so it has to be in 16.16 form already; only the
  // size taken from the codec configuration is in pixels and needs converting.
  if (!track->has_size) {
    const auto [w, h] = h26x_rebuild::picture_size(track->configuration);
    width = fixed_16_16(w);
    height = fixed_16_16(h);
  }
  const auto video = one_second_each(std::move(track->entry), width, height);
  const prores_rebuild::Written written = TRY(movie.write(source, samples, video));
  return Sample{std::move(stills), output_of(written, samples.size())};
}

}  // namespace

Result<std::vector<Wanted>> wanted_from_catalog(const file_catalog::FileCatalogReport& catalog,
                                                const std::vector<uint64_t>& file_ids, uint64_t source_bytes) {
  // A size mismatch fails the whole request, because offsets from another source mean nothing
  // here. A problem with a single id is instead stored as text in its entry, and the other ids go
  // on.
  if (catalog.source.size_bytes != source_bytes)
    return failure("the catalog was built for a source of another size");
  std::vector<Wanted> wanted;
  wanted.reserve(file_ids.size());
  for (const uint64_t id : file_ids) {
    Wanted w{"file-" + std::to_string(id), id, std::nullopt, std::string()};
    // The entry is the one that carries the id: an entry at that position with another id is
    // another file (a catalog edited or cut), never sampled under this one's name.
    if (id >= catalog.files.size() || catalog.files[id].file_id != id) {
      w.stretch = std::string("not in the catalog");
    } else {
      const file_catalog::CatalogedFile& file = catalog.files[id];
      const uint64_t size = file.data_length_bytes;
      // The order test guards the unsigned subtraction after it. An extent 4096 to 8192 holding
      // 3000 bytes of data yields the stretch 4096 to 7096; a file with no extent is refused like
      // one with several.
      if (file.extents.size() != 1 || file.extents[0].end_offset_exclusive < file.extents[0].start_offset ||
          file.extents[0].end_offset_exclusive - file.extents[0].start_offset < size)
        w.stretch = std::string("not stored in one piece");
      else
        // The extent holds the whole file, so start + size cannot overflow.
        w.stretch = Stretch{file.extents[0].start_offset, file.extents[0].start_offset + size};
    }
    wanted.push_back(std::move(w));
  }
  return wanted;
}

Result<RequestedCarves> load_requested_carves(const std::string& path, const std::vector<uint64_t>& ids) {
  // Sorted for the binary search in the callback; repeated ids collapse here, and
  // wanted_from_carves still gives each repeat its own entry.
  std::vector<uint64_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  RequestedCarves wanted;
  // A report may list 200,000 files; only the requested ones are kept.
  auto loaded = TRY(file_carve::load_carve_report(path, [&](file_carve::CarvedFile&& file) -> Status {
    // Positions count from 0 in the order the report is read, kept or not, so `at` fills in
    // ascending order and `listed` ends as the total.
    const uint64_t position = wanted.listed++;
    if (std::binary_search(sorted.begin(), sorted.end(), position)) wanted.at.emplace_back(position, std::move(file));
    return common::ok();
  }));
  wanted.source = std::move(loaded.source);
  return wanted;
}

Result<std::vector<Wanted>> wanted_from_carves(const RequestedCarves& report, const std::vector<uint64_t>& carve_ids,
                                               uint64_t source_bytes) {
  if (report.source.size_bytes != source_bytes)
    return failure("the carve report was built for a source of another size");
  std::vector<Wanted> wanted;
  wanted.reserve(carve_ids.size());
  for (const uint64_t id : carve_ids) {
    // The entry starts out as an error and gets a stretch only when the checks below pass.
    Wanted w{"carve-" + std::to_string(id), std::nullopt, id, std::string("not in the carve report")};
    // The binary search relies on `at` being ascending by position, as load_requested_carves
    // leaves it.
    const auto found = std::lower_bound(report.at.begin(), report.at.end(), id,
                                        [](const auto& entry, uint64_t key) { return entry.first < key; });
    // The end test must precede the dereferences. Position and recorded carve_id must both equal
    // the id, so an entry at position 5 that calls itself 6 is not sampled as carve 5.
    if (id < report.listed && found != report.at.end() && found->first == id && found->second.carve_id == id)
      w.stretch = Stretch{found->second.start_offset, found->second.end_offset_exclusive};
    wanted.push_back(std::move(w));
  }
  return wanted;
}

json::Value to_json(const Sampled& sampled) {
  json::Value v = json::Value::object();
  if (sampled.file_id) v.add("file_id", *sampled.file_id);
  if (sampled.carve_id) v.add("carve_id", *sampled.carve_id);
  // Only the file name was checked as UTF-8; the directories before it may hold other bytes, so
  // the path is converted lossily.
  v.add("output_path", json::lossy_utf8(sampled.output_path));
  v.add("source_writes_performed", sampled.source_writes_performed);
  if (const auto* p = std::get_if<ProresStills>(&sampled.stills)) {
    v.add("format", prores::to_json(p->format));
    v.add("profile", prores::profile_json_name(p->profile));
    // The key is written even when no rate is known; a known rate is a pair, such as [24000,
    // 1001].
    json::Value rate;
    if (p->frame_rate) rate = json::Array{json::Value(p->frame_rate->numerator), json::Value(p->frame_rate->denominator)};
    v.add("frame_rate", std::move(rate));
    json::Value offsets = json::Value::array();
    for (const uint64_t o : p->frame_offsets) offsets.push(o);
    v.add("frame_offsets", std::move(offsets));
  } else {
    const auto& q = std::get<PictureStills>(sampled.stills);
    v.add("kind", h26x_rebuild::kPictureCodecs.name(q.kind));
    json::Value offsets = json::Value::array();
    for (const uint64_t o : q.picture_offsets) offsets.push(o);
    v.add("picture_offsets", std::move(offsets));
  }
  v.add("output", json::to_json(sampled.output));
  return v;
}

Status SampledForm::from_value(const json::Value& value, Sampled&) const {
  return json::invalid_type(value, "frame samples are written, not read");
}

Result<ChosenFrames> choose_frames(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t frames) {
  if (end > source.len() || start > end)
    return Error("the range to scan lies outside the source", ErrorKind::invalid_input);
  ChosenFrames chosen;
  // One window for the whole recording: a scan that starts where the last one stopped finds
  // its bytes buffered, so a search over many small damaged frames reads each byte once.
  prores::Window window{&source, end, 0, {}};
  std::optional<prores::FrameFormat> format;
  uint64_t resume = start;
  for (uint64_t i = 0; i < frames; ++i) {
    const uint64_t target = spread(start, end - start, i, frames);
    // Starting no earlier than the end of the last taken frame keeps a frame from being taken
    // twice when a search has run past the next target.
    uint64_t search = std::max(target, resume);
    const uint64_t search_limit = std::min(saturating_add(search, kSearchBytes), end);
    while (search < search_limit) {
      // The window moves forward with the search and may reach beyond search_limit; that limit
      // only decides whether another scan begins.
      const uint64_t window_end = std::min(saturating_add(search, kSearchBytes), end);
      const prores::FrameScan scan = TRY(prores::scan_frames(window, search, window_end, kFramesPerScan));
      if (scan.entries.empty()) break;
      const prores::ScanEntry* taken = nullptr;
      for (const prores::ScanEntry& e : scan.entries) {
        // A frame that is whole in the source but ends beyond the stretch is passed over too.
        if (!e.whole || e.frame_size_bytes > end - e.offset) continue;
        if (format && !(scan.formats[e.format] == *format)) continue;
        taken = &e;
        break;
      }
      if (taken) {
        // The first frame taken fixes the format for the rest, as one movie carries a single
        // sample description.
        if (!format) format = scan.formats[taken->format];
        chosen.frames.push_back({taken->offset, taken->frame_size_bytes, taken->frame_rate_code});
        resume = taken->offset + taken->frame_size_bytes;
        break;
      }
      const prores::ScanEntry& last = scan.entries.back();
      // The next scan starts after the last rejected entry: offset 1000 and size 200 give 1200.
      // The second operand forces at least one byte of progress, so the loop ends even if an entry
      // would not advance it.
      search = std::max(saturating_add(last.offset, last.frame_size_bytes), saturating_add(search, 1));
    }
  }
  chosen.format = std::move(format);
  return chosen;
}

std::optional<prores_rebuild::Rate> frame_rate_of(const std::vector<TakenFrame>& frames) {
  std::array<uint64_t, 16> tally{};
  // The mask keeps the index inside the 16 counters. Code 0 is counted but never compared, since
  // the search below starts at 1.
  for (const TakenFrame& f : frames) tally[f.frame_rate_code & 0x0F] += 1;
  uint8_t best = 1;
  for (uint8_t code = 1; code < 16; ++code)
    if (tally[code] >= tally[best]) best = code;
  // With codes 3, 3, 5, 5 the loop settles on 5. With no code from 1 to 15 it settles on 15 with a
  // tally of zero, which this test turns into no rate.
  if (tally[best] == 0) return std::nullopt;
  return prores_rebuild::rate_of_code(best);  // nothing above 11
}

ChosenFrames choose_indexed_frames(const source::ReadAt& stretch,
                                  std::span<const prores_rebuild::IndexedSample> samples, uint64_t frames) {
  ChosenFrames chosen;
  const uint64_t count = samples.size();
  if (count == 0) return chosen;
  std::vector<uint8_t> bytes;
  uint64_t next_allowed = 0;
  for (uint64_t i = 0; i < frames; ++i) {
    // As over a run of frames, a target's search passes over at most 32 MiB of damaged frames.
    uint64_t tried = 0;
    // Targets are sample numbers, not bytes: 100 samples and 4 frames aim at 0, 25, 50 and 75.
    // next_allowed moves a target past samples up to the last one taken.
    for (uint64_t k = std::max(spread(0, count, i, frames), next_allowed); k < count && tried < kSearchBytes; ++k) {
      const prores_rebuild::IndexedSample& s = samples[k];
      // The indexed size is charged before any check, so rejected samples use up the allowance as
      // well, and a single sample larger than the allowance ends the search after it is tried.
      tried = saturating_add(tried, s.size);
      // The lower bound also keeps the later read of bytes[21] inside the buffer.
      if (s.size < 28 || s.size > prores::kMaxFrameBytes) continue;
      // Testing the offset first and then comparing with the remaining length avoids a sum that
      // could overflow on a damaged index.
      if (s.offset > stretch.len() || s.size > stretch.len() - s.offset) continue;
      bytes.resize(static_cast<size_t>(s.size));
      if (!stretch.read_exact_at(s.offset, bytes).ok()) continue;
      auto start = prores::read_frame_start(std::span(bytes).first(std::min(bytes.size(), prores::kFullHeaderBytes)));
      // The frame may be shorter than its indexed sample, but not longer. Its own size is what
      // gets assessed and taken, so trailing bytes of the sample are left out.
      if (!start.ok() || start->frame_size_bytes > s.size) continue;
      if (chosen.format && !(start->format == *chosen.format)) continue;
      const std::span<const uint8_t> frame = std::span(bytes).first(start->frame_size_bytes);
      auto state = prores::assess_frame(frame, frame.size(), start->format);
      if (!state.ok() || !prores::frame_is_whole(*state, start->format)) continue;
      if (!chosen.format) chosen.format = start->format;
      chosen.frames.push_back({s.offset, start->frame_size_bytes, static_cast<uint8_t>(bytes[21] & 0x0F)});
      next_allowed = k + 1;
      break;
    }
  }
  return chosen;
}

std::vector<TakenPicture> choose_pictures(const source::ReadAt& stretch, uint64_t stretch_bytes,
                                         const h26x_rebuild::PictureTrack& track, uint64_t pictures) {
  const uint64_t count = track.samples.size();  // at most 4,000,000
  // The key samples by index: every sample without a sync-sample list.
  std::vector<uint32_t> keys;
  if (track.sync) {
    const std::vector<bool>& sync = *track.sync;
    // A sync list shorter than the sample table makes no key of the samples beyond its end, and a
    // longer one is cut at the table's end.
    for (uint64_t i = 0; i < count && i < sync.size(); ++i)
      if (sync[i]) keys.push_back(static_cast<uint32_t>(i));
  } else {
    keys.resize(count);
    for (uint64_t i = 0; i < count; ++i) keys[i] = static_cast<uint32_t>(i);
  }
  std::vector<TakenPicture> taken;
  if (keys.empty()) return taken;

  std::vector<uint8_t> bytes;
  uint64_t next_allowed = 0;
  for (uint64_t i = 0; i < pictures; ++i) {
    // Targets are spread over all samples, then moved to the next key. With 300 samples, 3
    // pictures and keys 0, 90, 180 and 270, the targets 0, 100 and 200 lead to 0, 180 and 270.
    const uint64_t target = std::max(spread(0, count, i, pictures), next_allowed);
    const auto k = std::lower_bound(keys.begin(), keys.end(), target);
    // The distance is compared before advancing, because moving an iterator beyond end() is
    // undefined. Fewer than four remaining keys are simply all tried.
    const auto stop = keys.end() - k > static_cast<ptrdiff_t>(kCandidatesPerTarget) ? k + kCandidatesPerTarget : keys.end();
    for (auto candidate = k; candidate != stop; ++candidate) {
      const h26x_rebuild::Sample& s = track.samples[*candidate];
      if (s.size == 0 || s.size > kMaxPictureBytes) continue;
      if (s.offset > stretch_bytes || s.size > stretch_bytes - s.offset) continue;
      bytes.resize(s.size);
      if (!stretch.read_exact_at(s.offset, bytes).ok()) continue;
      const h26x::SampleAssessment judged = h26x::assess_sample(bytes, track.configuration, false);
      if (judged.rejected || judged.slices == 0) continue;
      // An all-intra picture counts only when a sync list named it a key. Without a list every
      // sample is a candidate, so the picture itself must be an IDR or a recovery point.
      if (!(judged.idr || judged.recovery_point || (track.sync && judged.all_intra))) continue;
      taken.push_back({s.offset, s.size});
      next_allowed = uint64_t{*candidate} + 1;
      break;
    }
  }
  return taken;
}

Result<Sample> sample_recording(const source::ReadAt& source, Stretch stretch, uint64_t frames,
                                const std::string& path, platform::FileSystem& fs) {
  bool prores_run = false;
  if (stretch.end >= stretch.start && stretch.end - stretch.start >= 8) {
    std::array<uint8_t, 8> head{};
    // A ProRes frame starts with a four-byte size followed by the letters icpf. A failed read just
    // means no match, and the other roads are tried.
    prores_run = source.read_exact_at(stretch.start, head).ok() && head[4] == 'i' && head[5] == 'c' &&
                 head[6] == 'p' && head[7] == 'f';
  }
  // Otherwise a QuickTime file: its ProRes track when it has one, else its H.26x pictures.
  std::optional<std::vector<prores_rebuild::IndexedSample>> indexed;
  if (!prores_run && stretch.end >= stretch.start && stretch.end <= source.len()) {
    const prores_rebuild::Region region(source, stretch.start, stretch.end - stretch.start);
    auto read = prores_rebuild::read_prores_samples(region);
    // A read failure is not reported here: it leaves `indexed` empty and the picture road is
    // tried. An index that reads well but has no samples still counts as ProRes and ends in the
    // nothing-whole error.
    if (read.ok()) indexed = std::move(*read);
  }
  // The kind of recording has to be known by now because it selects the label; || binds before ?:,
  // so either ProRes case gets the frame label. Errors about the output path therefore come before
  // those about the stretch, and any later failure removes the partial file as `movie` is
  // destroyed.
  NewMovie movie =
      TRY(NewMovie::open(path, prores_run || indexed ? kFrameSamplesLabel : kPictureSamplesLabel, fs));
  TRY(outside_check(source, stretch, frames));
  if (prores_run) return prores_road(source, stretch, frames, movie);
  if (indexed) return indexed_prores_road(source, stretch, *indexed, frames, movie);
  return picture_road(source, stretch, frames, movie);
}

}  // namespace sample_prores_frames
