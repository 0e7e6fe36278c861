// The rebuild of a template's movie atom for new frames, over the input as the template: its
// key table, its identity items and every atom rewritten for a small fixed layout, once
// video-only and once with sound. Beyond crashes it checks what a rebuilt atom promises: one
// complete "moov" with an 8-byte header, no larger than the template's plus the new tables,
// that our atom parser reads without an issue.
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/synthesis/synthesize_atom.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"

namespace {

synthesize::RebuildContext small_layout() {
  synthesize::RebuildContext c;
  c.video_chunk_offsets = {48, 2100, 4200, uint64_t{1} << 32};
  c.video_sample_sizes = {2048, 2048, 2048, 2048};
  c.video_sample_count = 4;
  c.video_sample_delta = 1001;
  c.video_media_duration = 4 * 1001;
  c.video_timescale = 24000;
  c.movie_timescale = 1000;
  c.audio_chunk_offsets = {6300, 9000, 12000};
  c.audio_chunk_sample_counts = {800, 800, 400};
  c.total_audio_samples = 2000;
  c.audio_timescale = 48000;
  c.audio_indexed_sample_size = 6;
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto report = container::parse_atoms(source, fuzz::kMaxAtomDepth, fuzz::kMaxAtoms);
  if (!report.ok()) return 0;
  const container::Atom* moov = nullptr;
  for (const auto& a : report->atoms)
    if (container::has_type(a, "moov")) moov = &a;
  if (!moov) return 0;
  synthesize::RebuildContext context = small_layout();
  auto tables = sample_table::parse_sample_tables(source, report->atoms, fuzz::kMaxIndexedSamples);
  if (tables.ok())
    for (const auto& t : tables->tracks)
      if (t.handler_type) context.track_handlers[t.track_atom_offset] = *t.handler_type;

  if (auto keys = synthesize::metadata_key_indices(source, moov->children); keys.ok()) {
    for (const auto& [name, index] : *keys)
      if (index == 0 || index > size / 8) fuzz::fail("a key index the table cannot hold");
  }
  if (auto identity = synthesize::recording_identity_item_replacements(source, moov->children); identity.ok()) {
    if (identity->size() != std::size(synthesize::kNeutralIdentityValues)) fuzz::fail("identity keys missing");
    context.recording_identity_replacements = *identity;
  }

  for (bool with_sound : {false, true}) {
    context.keep_video_only = !with_sound;
    context.keep_video_and_sound = with_sound;
    context.timecode_present = !with_sound;
    auto rebuilt = synthesize::rebuild_movie_atom(source, *moov, context);
    if (!rebuilt.ok()) continue;
    const uint64_t new_tables = 4096 + 4 * 4 + 8 * 7 + 12 * 3;
    // Every track may get new tables, so the bound grows with the template's atoms.
    if (rebuilt->size() > moov->observed_size + new_tables * (report->atom_count + 1))
      fuzz::fail("the rebuilt atom outgrew the template and its tables");
    const fuzz::SpanSource out(*rebuilt);
    auto back = container::parse_single_region(out, 0, out.len(), fuzz::kMaxAtomDepth, fuzz::kMaxAtoms);
    if (!back.ok() || back->atoms.size() != 1 || !container::has_type(back->atoms[0], "moov") ||
        back->atoms[0].header_size != 8 || back->atoms[0].declared_size != rebuilt->size())
      fuzz::fail("the rebuilt movie atom is not one complete moov");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  namespace mb = movie_builder;
  fuzz::add_movie_seeds(seeds);
  mb::ReferenceClipSpec clip;
  clip.frames.resize(2);
  clip.sound.front().chunk_samples = {64};
  seeds.add("reference.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
  clip.sound.front().wide_offsets = true;
  clip.metadata.push_back({"sensor_iso", "800"});
  seeds.add("reference-co64.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
}
