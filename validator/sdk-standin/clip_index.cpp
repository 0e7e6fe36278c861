#include "validator/sdk-standin/clip_index.h"

#include <algorithm>
#include <cstring>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "validator/sdk-standin/bitstream.h"

namespace raw_standin {

namespace {

common::Error refused(std::string message) { return common::Error(std::move(message), common::ErrorKind::invalid_data); }

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The picture header of the frame in `sample`, read as its prefix and tables alone behind a
// bare metadata header, so that neither the metadata nor the slices are loaded.
common::Result<PictureLayout> first_picture(const source::ReadAt& source, const Sample& sample) {
  uint8_t head[8];
  TRY_CTX(source.read_exact_at(sample.offset, head), "reading the first frame's metadata header");
  const uint32_t metadata = be32(head);
  // The size must lie between 8, the length of its own two fields, and the sample's size; the
  // subtraction that follows would wrap without the upper bound.
  if (std::memcmp(head + 4, "bmdf", 4) != 0 || metadata < 8 || metadata > sample.size ||
      sample.size - metadata < kPicturePrefixBytes) {
    return refused("the first frame has no metadata header followed by a picture");
  }
  const uint64_t picture = sample.offset + metadata;  // inside the sample, which lies inside the source
  // Room for a made-up 8-byte metadata header, filled in at the end, and the picture's 128-byte
  // prefix behind it.
  std::vector<uint8_t> bytes(8 + kPicturePrefixBytes);
  TRY_CTX(source.read_exact_at(picture, std::span<uint8_t>(bytes).subspan(8)), "reading the first picture's header");
  // Bytes 10 and 11 of the picture are the slice columns and rows: 4 columns by 3 rows put the end
  // of the table at 128 + 4 x 12 = 176.
  const size_t table_end = kPicturePrefixBytes + 4 * size_t{bytes[8 + 10]} * bytes[8 + 11];
  const size_t available = sample.size - metadata;
  // A raster without slices, or a table running past the sample, is not loaded;
  // read_picture_layout then refuses the bare prefix.
  if (table_end > kPicturePrefixBytes && table_end <= available) {
    bytes.resize(8 + table_end);
    TRY_CTX(source.read_exact_at(picture + kPicturePrefixBytes,
                                 std::span<uint8_t>(bytes).subspan(8 + kPicturePrefixBytes)),
            "reading the first picture's slice table");
  }
  // The buffer began as zeros, so this makes the big-endian size 8: a header without atoms.
  bytes[3] = 8;
  std::memcpy(bytes.data() + 4, "bmdf", 4);
  return read_picture_layout(bytes).context("reading the first frame's picture header");
}

}  // namespace

// The offset is compared before it is subtracted, so the difference cannot wrap. In a source of
// 1,000 bytes, a sample at 900 may have 100 bytes but not 101.
bool readable_sample(const Sample& sample, uint64_t source_bytes) {
  return sample.size > 0 && sample.size <= kMaxBitstreamBytes && sample.offset <= source_bytes &&
         sample.size <= source_bytes - sample.offset;
}

common::Result<ClipIndex> index_clip(const source::ReadAt& source, const IndexLimits& limits) {
  const container::AtomReport atoms = TRY_CTX(container::parse_atoms(source, limits.max_depth, limits.max_atoms),
                                               "reading the movie's atoms");
  if (!container::contains_atom_type(atoms.atoms, "moov")) return refused("not a QuickTime movie: no moov atom");
  const sample_table::SampleTableReport tables =
      TRY_CTX(sample_table::parse_sample_tables(source, atoms.atoms, limits.max_indexed_samples),
              "reading the sample tables");
  const auto track = std::find_if(tables.tracks.begin(), tables.tracks.end(),
                                  [](const sample_table::TrackSampleTable& t) { return t.is_braw_video; });
  if (track == tables.tracks.end()) return refused("the movie has no BRAW video track");
  if (track->samples.empty()) return refused("the BRAW video track has no samples");

  ClipIndex index;
  index.samples.reserve(track->samples.size());
  for (const auto& s : track->samples) index.samples.push_back(Sample{s.offset, s.size});
  // Empty timing runs say nothing of the pace, so the first run with samples sets the rate: a
  // timescale of 24,000 and a delta of 1,001 give about 23.976.
  const auto first_run = std::find_if(track->timing_runs.begin(), track->timing_runs.end(),
                                      [](const sample_table::TimingRun& run) { return run.sample_count > 0; });
  if (track->media_timescale.value_or(0) != 0 && first_run != track->timing_runs.end() && first_run->sample_delta != 0) {
    index.frame_rate = static_cast<float>(static_cast<double>(*track->media_timescale) / first_run->sample_delta);
  }

  // Just the first frame is checked here; the clip checks the others when they are asked for.
  if (!readable_sample(index.samples.front(), source.len())) {
    return refused("the first frame does not lie whole inside the file");
  }
  const PictureLayout picture = TRY(first_picture(source, index.samples.front()));
  index.width = picture.width;
  index.height = picture.height;
  return index;
}

common::Result<std::shared_ptr<const ClipData>> open_clip(const std::string& path) {
  source::FileSource source = TRY(source::FileSource::open(path));
  ClipIndex index = TRY_CTX(index_clip(source), "opening clip " + path);
  auto data = std::make_shared<ClipData>(ClipData{std::move(source), std::move(index)});
  return std::shared_ptr<const ClipData>(std::move(data));
}

}  // namespace raw_standin
