// A recording's own movie index taken apart with its first trak as the picture, then written
// again with its other tracks around the picture's own samples, some of the input marked
// damaged. Beyond crashes it checks what the reader promises of every carried chunk (inside the
// stretch, its frame sizes adding up), that the writer's size is its output's, and that the
// written recording's index reads back with the same tracks.
#include <algorithm>

#include "engine/quicktime/prores_rebuild.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"
#include "support/memory_sink.h"

namespace pr = prores_rebuild;
namespace qi = quicktime_index;

namespace {

// The first trak of the moov and the offsets of its first samples.
struct Picture {
  uint64_t trak = 0;
  std::vector<pr::IndexedSample> samples;
};

std::optional<Picture> picture_of(const source::ReadAt& source) {
  auto tree = container::parse_atoms(source, 8, 100'000);
  if (!tree.ok()) return std::nullopt;
  const container::Atom* moov = pr::child(tree->atoms, "moov");
  const container::Atom* trak = moov ? pr::child(moov->children, "trak") : nullptr;
  if (!trak) return std::nullopt;
  Picture p{trak->offset, {}};
  const container::Atom* mdia = pr::child(trak->children, "mdia");
  const container::Atom* minf = mdia ? pr::child(mdia->children, "minf") : nullptr;
  const container::Atom* stbl = minf ? pr::child(minf->children, "stbl") : nullptr;
  if (auto s = stbl ? pr::indexed_samples(source, stbl->children) : std::nullopt) p.samples = std::move(*s);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  const pr::Region region(source, 0, size);
  const auto picture = picture_of(source);
  if (!picture) return 0;
  std::vector<pr::PlannedSample> samples;
  std::vector<uint64_t> positions;
  for (const pr::IndexedSample& s : picture->samples) {
    if (samples.size() == 16) break;
    if (s.offset > size || s.size > size - s.offset) continue;
    samples.push_back({std::nullopt, {pr::Piece::source(s.offset, s.size)}, s.size});
    positions.push_back(s.offset);
  }
  auto read = qi::MovieIndex::read(region, picture->trak, positions);
  if (!read.ok()) fuzz::fail("reading the index of a readable input failed: " + read.error().text());
  if (!read->has_value()) return 0;
  const qi::MovieIndex& index = **read;
  for (const qi::CarriedTrack& t : index.tracks) {
    if (t.chunks.size() > qi::kMaxChunks) fuzz::fail("more chunks than the limit");
    if (t.bytes_per_frame == 0u) fuzz::fail("a frame size of 0");
    for (const qi::Chunk& c : t.chunks)
      if (c.offset > size || c.size > size - c.offset) fuzz::fail("a chunk outside the stretch");
    if (t.silent) {
      if (t.silent->channels != 1 && t.silent->channels != 2) fuzz::fail("silent frames of other channels");
      if (t.silent->chunk_count() != t.chunks.size()) fuzz::fail("frame lists not one per chunk");
      for (size_t c = 0; c < t.silent->chunk_count(); ++c) {
        uint64_t sum = 0;
        for (uint32_t f : t.silent->frames(c)) sum += f;
        if (sum != t.chunks[c].size) fuzz::fail("frames that do not fill their chunk");
      }
    }
  }

  const std::vector<pr::DamagedRange> damaged = {{size / 3, size / 3 + 7}, {size / 2, size / 2 + 300}, {size / 2 + 5, size / 2 + 9}};
  test_support::MemorySink sink;
  auto written = pr::write_with_other_tracks(region, samples, positions, damaged, index, std::nullopt, std::nullopt, sink, nullptr);
  if (!written.ok()) return 0;  // refusals of what cannot be stated
  if (written->size != sink.bytes.size()) fuzz::fail("the written size is not the output's");
  if (written->other_tracks.size() != index.tracks.size()) fuzz::fail("a carried track unreported");

  const fuzz::SpanSource out(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sink.bytes.data()), sink.bytes.size()));
  const auto again = picture_of(out);
  if (!again) fuzz::fail("the written recording has no picture track");
  std::vector<uint64_t> frames;
  for (const pr::IndexedSample& s : again->samples) frames.push_back(s.offset);
  auto back = qi::MovieIndex::read(pr::Region(out, 0, out.len()), again->trak, frames);
  if (!back.ok() || !back->has_value()) return 0;  // a picture index the input never held whole
  if ((*back)->tracks.size() != index.tracks.size()) fuzz::fail("the written index has other tracks");
  for (size_t t = 0; t < index.tracks.size(); ++t) {
    const qi::CarriedTrack &a = index.tracks[t], &b = (*back)->tracks[t];
    if (a.handler != b.handler || a.codec != b.codec || a.chunks.size() != b.chunks.size())
      fuzz::fail("a carried track reads back differently");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_movie_seeds(seeds);
  for (const char* name : {"prores_aac.mov", "prores_aac_mono.mov", "prores_pcm_front.mov"})
    seeds.add_data_file(std::string("quicktime/") + name);
}
