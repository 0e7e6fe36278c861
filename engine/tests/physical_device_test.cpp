/*
 * Builds recorded disk-tool answers for a made-up USB card and checks how discovery turns them
 * into descriptors, identities, warnings, sort order and printed reports. Most tests start from
 * one_card(), alter a single fact in the returned tool, then run discovery or preflight on it and
 * compare against the recorded identities or exact output text. Preflight takes an identity from
 * an earlier listing and resolves it against a new discovery, so its tests rest on the identity
 * rules pinned first. The last tests swap the recorded tool for the Linux one, reading a fixture
 * tree and then the host itself.
 */
#include "engine/sources/physical_device.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/cli/physical_devices_command.h"
#include "platform/tests/sysfs_fixture.h"
#include "support/rebind_fixture.h"

// Expected identities come from data/physical_devices/identity.py, which computes them
// without the engine's code.

namespace {
namespace physical_device_cases {

using physical_device::PhysicalDeviceDescriptor;
using physical_device::PhysicalDeviceInventory;
using platform::DiskInfo;
using platform::ListedDisk;
using platform::ListedVolume;
using platform::RecordedDiskTool;

// Identity of the unmodified one_card() disk. Tests compare against it to tell whether a change
// reached the hash, so altering any hashed value in card_info() or card_element() invalidates it.
constexpr const char* kRecordedCard = "b359536acda799a246df8870d1b87f5656cc5034437edb7ad18f0cdc44fb94a4";
// Identity of the same card when discovery sees no volumes but the content is still "gpt". It
// differs from kRecordedCard because the volume items are part of the hash.
constexpr const char* kRecordedCardNoVolumes = "08987106fd44c1eaeb81d78a1c61c9c7f3ac4a0089ead2c2b3f7f09b5defc7d5";
// A whole number of sectors at both valid block sizes used here: 125042688 sectors of 512 bytes,
// or 15630336 of 4096. Cases can therefore switch the block size to 4096 without also making the
// geometry invalid.
constexpr uint64_t kCardBytes = 64021856256;

// An external USB card reader holding a card with three volumes: one with a UUID, one with
// only content and size, one with neither. It passes every readiness rule.
DiskInfo card_info(const std::string& name) {
  // The reader's media name, model, bus and block size come from the shared fixture. solid_state
  // is set on top and is not among the inputs of identity_sha256, so it does not affect the
  // recorded hashes.
  DiskInfo i = test_support::card_reader_info(name, kCardBytes);
  i.solid_state = true;
  return i;
}

// Builds the list entry that accompanies card_info(). Its size equals the one in the information
// record, because discovery warns when the two disagree. The three volumes cover the three forms a
// volume can take in the identity: its UUID, its layout (layout:exfat:1048576), and a layout with
// nothing known (layout::0).
ListedDisk card_element(const std::string& name) {
  ListedDisk d;
  d.device_identifier = name;
  d.size_bytes = kCardBytes;
  d.content = "gpt";
  ListedVolume a;
  a.device_identifier = name + "1";
  a.volume_name = "A001";
  a.volume_uuid = "abcd-1234";
  a.content = "0x7";
  a.size_bytes = 1024;
  ListedVolume b;
  b.device_identifier = name + "2";
  b.content = "exfat";
  b.size_bytes = 1048576;
  ListedVolume c;
  c.device_identifier = name + "3";
  d.volumes = {a, b, c};
  return d;
}

// The name has to agree in the whole-disk list, the list element, the key in infos and the record
// stored there, since discovery fails when the record carries another identifier. The tool is
// returned by value, so each test can change its own copy freely.
RecordedDiskTool one_card(const std::string& name = "sdb") {
  RecordedDiskTool tool;
  tool.list.whole_disks = {name};
  tool.list.disks = {card_element(name)};
  tool.infos[name] = card_info(name);
  return tool;
}

// Runs a discovery that is expected to succeed. On failure it records the error and returns an
// empty inventory instead of stopping the test, so callers should check the device count before
// indexing.
PhysicalDeviceInventory discover(const RecordedDiskTool& tool) {
  auto inventory = physical_device::discover_external_physical_devices(tool);
  EXPECT_TRUE(inventory.ok()) << inventory.error().text();
  return inventory.ok() ? *inventory : PhysicalDeviceInventory{};
}

// Counterpart of discover() for runs that are expected to fail. An unexpected success comes back
// as "(no error)", which then shows up as a readable mismatch against the expected message.
std::string error_text(const RecordedDiskTool& tool) {
  auto inventory = physical_device::discover_external_physical_devices(tool);
  return inventory.ok() ? "(no error)" : inventory.error().text();
}

TEST(PhysicalDevice, RecordedCardDescriptor) {
  auto inventory = discover(one_card());
  ASSERT_EQ(inventory.device_count, 1u);
  const auto& d = inventory.devices[0];
  EXPECT_EQ(d.identity_sha256, kRecordedCard);
  EXPECT_EQ(d.identity_strength, "volume_uuid_and_geometry");
  EXPECT_EQ(d.block_device_path, "/dev/sdb");
  // On Linux the raw path is the same node as the block path, so both fields hold /dev/sdb.
  EXPECT_EQ(d.raw_device_path, "/dev/sdb");
  EXPECT_TRUE(d.external_physical);
  EXPECT_TRUE(d.ready_for_privileged_read_only_open);
  EXPECT_TRUE(d.warnings.empty());
  ASSERT_EQ(d.volumes.size(), 3u);
  EXPECT_EQ(d.volumes[0].volume_uuid, "abcd-1234");  // written as given, not upper-cased
}

TEST(PhysicalDevice, IdentityIgnoresNamesPathsAndMountsButFollowsVolumeUuids) {
  struct Case {
    const char* what;
    // Applied to a new one_card() for each case, so changes do not add up from one case to the
    // next.
    std::function<void(RecordedDiskTool&)> change;
    // Whether the changed disk must still hash to kRecordedCard. False demands a different hash
    // but does not say which one.
    bool same_identity;
    const char* strength;
  };
  // The hash covers a volume's UUID regardless of ASCII case, or its content and size when it has
  // none. That is why changing the content of the UUID volume leaves the identity alone, while
  // blanking the UUID changes it and also lowers the strength, as no other volume has a UUID.
  // Swapping volumes has no effect, so list order must not leak into the hash. The \xc3\xa9
  // literal is split before "bcd" because those letters would otherwise be read as further hex
  // digits of the escape.
  const Case cases[] = {
      {"upper-case UUID", [](auto& t) { t.list.disks[0].volumes[0].volume_uuid = "ABCD-1234"; }, true,
       "volume_uuid_and_geometry"},
      {"mounted volume", [](auto& t) { t.list.disks[0].volumes[1].mount_point = "/media/CARD"; }, true,
       "volume_uuid_and_geometry"},
      {"volume names", [](auto& t) { t.list.disks[0].volumes[0].volume_name = "OTHER"; }, true,
       "volume_uuid_and_geometry"},
      {"device tree path", [](auto& t) { t.infos["sdb"].device_tree_path = "/sys/devices/elsewhere"; }, true,
       "volume_uuid_and_geometry"},
      {"content of a UUID volume", [](auto& t) { t.list.disks[0].volumes[0].content = "other"; }, true,
       "volume_uuid_and_geometry"},
      {"volume order", [](auto& t) { std::swap(t.list.disks[0].volumes[0], t.list.disks[0].volumes[2]); }, true,
       "volume_uuid_and_geometry"},
      {"other UUID", [](auto& t) { t.list.disks[0].volumes[0].volume_uuid = "abcd-1235"; }, false,
       "volume_uuid_and_geometry"},
      {"non-ASCII letters are not upper-cased",
       [](auto& t) { t.list.disks[0].volumes[0].volume_uuid = "\xc3\xa9" "bcd-1234"; }, false,
       "volume_uuid_and_geometry"},
      {"blank UUID (with a no-break space) counts as absent",
       [](auto& t) { t.list.disks[0].volumes[0].volume_uuid = " \xc2\xa0\t"; }, false,
       "media_model_and_geometry_only"},
      {"other media name", [](auto& t) { t.infos["sdb"].media_name = "Card"; }, false, "volume_uuid_and_geometry"},
      {"other block size", [](auto& t) { t.infos["sdb"].logical_block_size_bytes = 4096; }, false,
       "volume_uuid_and_geometry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tool = one_card();
    c.change(tool);
    auto inventory = discover(tool);
    ASSERT_EQ(inventory.devices.size(), 1u);
    // Comparing two booleans lets one line check both the cases that keep the identity and those
    // that must change it.
    EXPECT_EQ(inventory.devices[0].identity_sha256 == kRecordedCard, c.same_identity);
    EXPECT_EQ(inventory.devices[0].identity_strength, c.strength);
  }
}

TEST(PhysicalDevice, IdentityOfABlankUuidIsItsLayout) {
  // With the UUID blank, the first volume's item is layout:0x7:1024.
  auto tool = one_card();
  // Whitespace alone counts as no UUID, so the volume falls back to its content and size. The
  // third volume has neither, which gives an empty content and size 0: layout::0.
  tool.list.disks[0].volumes[0].volume_uuid = "   ";
  auto inventory = discover(tool);
  ASSERT_EQ(inventory.devices.size(), 1u);
  EXPECT_EQ(inventory.devices[0].identity_sha256,
            physical_device::identity_sha256("Card Reader Media", "Card Reader", "USB", "gpt", kCardBytes, 512,
                                             {"layout:0x7:1024", "layout:exfat:1048576", "layout::0"}));
}

TEST(PhysicalDevice, DiskWithoutListElement) {
  auto tool = one_card();
  // The disk stays in whole_disks, which is what discovery walks, and only its element with the
  // volumes goes. With the content gone from the information too, neither source can supply it.
  tool.list.disks.clear();
  tool.infos["sdb"].content.reset();
  auto inventory = discover(tool);
  ASSERT_EQ(inventory.devices.size(), 1u);
  const auto& d = inventory.devices[0];
  EXPECT_TRUE(d.volumes.empty());
  EXPECT_EQ(d.content, "");
  EXPECT_EQ(d.identity_strength, "media_model_and_geometry_only");
  // A missing list element leaves no second size to compare with, so it raises no warning and the
  // disk is still ready.
  EXPECT_TRUE(d.ready_for_privileged_read_only_open);

  // Restoring the content alone must give the recorded hash without volumes, which shows that
  // content is hashed even when there are no volume items.
  tool.infos["sdb"].content = "gpt";
  EXPECT_EQ(discover(tool).devices[0].identity_sha256, kRecordedCardNoVolumes);
}

TEST(PhysicalDevice, ContentFallsBackToTheListElement) {
  auto tool = one_card();
  // Content has two sources, and the list element fills in when the information record has none.
  // The hash must come out the same whichever source supplied it, or a disk would change identity
  // with the completeness of the tool's answer.
  tool.infos["sdb"].content.reset();
  auto inventory = discover(tool);
  EXPECT_EQ(inventory.devices[0].content, "gpt");
  EXPECT_EQ(inventory.devices[0].identity_sha256, kRecordedCard);
}

// Each case breaks one rule and names the exact warnings, while the last breaks all of them to pin
// the order: size, geometry, external, mounted. The order matters because the warnings are
// compared as a list and written to the JSON as they stand.
TEST(PhysicalDevice, ReadinessRulesAndWarningOrder) {
  const std::string size = "disk size changed during discovery";
  const std::string geometry = "device size or logical sector geometry is invalid";
  const std::string external = "device is not an external physical whole disk";
  const std::string mounted = "one or more volumes are mounted";
  struct Case {
    const char* what;
    // Receives the information record and the list element separately, because the size is held in
    // both and a case has to choose whether they still agree.
    std::function<void(DiskInfo&, ListedDisk&)> change;
    std::vector<std::string> warnings;
  };
  // Valid block sizes here are 512 and 4096. A block of 256 divides the card size exactly and is
  // still refused, so the block size is checked in its own right. A size of 0 is a multiple of
  // anything and needs its own refusal. 4096 * 10 + 512 = 41472 would suit 512-byte sectors but
  // leaves 512 over at 4096. A missing size in the information record counts both as a
  // disagreement with the list and as bad geometry, while a missing list size is no disagreement.
  // Mount points made only of whitespace, including U+3000, count as unmounted.
  const Case cases[] = {
      {"ready", [](auto&, auto&) {}, {}},
      {"block 256", [](auto& i, auto&) { i.logical_block_size_bytes = 256; }, {geometry}},
      {"block 520", [](auto& i, auto&) { i.logical_block_size_bytes = 520; }, {geometry}},
      {"block absent", [](auto& i, auto&) { i.logical_block_size_bytes.reset(); }, {geometry}},
      {"size 0 in both", [](auto& i, auto& l) { i.size_bytes = 0; l.size_bytes = 0; }, {geometry}},
      {"size not a multiple of 4096",
       [](auto& i, auto& l) { i.logical_block_size_bytes = 4096; i.size_bytes = l.size_bytes = 4096 * 10 + 512; },
       {geometry}},
      {"4096 and a multiple", [](auto& i, auto& l) { i.logical_block_size_bytes = 4096; i.size_bytes = l.size_bytes = 4096 * 10; }, {}},
      {"info size absent, list size present", [](auto& i, auto&) { i.size_bytes.reset(); }, {size, geometry}},
      {"list size absent", [](auto&, auto& l) { l.size_bytes.reset(); }, {}},
      {"sizes disagree", [](auto&, auto& l) { l.size_bytes = kCardBytes - 512; }, {size}},
      {"Virtual", [](auto& i, auto&) { i.virtual_or_physical = "Virtual"; }, {external}},
      {"lower-case physical", [](auto& i, auto&) { i.virtual_or_physical = "physical"; }, {external}},
      {"not a whole disk", [](auto& i, auto&) { i.whole_disk = false; }, {external}},
      {"whole disk absent", [](auto& i, auto&) { i.whole_disk.reset(); }, {external}},
      {"not removable or external", [](auto& i, auto&) { i.removable_media_or_external_device = false; }, {external}},
      {"internal with removable media", [](auto& i, auto&) { i.internal = true; }, {}},
      {"mounted volume", [](auto&, auto& l) { l.volumes[2].mount_point = "/media/CARD"; }, {mounted}},
      {"blank mount point", [](auto&, auto& l) { l.volumes[2].mount_point = "  \t"; }, {}},
      {"ideographic-space mount point", [](auto&, auto& l) { l.volumes[2].mount_point = "\xe3\x80\x80"; }, {}},
      {"everything wrong",
       [](auto& i, auto& l) {
         // Two volumes are mounted below, yet a single mounted warning is expected: the warning is
         // per disk, not per volume.
         i.logical_block_size_bytes = 520;
         l.size_bytes = 1;
         i.virtual_or_physical.reset();
         l.volumes[0].mount_point = "/a";
         l.volumes[1].mount_point = "/b";
       },
       {size, geometry, external, mounted}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tool = one_card();
    // card_element() always supplies three volumes, so the cases may index volumes[0] to
    // volumes[2] without a check.
    c.change(tool.infos["sdb"], tool.list.disks[0]);
    auto inventory = discover(tool);
    ASSERT_EQ(inventory.devices.size(), 1u);
    const auto& d = inventory.devices[0];
    EXPECT_EQ(d.warnings, c.warnings);
    // Readiness and warnings have to move together: a disk is ready exactly when its warning list
    // is empty.
    EXPECT_EQ(d.ready_for_privileged_read_only_open, c.warnings.empty());
  }
}

TEST(PhysicalDevice, MountedVolumesAreCounted) {
  auto tool = one_card();
  tool.list.disks[0].volumes[0].mount_point = "/media/A001";
  tool.list.disks[0].volumes[1].mount_point = " ";
  // Copies the descriptor, since the inventory returned by discover() is gone at the end of this
  // statement. at(0) throws if discovery failed and returned nothing.
  auto d = discover(tool).devices.at(0);
  EXPECT_EQ(d.mounted_volume_count, 1u);
  EXPECT_FALSE(d.all_volumes_unmounted);
  EXPECT_TRUE(d.volumes[0].mounted);
  EXPECT_EQ(d.volumes[0].mount_point, "/media/A001");
  EXPECT_FALSE(d.volumes[1].mounted);
  // A blank mount point is dropped from the descriptor rather than carried along as a space, so
  // having a value and being mounted agree.
  EXPECT_FALSE(d.volumes[1].mount_point.has_value());
}

TEST(PhysicalDevice, CandidateFilterAsksEveryDiskButReportsOnlyCandidates) {
  auto tool = one_card("sdb");
  DiskInfo internal = card_info("sda");
  // The four disks cover the filter: sda is internal without removable media and is left out, sdb
  // is external and is kept, sdc says nothing about either and is left out, and sdd is internal
  // but has removable media and is kept.
  internal.internal = true;
  internal.removable_media = false;
  DiskInfo unknown = card_info("sdc");
  unknown.internal.reset();
  unknown.removable_media.reset();
  DiskInfo removable_internal = card_info("sdd");
  removable_internal.internal = true;
  tool.list.whole_disks = {"sda", "sdb", "sdc", "sdd"};
  tool.infos["sda"] = internal;
  tool.infos["sdc"] = unknown;
  tool.infos["sdd"] = removable_internal;
  auto inventory = discover(tool);
  // Each disk is asked once, in list order, including the two that are then left out, because the
  // filter can judge a disk only from its information.
  EXPECT_EQ(tool.info_calls, (std::vector<std::string>{"sda", "sdb", "sdc", "sdd"}));
  // Two of the four remain, sdb and sdd. An unknown location is not taken as external, so sdc does
  // not count.
  ASSERT_EQ(inventory.device_count, 2u);
  std::vector<std::string> names;
  for (const auto& d : inventory.devices) names.push_back(d.device_identifier);
  // Equal media names and identities (sdd has no list element, sdb has): sdd sorts by
  // identity; whichever comes first, the internal one says so.
  EXPECT_EQ(std::count(names.begin(), names.end(), "sdb"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "sdd"), 1);
  for (const auto& d : inventory.devices) EXPECT_EQ(d.internal, d.device_identifier == "sdd");

  // A failing internal disk still fails the whole discovery.
  tool.info_errors["sda"] = common::Error("unreadable");
  EXPECT_EQ(error_text(tool), "disk tool returned invalid information for /dev/sda: unreadable");
}

TEST(PhysicalDevice, DiscoveryFailures) {
  struct Case {
    const char* what;
    std::function<void(RecordedDiskTool&)> change;
    std::string message;
  };
  // Identifiers are checked before they are used to build a /dev path, which is why empty names,
  // slashes and ".." share one message. A disk listed twice gets past that check and fails later
  // as missing information. Errors raised by the tool itself keep their own text behind a prefix
  // saying which step failed.
  const Case cases[] = {
      {"list fails", [](auto& t) { t.list_error = common::Error("reading /sys/block: denied"); },
       "disk tool read-only discovery failed: reading /sys/block: denied"},
      {"empty name", [](auto& t) { t.list.whole_disks = {""}; }, "disk tool returned an invalid whole-disk identifier"},
      {"path", [](auto& t) { t.list.whole_disks = {"/dev/sdb"}; }, "disk tool returned an invalid whole-disk identifier"},
      {"climbing name", [](auto& t) { t.list.whole_disks = {".."}; }, "disk tool returned an invalid whole-disk identifier"},
      {"name with a slash", [](auto& t) { t.list.whole_disks = {"sdb/sdb1"}; },
       "disk tool returned an invalid whole-disk identifier"},
      {"listed twice", [](auto& t) { t.list.whole_disks = {"sdb", "sdb"}; }, "missing disk tool information for sdb"},
      {"identifier changed", [](auto& t) { t.infos["sdb"].device_identifier = "sdc"; },
       "disk tool device identifier changed during discovery"},
      {"disk vanished", [](auto& t) { t.infos.clear(); },
       "disk tool returned invalid information for /dev/sdb: reading information on sdb: No such file or directory "
       "(os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tool = one_card();
    c.change(tool);
    // The complete message is compared, so rewording a prefix in discovery breaks these cases.
    EXPECT_EQ(error_text(tool), c.message);
  }
}

TEST(PhysicalDevice, SortedByMediaNameBytesThenIdentity) {
  RecordedDiskTool tool;
  const std::vector<std::pair<std::string, std::string>> disks = {
      {"sdb", "Card Reader Media"}, {"sdc", "Card"}, {"sdd", "card"}, {"sde", "Card"}, {"sdf", "Card Reader Media"}};
  // No list elements are added, so none of these disks has volumes and the identities differ only
  // through the media name and size. That also lets sde's size be changed without a matching
  // change elsewhere.
  for (const auto& [name, media] : disks) {
    tool.list.whole_disks.push_back(name);
    tool.infos[name] = card_info(name);
    tool.infos[name].media_name = media;
  }
  // sdc and sde differ only in size, so their identities differ; sdb and sdf are identical.
  tool.infos["sde"].size_bytes = kCardBytes - 512;
  auto inventory = discover(tool);
  ASSERT_EQ(inventory.devices.size(), 5u);
  const auto& d = inventory.devices;
  // Media names compare as bytes: "Card" comes before the longer "Card Reader Media", and
  // upper-case C (0x43) before lower-case c (0x63), which puts "card" last. The two "Card" disks
  // are then ordered by identity, so the test checks that relation rather than which of sdc and
  // sde comes first.
  EXPECT_EQ(d[0].media_name, "Card");
  EXPECT_EQ(d[1].media_name, "Card");
  EXPECT_LT(d[0].identity_sha256, d[1].identity_sha256);
  EXPECT_EQ(d[2].device_identifier, "sdb");  // equal keys keep discovery order
  EXPECT_EQ(d[3].device_identifier, "sdf");
  EXPECT_EQ(d[2].identity_sha256, d[3].identity_sha256);
  EXPECT_EQ(d[4].media_name, "card");
}

// Finding no disks is a normal result: the command succeeds in both forms, and the JSON keeps
// devices as an empty array instead of leaving the key out.
TEST(PhysicalDevice, EmptyListGivesAnEmptyInventory) {
  RecordedDiskTool tool;
  std::string text;
  ASSERT_TRUE(cli::run_physical_devices(tool, false, text).ok());
  EXPECT_EQ(text,
            "Reelkeep read-only physical-device discovery\n\n"
            "External physical disks: 0\n"
            "\n"
            "No source media was opened and no scan was started.\n");
  std::string json;
  ASSERT_TRUE(cli::run_physical_devices(tool, true, json).ok());
  EXPECT_EQ(json,
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"platform\": \"linux\",\n"
            "  \"supported\": true,\n"
            "  \"device_count\": 0,\n"
            "  \"devices\": [],\n"
            "  \"safety\": {\n"
            "    \"discovery_is_read_only\": true,\n"
            "    \"source_opened\": false,\n"
            "    \"volumes_unmounted\": false,\n"
            "    \"scan_started\": false,\n"
            "    \"privileged_helper_required_for_scan\": true\n"
            "  }\n"
            "}\n");
}

TEST(PhysicalDevice, AMediaNameNeverReachesTheTerminalRaw) {
  RecordedDiskTool tool = one_card("sdb");
  // Echoed raw, this name would clear the terminal and set its window title. The literal is split
  // after \x07 because the C and a of "Card" are hex digits and would be taken into the escape.
  tool.infos["sdb"].media_name = "\x1b[2J\x1b]0;owned\x07" "Card\r";
  std::string out;
  ASSERT_TRUE(cli::run_physical_devices(tool, false, out).ok());
  // The text form writes control bytes as visible \x escapes, so the carriage return appears as
  // \x0d.
  EXPECT_NE(out.find("\\x1b[2J\\x1b]0;owned\\x07Card\\x0d (sdb)\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  std::string json;
  ASSERT_TRUE(cli::run_physical_devices(tool, true, json).ok());
  EXPECT_NE(json.find("\"media_name\": \"\\u001b[2J\\u001b]0;owned\\u0007Card\\r\""), std::string::npos) << json;
}

TEST(PhysicalDevice, InventoryTextShowsEachReadiness) {
  RecordedDiskTool tool = one_card("sdb");
  // The media names chosen below sort as Card Reader Media, Mounted Card, Odd Card, which fixes
  // the order of the printed blocks and the indices used for the identities.
  tool.list.whole_disks = {"sdb", "sdc", "sdd"};
  tool.infos["sdc"] = card_info("sdc");
  tool.infos["sdc"].media_name = "Mounted Card";
  tool.infos["sdd"] = card_info("sdd");
  tool.infos["sdd"].media_name = "Odd Card";
  tool.infos["sdd"].logical_block_size_bytes = 520;
  // sdc gets a list element because a mount point belongs to a volume. sdd gets none, so it has no
  // volumes, counts 0 mounted, and fails only on its block size of 520.
  ListedDisk mounted = card_element("sdc");
  mounted.volumes[0].mount_point = "/media/CARD";
  tool.list.disks.push_back(mounted);
  std::string out;
  ASSERT_TRUE(cli::run_physical_devices(tool, false, out).ok());
  // These identities have no recorded constant, as the media names differ from the card's. They
  // are read back from discovery because this test is about the text around them.
  const std::string sdc_identity = discover(tool).devices[1].identity_sha256;
  const std::string sdd_identity = discover(tool).devices[2].identity_sha256;
  // Three preflight wordings are possible: ready, mounted, and not safe for direct-device open.
  // The kRecordedCard pointer is wrapped in std::string because a literal cannot be added to a
  // char pointer.
  EXPECT_EQ(out,
            "Reelkeep read-only physical-device discovery\n\n"
            "External physical disks: 3\n"
            "\n"
            "Card Reader Media (sdb)\n"
            "  identity: " + std::string(kRecordedCard) + "\n"
            "  size: 64021856256 bytes\n"
            "  bus: USB\n"
            "  mounted volumes: 0\n"
            "  preflight: ready for privileged read-only open\n"
            "\n"
            "Mounted Card (sdc)\n"
            "  identity: " + sdc_identity + "\n"
            "  size: 64021856256 bytes\n"
            "  bus: USB\n"
            "  mounted volumes: 1\n"
            "  preflight: not ready; one or more volumes are mounted\n"
            "\n"
            "Odd Card (sdd)\n"
            "  identity: " + sdd_identity + "\n"
            "  size: 64021856256 bytes\n"
            "  bus: USB\n"
            "  mounted volumes: 0\n"
            "  preflight: not safe for direct-device open\n"
            "\n"
            "No source media was opened and no scan was started.\n");
}

TEST(PhysicalDevice, DescriptorJsonKeyOrderAndNulls) {
  auto tool = one_card();
  tool.list.disks[0].volumes.resize(1);
  // Sets only the identifier and leaves the volume's other fields empty, so the second volume
  // shows how each missing value is written.
  tool.list.disks[0].volumes.push_back(ListedVolume{"sdb9"});
  tool.infos["sdb"].solid_state.reset();
  // With the node missing, block_device_path is still expected as /dev/sdb, so the descriptor
  // cannot depend on this field to form its path.
  tool.infos["sdb"].device_node.reset();
  tool.infos["sdb"].media_name.reset();
  tool.infos["sdb"].registry_entry_name.reset();
  tool.list.disks[0].volumes[0].mount_point = "/media/A001";
  auto inventory = discover(tool);
  ASSERT_EQ(inventory.devices.size(), 1u);
  const auto& d = inventory.devices[0];
  // Missing values are not all treated alike: the media name becomes "Unknown media", the registry
  // entry name an empty string, and solid_state and the optional volume fields null. Readers of
  // the JSON can rely on every key being present.
  EXPECT_EQ(json::write_pretty(physical_device::to_json(d)),
            "{\n"
            "  \"identity_schema\": 1,\n"
            "  \"identity_sha256\": \"" + d.identity_sha256 + "\",\n"
            "  \"identity_strength\": \"volume_uuid_and_geometry\",\n"
            "  \"device_identifier\": \"sdb\",\n"
            "  \"block_device_path\": \"/dev/sdb\",\n"
            "  \"raw_device_path\": \"/dev/sdb\",\n"
            "  \"media_name\": \"Unknown media\",\n"
            "  \"io_registry_entry_name\": \"\",\n"
            "  \"bus_protocol\": \"USB\",\n"
            "  \"device_tree_path\": \"/sys/devices/pci0000:00/usb2/2-1/block/sdb\",\n"
            "  \"content\": \"gpt\",\n"
            "  \"size_bytes\": 64021856256,\n"
            "  \"logical_sector_size_bytes\": 512,\n"
            "  \"solid_state\": null,\n"
            "  \"smart_status\": null,\n"
            "  \"whole_disk\": true,\n"
            "  \"internal\": false,\n"
            "  \"external_physical\": true,\n"
            "  \"mounted_volume_count\": 1,\n"
            "  \"all_volumes_unmounted\": false,\n"
            "  \"ready_for_privileged_read_only_open\": false,\n"
            "  \"volumes\": [\n"
            "    {\n"
            "      \"device_identifier\": \"sdb1\",\n"
            "      \"volume_name\": \"A001\",\n"
            "      \"volume_uuid\": \"abcd-1234\",\n"
            "      \"content\": \"0x7\",\n"
            "      \"size_bytes\": 1024,\n"
            "      \"mount_point\": \"/media/A001\",\n"
            "      \"mounted\": true\n"
            "    },\n"
            "    {\n"
            "      \"device_identifier\": \"sdb9\",\n"
            "      \"volume_name\": null,\n"
            "      \"volume_uuid\": null,\n"
            "      \"content\": null,\n"
            "      \"size_bytes\": null,\n"
            "      \"mount_point\": null,\n"
            "      \"mounted\": false\n"
            "    }\n"
            "  ],\n"
            "  \"warnings\": [\n"
            "    \"one or more volumes are mounted\"\n"
            "  ]\n"
            "}\n");
}

// ---- preflight ----

TEST(PhysicalDevicePreflight, MalformedIdentitiesAreRefusedBeforeDiscovery) {
  const std::string good(kRecordedCard);
  std::string upper = good;
  // The recorded hash starts with a lower-case b, so this is the same value in another spelling.
  // It is refused rather than folded to lower case.
  upper[0] = 'B';
  for (const std::string& identity :
       {upper, good + "\n", good.substr(0, 63), good + "0", std::string("/dev/sdb"), std::string("sdb"),
        std::string(""), good.substr(0, 63) + "g"}) {
    auto tool = one_card();
    std::string out;
    auto status = cli::run_physical_device_preflight(tool, identity, true, out);
    ASSERT_FALSE(status.ok()) << identity;
    EXPECT_EQ(status.error().text(), "physical-device identity must be a lowercase SHA-256 value");
    // The format is checked before the disk tool is touched: neither the list nor any disk is
    // asked for, and nothing is written to the output.
    EXPECT_EQ(tool.list_calls, 0);
    EXPECT_TRUE(tool.info_calls.empty());
    EXPECT_EQ(out, "");
  }
}

TEST(PhysicalDevicePreflight, Statuses) {
  struct Case {
    const char* what;
    std::function<void(RecordedDiskTool&)> change;
    std::string status;
    uint64_t matches;
    // Whether the report carries a descriptor. It does for exactly one match, even if that disk is
    // not ready, and does not for none or for several, where there is no single disk to show.
    bool device;
    // Needed when the change itself alters the identity. The block size is hashed, so with 520 the
    // card no longer matches kRecordedCard and would be reported as absent instead of unsuitable.
    bool ask_current = false;  // ask for the changed disk's identity instead of the card's
  };
  const Case cases[] = {
      {"ready", [](auto&) {}, "ready", 1, true},
      {"mounted", [](auto& t) { t.list.disks[0].volumes[1].mount_point = "/media/X"; }, "volumes_mounted", 1, true},
      {"block 520, unmounted", [](auto& t) { t.infos["sdb"].logical_block_size_bytes = 520; },
       "device_not_safe_for_direct_open", 1, true, true},
      {"virtual", [](auto& t) { t.infos["sdb"].virtual_or_physical = "Virtual"; }, "device_not_safe_for_direct_open",
       1, true},
      {"detached", [](auto& t) { t = RecordedDiskTool(); }, "device_not_present", 0, false},
      {"another card", [](auto& t) { t.list.disks[0].volumes[0].volume_uuid = "ffff-0000"; }, "device_not_present",
       0, false},
      {"two identical cards",
       [](auto& t) {
         // The copy differs from sdb only in its names, which are not hashed, so both disks match.
         // Preflight reports the ambiguity and does not pick one.
         t.list.whole_disks.push_back("sdc");
         t.list.disks.push_back(card_element("sdc"));
         t.infos["sdc"] = card_info("sdc");
       },
       "ambiguous_identity", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tool = one_card();
    c.change(tool);
    const std::string identity = c.ask_current ? discover(tool).devices.at(0).identity_sha256 : kRecordedCard;
    auto report = physical_device::preflight_physical_device(tool, identity);
    ASSERT_TRUE(report.ok()) << report.error().text();
    EXPECT_EQ(report->requested_identity_sha256, identity);
    EXPECT_EQ(report->status, c.status);
    EXPECT_EQ(report->match_count, c.matches);
    EXPECT_EQ(report->device.has_value(), c.device);
    EXPECT_EQ(report->ready_for_privileged_read_only_open, c.status == "ready");
    // This flag follows the status rather than the mounts alone: the virtual disk has nothing
    // mounted and still reports false, because its status is not "ready".
    EXPECT_EQ(report->safety.volumes_unmounted, c.status == "ready");
    EXPECT_TRUE(report->safety.discovery_is_read_only);
    EXPECT_FALSE(report->safety.source_opened);
    EXPECT_FALSE(report->safety.scan_started);
    EXPECT_TRUE(report->safety.privileged_helper_required_for_scan);
  }
}

TEST(PhysicalDevicePreflight, FindsTheDiskUnderItsNewName) {
  // The card was listed as sdb; after reattachment the kernel calls it sdf.
  auto tool = one_card("sdf");
  // Matching goes by identity, so the report carries the present name and path. Whoever opens the
  // disk has to use these and not the name from the earlier listing.
  auto report = physical_device::preflight_physical_device(tool, kRecordedCard);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->status, "ready");
  ASSERT_TRUE(report->device.has_value());
  EXPECT_EQ(report->device->device_identifier, "sdf");
  EXPECT_EQ(report->device->raw_device_path, "/dev/sdf");
}

TEST(PhysicalDevicePreflight, DiscoveryFailurePassesThroughAndPrintsNothing) {
  auto tool = one_card();
  tool.list_error = common::Error("reading /sys/block: denied");
  std::string out;
  auto status = cli::run_physical_device_preflight(tool, kRecordedCard, false, out);
  ASSERT_FALSE(status.ok());
  // The message is the one discovery itself gives, with no further prefix from preflight. The
  // output stays empty, so a failed run cannot be mistaken for a partial report.
  EXPECT_EQ(status.error().text(), "disk tool read-only discovery failed: reading /sys/block: denied");
  EXPECT_EQ(out, "");
}

TEST(PhysicalDevicePreflight, TextAndJsonOfAnAbsentDisk) {
  RecordedDiskTool tool;
  std::string text;
  // An absent disk is an answer and not an error, so the call succeeds and callers have to look at
  // the status. The text leaves out the lines describing a device, and the JSON keeps the device
  // key with null.
  ASSERT_TRUE(cli::run_physical_device_preflight(tool, kRecordedCard, false, text).ok());
  EXPECT_EQ(text,
            "Reelkeep physical-device preflight\n\n"
            "Identity: " + std::string(kRecordedCard) + "\n"
            "Status: device_not_present\n"
            "Matches: 0\n"
            "Source opened: no\n"
            "Scan started: no\n");
  std::string json;
  ASSERT_TRUE(cli::run_physical_device_preflight(tool, kRecordedCard, true, json).ok());
  EXPECT_EQ(json,
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"requested_identity_sha256\": \"" + std::string(kRecordedCard) + "\",\n"
            "  \"match_count\": 0,\n"
            "  \"status\": \"device_not_present\",\n"
            "  \"ready_for_privileged_read_only_open\": false,\n"
            "  \"device\": null,\n"
            "  \"safety\": {\n"
            "    \"discovery_is_read_only\": true,\n"
            "    \"source_opened\": false,\n"
            "    \"volumes_unmounted\": false,\n"
            "    \"scan_started\": false,\n"
            "    \"privileged_helper_required_for_scan\": true\n"
            "  }\n"
            "}\n");
}

TEST(PhysicalDevicePreflight, TextAndJsonOfAResolvedDisk) {
  auto tool = one_card();
  std::string text;
  ASSERT_TRUE(cli::run_physical_device_preflight(tool, kRecordedCard, false, text).ok());
  // Compared with the absent case, a single match adds four lines between the match count and the
  // closing statements: resolved device, media, size and mounted volumes.
  EXPECT_EQ(text,
            "Reelkeep physical-device preflight\n\n"
            "Identity: " + std::string(kRecordedCard) + "\n"
            "Status: ready\n"
            "Matches: 1\n"
            "Resolved device: sdb\n"
            "Media: Card Reader Media\n"
            "Size: 64021856256 bytes\n"
            "Mounted volumes: 0\n"
            "Source opened: no\n"
            "Scan started: no\n");
  std::string json;
  ASSERT_TRUE(cli::run_physical_device_preflight(tool, kRecordedCard, true, json).ok());
  // The descriptor's full layout is already pinned by its own test, so here the JSON is parsed and
  // only the values that link the report to the disk are checked.
  auto parsed = json::parse(json);
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  const json::Value* device = parsed->find("device");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(*device->find("identity_sha256")->as_string(), kRecordedCard);
  EXPECT_EQ(*parsed->find("safety")->find("volumes_unmounted")->as_bool(), true);
}

// ---- the Linux disk tool end to end ----

TEST(PhysicalDeviceOnLinux, ExampleMachine) {
  test_support::SysfsFixture fx;
  test_support::build_example_machine(fx);
  // Reads the fixture's tree instead of the host's. fx is declared first and so outlives the tool
  // that works from its paths.
  const platform::LinuxDiskTool tool(fx.paths());
  auto inventory = physical_device::discover_external_physical_devices(tool);
  ASSERT_TRUE(inventory.ok()) << inventory.error().text();

  struct Expected {
    std::string name;
    std::string identity;
    std::string strength;
    uint64_t mounted;
    bool ready;
  };
  // Listed in the expected inventory order, which is by media name and then identity, not by
  // device name. The three disks with a mounted volume are not ready; the two without one are.
  const Expected expected[] = {
      {"sdb", "b60ac9496d335dc6a86cc8cc775c083a22eae47d2f30dcc333433105fe23ab46", "volume_uuid_and_geometry", 1,
       false},
      {"mmcblk0", "daf948829ed30d7f89b0a8ea955c1cd420c9d97c69b5473621b06dbf6cf04537", "volume_uuid_and_geometry", 1,
       false},
      {"sde", "ba5b2601781e9319d932bf223159e4ffef0caebee1809083c2a42a034f1b444a", "media_model_and_geometry_only",
       0, true},
      {"sdd", "f4185c541d96dc3f6eded20f27920f38fabee41533e1b3d1fe7c002733f9ba5a", "volume_uuid_and_geometry", 1,
       false},
      {"sdc", "e33abe24be25d1ba45f4d93bae783464bc96d471cf945428b0cd83560ff7f270", "media_model_and_geometry_only",
       0, true},
  };
  // The loop below reads both arrays with the same index, so a differing count has to stop the
  // test here.
  ASSERT_EQ(inventory->devices.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& d = inventory->devices[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(d.device_identifier, e.name);
    EXPECT_EQ(d.identity_sha256, e.identity);
    EXPECT_EQ(d.identity_strength, e.strength);
    EXPECT_EQ(d.mounted_volume_count, e.mounted);
    EXPECT_EQ(d.ready_for_privileged_read_only_open, e.ready);
    EXPECT_FALSE(d.internal);
  }
  // The last entry is sdc, whose missing media name is replaced by this text. The replacement also
  // decides its place in the order.
  EXPECT_EQ(inventory->devices[4].media_name, "Unknown media");

  // The indices point into the table above: expected[1] is mmcblk0 and expected[2] is sde.
  // Reordering the table means changing them as well.
  auto mounted_through_holder = physical_device::preflight_physical_device(tool, expected[1].identity);
  ASSERT_TRUE(mounted_through_holder.ok());
  EXPECT_EQ(mounted_through_holder->status, "volumes_mounted");
  auto ready = physical_device::preflight_physical_device(tool, expected[2].identity);
  ASSERT_TRUE(ready.ok());
  EXPECT_EQ(ready->status, "ready");
  EXPECT_EQ(ready->device->raw_device_path, "/dev/sde");
}

TEST(PhysicalDeviceOnLinux, ThisMachine) {
  // The machine running the tests: discovery works and offers no internal disk as ready.
  auto inventory = physical_device::discover_external_physical_devices();
  ASSERT_TRUE(inventory.ok()) << inventory.error().text();
  for (const auto& d : inventory->devices) {
    if (d.ready_for_privileged_read_only_open) {
      EXPECT_TRUE(d.external_physical) << d.device_identifier;
      EXPECT_EQ(d.mounted_volume_count, 0u) << d.device_identifier;
    }
  }
  std::string out;
  // The identity has the required form, 64 lower-case hex characters, so the call gets past the
  // format check and runs discovery on the host. An identity that matches nothing still gives a
  // successful status.
  ASSERT_TRUE(cli::run_physical_device_preflight(std::string(64, '0'), true, out).ok());
  EXPECT_NE(out.find("\"status\": \"device_not_present\""), std::string::npos);
}

}  // namespace physical_device_cases
}  // namespace
