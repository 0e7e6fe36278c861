// File grants: the record's form and what it refuses, and resolution against a mount table kept
// in memory over real folders (in place, found again at another mount point, refused on another
// file system).
#include "platform/file_grants.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/scratch_dir.h"

namespace platform {
namespace {
namespace file_grants_cases {

namespace fs = std::filesystem;

// Gives a path's device as the mount table writes it, major and minor in decimal, such as 8:17. A
// failed stat marks the test as failed but still returns a string, made from the zeroed struct.
std::string deviceOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
}

// `root` is the folder inside the file system that shows at `point`: "/" for an ordinary mount, a
// deeper folder for a bind mount.
Mount mountAt(const std::string& device, const std::string& point, const std::string& root, const std::string& source,
              const std::string& type = "ext4") {
  Mount m;
  m.device_number = device;
  m.mount_point = point;
  m.root = root;
  m.source = source;
  m.fs_type = type;
  return m;
}

// Keyed by the kernel name without /dev/, so "sdz1" describes the mount whose source is /dev/sdz1.
// Calling it again for a name replaces the entry, which is how the tests swap the disk behind a
// mount.
void describeVolume(TestDiskDescriptions& disks, const std::string& name, std::optional<std::string> identity) {
  DiskDescription d;
  d.name = name;
  d.wholeDisk = name;
  d.whole = true;
  d.volumeIdentity = std::move(identity);
  disks.descriptions[name] = d;
}

// Consistent in itself, though nothing here exists on disk: the mount point /media/card followed
// by `below` gives `path`. The bytes ff and fe cannot occur in UTF-8, so a record that kept paths
// as plain JSON text could not carry them.
GrantRecord sampleRecord() {
  GrantRecord r;
  r.path = "/media/card/DCIM/\xff\xfe";  // not UTF-8
  r.folder = true;
  r.mountPoint = "/media/card";
  r.below = "/DCIM/\xff\xfe";
  r.fsType = "exfat";
  r.identity = "1234-ABCD";
  r.device = "8:17";
  r.inode = 42;
  return r;
}

TEST(FileGrantRecord, RoundTripsPathsThatAreNotUtf8) {
  const GrantRecord r = sampleRecord();
  const std::string bytes = encodeGrantRecord(r);
  // The encoded record has to stay on one line.
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  auto back = decodeGrantRecord(bytes);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(back->path, r.path);
  EXPECT_EQ(back->below, r.below);
  EXPECT_EQ(back->mountPoint, r.mountPoint);
  EXPECT_TRUE(back->folder);
  EXPECT_EQ(back->identity, r.identity);
  EXPECT_EQ(back->device, "8:17");
  EXPECT_EQ(back->inode, 42u);
  // A missing identity must come back as missing and not as an empty string, since resolution then
  // goes by the device number instead.
  GrantRecord noIdentity = r;
  noIdentity.identity.reset();
  EXPECT_FALSE(decodeGrantRecord(encodeGrantRecord(noIdentity))->identity.has_value());
}

// Each case changes one thing in a record that is otherwise good, and the good record itself is
// decoded first, so a refusal comes from that one change.
TEST(FileGrantRecord, RefusesWhatIsNotOurRecord) {
  const auto b64 = [](std::string_view s) {
    GrantRecord r = sampleRecord();
    r.path = std::string(s);
    r.mountPoint = "/";
    // Pull the base64 of `s` out of an encoded record.
    const std::string text = encodeGrantRecord(r);
    // The 8 is the length of the key with its quotes, the colon and the opening quote of the
    // value. The text from there to the next quote is the base64, whose alphabet has no quote.
    const size_t at = text.find("\"path\":\"") + 8;
    return text.substr(at, text.find('"', at) - at);
  };
  const std::string good = encodeGrantRecord(sampleRecord());
  // Changes the first occurrence. If `from` is not in the record, find gives npos and replace
  // throws, so a case cannot quietly test the unchanged record after the encoding changes.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Three cases need care. The NUL path is given its length of 15, as a plain literal would end at
  // the NUL. /media/cardigan begins with the letters of /media/card but is not below it, so the
  // prefix must end at a slash. The oversized record is padded with spaces, which JSON allows, so
  // that its length is what gets it refused.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"not JSON", "grant:/media/card"},
      {"an array", "[" + good + "]"},
      {"version 2", replaced("\"version\":1", "\"version\":2")},
      {"missing kind", replaced("\"kind\":\"folder\",", "")},
      {"unknown kind", replaced("\"kind\":\"folder\"", "\"kind\":\"socket\"")},
      {"path not base64", replaced("\"path\":\"", "\"path\":\"*")},
      {"relative path", replaced("\"path\":\"" + b64("/media/card/DCIM/\xff\xfe"), "\"path\":\"" + b64("card/DCIM"))},
      {"NUL in the path", replaced("\"path\":\"" + b64("/media/card/DCIM/\xff\xfe"),
                                   "\"path\":\"" + b64(std::string("/media/card/a\0b", 15)))},
      {"mount point not a prefix", replaced("\"path\":\"" + b64("/media/card/DCIM/\xff\xfe"),
                                            "\"path\":\"" + b64("/media/cardigan/DCIM"))},
      {"inode not a number", replaced("\"inode\":42", "\"inode\":\"42\"")},
      {"too large", good + std::string(kMaxGrantRecordBytes, ' ')},
  };
  ASSERT_TRUE(decodeGrantRecord(good).ok());
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(decodeGrantRecord(bytes).ok()) << name;
}

TEST(FileGrantRecord, InodesOfFatExfatAndFuseProveNothing) {
  // FAT and exFAT store no inode numbers, and with FUSE the numbers depend on the program that
  // serves the files. A type with a suffix, such as fuse.sshfs, counts as FUSE too.
  for (const char* type : {"vfat", "msdos", "exfat", "fuseblk", "fuse.sshfs"}) EXPECT_TRUE(inodesMadePerMount(type)) << type;
  for (const char* type : {"ext4", "xfs", "btrfs", "hfsplus"}) EXPECT_FALSE(inodesMadePerMount(type)) << type;
}

// A scratch folder standing for a disk: the table says the scratch's file system is mounted at
// "/" from /dev/sdz1 with `identity`.
struct Disk {
  test_support::ScratchDir scratch;
  TestMountTable mounts;
  TestDiskDescriptions disks;
  LinuxFileGrants grants{mounts, disks};
  // The real device number of the scratch folder, so that what stat says about folders made here
  // agrees with the made-up mount table. `scratch` must therefore be declared before it.
  std::string device = deviceOf(scratch.path());

