/*
 * Turns a short FFmpeg movie into a template by editing its bytes in memory. make() runs the tool,
 * reads the file back and hands it to from_ffmpeg_movie(), which parses the atoms and sample
 * tables once, overwrites the pictures, renames their entry and then rebuilds the movie atom.
 * Every edit relies on offsets from that one parse, so the in-place edits must keep all sizes and
 * the rebuild, which moves bytes, has to come last. An unexpected layout gives an Error, not a
 * half-converted movie.
 */
#include "support/reference_template.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "support/external_tool.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"

namespace reference_template {

namespace {

using common::Error;
using common::Result;
using container::Atom;

constexpr uint32_t kPictureBytes = 2048;  // 64 x 32 gray

// Looks at direct children only and returns the first match or null. The pointer refers into the
// parsed tree and is valid only as long as that tree.
const Atom* child(const Atom& parent, std::string_view type) {
  for (const auto& c : parent.children)
    if (container::has_type(c, type)) return &c;
  return nullptr;
}

// The caller must make sure that offset + size stays within bytes; a size of zero gives an empty
// vector.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, uint64_t offset, uint64_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

std::string fixture_path(Sound sound) {
  return sound == Sound::pcm24_48k ? "synthesis/template_in24.mov.gz" : "synthesis/template_pcm16.mov.gz";
}

// The parts add up to 52 + 144 + 4 * 463 = 2048 bytes, the size of a 64 x 32 picture at one byte
// per pixel. Changing the shape or slice_bytes alone breaks the match that from_ffmpeg_movie()
// checks.
braw_builder::FrameSpec frame_spec() {
  braw_builder::FrameSpec frame;
  frame.picture.width = 64;
  frame.picture.height = 32;
  frame.picture.slice_columns = 2;
  frame.picture.slice_rows = 2;
  frame.picture.slice_height = 16;
  // 52 header bytes, a 144-byte picture prefix with its slice table, four slices of 463.
  frame.picture.slice_bytes = 463;
  return frame;
}

// Both lavfi inputs are endless, so "-t 1" is what ends the clip, after 24 pictures. "-bitexact"
// keeps version strings out of the file, and "use_metadata_tags" lets the writer store keys it
// does not know itself.
std::vector<std::string> ffmpeg_arguments(Sound sound, const std::string& output) {
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-bitexact",
                                   "-f", "lavfi", "-i", "color=s=64x32:r=24",
                                   "-f", "lavfi", "-i",
                                   sound == Sound::pcm24_48k ? "anullsrc=r=48000:cl=stereo" : "anullsrc=r=44100:cl=stereo",
                                   "-t", "1", "-c:v", "rawvideo", "-pix_fmt", "gray",
                                   "-c:a", sound == Sound::pcm24_48k ? "pcm_s24le" : "pcm_s16le",
                                   "-timecode", "01:00:00:00", "-movflags", "use_metadata_tags"};
  // The identity keys with the values the movie builder gives its reference clips.
  for (const auto& item : movie_builder::identity_items()) {
    args.push_back("-metadata");
    args.push_back(item.key + "=" + item.value);
  }
  // FFmpeg applies options to the file named after them, so the output path has to stay last.
  for (const char* tail : {"-f", "mov"}) args.push_back(tail);
  args.push_back(output);
  return args;
}

Result<std::vector<uint8_t>> from_ffmpeg_movie(std::vector<uint8_t> movie) {
  const test_support::MemorySource source(movie);
  const container::AtomReport atoms = TRY(container::parse_atoms(source, 12, 10'000));
  // Any issue ends the conversion, because the edits below write at the offsets this parse
  // reports.
  if (!atoms.issues.empty()) return Error("ffmpeg's movie has atom issues: " + atoms.issues.front().message);
  const sample_table::SampleTableReport tables = TRY(sample_table::parse_sample_tables(source, atoms.atoms, 1'000'000));
  if (!tables.issues.empty()) return Error("ffmpeg's movie has sample-table issues: " + tables.issues.front().message);

  // Every picture sample becomes one builder frame of the same size.
  const auto video = std::find_if(tables.tracks.begin(), tables.tracks.end(),
                                  [](const auto& t) { return t.handler_type == "vide"; });
  if (video == tables.tracks.end()) return Error("ffmpeg's movie has no picture track");
  const std::vector<uint8_t> frame = braw_builder::build_frame(frame_spec()).bytes;
  if (frame.size() != kPictureBytes) return Error("the template frame is not 2048 bytes");
  uint64_t pictures = 0;
  for (const auto& chunk : video->compact_chunks) {
    // With one constant size, sample k starts k * 2048 bytes into its chunk: in a chunk at 10,000
    // the third picture is at 14,096.
    if (chunk.constant_sample_size != kPictureBytes) return Error("ffmpeg's pictures are not 2048 bytes each");
    for (uint32_t k = 0; k < chunk.sample_count; ++k, ++pictures)
      std::copy(frame.begin(), frame.end(), movie.begin() + static_cast<std::ptrdiff_t>(chunk.offset + k * kPictureBytes));
  }
  // Comparing with the track's own total catches chunks that cover only some of its samples, which
  // would leave FFmpeg pictures in the template.
  if (pictures != video->normalized_sample_count || pictures == 0) return Error("not every picture was replaced");

  std::vector<const Atom*> traks;
  sample_table::collect_atoms(atoms.atoms, "trak", traks);
  // The sample tables and the atom tree describe the same track separately; the offset of its atom
  // ties them together.
  const auto trak = std::find_if(traks.begin(), traks.end(),
                                 [&](const Atom* t) { return t->offset == video->track_atom_offset; });
  const Atom* stsd = trak == traks.end() ? nullptr : sample_table::find_descendant((*trak)->children, "stsd");
  if (!stsd || stsd->children.size() != 1 || !container::has_type(stsd->children.front(), "raw "))
    return Error("ffmpeg's picture track has no single \"raw \" entry");
  // An atom begins with a four-byte size followed by its four-byte type, so the rename skips the
  // size and changes no length.
  const uint64_t entry_type = stsd->children.front().offset + 4;
  std::copy_n("brxq", 4, movie.begin() + static_cast<std::ptrdiff_t>(entry_type));

  // meta moves from moov/udta to the end of moov; udta keeps what else it holds. moov is the
  // last atom, so no offset into the file changes.
  const Atom& moov = atoms.atoms.back();
  // The rebuild writes an eight-byte header, so a moov with the longer 64-bit size form is refused
  // too.
  if (!container::has_type(moov, "moov") || moov.header_size != 8 || moov.offset + moov.observed_size != movie.size())
    return Error("ffmpeg's moov is not the last atom of the file");
  const Atom* udta = child(moov, "udta");
  const Atom* meta = udta ? child(*udta, "meta") : nullptr;
  if (!meta) return Error("ffmpeg's moov/udta holds no meta");
  // body gathers the content of the new moov in order: what precedes udta, the reduced udta, what
  // follows it, and finally meta.
  std::vector<uint8_t> body = slice(movie, moov.offset + 8, udta->offset - moov.offset - 8);
  // What udta holds besides its header and meta. For a udta of 600 bytes with a meta of 492, 100
  // bytes remain and the new udta is 108 long; when nothing remains, udta is left out altogether.
  const uint64_t udta_rest = udta->observed_size - 8 - meta->observed_size;
  if (udta_rest > 0) {
    std::vector<uint8_t> kept = {0, 0, 0, 0, 'u', 'd', 't', 'a'};
    braw_builder::put_be32(kept, 0, static_cast<uint32_t>(8 + udta_rest));
    append(kept, slice(movie, udta->offset + 8, meta->offset - udta->offset - 8));
    append(kept, slice(movie, meta->offset + meta->observed_size, udta->offset + udta->observed_size - meta->offset - meta->observed_size));
    append(body, kept);
  }
  append(body, slice(movie, udta->offset + udta->observed_size, moov.offset + moov.observed_size - udta->offset - udta->observed_size));
  append(body, slice(movie, meta->offset, meta->observed_size));
  std::vector<uint8_t> out = slice(movie, 0, moov.offset);
  std::vector<uint8_t> header = {0, 0, 0, 0, 'm', 'o', 'o', 'v'};
  // The size is computed afresh because leaving out an emptied udta shortens moov by its eight
  // header bytes.
  braw_builder::put_be32(header, 0, static_cast<uint32_t>(8 + body.size()));
  append(out, header);
  append(out, body);
  return out;
}

Result<std::vector<uint8_t>> make(Sound sound, const std::string& folder) {
  const std::string path = folder + (sound == Sound::pcm24_48k ? "/ffmpeg-in24.mov" : "/ffmpeg-pcm16.mov");
  if (!run_tool(ffmpeg_arguments(sound, path), true)) return Error("ffmpeg could not make " + path);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened and an empty one both arrive here as no bytes.
  if (movie.empty()) return Error("cannot read " + path);
  return from_ffmpeg_movie(std::move(movie));
}

}  // namespace reference_template
