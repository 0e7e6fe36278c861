// The storage checks on the model with the engine stand-in's preflights: folders on the
// source's disks refused whether or not they are written, the source's absence and doubt, a
// kept preflight reused only while young and while the medium and the mount table stay, and the
// room a restore needs compared with each volume's, counted once on shared disks.
#include "app/work/jobs/storage_preflight.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/model/app_model.h"
#include "sysfs_fixture.h"

namespace app_test {
namespace {
namespace storage_preflight_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kCard(64, 'a');

std::string preflightOf(int matches, bool opened = false) {
  const std::string device =
      R"({"identity_schema":1,"identity_sha256":")" + kCard +
      R"(","identity_strength":"media_model_and_geometry_only","device_identifier":"sdb","block_device_path":"/dev/sdb",)"
      R"("raw_device_path":"/dev/sdb","media_name":"Camera Card","io_registry_entry_name":"Card","bus_protocol":"USB",)"
      R"("device_tree_path":"/sys/block/sdb","content":"FDisk_partition_scheme","size_bytes":16777216,)"
      R"("logical_sector_size_bytes":512,"whole_disk":true,"internal":false,"external_physical":true,)"
      R"("mounted_volume_count":0,"all_volumes_unmounted":true,"ready_for_privileged_read_only_open":true,)"
      R"("volumes":[],"warnings":[]})";
  return R"({"schema_version":1,"requested_identity_sha256":")" + kCard + R"(","match_count":)" +
         std::to_string(matches) + R"(,"status":"ready","ready_for_privileged_read_only_open":true,"device":)" +
         (matches == 0 ? std::string("null") : device) + R"(,"safety":{"discovery_is_read_only":true,"source_opened":)" +
         (opened ? "true" : "false") +
         R"(,"volumes_unmounted":false,"scan_started":false,"privileged_helper_required_for_scan":true}})";
}

std::string engineAnswers(const std::string& document) {
  return "physical-device-preflight\tprint-out\t" + document + "\n";
}

// A card reader with the source card (sdb, two partitions) and two other disks; folders of the
// scratch tree are "mounted" from them by mount points with the scratch's own device number.
struct StorageFixture {
  WorkflowFixture workflow;
  test_support::SysfsFixture fx;
  std::shared_ptr<platform::TestMountTable> mounts = std::make_shared<platform::TestMountTable>();
  std::shared_ptr<platform::TestDiskDescriptions> disks = std::make_shared<platform::TestDiskDescriptions>();
  fs::path root;
  std::string number;

  StorageFixture() {
    const std::string usb = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block";
    fx.disk("sdb", usb, "8:16", 2048, 512, true);
    fx.partition("sdb", "sdb1", 1, "8:17", 1024);
    fx.partition("sdb", "sdb2", 2, "8:18", 1024);
    fx.disk("sdd", "pci0000:00/0000:00:14.0/usb4/4-1/4-1:1.0/host8/target8:0:0/8:0:0:0/block", "8:48", 2048);
    fx.disk("sde", "pci0000:00/0000:00:14.0/usb5/5-1/5-1:1.0/host9/target9:0:0/9:0:0:0/block", "8:64", 2048);
    disks->addDisk("sdb", {"", ""});
    disks->media["sdb"] = "8:16/7";
    root = fs::canonical(workflow.scratch.path());
    struct stat st {};
    EXPECT_EQ(::stat(root.c_str(), &st), 0);
    number = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    for (const char* folder : {"dest", "work", "staging"}) fs::create_directories(root / folder);
    mountFrom("dest", "/dev/sdd");
    mountFrom("work", "/dev/sdd");
    mountFrom("staging", "/dev/sde");
    app::StorageCheckParts parts;
    parts.disks = disks;
    parts.mounts = mounts;
    parts.sysRoot = fx.root() / "sys";
    parts.devRoot = fx.root() / "dev";
    parts.staging = root / "staging";
    app::installStorageCheckParts(*workflow.model, std::move(parts));
    workflow.model->setSelectedPhysicalDeviceIdentity(QString::fromStdString(kCard));
    workflow.model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((root / "work").string())));
    workflow.engineSays(engineAnswers(preflightOf(1)));
  }
  void mountFrom(const std::string& folder, const std::string& source) {
    std::erase_if(mounts->mounts, [&](const platform::Mount& m) { return m.mount_point == (root / folder).string(); });
    platform::Mount m;
    m.device_number = number;
    m.mount_point = (root / folder).string();
    m.source = source;
    m.mount_id = 500 + mounts->mounts.size();
    mounts->mounts.push_back(m);
  }
  app::StorageResult<void> validate(const fs::path& folder, bool writes) {
    return workflow.result(app::simpleValidateStorageTarget(*workflow.model, folder, QString::fromStdString(kCard), writes));
  }
  app::StorageResult<void> preflight(std::vector<uint64_t> rebuilt, std::optional<std::set<int64_t>> files = std::nullopt) {
    return workflow.result(app::simplePreflightStorage(*workflow.model, root / "dest" / "not" / "yet", {}, files,
                                                       std::nullopt, std::move(rebuilt)));
  }
};

QString described(const app::StorageResult<void>& r) { return r.ok() ? QString("ok") : r.error().description(); }

