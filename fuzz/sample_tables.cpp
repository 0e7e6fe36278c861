// The sample tables over the atom tree of the input, and the BRAW index correlation of the
// samples they list with frames made from those samples. Beyond crashes it checks the counts
// the report promises and that its JSON form reads back.
#include "common/json.h"
#include "common/json_stream.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"

// Runs one input through a chain in which each stage feeds the next: bytes to atoms, atoms to
// tables, tables to frames, frames to a correlation, and the tables to JSON text. Both parsers
// must succeed on any bytes, so an error from either counts as a finding, not as a rejected input.
// The tables are emptied of their chunk records near the end, so whatever needs those records has
// to run before that.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto atoms = container::parse_atoms(source, fuzz::kMaxAtomDepth, fuzz::kMaxAtoms);
  if (!atoms.ok()) fuzz::fail("parse_atoms failed on a readable input: " + atoms.error().text());
  auto tables = sample_table::parse_sample_tables(source, atoms->atoms, fuzz::kMaxIndexedSamples);
  if (!tables.ok()) fuzz::fail("parse_sample_tables failed: " + tables.error().text());

  // These sums use the mapped counts, not the lengths of the sample lists, which are held to a
  // limit of their own.
  uint64_t total = 0, braw = 0;
  std::vector<sample_table::ScannedFrame> frames;
  for (const auto& t : tables->tracks) {
    total += t.normalized_sample_count;
    if (t.is_braw_video) braw += t.normalized_sample_count;
    if (!t.is_braw_video && !t.samples.empty()) fuzz::fail("samples listed for a track that is not BRAW video");
    if (t.is_braw_video && t.samples.size() > fuzz::kMaxIndexedSamples) fuzz::fail("more samples than the limit");
    if (t.compact_chunks.size() > fuzz::kMaxIndexedSamples) fuzz::fail("more chunks than the limit");
    // Mapping fewer samples than declared passes, and a track without a declared count skips the
    // test.
    if (t.declared_sample_count && t.normalized_sample_count > *t.declared_sample_count)
      fuzz::fail("more samples mapped than declared");
    // Each count is bounded by itself, not their sum, as one sample may be counted in both.
    if (t.samples_outside_file > t.normalized_sample_count || t.samples_outside_mdat > t.normalized_sample_count)
      fuzz::fail("more samples outside than mapped");
    // Indexes start at zero without gaps: the third record must carry 2.
    for (size_t k = 0; k < t.compact_chunks.size(); ++k)
      if (t.compact_chunks[k].chunk_index != k) fuzz::fail("chunks mapped out of order");
    // The end is exclusive: offset 100 and size 20 give a frame from 100 to 120.
    for (const auto& s : t.samples) frames.push_back({true, s.offset, s.offset + s.size});
  }
  if (total != tables->total_indexed_samples || braw != tables->braw_video_indexed_samples)
    fuzz::fail("totals differ from the tracks");

  const auto correlation = sample_table::correlate_braw_index(tables->tracks, frames);
  if (correlation.braw_indexed_sample_count != frames.size()) fuzz::fail("correlation lost samples");
  // Every frame must fall into exactly one of the three outcomes. A size mismatch is tolerated
  // here, but a missing offset is not, since each frame's offset came from a listed sample.
  if (correlation.exact_offset_and_size_matches + correlation.offset_matches_with_size_mismatch +
          correlation.validated_candidates_not_indexed != frames.size())
    fuzz::fail("correlation counts do not add up");
  if (correlation.validated_candidates_not_indexed != 0) fuzz::fail("a sample's own offset was not found");

  auto text_of = [](const sample_table::SampleTableReport& report) {
    std::string text;
    json::PrettyWriter out([&](std::string_view piece) {
      text.append(piece);
      return common::ok();
    });
    sample_table::write_json(out, report);
    if (!out.finish().ok()) fuzz::fail("writing to a string failed");
    return text;
  };
  const std::string text = text_of(*tables);
  auto back = json::parse(text);
  // Comparing text rather than only parsing also catches a value or an order that changes on the
  // way.
  if (!back.ok() || json::write_pretty(*back) != text) fuzz::fail("the sample-table report does not read back");

  // Without the chunk records the report is the same but for them.
  auto without = sample_table::parse_sample_tables(source, atoms->atoms, fuzz::kMaxIndexedSamples,
                                                   sample_table::ChunkRecords::dropped);
  if (!without.ok()) fuzz::fail("parse_sample_tables without chunk records failed: " + without.error().text());
  // The full report's text was taken above, so clearing the records here leaves that check
  // untouched.
  for (auto& t : tables->tracks) t.compact_chunks.clear();
  if (text_of(*without) != text_of(*tables)) fuzz::fail("dropping the chunk records changed the report");
  (void)json::write_compact(sample_table::to_json(correlation));
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_movie_seeds(seeds); }
