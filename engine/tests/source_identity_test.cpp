// A catalog or a carve report belongs to the source it was made from, not to any source of
// the same size: the commands that read one again refuse it on another source before they
// write anything; an older document without its source's identity is still read, each copy's
// first bytes held to the type the catalog found. A stated device size must be the device's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/cli/sample_prores_frames.h"
#include "engine/sources/source.h"
#include "engine/sources/source_identity.h"
#include "support/device_stand_in.h"
#include "support/engine_process.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace source_identity_cases {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_engine;
using test_support::ScratchDir;

constexpr uint64_t MiB = 1'048'576;

// The card, and a card of the same size that differs from it in its last byte (free space,
// within the identity's last MiB).
struct Cards {
  ScratchDir dir;
  std::string card_bytes = load_gz_fixture_text();
  std::string card = dir.write("card.img", card_bytes);
  std::string other = dir.write("other.img", changed_at(card_bytes.size() - 1));
  std::string catalog = dir.file("catalog.json");
  std::string carves = dir.file("carves.json");

  static std::string load_gz_fixture_text() {
    const auto bytes = load_gz_fixture("exfat/catalog-card.img.gz");
    return std::string(bytes.begin(), bytes.end());
  }
  std::string changed_at(uint64_t at) const {
    std::string bytes = card_bytes;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    return bytes;
  }
  void SetUp() {
    ASSERT_EQ(run_engine({"catalog-files", card, "--report", catalog}).status, 0);
    ASSERT_EQ(run_engine({"carve-files", card, "--report", carves}).status, 0);
  }
};

TEST(SourceIdentity, DocumentsOfAnotherSourceOfTheSameSizeAreRefusedBeforeAnythingIsWritten) {
  Cards c;
  c.SetUp();
  const std::string out = c.dir.file("out"), report = c.dir.file("report.json");
  struct Case {
    std::vector<std::string> args;
    std::string document;
  };
  const std::vector<Case> cases = {
      {{"extract-file", c.other, "--catalog", c.catalog, "--file-id", "3", "--output-root", out, "--report", report},
       "catalog " + c.catalog},
      {{"extract-carved", c.other, "--carve-report", c.carves, "--carve-id", "0", "--output-root", out, "--report",
        report},
       "carve report " + c.carves},
      {{"sample-prores-frames", c.other, "--catalog", c.catalog, "--file-id", "3", "--output-root", out, "--report",
        report},
       "catalog " + c.catalog},
      {{"carve-files", c.other, "--catalog", c.catalog, "--report", report}, "catalog " + c.catalog},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args[0]);
    const auto r = run_engine(k.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: " + k.document + " was made from another source than " + c.other + ": SHA-256 "),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(report));
  }
  // On its own card the catalog is taken, and each copy's report names the identity it matched.
  const auto own = run_engine(
      {"extract-file", c.card, "--catalog", c.catalog, "--file-id", "3", "--output-root", out, "--report", report});
  ASSERT_EQ(own.status, 0) << own.err;
  const json::Value catalog = json::parse(read_file(c.catalog)).value();
  const json::Value written = json::parse(read_file(report)).value();
  const json::Value* identity = catalog.find("source")->find("identity");
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(*written.find("extractions")->as_array()->at(0).find("source")->find("identity"), *identity);
}

// A catalog written before catalogs named their source's identity: read as before, and each
// copy whose type the catalog found by its first bytes is made only while they still show it.
TEST(SourceIdentity, ACatalogWithoutIdentityIsReadAndEachCopyIsHeldToItsType) {
  Cards c;
  c.SetUp();
  json::Value catalog = json::parse(read_file(c.catalog)).value();
  json::Object& source = *catalog.as_object()->at(2).second.as_object();
  ASSERT_EQ(catalog.as_object()->at(2).first, "source");
  ASSERT_EQ(source.back().first, "identity");
  source.pop_back();
  const std::string old = c.dir.write("old.json", json::write_pretty(catalog));
  // The movie's first bytes changed on the other card.
  const json::Value& movie = catalog.find("files")->as_array()->at(3);
  ASSERT_EQ(*movie.find("signature_status")->as_string(), "matches");
  const uint64_t start = *movie.find("extents")->as_array()->at(0).find("start_offset")->as_u64();
  const std::string changed = c.dir.write("changed.img", c.changed_at(start + 4));

  const std::string out = c.dir.file("out");
  const auto there = run_engine({"extract-file", changed, "--catalog", old, "--file-id", "3", "8", "--output-root", out,
                                 "--report", c.dir.file("a.json")});
  EXPECT_EQ(there.status, 1);
  EXPECT_NE(there.out.find("failed: file 3: its first bytes no longer match its type as the catalog found them"),
            std::string::npos)
      << there.out;
  EXPECT_NE(there.out.find("C0001.MP4 -> "), std::string::npos) << there.out;
  const auto own = run_engine({"extract-file", c.card, "--catalog", old, "--file-id", "3", "--output-root", out,
                               "--report", c.dir.file("b.json")});
  EXPECT_EQ(own.status, 0) << own.out << own.err;
}

