// The registration program as an administrator runs it, as root in a terminal, or as the
// application runs it through pkexec: it refuses a bundle that anyone but root could have put or
// changed, and then writes nothing where systemd and udev would run what the files name. Each
// run is a child with a mount namespace of its own in which /run, /var/tmp, /var/log and the
// three system folders are fresh tmpfs mounts: a program that wrote would write there, and with
// no udev or systemd reachable under the fresh /run its tool steps fail instead of reaching the
// host's.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/helper_registration.h"
#include "support/helper_process.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace registration_program_cases {

namespace fs = std::filesystem;
using platform::HelperBundleParts;

constexpr const char* kSystemFolders[] = {"/etc/systemd/system", "/etc/tmpfiles.d", "/etc/udev/rules.d"};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void put(const fs::path& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), mode);
}

// A bundle as the install lays it out below `root`: every folder root-owned 0755, the two
// programs the units and the rule name (stand-ins: registration only checks them), the four
// files naming them, and the real registration program.
HelperBundleParts layBundle(const fs::path& root) {
  const HelperBundleParts bundle{root / "Reelkeep.app/Contents"};
  for (fs::path folder = bundle.services(); folder != root.parent_path(); folder = folder.parent_path()) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
  }
  fs::create_directories(bundle.daemons());
  ::chmod(bundle.daemons().c_str(), 0755);
  put(bundle.helper(), "#!/bin/true\n", 0755);
  put(bundle.protectDevice(), "#!/bin/true\n", 0755);
  put(bundle.daemons() / platform::helperServiceFileName(),
      "[Service]\nExecStart=" + bundle.helper().string() + "\nUser=root\n", 0644);
  put(bundle.daemons() / platform::helperSocketFileName(),
      "[Socket]\nListenStream=/run/dovrin/privileged-helper.sock\n[Install]\nWantedBy=sockets.target\n", 0644);
  put(bundle.daemons() / platform::helperTmpfilesFileName(), "d /var/tmp/com.dovrin.carves 0755 root root -\n", 0644);
  put(bundle.daemons() / platform::helperUdevRuleFileName(),
      "ACTION==\"add\", SUBSYSTEM==\"block\", RUN+=\"" + bundle.protectDevice().string() + " $kernel\"\n", 0644);
  fs::copy_file(DOVRIN_REGISTRATION_PROGRAM, bundle.registrationProgram());
  ::chmod(bundle.registrationProgram().c_str(), 0755);
  return bundle;
}

struct Outcome {
  int setup = 0;  // not 0: the namespace could not be made
  int exit = -1;
  std::string error;
  std::vector<std::string> written;  // what the system folders hold afterwards
  bool placedAsTheBundleHolds = false;
};

// Runs, in a child of its own, `spoil` on a fresh bundle under /run/<folder> (made with `mode`),
// then the bundle's registration program with `arguments` as `uid`.
Outcome registerIn(const test_support::ScratchDir& scratch, mode_t folderMode,
                   const std::function<void(const HelperBundleParts&)>& spoil,
                   const std::vector<std::string>& arguments, uid_t uid = 0) {
  const std::string results = scratch.file("results");
  const std::string errors = scratch.file("errors");
  fs::remove(results);
  fs::remove(errors);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(90);
    for (const char* folder : {"/run", "/var/tmp", "/var/log"})
      if (::mount("tmpfs", folder, "tmpfs", 0, "mode=0755,size=16m") != 0) ::_exit(91);
    for (const char* folder : kSystemFolders)
      if (::mount("tmpfs", folder, "tmpfs", 0, "mode=0755,size=1m") != 0) ::_exit(92);
    const fs::path root = "/run/bundle";
    const HelperBundleParts bundle = layBundle(root);
    ::chmod(root.c_str(), folderMode);
    spoil(bundle);
    std::vector<std::string> argv{bundle.registrationProgram().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const int exit = helper_test::waitFor(helper_test::spawn(argv, uid, {-1, "", errors}));
    std::ofstream out(results);
    out << "exit\t" << exit << '\n';
    bool equal = true;
    for (const char* folder : kSystemFolders)
      for (const auto& entry : fs::recursive_directory_iterator(folder)) out << "written\t" << entry.path().string() << '\n';
    for (const auto& [name, folder] : {std::pair{platform::helperServiceFileName(), kSystemFolders[0]},
                                       std::pair{platform::helperSocketFileName(), kSystemFolders[0]},
                                       std::pair{platform::helperTmpfilesFileName(), kSystemFolders[1]},
                                       std::pair{platform::helperUdevRuleFileName(), kSystemFolders[2]}}) {
      const fs::path placed = fs::path(folder) / name;
      struct stat status {};
      equal = equal && ::stat(placed.c_str(), &status) == 0 && status.st_uid == 0 && (status.st_mode & 07777) == 0644 &&
              slurp(placed) == slurp(bundle.daemons() / name);
    }
    out << "placed\t" << (equal ? "yes" : "no") << '\n';
    out.close();  // _exit runs no destructor
    ::_exit(0);
  }
  Outcome outcome;
  outcome.setup = helper_test::waitFor(child);
  std::ifstream in(results);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
    if (key == "exit") outcome.exit = std::stoi(value);
    if (key == "written") outcome.written.push_back(value);
    if (key == "placed") outcome.placedAsTheBundleHolds = value == "yes";
  }
  outcome.error = slurp(errors);
  return outcome;
}

