// The file catalog reader (load_catalog's parsing, as the carve, the extraction and the frame
// sampler use it). What it accepts is written again and must read back to the same records and
// the same text, which is the whole-document writer's text of those records.
#include <string>

#include "common/json.h"
#include "common/json_stream.h"
#include "engine/catalog/document.h"
#include "engine/catalog/summary.h"
#include "fuzz/support/fuzz_target.h"

// A catalog goes from text to records, to text, to records and to text again. The first text may
// be laid out in any way the reader accepts, so comparisons start from the written one: its
// records must equal those first read, and a second writing must give the same bytes. Last, the
// written text is parsed into a tree and printed, which must change nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  // The piece size follows the input's size and stays between 1 and 4096: a size of 4095 gives
  // 4096, and 4096 gives 1. The added 1 keeps it from being zero.
  json::TextByteSource bytes(text, 1 + size % 4096);
  auto read = file_catalog::read_catalog(bytes, size);
  if (!read.ok()) return 0;
  const std::string written = file_catalog::catalog_document_text(*read);
  json::TextByteSource again_bytes(written);
  auto again = file_catalog::read_catalog(again_bytes, written.size());
  if (!again.ok()) fuzz::fail("a written catalog does not read back: " + again.error().text());
  if (!(*again == *read)) fuzz::fail("a written catalog reads back to other records");
  // Equal records are not enough: this also catches a difference in the text that the records'
  // comparison does not see.
  if (file_catalog::catalog_document_text(*again) != written) fuzz::fail("writing again gives another text");
  auto tree = json::parse(written);
  if (!tree.ok() || json::write_pretty(*tree) != written) fuzz::fail("the streamed text is not the pretty form");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace file_catalog;
  FileCatalogReport r;
  r.source = {"card.img", 67'108'864, "read-only"};
  r.partition_discovery.logical_sector_size_bytes = 512;
  r.partition_discovery.volume_probe_offsets = {0};
  r.volumes = {{1, "exfat", "raw_volume_start", 0, 32'768, 2'016, true}};
  // One folder without an issue text and one with it, so both states of that optional field are
  // written.
  r.directories = {{1, "exfat", "/", EntryState::active, 0, 2, std::nullopt},
                   {1, "exfat", "/DCIM", EntryState::deleted_candidate, 1, 1, "FAT chain leaves the heap or cycles"}};
  CatalogedFile f;
  f.volume_index = 1;
  f.directory_path = "/";
  f.file_name = "A001.braw";
  f.extension = "braw";
  f.category = FileCategory::video;
  f.checksum_validation_method = "recorded_entry_set_checksum";
  f.created = "2024-03-12T09:41:10+01:00";
  f.no_fat_chain = true;
  f.first_cluster = 5;
  f.data_length_bytes = 65'536;
  f.valid_data_length_bytes = 60'000;
  f.extent_method = ExtentMethod::no_fat_chain;
  // The extent's length matches the file's size: 1,212,416 - 1,146,880 = 65,536, the
  // data_length_bytes set above.
  f.extents = {{1'146'880, 1'212'416}};
  f.allocation_classification = exfat::AllocationClassification::allocated;
  f.signature_status = SignatureStatus::matches;
  f.extractable = true;
  f.recording_check = RecordingCheck{RecordingState::index_partial, "media_partially_indexed", 10, 4096};
  // Starts as a copy, so a field not set below keeps the first file's value, no_fat_chain among
  // them.
  CatalogedFile g = f;
  g.file_id = 1;
  g.file_name = "notes.txt";
  g.extension = "txt";
  // The largest 32-bit value, followed by the largest 16-bit attributes and 64-bit length.
  // UINT64_MAX does not survive a trip through a double or a signed 64-bit integer, so number
  // handling that uses either would show.
  g.first_cluster = 4'294'967'295;
  g.file_attributes = 65'535;
  g.data_length_bytes = UINT64_MAX;
  g.category = FileCategory::document;
  g.entry_state = EntryState::deleted_candidate;
  g.extents.clear();
  g.extent_method = ExtentMethod::unknown;
  g.extent_issue = "empty file";
  // Resetting the optional fields gives the seed a record without them beside one that has them.
  g.allocation_classification.reset();
  g.recording_check.reset();
  r.files = {f, g};
  // Runs once the record lists are filled and before the text is made. This report gets one limit
  // text, the empty one none.
  finish_catalog(r, std::vector<std::string>{"file count limit reached"});
  seeds.add("catalog.json", catalog_document_text(r));
  FileCatalogReport empty;
  finish_catalog(empty, {});
  seeds.add("empty-catalog.json", catalog_document_text(empty));
}
