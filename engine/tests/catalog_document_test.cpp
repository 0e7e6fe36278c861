// The file catalog document: its exact written form, strict reading with the reader's exact
// refusals, and both round trips.
#include "engine/catalog/document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "engine/catalog/summary.h"
#include "support/json_round_trip.h"
#include "support/scratch_dir.h"

namespace {
namespace catalog_document_cases {

using namespace file_catalog;
using test_support::ScratchDir;

// One volume, two directories, three files: a checked recording with every check member, a
// deleted file without times or extents, and a file whose check holds only its state.
FileCatalogReport sample_report() {
  FileCatalogReport r;
  r.source = {"card.img", 67'108'864, "read-only"};
  r.partition_discovery.logical_sector_size_bytes = 512;
  r.partition_discovery.mbr_signature_present = true;
  r.partition_discovery.mbr_partition_candidates = 1;
  r.partition_discovery.volume_probe_offsets = {0, 1'048'576};
  r.partition_discovery.warnings = {"exFAT probe at byte 0 ignored: boot sector signature missing"};
  r.volumes = {{1, "exfat", "mbr_partition_1", 1'048'576, 32'768, 2'016, true}};
  r.directories = {
      {1, "exfat", "/", EntryState::active, 0, 4, std::nullopt},
      {1, "exfat", "/DCIM \xC3\xA9t\xC3\xA9", EntryState::deleted_candidate, 1, 2,
       "FAT chain leaves the heap or cycles"},
  };
  CatalogedFile a;
  a.file_id = 0;
  a.volume_index = 1;
  a.directory_path = "/";
  a.file_name = "A001.braw";
  a.extension = "braw";
  a.category = FileCategory::video;
  a.checksum_validation_method = "recorded_entry_set_checksum";
  a.file_attributes = 32;
  a.created = "2024-03-12T09:41:10+01:00";
  a.modified = "2024-03-12T10:02:33";
  a.no_fat_chain = true;
  a.first_cluster = 5;
  a.data_length_bytes = 65'536;
  a.valid_data_length_bytes = 60'000;
  a.extent_method = ExtentMethod::no_fat_chain;
  a.extents = {{1'146'880, 1'212'416}};
  a.allocation_classification = exfat::AllocationClassification::allocated;
  a.signature_status = SignatureStatus::matches;
  a.extractable = true;
  a.recording_check = RecordingCheck{RecordingState::damaged, "container_truncated", 120, 4096, 5000, 118, 4920,
                                     "prores"};
  CatalogedFile b;
  b.file_id = 1;
  b.volume_index = 1;
  b.directory_path = "/DCIM \xC3\xA9t\xC3\xA9";
  b.file_name = "notes \"v2\".txt";
  b.extension = "txt";
  b.category = FileCategory::document;
  b.entry_state = EntryState::deleted_candidate;
  b.hypothesis_only = true;
  b.inside_deleted_directory = true;
  b.checksum_validation_method = "restored_in_use_bits_hypothesis";
  b.file_attributes = 65'535;
  b.first_cluster = 4'294'967'295;
  b.extent_method = ExtentMethod::unknown;
  b.extent_issue = "empty file";
  b.signature_status = SignatureStatus::not_checked;
  CatalogedFile c = a;
  c.file_id = 2;
  c.file_name = "B002.mov";
  c.extension = "mov";
  c.created.reset();
  c.extents = {{1'212'416, 1'228'800}, {1'261'568, 1'310'720}};
  c.extent_method = ExtentMethod::active_fat_chain;
  c.allocation_classification = exfat::AllocationClassification::mixed;
  c.recording_check = RecordingCheck{RecordingState::complete};
  r.files = {a, b, c};
  finish_catalog(r, std::vector<std::string>{"file count limit reached"});
  return r;
}

// What the writer gives for sample_report(): every member in its order, nulls where the
// record has no value, `recording_check` members left out where absent.
const std::string kSampleDocument = R"({
  "schema_version": 1,
  "purpose": "read_only_file_catalog_for_all_file_types",
  "source": {
    "path": "card.img",
    "size_bytes": 67108864,
    "source_open_mode": "read-only"
  },
  "partition_discovery": {
    "logical_sector_size_bytes": 512,
    "mbr_signature_present": true,
    "mbr_partition_candidates": 1,
    "gpt_signature_present": false,
    "gpt_header_crc_valid": false,
    "gpt_partition_array_crc_valid": false,
    "gpt_partition_candidates": 0,
    "volume_probe_offsets": [
      0,
      1048576
    ],
    "warnings": [
      "exFAT probe at byte 0 ignored: boot sector signature missing"
    ]
  },
  "volumes": [
    {
      "volume_index": 1,
      "filesystem": "exfat",
      "discovery_method": "mbr_partition_1",
      "volume_offset_bytes": 1048576,
      "cluster_size_bytes": 32768,
      "cluster_count": 2016,
      "allocation_bitmap_available": true
    }
  ],
  "directories": [
    {
      "volume_index": 1,
      "filesystem": "exfat",
      "path": "/",
      "entry_state": "active",
      "depth": 0,
      "entry_sets": 4,
      "read_issue": null
    },
    {
      "volume_index": 1,
      "filesystem": "exfat",
      "path": "/DCIM été",
      "entry_state": "deleted_candidate",
      "depth": 1,
      "entry_sets": 2,
      "read_issue": "FAT chain leaves the heap or cycles"
    }
  ],
  "files": [
    {
      "file_id": 0,
      "volume_index": 1,
      "filesystem": "exfat",
      "directory_path": "/",
      "file_name": "A001.braw",
      "extension": "braw",
      "category": "video",
      "entry_state": "active",
      "hypothesis_only": false,
      "inside_deleted_directory": false,
      "checksum_validation_method": "recorded_entry_set_checksum",
      "file_attributes": 32,
      "created": "2024-03-12T09:41:10+01:00",
      "modified": "2024-03-12T10:02:33",
      "no_fat_chain": true,
      "first_cluster": 5,
      "data_length_bytes": 65536,
      "valid_data_length_bytes": 60000,
      "extent_method": "no_fat_chain",
      "extents": [
        {
          "start_offset": 1146880,
          "end_offset_exclusive": 1212416
        }
      ],
      "extent_issue": null,
      "allocation_classification": "allocated",
      "signature_status": "matches",
      "extractable": true,
      "recording_check": {
        "state": "damaged",
        "reason": "container_truncated",
        "indexed_video_samples": 120,
        "unindexed_media_bytes": 4096,
        "video_duration_ms": 5000,
        "rebuildable_frames": 118,
        "rebuildable_duration_ms": 4920,
        "rebuildable_kind": "prores"
      }
    },
    {
      "file_id": 1,
      "volume_index": 1,
      "filesystem": "exfat",
      "directory_path": "/DCIM été",
      "file_name": "notes \"v2\".txt",
      "extension": "txt",
      "category": "document",
      "entry_state": "deleted_candidate",
      "hypothesis_only": true,
      "inside_deleted_directory": true,
      "checksum_validation_method": "restored_in_use_bits_hypothesis",
      "file_attributes": 65535,
      "created": null,
      "modified": null,
      "no_fat_chain": false,
      "first_cluster": 4294967295,
      "data_length_bytes": 0,
      "valid_data_length_bytes": 0,
      "extent_method": "unknown",
      "extents": [],
      "extent_issue": "empty file",
      "allocation_classification": null,
      "signature_status": "not_checked",
      "extractable": false
    },
    {
      "file_id": 2,
      "volume_index": 1,
      "filesystem": "exfat",
      "directory_path": "/",
      "file_name": "B002.mov",
      "extension": "mov",
      "category": "video",
      "entry_state": "active",
      "hypothesis_only": false,
      "inside_deleted_directory": false,
      "checksum_validation_method": "recorded_entry_set_checksum",
      "file_attributes": 32,
      "created": null,
      "modified": "2024-03-12T10:02:33",
      "no_fat_chain": true,
      "first_cluster": 5,
      "data_length_bytes": 65536,
      "valid_data_length_bytes": 60000,
      "extent_method": "active_fat_chain",
      "extents": [
        {
          "start_offset": 1212416,
          "end_offset_exclusive": 1228800
        },
        {
          "start_offset": 1261568,
          "end_offset_exclusive": 1310720
        }
      ],
      "extent_issue": null,
      "allocation_classification": "mixed",
      "signature_status": "matches",
      "extractable": true,
      "recording_check": {
        "state": "complete"
      }
    }
  ],
  "summary": {
    "volume_count": 1,
    "directories_walked": 2,
    "files_total": 3,
    "active_files": 2,
    "deleted_file_hypotheses": 1,
    "extractable_files": 2,
    "video_files": 2,
    "image_files": 0,
    "audio_files": 0,
    "document_files": 1,
    "other_files": 0,
    "total_extractable_bytes": 120000,
    "limits_reached": [
      "file count limit reached"
    ],
    "recordings_checked": 2,
    "recordings_with_problems": 1,
    "structures_skipped": 0,
    "files_listed_damaged": 0
  },
  "limitations": [
    "deleted entries are hypotheses validated by restoring cleared InUse bits before checksum calculation",
    "a contiguity hypothesis for a deleted fragmented stream is not proof; extraction validates the copied bytes",
    "clusters marked available may have been reused; a validated signature does not prove that every byte is original",
    "exFAT timestamps are wall-clock fields; the UTC offset is appended when the entry records one, otherwise the zone is unknown; NTFS timestamps are UTC",
    "NTFS compressed, encrypted and sparse streams are cataloged but not extractable",
    "the signature check inspects only the first bytes of a file; it does not prove the whole file decodes",
    "the recording check reads the atoms and sample tables of a contiguous QuickTime-family video where it lies; it decodes nothing, and for a deleted entry it does not prove the bytes in between are original"
  ],
  "skipped": []
}
)";

