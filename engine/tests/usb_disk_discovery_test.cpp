// The built engine's disk discovery, with nothing standing in for it, on a loop device that a
// mount namespace of the test's own presents as an external USB disk: `physical-devices` lists
// it as external, physical and ready to open, and `physical-device-preflight` of the identity it
// gave finds that one disk ready. Root only.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

#include "build_paths.h"
#include "common/json.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"

namespace {
namespace usb_disk_discovery_cases {

using test_support::read_file;

// In a forked child: the namespace, the disk, both engine answers written beside the image.
int discoverIn(const std::string& scratch, const std::string& loop) {
  // MS_PRIVATE with MS_REC cuts every mount under the root off from the host's propagation, so
  // what is mounted later stays in this child. If either call fails the result is 90, the one code
  // that the parent turns into a skip rather than a failure.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  // An empty tmpfs hides the machine's own /run from the processes started here. Code 91 and the
  // codes after it fail the test, since the namespace itself was granted.
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=16m") != 0) return 91;
  test_support::UsbDiskLook look;
  look.properties = {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "5E1F-2C3D"}};
  std::string why;
  const auto disk = test_support::presentAsUsbDisk(loop, look, why);
  // Written before the check on why, so that the parent can print the reason when this step fails.
  // The first line must stay the bare disk name, because the parent cuts the text at the first
  // newline.
  test_support::ScratchDir::write_at(scratch + "/disk", disk.name + "\n" + why);
  if (!why.empty()) return 92;
  const auto devices = run_tool({DOVRIN_BINARY, "physical-devices", "--format", "json"});
  if (!devices) return 93;
  test_support::ScratchDir::write_at(scratch + "/devices.json", *devices);
  auto inventory = json::parse(*devices);
  const json::Value* list = inventory.ok() ? inventory.value().find("devices") : nullptr;
  // The pointer looks into inventory, which has to outlive it. Exactly one device is required, so
  // a disk of the machine itself showing up would give 94, and front() below has an element to
  // return.
  if (!list || !list->as_array() || list->as_array()->size() != 1) return 94;
  const std::string identity = *list->as_array()->front().find("identity_sha256")->as_string();
  const auto preflight = run_tool({DOVRIN_BINARY, "physical-device-preflight", identity, "--format", "json"});
  if (!preflight) return 95;
  test_support::ScratchDir::write_at(scratch + "/preflight.json", *preflight);
  return 0;
}

TEST(UsbDiskStandIn, TheEngineFindsTheLoopDeviceAnExternalPhysicalDiskReadyToOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "a loop device and a mount namespace need root";
  test_support::ScratchDir scratch;
  const std::string image = scratch.write("card.img", test_support::pattern_bytes(4u << 20));
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why);
  if (!loop) GTEST_SKIP() << why;
  const pid_t child = ::fork();
  // _exit ends the child without running destructors or exit handlers, so the scratch folder and
  // the loop device are left to the parent, which still needs both.
  if (child == 0) ::_exit(discoverIn(scratch.path().string(), loop->path()));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 90) GTEST_SKIP() << "this machine gives no mount namespace";
  // The exit status names the step that stopped, for instance 93 when the device listing gave no
  // output, and the files written up to then are printed with it.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "step " << WEXITSTATUS(status) << ": " << read_file(scratch.file("disk")) << "\n"
      << read_file(scratch.file("devices.json"));
  const std::string name = read_file(scratch.file("disk")).substr(0, read_file(scratch.file("disk")).find('\n'));
  // For /dev/loop7 the word is found at index 5, and skipping its four letters leaves "7", so the
  // expected disk name is sdloop7.
  const std::string number = loop->path().substr(loop->path().find("loop") + 4);
  EXPECT_EQ(name, "sdloop" + number);

  auto devices = json::parse(read_file(scratch.file("devices.json")));
  ASSERT_TRUE(devices.ok());
  const json::Value& card = devices.value().find("devices")->as_array()->front();
  // A missing key or a value that is not a string comes back as "(missing)", so a comparison fails
  // with a readable value instead of following a null pointer.
  auto text = [&](const json::Value& v, const char* key) {
    const json::Value* found = v.find(key);
    return found && found->as_string() ? *found->as_string() : std::string("(missing)");
  };
  // Absence reads as false, so an EXPECT_TRUE made through this helper also proves that the key is
  // there.
  auto truth = [&](const json::Value& v, const char* key) {
    const json::Value* found = v.find(key);
    return found && found->as_bool() ? *found->as_bool() : false;
  };
  std::cout << "card " << text(card, "identity_sha256") << " " << text(card, "raw_device_path") << " "
            << text(card, "media_name") << " on " << text(card, "bus_protocol") << "\n";
  EXPECT_EQ(text(card, "raw_device_path"), "/dev/" + name);
  EXPECT_EQ(text(card, "bus_protocol"), "USB");
  EXPECT_EQ(text(card, "media_name"), "Reelkeep Test Card");
  EXPECT_EQ(text(card, "io_registry_entry_name"), "Reelkeep_Test_Card_RK0001");
  EXPECT_EQ(text(card, "content"), "exfat");
  EXPECT_EQ(text(card, "identity_strength"), "volume_uuid_and_geometry");
  EXPECT_EQ(card.find("size_bytes")->as_u64(), uint64_t{4} << 20);
  EXPECT_EQ(card.find("logical_sector_size_bytes")->as_u64(), 512u);
  EXPECT_FALSE(truth(card, "internal"));
  EXPECT_TRUE(truth(card, "whole_disk"));
  EXPECT_TRUE(truth(card, "external_physical"));
  EXPECT_TRUE(truth(card, "all_volumes_unmounted"));
  EXPECT_TRUE(truth(card, "ready_for_privileged_read_only_open"));
  EXPECT_EQ(card.find("warnings")->as_array()->size(), 0u);

  auto preflight = json::parse(read_file(scratch.file("preflight.json")));
  ASSERT_TRUE(preflight.ok()) << read_file(scratch.file("preflight.json"));
  EXPECT_EQ(text(preflight.value(), "status"), "ready");
  EXPECT_EQ(preflight.value().find("match_count")->as_u64(), 1u);
  EXPECT_TRUE(truth(preflight.value(), "ready_for_privileged_read_only_open"));
  ASSERT_NE(preflight.value().find("device"), nullptr);
  // The two answers come from separate runs of the binary, so equal digests show that the identity
  // holds from one run to the next.
  EXPECT_EQ(text(*preflight.value().find("device"), "identity_sha256"), text(card, "identity_sha256"));
}

}  // namespace usb_disk_discovery_cases
}  // namespace
