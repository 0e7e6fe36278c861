// Catalogs and carve reports made by the real engine ("catalog-files --report" and "carve-files
// --report --catalog"): those of the engine's catalog and carve cards, committed gzipped, and
// those of a card built here with a recording whose index was cut, made by the built engine as
// the test runs. Each loads equal, field by field, to the engine's JSON read as a tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "build_paths.h"
#include "common/json.h"
#include "support/bundle_builders.h"
#include "support/carve_layout.h"
#include "support/exfat_image_builder.h"
#include "support/gz_file.h"
#include "support/gz_fixture.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace engine_made_documents_cases {

const json::Value* member(const json::Value& object, std::string_view key) {
  for (const auto& [k, v] : *object.as_object())
    if (k == key) return &v;
  return nullptr;
}

std::optional<std::string> text(const json::Value& object, std::string_view key) {
  const json::Value* v = member(object, key);
  if (!v || v->is_null()) return std::nullopt;
  return *v->as_string();
}

std::optional<uint64_t> number(const json::Value& object, std::string_view key) {
  const json::Value* v = member(object, key);
  if (!v || v->is_null()) return std::nullopt;
  return json::to_u64(*v).value();
}

bool flag(const json::Value& object, std::string_view key) { return *member(object, key)->as_bool(); }

// The fixture written out to a scratch file and loaded as the application loads it.
template <typename Document>
std::pair<Document, json::Value> loaded(const char* fixture) {
  const std::string text = app_test::gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/recovery_sessions/" + fixture);
  EXPECT_FALSE(text.empty()) << fixture;
  test_support::ScratchDir dir;
  const std::string path = (dir.path() / "document.json").string();
  std::ofstream(path) << text;
  auto document = Document::load(path);
  EXPECT_TRUE(document.ok()) << (document.ok() ? "" : document.error().message());
  return {document.ok() ? std::move(document).value() : Document{}, json::parse(text).value()};
}