TEST(ValidateStorageTarget, RefusesTheSourcesDisksAndAnUnconfirmedSource) {
  StorageFixture f;
  EXPECT_EQ(described(f.validate(f.root / "dest" / "new", true)), "ok");
  // The source card's second partition, written to or not.
  f.mountFrom("dest", "/dev/sdb2");
  for (bool writes : {true, false})
    EXPECT_EQ(described(f.validate(f.root / "dest" / "new", writes)), "Kies een map op een andere schijf.") << writes;
  f.mountFrom("dest", "/dev/sdd");

  struct Case {
    const char* what;
    std::string scenario;
    QString expected;
  } cases[] = {
      {"two matches", engineAnswers(preflightOf(2)), "Sluit de oorspronkelijke schijf opnieuw aan."},
      {"the source opened", engineAnswers(preflightOf(1, true)), "Sluit de oorspronkelijke schijf opnieuw aan."},
      {"not attached", engineAnswers(preflightOf(0)), "Sluit de oorspronkelijke schijf opnieuw aan."},
  };
  for (const Case& c : cases) {
    f.workflow.engineSays(c.scenario);
    f.workflow.scheduler.advance(3s);
    auto r = f.validate(f.root / "dest", true);
    EXPECT_EQ(described(r), c.expected) << c.what;
  }
  f.workflow.scheduler.advance(3s);
  auto absent = f.validate(f.root / "dest", true);
  ASSERT_FALSE(absent.ok());
  EXPECT_TRUE(absent.error().sourceDisconnected());
  f.workflow.engineSays("physical-device-preflight\texit\t2\n");
  f.workflow.scheduler.advance(3s);
  auto failed = f.validate(f.root / "dest", true);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().engineFailure());
}

TEST(ValidateStorageTarget, ReusesAYoungPreflightOnlyWhileTheDiskAndMountsStay) {
  StorageFixture f;
  ASSERT_TRUE(f.validate(f.root / "dest", true).ok());
  // From here a fresh preflight would fail: a success shows the kept answer was used.
  f.workflow.engineSays("physical-device-preflight\texit\t2\n");
  f.workflow.scheduler.advance(1900ms);
  EXPECT_TRUE(f.validate(f.root / "dest", true).ok());

  f.disks->media["sdb"] = "8:16/8";  // the card was taken out and put back
  EXPECT_FALSE(f.validate(f.root / "dest", true).ok());
  f.workflow.engineSays(engineAnswers(preflightOf(1)));
  ASSERT_TRUE(f.validate(f.root / "dest", true).ok());
  f.workflow.engineSays("physical-device-preflight\texit\t2\n");
  f.mountFrom("staging", "/dev/sdd");  // the mount table changed
  EXPECT_FALSE(f.validate(f.root / "dest", true).ok());
  f.workflow.engineSays(engineAnswers(preflightOf(1)));
  ASSERT_TRUE(f.validate(f.root / "dest", true).ok());
  f.workflow.engineSays("physical-device-preflight\texit\t2\n");
  f.workflow.scheduler.advance(2s);  // too old
  EXPECT_FALSE(f.validate(f.root / "dest", true).ok());
}

TEST(ValidateStorageTarget, AskTheInstalledValidatorInstead) {
  StorageFixture f;
  app::StorageCheckParts parts;
  int asked = 0;
  parts.validator = [&](app::AppModel&, fs::path, QString identity, bool writes) -> app::Task<app::StorageResult<void>> {
    ++asked;
    EXPECT_EQ(identity.toStdString(), kCard);
    EXPECT_TRUE(writes);
    co_return app::SimplePreviewError(QString("validator says no"));
  };
  app::installStorageCheckParts(*f.workflow.model, std::move(parts));
  EXPECT_EQ(described(f.validate(f.root / "dest", true)), "validator says no");
  EXPECT_EQ(asked, 1);
}

TEST(PreflightStorage, ComparesTheRoomEachVolumeNeedsWithItsFreeRoom) {
  StorageFixture f;
  auto free = app::freeSpace(f.root);
  ASSERT_TRUE(free.ok());
  const uint64_t F = *free;
  constexpr uint64_t GiB = 1ull << 30;
  if (F < 8 * GiB) GTEST_SKIP() << "the scratch volume has less than 8 GiB free";
  EXPECT_EQ(described(f.preflight({})), "ok");

  // Destination and workspace on one disk: D + W must fit there.
  const QString destinationFull = "Onvoldoende vrije ruimte op de doelschijf: ";
  EXPECT_TRUE(described(f.preflight({F / 2})).startsWith(destinationFull));
  // On two disks, each is counted on its own: the workspace (two times the recording) is short.
  f.mountFrom("work", "/dev/sde");
  EXPECT_TRUE(described(f.preflight({F / 5 * 3})).startsWith("Onvoldoende vrije ruimte op de schijf van de werkmap: "));
  EXPECT_EQ(described(f.preflight({F / 3})), "ok");

  // A file to copy needs its room in the staging folder too; a file outside the given ids does not.
  app::CatalogFileEntry file;
  file.fileId = 7;
  file.validDataLengthBytes = F - GiB;
  f.workflow.model->setSimpleCatalogFiles({file});
  f.workflow.model->setSimpleSelectedFileIds({7});
  EXPECT_TRUE(described(f.preflight({})).startsWith("Onvoldoende vrije ruimte op de systeemschijf van deze computer: "));
  EXPECT_EQ(described(f.preflight({}, std::set<int64_t>{8})), "ok");
  f.workflow.model->setSimpleSelectedFileIds({});
  EXPECT_EQ(described(f.preflight({})), "ok");

  // The estimate past 64 bits, and no workspace.
  EXPECT_EQ(described(f.preflight({~0ull, 1})), "De selectie is te groot.");
  f.workflow.model->setWorkspaceURL(std::nullopt);
  EXPECT_EQ(described(f.preflight({})),
            "Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.");
}

}  // namespace storage_preflight_cases
}  // namespace
}  // namespace app_test
