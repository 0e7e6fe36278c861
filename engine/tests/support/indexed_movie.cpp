/*
 * Works out every sample's size and offset first, then writes the two ends of the file and seeks
 * over the payload between them, so a movie of many gigabytes takes little disk where the file
 * system supports holes.
 */
#include "support/indexed_movie.h"

#include <cstdio>
#include <vector>

#include "support/movie_builder.h"

namespace movie_builder {

bool write_sparse_indexed_movie(const std::string& path, uint32_t samples) {
  std::vector<uint32_t> sizes(samples);
  std::vector<uint64_t> offsets(samples);
  const Bytes head =
      join({atom("ftyp", join({{'q', 't', ' ', ' '}, be32(0), {'q', 't', ' ', ' '}})), atom("wide")});
  // The 16 bytes are the mdat header built below: a 32-bit size of 1, the type, then the 64-bit
  // size, which counts the header itself.
  const uint64_t payload_start = head.size() + 16;
  uint64_t at = payload_start;
  uint32_t state = 24;
  for (uint32_t k = 0; k < samples; ++k) {
    state = state * 1103515245u + 12345u;
    sizes[k] = 1000 + (state >> 16) % 1000;
    offsets[k] = at;
    at += sizes[k];
  }
  TrackSpec video;
  video.media_header = mdhd(25, samples);
  video.tables = chunk_tables({offsets, std::vector<uint32_t>(samples, 1), sizes, 0, 1, true});
  const Bytes moov = movie_atom({track(video)});
  const Bytes mdat = join({be32(1), {'m', 'd', 'a', 't'}, be64(at - head.size())});

  std::FILE* f = std::fopen(path.c_str(), "wx");
  if (!f) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(mdat.data(), 1, mdat.size(), f) == mdat.size() &&
            std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
            std::fwrite(moov.data(), 1, moov.size(), f) == moov.size();
  // fclose comes first so that it runs even when a write failed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace movie_builder