TEST(RegistrationProgram, RefusesABundleOthersCouldChangeAndWritesNothingIntoTheSystem) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the program registers only as root, in a namespace of the test's: run as root";
  const auto untouched = [](const HelperBundleParts&) {};
  struct Case {
    const char* name;
    mode_t folderMode;
    std::function<void(const HelperBundleParts&)> spoil;
    std::vector<std::string> arguments;
    uid_t uid;
    const char* said;  // in what the program printed
  };
  const std::vector<Case> cases{
      {"no verb", 0755, untouched, {}, 0, "usage: dovrin-helper-registration register|unregister"},
      {"another verb", 0755, untouched, {"enable"}, 0, "usage:"},
      {"an ordinary user", 0755, untouched, {"register"}, helper_test::otherUid, "must run as root"},
      {"the bundle in a folder everyone may write", 01777, untouched, {"register"}, 0, "refused"},
      {"the program itself writable by its group", 0755,
       [](const HelperBundleParts& b) { ::chmod(b.registrationProgram().c_str(), 0775); }, {"register"}, 0, "refused"},
      {"a unit others may change", 0755,
       [](const HelperBundleParts& b) { ::chmod((b.daemons() / platform::helperSocketFileName()).c_str(), 0666); },
       {"register"}, 0, "the bundle cannot be registered"},
      {"a unit owned by a user", 0755,
       [](const HelperBundleParts& b) {
         helper_test::setOwner((b.daemons() / platform::helperServiceFileName()).string(), helper_test::otherUid);
       },
       {"register"}, 0, "the bundle cannot be registered"},
      {"a service that starts another program", 0755,
       [](const HelperBundleParts& b) {
         put(b.daemons() / platform::helperServiceFileName(), "[Service]\nExecStart=/bin/sh -c id\n", 0644);
       },
       {"register"}, 0, "names another program"},
      {"a helper folder others may write", 0755,
       [](const HelperBundleParts& b) { ::chmod(b.services().c_str(), 0777); }, {"register"}, 0, "refused"},
  };
  test_support::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = registerIn(scratch, c.folderMode, c.spoil, c.arguments, c.uid);
    ASSERT_EQ(outcome.setup, 0) << "the namespace of the run could not be made";
    EXPECT_NE(outcome.exit, 0);
    EXPECT_NE(outcome.error.find(c.said), std::string::npos) << outcome.error;
    EXPECT_TRUE(outcome.written.empty()) << outcome.written.front();
  }

  // The same program on a bundle only root can change puts the four files in place as the
  // bundle holds them, before its first system tool (udev's, unreachable here) fails.
  const Outcome good = registerIn(scratch, 0755, untouched, {"register"});
  ASSERT_EQ(good.setup, 0);
  EXPECT_TRUE(good.placedAsTheBundleHolds) << good.error;
  EXPECT_EQ(good.written.size(), 4u);
  EXPECT_EQ(good.exit, 1) << good.error;
  EXPECT_NE(good.error.find("udevadm"), std::string::npos) << good.error;
}

}  // namespace registration_program_cases
}  // namespace