// `text` with the first occurrence of `from` replaced (which must occur).
std::string edited(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Reads a document given as text, in pieces of `chunk` bytes.
common::Result<FileCatalogReport> read_text(const std::string& text, size_t chunk = SIZE_MAX) {
  json::TextByteSource bytes(text, chunk);
  return read_catalog(bytes);
}

TEST(CatalogDocument, WritesEveryMemberInItsOrder) {
  const std::string text = catalog_document_text(sample_report());
  EXPECT_EQ(text, kSampleDocument);
  // The streamed text is the whole-document writer's text of the same members.
  EXPECT_EQ(json::write_pretty(json::parse(text).value()), text);
}

TEST(CatalogDocument, EmptyCatalog) {
  FileCatalogReport r;
  r.source = {"blank.img", 1'048'576, "read-only"};
  finish_catalog(r, {});
  const std::string text = catalog_document_text(r);
  EXPECT_NE(text.find("  \"volumes\": [],\n  \"directories\": [],\n  \"files\": [],\n"), std::string::npos);
  EXPECT_NE(text.find("    \"limits_reached\": [],\n"), std::string::npos);
  const FileCatalogReport back = read_text(text).value();
  EXPECT_EQ(back, r);
  EXPECT_EQ(back.limitations.size(), 7u);
}

TEST(CatalogDocument, WrittenThenReadGivesEqualRecords) {
  const FileCatalogReport written = sample_report();
  // Tree and stream writers agree, and both readers give the records back.
  test_support::expect_json_round_trip(written);
  for (size_t chunk : {SIZE_MAX, size_t{1}, size_t{7}}) {
    auto back = read_text(catalog_document_text(written), chunk);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(*back, written) << "chunk " << chunk;
  }
}

TEST(CatalogDocument, ReadThenWrittenGivesTheNormalForm) {
  // Members out of order, unknown keys at every level, a missing `filesystem`, a null
  // `recording_check`, nulls and missing keys for the optional members.
  std::string text = kSampleDocument;
  text = edited(text, "  \"schema_version\": 1,\n", "  \"written_by\": {\"engine\": [1, {\"x\": null}]},\n");
  text = edited(text, "  \"purpose\"", "  \"schema_version\": 1,\n  \"purpose\"");
  text = edited(text, "      \"file_id\": 1,\n      \"volume_index\": 1,\n      \"filesystem\": \"exfat\",\n",
                "      \"volume_index\": 1,\n      \"file_id\": 1,\n      \"future\": 3.5,\n");
  text = edited(text, "      \"created\": null,\n      \"modified\": null,\n", "");
  text = edited(text, "      \"extent_issue\": \"empty file\",\n      \"allocation_classification\": null,\n",
                "      \"extent_issue\": \"empty file\",\n      \"recording_check\": null,\n");
  text = edited(text, "      \"path\": \"/\",\n", "      \"path\": \"/\",\n      \"filesystem_guess\": \"fat\",\n");
  text = edited(text, "      \"filesystem\": \"exfat\",\n      \"discovery_method\"", "      \"discovery_method\"");
  auto read = read_text(text);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(read->files[1].filesystem, "exfat");
  EXPECT_EQ(read->volumes[0].filesystem, default_filesystem());
  EXPECT_FALSE(read->files[1].recording_check.has_value());
  EXPECT_EQ(catalog_document_text(*read), kSampleDocument);
}

TEST(CatalogDocument, AcceptedVariations) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void(const FileCatalogReport&)> check;
  };
  const std::string& d = kSampleDocument;
  const Case cases[] = {
      {"another purpose", edited(d, "read_only_file_catalog_for_all_file_types", "anything"),
       [](const auto& r) { EXPECT_EQ(r.purpose, "anything"); }},
      {"a catalog written before skipped structures were listed",
       edited(edited(d, ",\n  \"skipped\": []", ""),
              ",\n    \"structures_skipped\": 0,\n    \"files_listed_damaged\": 0", ""),
       [](const auto& r) {
         EXPECT_TRUE(r.skipped.empty());
         EXPECT_EQ(r.summary.structures_skipped, 0u);
       }},
      {"summary without the recording counts",
       edited(d, ",\n    \"recordings_checked\": 2,\n    \"recordings_with_problems\": 1", ""),
       [](const auto& r) {
         EXPECT_EQ(r.summary.recordings_checked, 0u);
         EXPECT_EQ(r.summary.recordings_with_problems, 0u);
       }},
      {"a check with its state only",
       edited(d,
              "\"state\": \"damaged\",\n        \"reason\": \"container_truncated\",\n        "
              "\"indexed_video_samples\": 120,\n        \"unindexed_media_bytes\": 4096,\n        "
              "\"video_duration_ms\": 5000,\n        \"rebuildable_frames\": 118,\n        "
              "\"rebuildable_duration_ms\": 4920,\n        \"rebuildable_kind\": \"prores\"",
              "\"state\": \"index_empty\""),
       [](const auto& r) { EXPECT_EQ(r.files[0].recording_check, RecordingCheck{RecordingState::index_empty}); }},
      {"explicit nulls in a check", edited(d, "\"reason\": \"container_truncated\"", "\"reason\": null"),
       [](const auto& r) { EXPECT_FALSE(r.files[0].recording_check->reason.has_value()); }},
      {"a file id that is not its position", edited(d, "\"file_id\": 2,", "\"file_id\": 7,"),
       [](const auto& r) { EXPECT_EQ(r.files[2].file_id, 7u); }},
      {"trailing white space", d + " \t\r\n\n", [](const auto& r) { EXPECT_EQ(r.files.size(), 3u); }},
      {"leading white space", "\n\t \r" + d, [](const auto& r) { EXPECT_EQ(r.files.size(), 3u); }},
      {"a record as the array of its values", edited(d, R"({
          "start_offset": 1146880,
          "end_offset_exclusive": 1212416
        })", "[1146880, 1212416]"),
       [](const auto& r) { EXPECT_EQ(r.files[0].extents[0], (FileExtent{1'146'880, 1'212'416})); }},
  };
  for (const Case& c : cases) {
    auto r = read_text(c.text, 5);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().text();
    c.check(*r);
  }
}

