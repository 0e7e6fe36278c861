// The slice-damage report over the input as a frame pack: its pictures found by their magic
// (each running to the next), the first one's picture table as the reference. Beyond crashes it
// checks what the report promises: one entry per picture, damaged slices ascending within the
// grid, zeroed bytes within the picture, restores in pack order from pictures with a table,
// and a document that reads back with one frame per picture.
#include "common/json.h"
#include "engine/synthesis/slice_damage.h"
#include "fuzz/support/braw_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  const std::vector<uint64_t> starts = fuzz::find_all(bytes, "braw", 16);
  std::vector<slice_damage::PictureExtent> pictures;
  for (size_t k = 0; k < starts.size(); ++k)
    pictures.push_back({starts[k], (k + 1 < starts.size() ? starts[k + 1] : size) - starts[k]});
  std::optional<slice_damage::PictureTable> reference;
  if (!pictures.empty()) reference = slice_damage::PictureTable::of(bytes.subspan(starts[0], pictures[0].size));
  if (reference && (reference->start_offset >= reference->end_offset || reference->end_offset > pictures[0].size ||
                    reference->bytes.size() != reference->end_offset - reference->start_offset))
    fuzz::fail("a picture table outside its picture");

  auto report = slice_damage::damage_report(source, pictures, reference);
  if (!report.ok()) fuzz::fail("a pack in memory failed to read: " + report.error().text());
  if (!*report) return 0;
  const slice_damage::SliceDamageReport& r = **report;
  if (r.pictures.size() != pictures.size()) fuzz::fail("not one entry per picture");
  const uint64_t slices = uint64_t{r.layout.slice_columns} * r.layout.slice_rows;
  if (slices == 0 || r.layout.slice_widths.size() != r.layout.slice_columns) fuzz::fail("a layout without slices");
  for (uint64_t i = 0; i < pictures.size(); ++i) {
    const auto entry = slice_damage::frame_entry(r, i);
    if (!entry) continue;
    for (size_t k = 0; k < entry->damaged_slices.size(); ++k)
      if (entry->damaged_slices[k] >= slices || (k > 0 && entry->damaged_slices[k] <= entry->damaged_slices[k - 1]))
        fuzz::fail("damaged slices out of order or outside the grid");
    if (entry->zeroed_bytes > pictures[i].size) fuzz::fail("more zeroed bytes than the picture holds");
  }
  if (r.restored_picture_tables.size() != r.restore_plan.size()) fuzz::fail("plan and list disagree");
  for (size_t k = 0; k < r.restore_plan.size(); ++k) {
    const auto& step = r.restore_plan[k];
    if (step.picture != r.restored_picture_tables[k] || step.source == step.picture || step.source >= pictures.size() ||
        (k > 0 && step.picture <= r.restore_plan[k - 1].picture))
      fuzz::fail("a restore out of order or from nowhere");
  }
  std::string text;
  json::PrettyWriter out([&](std::string_view piece) {
    text += piece;
    return common::ok();
  });
  slice_damage::write_json(out, r);
  if (!out.finish().ok()) fuzz::fail("the document did not finish");
  auto back = json::parse(text);
  const json::Value* frames = back.ok() ? back->find("frames") : nullptr;
  if (!frames || !frames->as_array() || frames->as_array()->size() != pictures.size())
    fuzz::fail("the document does not read back with one frame per picture");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace braw_builder;
  fuzz::add_braw_seeds(seeds);
  // Pictures with a picture table: 2 x 2 slices of 64 bytes after a 16-byte table and the gap.
  Image pack;
  for (uint8_t k = 0; k < 4; ++k) {
    PictureSpec spec;
    spec.slice_rows = 2;
    spec.slice_bytes = 80;
    spec.slice_offsets = std::vector<uint32_t>{176, 240, 304, 368};
    spec.slice_fill = static_cast<uint8_t>(0x90 + (k == 2 ? 0 : k));
    std::vector<uint8_t> p = build_picture(spec);
    p[144 + k] = 0;
    append_bytes(pack, p);
  }
  seeds.add("table-pack.bin", pack.bytes);
  // Slices of an odd length, ending in zeros: runs at the picture's end and column padding.
  Image odd;
  for (uint8_t fill : {0x00, 0x41, 0xA5}) {
    PictureSpec spec;
    spec.slice_bytes = 83;
    spec.slice_fill = fill;
    append_bytes(odd, build_picture(spec));
  }
  seeds.add("odd-slices.bin", odd.bytes);
}