TEST(SourceIdentity, StretchesAreMergedBoundedAndCheckedAgainstTheSource) {
  std::vector<uint8_t> bytes(3 * MiB);
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k * 7 + k / 4096);
  const test_support::MemorySource card(bytes);
  const uint64_t starts[] = {MiB / 2, 5 * MiB};  // the second lies past the end
  const source::SourceIdentity identity = source::identify_source(card, starts).value();
  EXPECT_EQ(identity.stretches,
            (std::vector<source::IdentityStretch>{{0, MiB + MiB / 2}, {2 * MiB, MiB}}));
  EXPECT_TRUE(source::check_source_identity(card, identity, "catalog c.json", "card.img").ok());

  struct Case {
    std::string name;
    source::SourceIdentity recorded;
    std::string error;
  };
  std::vector<uint8_t> changed = bytes;
  changed[2 * MiB + 10] ^= 1;
  source::SourceIdentity too_many;
  too_many.stretches.assign(source::kIdentityStretchLimit + 1, {0, 1});
  const std::vector<Case> cases = {
      {"another source", source::identify_source(test_support::MemorySource(changed), starts).value(),
       "catalog c.json was made from another source than card.img: SHA-256 "},
      {"past the end", {{{2 * MiB, 2 * MiB}}, identity.sha256}, " of the stretches it names, (stretches past its end)"},
      {"too many", too_many, "catalog c.json names its source by stretches that are no source identity"},
      {"none", {{}, identity.sha256}, "names its source by stretches that are no source identity"},
      {"too long", {{{0, UINT64_MAX}}, identity.sha256}, "names its source by stretches that are no source identity"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto checked = source::check_source_identity(card, k.recorded, "catalog c.json", "card.img");
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error().text().find(k.error), std::string::npos) << checked.error().text();
  }
}

TEST(SourceIdentity, AStatedDeviceSizeMustBeTheDevicesOwn) {
  ScratchDir dir;
  const std::string disk = dir.write("disk.bin", std::string(8192, 'd'));
  // A file standing in for a block device, which says how large it is.
  struct SizedDevice : test_support::StandInDevice {
    std::optional<uint64_t> device_size(int, const struct stat& status) const override {
      return static_cast<uint64_t>(status.st_size);
    }
  };
  const auto device = std::make_shared<SizedDevice>();
  EXPECT_TRUE(source::FileSource::open_device(disk, 8192, 512, device).ok());
  const auto wrong = source::FileSource::open_device(disk, 16384, 512, device);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().text(),
            "the stated device size of 16384 bytes is not the size of " + disk + ", which holds 8192 bytes");
}

// The frame sampler takes the catalog entry that carries the requested id, never another one
// that happens to stand at that position.
TEST(SourceIdentity, TheFrameSamplerPicksItsEntryById) {
  file_catalog::FileCatalogReport catalog;
  catalog.source.size_bytes = 4096;
  file_catalog::CatalogedFile file;
  file.file_id = 1;  // at position 0
  file.data_length_bytes = 100;
  file.extents = {{0, 100}};
  catalog.files = {file};
  const auto wanted = sample_prores_frames::wanted_from_catalog(catalog, {0}, 4096).value();
  ASSERT_EQ(wanted.size(), 1u);
  EXPECT_EQ(std::get<std::string>(wanted[0].stretch), "not in the catalog");
  catalog.files[0].file_id = 0;
  EXPECT_TRUE(std::holds_alternative<sample_prores_frames::Stretch>(
      sample_prores_frames::wanted_from_catalog(catalog, {0}, 4096).value()[0].stretch));
}

}  // namespace source_identity_cases
}  // namespace