TEST(CatalogDocument, Refusals) {
  const std::string& d = kSampleDocument;
  const std::string kNot = "catalog is not a schema-1 file catalog: ";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  std::string deep = d;
  deep.insert(deep.size() - 2, ",\n  \"deep\": " + std::string(200, '[') + std::string(200, ']'));
  const Case cases[] = {
      {"empty text", "", kNot + "EOF while parsing a value at line 1 column 0"},
      {"white space only", " \n\t ", kNot + "EOF while parsing a value at line 2 column 2"},
      {"byte-order mark", "\xEF\xBB\xBF" + d, kNot + "expected value at line 1 column 1"},
      {"trailing garbage", d + "x", kNot + "trailing characters at line 195 column 1"},
      {"a second document", d + "{}", kNot + "trailing characters at line 195 column 1"},
      {"schema 2", edited(d, "\"schema_version\": 1", "\"schema_version\": 2"), "unsupported file catalog schema 2"},
      {"schema as text", edited(d, "\"schema_version\": 1", "\"schema_version\": \"1\""),
       kNot + "invalid type: string \"1\", expected u32 at line 2 column 23"},
      {"a key twice with equal values",
       edited(d, "\"file_id\": 1,", "\"file_id\": 1,\n      \"file_id\": 1,"),
       kNot + "duplicate field `file_id` at line 100 column 18"},
      {"a required member missing", edited(d, "      \"extractable\": false\n", "      \"x\": false\n"),
       kNot + "missing field `extractable` at line 123 column 5"},
      {"a required member null", edited(d, "\"extractable\": false", "\"extractable\": null"),
       kNot + "invalid type: null, expected a boolean at line 122 column 25"},
      {"filesystem null", edited(d, "\"filesystem\": \"exfat\",\n      \"directory_path\": \"/DCIM",
                                 "\"filesystem\": null,\n      \"directory_path\": \"/DCIM"),
       kNot + "invalid type: null, expected a string at line 101 column 24"},
      {"recordings_checked null", edited(d, "\"recordings_checked\": 2", "\"recordings_checked\": null"),
       kNot + "invalid type: null, expected u64 at line 179 column 30"},
      {"a check without state",
       edited(d, "\"state\": \"complete\"", "\"reason\": \"x\""), kNot + "missing field `state` at line 160 column 7"},
      {"cluster_count above 32 bits", edited(d, "\"cluster_count\": 2016", "\"cluster_count\": 4294967296"),
       kNot + "invalid value: integer `4294967296`, expected u32 at line 32 column 33"},
      {"file_attributes above 16 bits", edited(d, "\"file_attributes\": 65535", "\"file_attributes\": 65536"),
       kNot + "invalid value: integer `65536`, expected u16 at line 110 column 30"},
      {"a negative count", edited(d, "\"entry_sets\": 4", "\"entry_sets\": -1"),
       kNot + "invalid value: integer `-1`, expected u64 at line 43 column 22"},
      {"a fraction", edited(d, "\"depth\": 0", "\"depth\": 0.5"),
       kNot + "invalid type: floating point `0.5`, expected u64 at line 42 column 18"},
      {"entry state in another case", edited(d, "\"entry_state\": \"active\"", "\"entry_state\": \"Active\""),
       kNot + "unknown variant `Active`, expected `active` or `deleted_candidate` at line 41 column 29"},
      {"unknown category", edited(d, "\"category\": \"video\"", "\"category\": \"movie\""),
       kNot + "unknown variant `movie`, expected one of `video`, `image`, `audio`, `document`, `other` at line 64 "
              "column 25"},
      {"unknown extent method", edited(d, "\"extent_method\": \"unknown\"", "\"extent_method\": \"guess\""),
       kNot + "unknown variant `guess`, expected one of `no_fat_chain`, `active_fat_chain`, "
              "`contiguity_hypothesis`, `unknown` at line 117 column 30"},
      {"unknown allocation", edited(d, "\"allocation_classification\": \"mixed\"",
                                     "\"allocation_classification\": \"free\""),
       kNot + "unknown variant `free`, expected one of `allocated`, `available_for_allocation`, `mixed`, "
              "`outside_exfat_cluster_heap`, `allocation_bitmap_unavailable` at line 155 column 41"},
      {"unknown recording state", edited(d, "\"state\": \"complete\"", "\"state\": \"fine\""),
       kNot + "unknown variant `fine`, expected one of `complete`, `index_empty`, `index_partial`, `damaged` at "
              "line 159 column 23"},
      {"a text where a file belongs",
       edited(d, "  \"files\": [\n    {", "  \"files\": [\n    \"A001.braw\",\n    {"),
       kNot + "invalid type: string \"A001.braw\", expected struct CatalogedFile at line 57 column 15"},
      {"a text where the source belongs", edited(d, "\"source\": {", "\"source\": \"card.img\", \"x\": {"),
       kNot + "invalid type: string \"card.img\", expected struct FileCatalogSource at line 4 column 22"},
      {"a number where the discovery belongs",
       edited(d, "\"partition_discovery\": {", "\"partition_discovery\": 1, \"y\": {"),
       kNot + "invalid type: integer `1`, expected struct PartitionDiscoveryReport at line 9 column 26"},
      {"an array where the summary belongs", edited(d, "\"summary\": {", "\"summary\": true, \"z\": {"),
       kNot + "invalid type: boolean `true`, expected struct FileCatalogSummary at line 163 column 17"},
      {"a volume that is null", edited(d, "\"volumes\": [\n    {", "\"volumes\": [\n    null,\n    {"),
       kNot + "invalid type: null, expected struct FileCatalogVolume at line 26 column 8"},
      {"a directory that is a number", edited(d, "\"directories\": [\n    {", "\"directories\": [\n    7,\n    {"),
       kNot + "invalid type: integer `7`, expected struct CatalogedDirectory at line 37 column 5"},
      {"an extent that is text", edited(d, "\"extents\": [\n        {", "\"extents\": [\n        \"0-1\",\n        {"),
       kNot + "invalid type: string \"0-1\", expected struct FileExtent at line 78 column 13"},
      {"a check that is text", edited(d, "\"recording_check\": {\n        \"state\": \"complete\"\n      }",
                                      "\"recording_check\": \"complete\""),
       kNot + "invalid type: string \"complete\", expected struct RecordingCheck at line 158 column 35"},
      {"the document as a list", "[]", kNot + "invalid length 0, expected struct FileCatalogReport with 10 elements at line 1 column 2"},
      {"the document as text", "\"catalog\"", kNot + "invalid type: string \"catalog\", expected struct FileCatalogReport at line 1 column 9"},
      {"files as an object", edited(d, "\"files\": [", "\"files\": {\"a\": 1}, \"w\": ["),
       kNot + "invalid type: map, expected a sequence at line 56 column 19"},
      {"nesting past the reader's depth", deep, kNot + "recursion limit exceeded at line 195 column 138"},
      {"invalid UTF-8 in a name", edited(d, "A001.braw", "A001\xFF.braw"),
       kNot + "invalid unicode code point at line 62 column 25"},
      {"a cut document", d.substr(0, 2000), kNot + "EOF while parsing a string at line 76 column 26"},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {SIZE_MAX, size_t{3}}) {
      auto r = read_text(c.text, chunk);
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error().text(), c.error) << c.what;
    }
  }
}