// Every record of `document` equal, field by field, to the engine's JSON `tree`.
void expectCatalogAsWritten(const FileCatalogDocument& document, const json::Value& tree) {
  const json::Array& files = *member(tree, "files")->as_array();
  ASSERT_EQ(document.files.size(), files.size());
  ASSERT_FALSE(files.empty());
  for (size_t k = 0; k < files.size(); ++k) {
    const CatalogFileEntry& e = document.files[k];
    const json::Value& f = files[k];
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
    ASSERT_TRUE(e.extents);
    ASSERT_EQ(e.extents->size(), extents.size());
    for (size_t x = 0; x < extents.size(); ++x) {
      EXPECT_EQ((*e.extents)[x].startOffset, number(extents[x], "start_offset"));
      EXPECT_EQ((*e.extents)[x].endOffsetExclusive, number(extents[x], "end_offset_exclusive"));
    }
    EXPECT_EQ(e.allocationClassification ? std::optional<std::string>(*e.allocationClassification) : std::nullopt,
              text(f, "allocation_classification"));
    const json::Value* check = member(f, "recording_check");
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
  EXPECT_EQ(document.summary->recordingsChecked, static_cast<std::optional<int64_t>>(number(summary, "recordings_checked")));
}

void expectCarveAsWritten(const CarveReportDocument& document, const json::Value& tree) {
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

TEST(EngineMadeDocuments, CatalogLoadsAsTheEngineWroteIt) {
  for (const char* fixture : {"catalog-card.catalog.json.gz", "carve-card.catalog.json.gz"}) {
    SCOPED_TRACE(fixture);
    const auto [document, tree] = loaded<FileCatalogDocument>(fixture);
    expectCatalogAsWritten(document, tree);
  }
}

TEST(EngineMadeDocuments, CarveReportLoadsAsTheEngineWroteIt) {
  const auto [document, tree] = loaded<CarveReportDocument>("carve-card.carve.json.gz");
  expectCarveAsWritten(document, tree);
}

using Bytes = std::vector<uint8_t>;

// A card of the test builders: in CLIPS a recording whole and the same with its index cut short,
// a ProRes recording cut inside its index, a deleted recording and a photo; in the free space
// after them, files only carving finds (a recording the power cut off, a photo).
Bytes builtCard() {
  const Bytes mp4 = ::load_gz_fixture("lost_index/avc_aac.mp4.gz");
  const Bytes prores = test_support::carve_fixture("prores_hq.mov");
  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = 8192;  // 4 MiB in 4 KiB clusters
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  const int clips = tree.folder(-1, u"CLIPS");
  std::vector<std::pair<int, Bytes>> contents;
  const auto put = [&](std::u16string name, Bytes bytes) {
    contents.emplace_back(tree.file(clips, std::move(name), bytes.size()), std::move(bytes));
    return contents.back().first;
  };
  put(u"C0001.MP4", mp4);
  put(u"C0002.MP4", Bytes(mp4.begin(), mp4.end() - 2000));  // the moov, last, loses its end
  put(u"P0001.MOV", Bytes(prores.begin(), prores.end() - 100));
  tree.node(put(u"C0003.MP4", test_support::carve_fixture("clip.mp4"))).deleted = true;
  put(u"PHOTO.JPG", test_support::carve_fixture("photo.jpg"));
  tree.layout();
  for (const auto& [node, bytes] : contents)
    std::copy(bytes.begin(), bytes.end(),
              image.bytes.begin() + static_cast<ptrdiff_t>(exfat_test::cluster_offset(image, tree.node(node).clusters.at(0))));
  uint64_t free = exfat_test::cluster_offset(image, tree.first_free_cluster()) + 64 * image.cluster_size;
  for (const char* name : {"photo_thumbnail.jpg", "h264.mov"}) {
    Bytes file = test_support::carve_fixture(name);
    if (std::string_view(name).ends_with(".mov")) file = test_support::interrupted_recording(file);
    std::copy(file.begin(), file.end(), image.bytes.begin() + static_cast<ptrdiff_t>(free));
    free += (file.size() / image.cluster_size + 2) * image.cluster_size;
  }
  return image.bytes;
}

const CatalogFileEntry& named(const FileCatalogDocument& document, std::string_view name) {
  static const CatalogFileEntry none;
  for (const CatalogFileEntry& e : document.files)
    if (e.fileName == name) return e;
  ADD_FAILURE() << name << " is not in the catalog";
  return none;
}

// The same card through the real engine, catalogued and then carved against its catalog.
TEST(EngineMadeDocuments, ABuiltCardThroughTheEngine) {
  test_support::ScratchDir dir;
  const std::string card = dir.write("card.img", builtCard());
  const std::string catalogPath = dir.file("catalog.json"), carvePath = dir.file("carve.json");
  const std::string engine = app_test::realEngine().string();
  const auto catalogued = test_support::run_program(engine, {"catalog-files", card, "--report", catalogPath});
  ASSERT_EQ(catalogued.status, 0) << catalogued.err;
  const auto carved =
      test_support::run_program(engine, {"carve-files", card, "--report", carvePath, "--catalog", catalogPath});
  ASSERT_EQ(carved.status, 0) << carved.err;

  auto catalog = FileCatalogDocument::load(catalogPath);
  ASSERT_TRUE(catalog.ok()) << catalog.error().message();
  expectCatalogAsWritten(*catalog, json::parse(test_support::read_file(catalogPath)).value());
  auto carve = CarveReportDocument::load(carvePath);
  ASSERT_TRUE(carve.ok()) << carve.error().message();
  expectCarveAsWritten(*carve, json::parse(test_support::read_file(carvePath)).value());

  // What the card was made for, as the guided recovery judges it.
  const CatalogFileEntry& whole = named(*catalog, "C0001.MP4");
  ASSERT_TRUE(whole.recordingCheck);
  EXPECT_EQ(whole.recordingCheck->state.text(), "complete");
  EXPECT_FALSE(whole.offered());
  const CatalogFileEntry& cut = named(*catalog, "C0002.MP4");
  ASSERT_TRUE(cut.recordingCheck);
  EXPECT_EQ(cut.recordingCheck->state.text(), "damaged");
  EXPECT_TRUE(cut.offered());
  EXPECT_EQ(cut.stagedRelativePath(), "CLIPS/C0002.MP4");
  EXPECT_TRUE(named(*catalog, "C0003.MP4").deleted());
  EXPECT_EQ(named(*catalog, "PHOTO.JPG").recordingCheck.has_value(), false);
  // Carving finds what no entry names, and knows the entries of what the catalog holds.
  size_t unnamed = 0;
  for (const CarvedFileEntry& file : carve->files) unnamed += file.directoryEntryKnown ? 0 : 1;
  EXPECT_GE(unnamed, 2u);
}

}  // namespace engine_made_documents_cases
}  // namespace
}  // namespace app