  // The source /dev/sdz1 and the description named sdz1 belong together: the identity of a mount
  // is looked up through that name.
  explicit Disk(std::optional<std::string> identity = "UUID-A") {
    mounts.mounts = {mountAt(device, "/", "/", "/dev/sdz1")};
    describeVolume(disks, "sdz1", std::move(identity));
  }
  std::string folder(const std::string& name) const {
    const fs::path p = scratch.path() / name;
    fs::create_directories(p);
    return p.string();
  }
};

TEST(LinuxFileGrants, ResolvesInPlaceAndRefusesAnotherFolderAtTheSamePath) {
  Disk disk;
  const std::string dcim = disk.folder("card/DCIM");
  // Given in a roundabout form, through ".." and with a slash at the end; the record must hold the
  // plain path, as the check below expects.
  auto grant = disk.grants.make(dcim + "/../DCIM/", false);
  ASSERT_TRUE(grant.ok()) << grant.error().text();
  auto record = decodeGrantRecord(*grant);
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->path, dcim);
  EXPECT_EQ(record->identity, std::optional<std::string>("UUID-A"));
  EXPECT_EQ(record->fsType, "ext4");

  // Results stand in the order of the grants. One that cannot be decoded fails at its own place
  // and leaves its neighbour resolved.
  auto resolved = disk.grants.resolve({*grant, "not a grant"});
  ASSERT_EQ(resolved.size(), 2u);
  ASSERT_TRUE(resolved[0].ok()) << resolved[0].error().text();
  EXPECT_EQ(resolved[0]->path, dcim);
  EXPECT_FALSE(resolved[0]->stale);
  EXPECT_FALSE(resolved[1].ok());

  // Another file system at the same place: another identity.
  describeVolume(disk.disks, "sdz1", "UUID-B");
  EXPECT_FALSE(disk.grants.resolve({*grant})[0].ok());
  // The same identity, but another folder made at the same path.
  describeVolume(disk.disks, "sdz1", "UUID-A");
  // Renamed and not removed: the old folder keeps its inode in use, so the new folder cannot be
  // given the same number by chance and pass for the old one.
  fs::rename(dcim, dcim + ".old");
  disk.folder("card/DCIM");
  EXPECT_FALSE(disk.grants.resolve({*grant})[0].ok());
  // A file where the folder was.
  fs::remove(dcim);
  test_support::ScratchDir::write_at(dcim, "x");
  EXPECT_FALSE(disk.grants.resolve({*grant})[0].ok());
}