TEST(CatalogDocument, LoadCatalogFromFiles) {
  ScratchDir dir;
  const std::string good = dir.write("catalog.json", kSampleDocument);
  auto loaded = load_catalog(good);
  ASSERT_TRUE(loaded.ok()) << loaded.error().text();
  EXPECT_EQ(*loaded, sample_report());

  const std::string missing = dir.file("missing.json");
  auto absent = load_catalog(missing);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().text(), "cannot read " + missing + ": No such file or directory (os error 2)");

  auto folder = load_catalog(dir.path().string());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().text(), "cannot read " + dir.path().string() + ": not a regular file");

  auto device = load_catalog("/dev/null");
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(device.error().text(), "cannot read /dev/null: not a regular file");

  auto empty = load_catalog(dir.write("empty.json", ""));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().text(), "catalog is not a schema-1 file catalog: EOF while parsing a value at line 1 column 0");

  // Refused by its size before a byte is read: a sparse file of 8 GiB and one byte.
  const std::string huge = dir.write("huge.json", kSampleDocument);
  ASSERT_EQ(::truncate(huge.c_str(), (8ll << 30) + 1), 0);
  auto too_big = load_catalog(huge);
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.error().text(),
            "catalog is not a schema-1 file catalog: file catalog of 8589934593 bytes exceeds the bounded 8 GiB reader "
            "limit");
}

TEST(CatalogDocument, ExtentMethodDisplayNames) {
  EXPECT_EQ(display_name(ExtentMethod::no_fat_chain), "NoFatChain");
  EXPECT_EQ(display_name(ExtentMethod::active_fat_chain), "ActiveFatChain");
  EXPECT_EQ(display_name(ExtentMethod::contiguity_hypothesis), "ContiguityHypothesis");
  EXPECT_EQ(display_name(ExtentMethod::unknown), "Unknown");
}

}  // namespace catalog_document_cases
}  // namespace
