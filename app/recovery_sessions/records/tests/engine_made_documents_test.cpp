// Catalogs and carve reports made by the real engine ("catalog-files --report" and "carve-files
// --report --catalog" on the engine's catalog and carve cards), committed gzipped: each loads
// equal, field by field, to the engine's JSON read as a tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/recovery_sessions/records/carve_report_model.h"
#include "app/recovery_sessions/records/file_catalog_model.h"
#include "build_paths.h"
#include "common/json.h"
#include "support/gz_file.h"
#include "support/scratch_dir.h"

namespace app {
namespace {

// Walks the members in order and returns a pointer into the tree, so the tree has to outlive it. A
// missing key gives null, and of duplicate keys the first counts. The value has to be an object,
// since as_object() is dereferenced at once.
const json::Value* member(const json::Value& object, std::string_view key) {
  for (const auto& [k, v] : *object.as_object())
    if (k == key) return &v;
  return nullptr;
}

// A missing key and a JSON null both give none, so the two spellings of an absent field compare
// alike. A value that is present has to be a string.
std::optional<std::string> text(const json::Value& object, std::string_view key) {
  const json::Value* v = member(object, key);
  if (!v || v->is_null()) return std::nullopt;
  return *v->as_string();
}

// Treats missing and null as text() does. A value that is present has to convert to an unsigned
// 64-bit number.
std::optional<uint64_t> number(const json::Value& object, std::string_view key) {
  const json::Value* v = member(object, key);
  if (!v || v->is_null()) return std::nullopt;
  return json::to_u64(*v).value();
}

// Has no answer for an absent field: the key has to be there and hold a boolean.
bool flag(const json::Value& object, std::string_view key) { return *member(object, key)->as_bool(); }

// The fixture written out to a scratch file and loaded as the application loads it.
template <typename Document>
std::pair<Document, json::Value> loaded(const char* fixture) {
  const std::string text = app_test::gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/recovery_sessions/" + fixture);
  EXPECT_FALSE(text.empty()) << fixture;
  test_support::ScratchDir dir;
  const std::string path = (dir.path() / "document.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before load() opens it.
  std::ofstream(path) << text;
  auto document = Document::load(path);
  EXPECT_TRUE(document.ok()) << (document.ok() ? "" : document.error().message());
  // A failed load is already recorded above; an empty document stands in so that the function can
  // still return. The ASSERT macros cannot be used here because they need a function returning
  // void. The tree is parsed from the text in memory, apart from the loader under test.
  return {document.ok() ? std::move(document).value() : Document{}, json::parse(text).value()};
}

TEST(EngineMadeDocuments, CatalogLoadsAsTheEngineWroteIt) {
  for (const char* fixture : {"catalog-card.catalog.json.gz", "carve-card.catalog.json.gz"}) {
    SCOPED_TRACE(fixture);
    const auto [document, tree] = loaded<FileCatalogDocument>(fixture);
    const json::Array& files = *member(tree, "files")->as_array();
    // The entries are paired by position below, so the loader has to keep the engine's order and
    // count. A failed ASSERT leaves the whole test, so a later fixture is then not compared.
    ASSERT_EQ(document.files.size(), files.size());
    // Without this an empty fixture would pass with nothing compared.
    ASSERT_FALSE(files.empty());
    for (size_t k = 0; k < files.size(); ++k) {
      const CatalogFileEntry& e = document.files[k];
      const json::Value& f = files[k];
      // A plain value equals an optional only if the optional holds that same value, so a missing
      // or null file_id fails here.
      EXPECT_EQ(static_cast<uint64_t>(e.fileId), number(f, "file_id"));
      EXPECT_EQ(e.directoryPath.view(), text(f, "directory_path"));
      EXPECT_EQ(e.fileName, text(f, "file_name"));
      EXPECT_EQ(e.fileExtension, text(f, "extension"));
      EXPECT_EQ(e.category.text(), text(f, "category"));
      EXPECT_EQ(e.entryState.text(), text(f, "entry_state"));
      EXPECT_EQ(e.hypothesisOnly, flag(f, "hypothesis_only"));
      EXPECT_EQ(e.validDataLengthBytes, number(f, "valid_data_length_bytes"));
      EXPECT_EQ(e.modified, text(f, "modified"));
      EXPECT_EQ(e.created, text(f, "created"));
      EXPECT_EQ(e.extractable, flag(f, "extractable"));
      EXPECT_EQ(e.signatureStatus.text(), text(f, "signature_status"));
      EXPECT_EQ(e.extentMethod.text(), text(f, "extent_method"));
      const json::Array& extents = *member(f, "extents")->as_array();
      // Has to come before the dereferences below, as the size check has to come before both lists
      // are indexed with x.
      ASSERT_TRUE(e.extents);
      ASSERT_EQ(e.extents->size(), extents.size());
      for (size_t x = 0; x < extents.size(); ++x) {
        EXPECT_EQ((*e.extents)[x].startOffset, number(extents[x], "start_offset"));
        EXPECT_EQ((*e.extents)[x].endOffsetExclusive, number(extents[x], "end_offset_exclusive"));
      }
      // Both branches are brought to an optional string, so an entry without a classification
      // equals a key that is missing or null.
      EXPECT_EQ(e.allocationClassification ? std::optional<std::string>(*e.allocationClassification) : std::nullopt,
                text(f, "allocation_classification"));
      const json::Value* check = member(f, "recording_check");
      // Past this line the loaded check and the tree's check are present or absent together, so
      // testing recordingCheck alone is enough before *check is read.
      ASSERT_EQ(e.recordingCheck.has_value(), check && !check->is_null());
      if (!e.recordingCheck) continue;
      EXPECT_EQ(e.recordingCheck->state.text(), text(*check, "state"));
      EXPECT_EQ(e.recordingCheck->reason, text(*check, "reason"));
      EXPECT_EQ(e.recordingCheck->indexedVideoSamples, number(*check, "indexed_video_samples"));
      EXPECT_EQ(e.recordingCheck->unindexedMediaBytes, number(*check, "unindexed_media_bytes"));
      EXPECT_EQ(e.recordingCheck->rebuildableFrames, number(*check, "rebuildable_frames"));
      EXPECT_EQ(e.recordingCheck->rebuildableKind, text(*check, "rebuildable_kind"));
    }
    const json::Value& summary = *member(tree, "summary");
    ASSERT_TRUE(document.summary);
    // number() gives an unsigned optional; the cast only changes the type inside it, and none
    // stays none.
    EXPECT_EQ(document.summary->recordingsChecked, static_cast<std::optional<int64_t>>(number(summary, "recordings_checked")));
  }
}

// Compares the carve report with its tree in the same way, entry by entry in file order. The count
// is asserted first because document.files is indexed with the tree's positions.
TEST(EngineMadeDocuments, CarveReportLoadsAsTheEngineWroteIt) {
  const auto [document, tree] = loaded<CarveReportDocument>("carve-card.carve.json.gz");
  const json::Array& files = *member(tree, "files")->as_array();
  ASSERT_EQ(document.files.size(), files.size());
  ASSERT_FALSE(files.empty());
  for (size_t k = 0; k < files.size(); ++k) {
    const CarvedFileEntry& e = document.files[k];
    const json::Value& f = files[k];
    EXPECT_EQ(static_cast<uint64_t>(e.carveId), number(f, "carve_id"));
    EXPECT_EQ(e.format, text(f, "format"));
    EXPECT_EQ(e.category.text(), text(f, "category"));
    EXPECT_EQ(e.suggestedExtension, text(f, "suggested_extension"));
    EXPECT_EQ(e.startOffset, number(f, "start_offset"));
    EXPECT_EQ(e.lengthBytes, number(f, "length_bytes"));
    EXPECT_EQ(e.complete, flag(f, "complete"));
    EXPECT_EQ(e.directoryEntryKnown, flag(f, "directory_entry_known"));
    EXPECT_EQ(e.extractable, flag(f, "extractable"));
    EXPECT_EQ(e.rebuildableFrames, number(f, "rebuildable_frames"));
  }
}

}  // namespace
}  // namespace app