TEST(LinuxFileGrants, FindsTheDiskAgainAtAnotherMountPointByItsIdentity) {
  Disk disk;
  const std::string dcim = disk.folder("first/card/DCIM");
  const std::string root = (disk.scratch.path() / "first").string();
  // The disk's own root is the scratch's "first" folder, mounted there (as a bind mount shows it).
  disk.mounts.mounts.push_back(mountAt(disk.device, root, root, "/dev/sdz1"));
  auto grant = disk.grants.make(dcim, true);
  ASSERT_TRUE(grant.ok()) << grant.error().text();
  // `below` counts from the file system's own root, not from the mount point. The mount shows the
  // folder `root` at the path `root`, so `below` is `root` followed by /card/DCIM.
  EXPECT_EQ(decodeGrantRecord(*grant)->below, root + "/card/DCIM");

  // The disk comes back at "second": its root now shows there.
  const std::string second = (disk.scratch.path() / "second").string();
  fs::rename(root, second);
  // Both mounts carry the same device number, so that number cannot tell them apart. The second
  // shows the old root at the new point: taking `root` off `below` leaves /card/DCIM, which put
  // after `second` gives the path expected.
  disk.mounts.mounts = {mountAt(disk.device, "/", "/", "/dev/sdz1"), mountAt(disk.device, second, root, "/dev/sdy1")};
  describeVolume(disk.disks, "sdy1", "UUID-A");
  describeVolume(disk.disks, "sdz1", "UUID-ROOT");
  auto resolved = disk.grants.resolve({*grant});
  ASSERT_TRUE(resolved[0].ok()) << resolved[0].error().text();
  EXPECT_EQ(resolved[0]->path, second + "/card/DCIM");
  EXPECT_TRUE(resolved[0]->stale);

  // Nothing mounted has the identity: unresolved, never a path search.
  describeVolume(disk.disks, "sdy1", "UUID-OTHER");
  EXPECT_FALSE(disk.grants.resolve({*grant})[0].ok());
}

TEST(LinuxFileGrants, WithoutIdentitiesTheDeviceNumberDecides) {
  Disk disk(std::nullopt);
  const std::string dcim = disk.folder("DCIM");
  auto grant = disk.grants.make(dcim, false);
  ASSERT_TRUE(grant.ok());
  EXPECT_FALSE(decodeGrantRecord(*grant)->identity.has_value());
  EXPECT_TRUE(disk.grants.resolve({*grant})[0].ok());
  std::string other = *grant;
  const std::string device = "\"device\":\"" + disk.device + "\"";
  // A device number that is not in the mount table. With no identity in the record, nothing else
  // can stand for the disk, so the grant is refused.
  other.replace(other.find(device), device.size(), "\"device\":\"250:250\"");
  EXPECT_FALSE(disk.grants.resolve({other})[0].ok());
}

TEST(LinuxFileGrants, MakeFailsWithTheSystemsErrorAndAccessFollowsThePermissions) {
  Disk disk;
  auto missing = disk.grants.make(disk.scratch.path() / "absent", false);
  ASSERT_FALSE(missing.ok());
  // The system's error number is passed on along with the text, so a caller can tell a missing
  // folder from other failures.
  EXPECT_EQ(missing.error().os_error, ENOENT);
  EXPECT_NE(missing.error().text().find("No such file or directory"), std::string::npos);

  const std::string dcim = disk.folder("DCIM");
  const std::string file = disk.scratch.write("clip.braw", "x");
  EXPECT_TRUE(disk.grants.startAccess(dcim, false));
  EXPECT_TRUE(disk.grants.startAccess(file, true));
  EXPECT_FALSE(disk.grants.startAccess(disk.scratch.path() / "absent", true));
  if (::geteuid() != 0) {  // root passes every permission check
    // Read and search stay while write is taken away: access that only reads must still be given,
    // and access that writes must be refused.
    fs::permissions(dcim, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(disk.grants.startAccess(dcim, true));
    EXPECT_FALSE(disk.grants.startAccess(dcim, false));
    fs::permissions(dcim, fs::perms::owner_all);
  }
}

}  // namespace file_grants_cases
}  // namespace
}  // namespace platform
