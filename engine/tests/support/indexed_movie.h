// A long recording for the index's tests and benches: a BRAW track that indexes any number of
// samples, one per chunk as cameras write them, with its media payload left as a hole.
#pragma once

#include <cstdint>
#include <string>

namespace movie_builder {

// Writes a new file at `path` (false when it exists or cannot be written): ftyp, wide, an mdat
// header, a sparse payload of `samples` samples of 1,000 to 1,999 bytes each (a fixed sequence:
// about 1.5 GB for a million), then the moov with a 25-frames-a-second track whose tables index
// every sample.
bool write_sparse_indexed_movie(const std::string& path, uint32_t samples);

}  // namespace movie_builder
