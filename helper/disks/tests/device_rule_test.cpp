// The device rule's program against a sysfs fixture and flags kept in a table: a listed
// identity makes the whole disk and the device read-only; nothing else ever sets a flag.
#include "helper/disks/device_rule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace device_rule_cases {

namespace fs = std::filesystem;

// Each test gets a fresh sysfs tree with one disk, sdb, and its partition sdb1, a state file
// listing two identities, and a flag table in which both devices start writable.
class DeviceRule : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path sys = scratch_.path() / "sys";
    fs::create_directories(sys / "devices" / "sdb" / "sdb1");
    // In sysfs only a partition has a file named partition, so sdb gets none and sdb1 can be told
    // apart from its disk.
    std::ofstream(sys / "devices" / "sdb" / "sdb1" / "partition") << "1\n";
    fs::create_directories(sys / "class" / "block");
    // A relative link resolves from the folder that holds it: sys/class/block plus
    // ../../devices/sdb gives sys/devices/sdb. The link in sys/block needs one step up less.
    fs::create_directory_symlink("../../devices/sdb", sys / "class" / "block" / "sdb");
    fs::create_directory_symlink("../../devices/sdb/sdb1", sys / "class" / "block" / "sdb1");
    fs::create_directories(sys / "block");
    fs::create_directory_symlink("../devices/sdb", sys / "block" / "sdb");
    fs::create_directories(scratch_.path() / "run");
    // The mode is set outright because create_directories leaves it to the umask.
    helper_test::setMode((scratch_.path() / "run").string(), 0755);
    writeState("1A2B-3C4D\n0123ABCD-0000-1111-2222-333344445555\n");
    devices_.partitionsOf["sdb"] = {"sdb1"};
    devices_.flags = {{"sdb", false}, {"sdb1", false}};
  }
  // Removes any earlier file first, so contents and mode both come from this call alone.
  void writeState(const std::string& text, mode_t mode = 0644) {
    const std::string path = (scratch_.path() / "run" / "protected-identities").string();
    fs::remove(path);
    std::ofstream(path) << text;
    helper_test::setMode(path, mode);
  }
  // The owner is the test's own effective user, the one who owns the files written above.
  DeviceRulePaths paths() const {
    return DeviceRulePaths{scratch_.path() / "run" / "protected-identities", scratch_.path() / "sys", ::geteuid()};
  }

  test_support::ScratchDir scratch_;
  platform::TestBlockDevices devices_;
};

TEST_F(DeviceRule, AListedIdentityMakesTheDiskReadOnly) {
  struct Case {
    const char* name;
    const char* identity;
    DeviceRuleOutcome outcome;
  } cases[] = {
      {"sdb1", "1a2b-3c4d", DeviceRuleOutcome::madeReadOnly},  // compared upper-cased
      {"sdb", "0123ABCD-0000-1111-2222-333344445555", DeviceRuleOutcome::madeReadOnly},
      {"sdb1", "1A2B-3C4E", DeviceRuleOutcome::notProtected},
      {"sdb1", "1A2B", DeviceRuleOutcome::notProtected},  // a whole line only
      {"../sdb1", "1A2B-3C4D", DeviceRuleOutcome::refused},
      {"sdb1", "1A2B-3C4D\n", DeviceRuleOutcome::refused},
      {"sdb1", "", DeviceRuleOutcome::refused},
      {"sdc1", "1A2B-3C4D", DeviceRuleOutcome::failed},  // no such device
  };
  for (const auto& c : cases) {
    // A matching case leaves both flags true, so they are reset or the next case would inherit
    // them.
    devices_.flags = {{"sdb", false}, {"sdb1", false}};
    EXPECT_EQ(applyDeviceRule(c.name, c.identity, paths(), devices_), c.outcome) << c.name << " " << c.identity;
    const bool made = c.outcome == DeviceRuleOutcome::madeReadOnly;
    // A match on sdb1 must also flag sdb, and a match on sdb must flag sdb1; all other outcomes
    // leave both writable.
    EXPECT_EQ(devices_.flags["sdb"], made) << c.name << " " << c.identity;
    EXPECT_EQ(devices_.flags["sdb1"], made) << c.name << " " << c.identity;
  }
}

TEST_F(DeviceRule, AStateFileThatCannotBeTrustedProtectsNothing) {
  writeState("1A2B-3C4D\n", 0666);
  EXPECT_EQ(applyDeviceRule("sdb1", "1A2B-3C4D", paths(), devices_), DeviceRuleOutcome::notProtected);
  // The file is back at 0644, so the folder's 0777 is the only thing wrong in the next call.
  writeState("1A2B-3C4D\n");
  helper_test::setMode((scratch_.path() / "run").string(), 0777);
  EXPECT_EQ(applyDeviceRule("sdb1", "1A2B-3C4D", paths(), devices_), DeviceRuleOutcome::notProtected);
  helper_test::setMode((scratch_.path() / "run").string(), 0755);
  DeviceRulePaths foreign = paths();
  // File and folder modes are right again here; only the expected owner differs from the real one.
  foreign.owner = ::geteuid() + 1;
  EXPECT_EQ(applyDeviceRule("sdb1", "1A2B-3C4D", foreign, devices_), DeviceRuleOutcome::notProtected);
  // The call record covers all three attempts and would also show a flag that was set and then
  // cleared.
  EXPECT_TRUE(devices_.setCalls.empty());
}

}  // namespace device_rule_cases
}  // namespace
}  // namespace helper
