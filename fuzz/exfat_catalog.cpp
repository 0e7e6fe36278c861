// The file catalog of a whole disk: partition discovery, exFAT at every probe and the walk of
// every volume's folder tree with its file records. Checks what the catalog promises: file ids
// follow positions, the summary's counts add up, an extent past the source is marked, an exFAT
// folder's path has one level per depth (a name holding "/" stays one level), and the written
// document reads back to the same records.
#include <algorithm>

#include "common/json.h"
#include "engine/catalog/assembly.h"
#include "engine/catalog/document.h"
#include "fuzz/support/exfat_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto report = file_catalog::catalog_files(source, "disk.img", 512);
  if (!report.ok()) return 0;
  const auto& s = report->summary;
  for (size_t k = 0; k < report->files.size(); ++k) {
    const auto& f = report->files[k];
    if (f.file_id != k) fuzz::fail("a file id differs from its position");
    for (const auto& e : f.extents) {
      if (e.start_offset >= e.end_offset_exclusive) fuzz::fail("an empty extent");
      // A volume cut short keeps its files' extents as recorded, and says what is missing.
      if (e.end_offset_exclusive > size && !f.damage) fuzz::fail("an extent past the source without a damage text");
    }
  }
  for (const auto& d : report->directories) {
    if (d.filesystem != "exfat") continue;
    const auto slashes = static_cast<uint64_t>(std::count(d.path.begin(), d.path.end(), '/'));
    if (d.path.empty() || d.path[0] != '/' || slashes != std::max<uint64_t>(d.depth, 1))
      fuzz::fail("a folder path at the wrong depth: " + d.path);
  }
  if (s.structures_skipped < report->skipped.size()) fuzz::fail("more skips kept than counted");
  if (s.active_files + s.deleted_file_hypotheses != s.files_total ||
      s.video_files + s.image_files + s.audio_files + s.document_files + s.other_files != s.files_total)
    fuzz::fail("summary counts do not add up");
  const std::string written = file_catalog::catalog_document_text(*report);
  json::TextByteSource bytes(written);
  auto again = file_catalog::read_catalog(bytes, written.size());
  if (!again.ok()) fuzz::fail("a written catalog does not read back: " + again.error().text());
  if (!(*again == *report)) fuzz::fail("a written catalog reads back to other records");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_disk_seeds(seeds);
  // A small tree: a folder of two clusters, a deleted folder, a fragmented file.
  exfat_test::ExfatImageSpec spec;
  spec.sectors_per_cluster_shift = 0;
  spec.volume_length_sectors = 96;
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  const int clips = tree.folder(-1, u"CLIPS");
  for (int k = 0; k < 6; ++k) tree.file(clips, u"c" + std::u16string(1, u'0' + k) + u".mov", 100);
  const int gone = tree.folder(-1, u"GONE");
  tree.node(gone).deleted = true;
  tree.file(gone, u"old.braw", 700);
  const int frag = tree.file(-1, u"frag.mp4", 1200);
  tree.node(frag).no_fat_chain = false;
  tree.node(frag).fragmented = true;
  tree.layout();
  seeds.add("tree-volume.img", image.bytes);
}
