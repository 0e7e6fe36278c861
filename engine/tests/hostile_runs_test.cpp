// The scan road tried as a hostile user would, through the built program on a real read-only
// loop device: every path option of scan-device, extract-device-group, catalog-recovery-groups
// and rebind-device-evidence given the source itself, a device node, a FIFO, a socket, a
// folder, a dangling link, a link to the source, a 255-byte name, a name that is not UTF-8, a
// read-only folder and a full file system; and runs killed at random moments, then run again.
// They need root (a loop device, tmpfs mounts) and skip, saying so, without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/interrupted_run.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace hostile_runs_cases {

namespace fs = std::filesystem;
using test_support::EngineRun;
using test_support::kill_moments;
using test_support::run_and_kill;
using test_support::temporaries_in;
using test_support::time_of;
using test_support::list_dir;
using test_support::LoopDevice;
using test_support::read_file;
using test_support::ScratchDir;

// The evidence scan keeps at most this many markers, so that an extension can raise it.
constexpr const char* kEvidenceLimit = "100";
constexpr const char* kExtendedLimit = "200";
// Any identity: the disk tool never finds a loop device, which is a virtual disk.
const std::string kIdentity(64, 'c');

EngineRun run(const std::vector<std::string>& args) { return test_support::run_engine(args); }

// Sectors the kernel has read from the block device so far.
uint64_t sectors_read(const std::string& device) {
  std::ifstream stat("/sys/block/" + fs::path(device).filename().string() + "/stat");
  uint64_t ios = 0, merges = 0, sectors = 0;
  stat >> ios >> merges >> sectors;
  return sectors;
}

// Drops the device's cached pages, so that any read of it reaches the device and counts.
void drop_cached_pages(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::ioctl(fd, BLKFLSBUF, 0);
  ::close(fd);
}

// What a folder holds: names, kinds and the digest of every regular file, links not followed.
std::vector<std::string> snapshot(const fs::path& folder) {
  std::vector<std::string> out;
  if (!fs::exists(fs::symlink_status(folder))) return out;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::none);
       it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status st = it->symlink_status();
    std::string line = it->path().string() + " " + std::to_string(static_cast<int>(st.type()));
    if (st.type() == fs::file_type::regular) line += " " + common::sha256_hex(read_file(it->path().string()));
    if (st.type() == fs::file_type::symlink) line += " -> " + fs::read_symlink(it->path()).string();
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A generated card attached read-only to a loop device, scanned and catalogued by the built
// program: the evidence that the later commands read.
struct Card {
  ScratchDir dir;
  std::optional<LoopDevice> loop;
  std::string device, size, evidence, checkpoint, report, catalog;

  // Empty on success, else why the machine cannot run these tests.
  std::string prepare() {
    const std::string image = dir.file("card.img");
    if (!run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--size-mib", "8"})) return "dovrin-sample-image failed";
    std::string why;
    auto attached = LoopDevice::attach(image, why);
    if (!attached) return why;
    loop.emplace(std::move(*attached));
    device = loop->path();
    size = std::to_string(fs::file_size(image));
    evidence = dir.file("evidence");
    fs::create_directory(evidence);
    checkpoint = evidence + "/checkpoint.json";
    report = evidence + "/report.json";
    catalog = evidence + "/catalog.json";
    auto scan = run({"scan-device", device, "--device-size", size, "--report", report, "--checkpoint", checkpoint,
                     "--signature-candidates", evidence + "/candidates.json", "--max-candidates", kEvidenceLimit,
                     "--acknowledge-no-image", "--acknowledge-source-unmounted"});
    EXPECT_EQ(scan.status, 0) << scan.err;
    auto catalogued = run({"catalog-recovery-groups", report, "--output", catalog});
    EXPECT_EQ(catalogued.status, 0) << catalogued.err;
    return "";
  }
};

// Two small tmpfs mounts holding copies of the evidence: one read-only, one full.
struct Mounts {
  ScratchDir dir;
  std::string read_only = dir.file("ro");
  std::string full = dir.file("full");
  std::vector<std::string> mounted;

  // Empty on success, else why the machine cannot mount them.
  std::string prepare(const std::vector<std::string>& inputs) {
    for (const std::string* at : {&read_only, &full}) {
      fs::create_directory(*at);
      if (::mount("tmpfs", at->c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        return "tmpfs cannot be mounted here: " + std::string(std::strerror(errno));
      mounted.push_back(*at);
      for (const std::string& input : inputs) fs::copy_file(input, *at + "/" + fs::path(input).filename().string());
    }
    if (::mount(nullptr, read_only.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return "a tmpfs cannot be made read-only here: " + std::string(std::strerror(errno));
    // Fill the other one to its last byte.
    const int fd = ::open((full + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return "";
  }
  ~Mounts() {
    for (const std::string& at : mounted) ::umount2(at.c_str(), MNT_DETACH);
  }
};

enum class Kind {
  source, device_node, fifo, socket, folder, dangling_link, link_to_source, long_name, not_utf8, read_only, full,
};
const std::pair<Kind, const char*> kKinds[] = {
    {Kind::source, "the source itself"},   {Kind::device_node, "a device node"},
    {Kind::fifo, "a FIFO"},                {Kind::socket, "a socket"},
    {Kind::folder, "a folder"},            {Kind::dangling_link, "a dangling link"},
    {Kind::link_to_source, "a link to the source"}, {Kind::long_name, "a 255-byte name"},
    {Kind::not_utf8, "a name that is not UTF-8"},   {Kind::read_only, "a read-only folder"},
    {Kind::full, "a full file system"},
};

std::vector<Kind> all_kinds() {
  std::vector<Kind> out;
  for (const auto& [kind, what] : kKinds) out.push_back(kind);
  return out;
}

// What the device argument can be given that is not a device.
const std::vector<Kind> kNotDevices = {Kind::fifo, Kind::socket, Kind::folder, Kind::dangling_link, Kind::long_name,
                                       Kind::not_utf8};

// What a path option is to its command.
enum class Role {
  new_output,  // created new: anything there refuses it
  mutable_file,  // replaced whole: only a regular file or nothing may stand there
  input,  // read: must be a regular file; a copy of the evidence stands in for valid paths
  device,  // the source: must be a block or character device
};

struct Option {
  std::string flag;    // "--report"; empty for the positional device
  Role role;
  std::string label;   // the name the command gives it in messages
  std::string utf8;    // its message for a name that is not UTF-8
  std::string input;   // inputs: the evidence file it reads
  std::string refusal;  // inputs: the refusal of a path that is not a regular file
  std::vector<Kind> kinds = all_kinds();  // the hostile paths that apply
  std::string occupied = "";  // new outputs: the refusal of an occupied path, when not the usual one
};

// Makes the hostile path of `kind` for option `o` in the cell folder.
std::string hostile_path(Kind kind, const Option& o, const std::string& cell, const Card& card, const Mounts& mounts) {
  const std::string name = o.input.empty() ? "out.json" : fs::path(o.input).filename().string();
  if (o.role == Role::device && (kind == Kind::long_name || kind == Kind::not_utf8))
    return cell + "/" + (kind == Kind::long_name ? std::string(255, 'n') : std::string("bad-\xff"));
  const std::string at = cell + "/" + name;
  const auto copied = [&](const std::string& to) {
    if (!o.input.empty()) fs::copy_file(o.input, to);
    return to;
  };
  switch (kind) {
    case Kind::source: return card.device;
    case Kind::device_node: return "/dev/null";
    case Kind::fifo: ::mkfifo(at.c_str(), 0600); return at;
    case Kind::socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at.c_str());
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ::close(fd);
      return at;
    }
    case Kind::folder: fs::create_directory(at); return at;
    case Kind::dangling_link: fs::create_symlink(cell + "/gone", at); return at;
    case Kind::link_to_source: fs::create_symlink(card.device, at); return at;
    case Kind::long_name: return copied(cell + "/" + std::string(255, 'n'));
    case Kind::not_utf8: return copied(cell + "/bad-\xff.json");
    case Kind::read_only: return mounts.read_only + "/" + name;
    case Kind::full: return mounts.full + "/" + name;
  }
  return at;
}

// The parts of the refusal that say what was wrong, or none where the run must do its work.
std::optional<std::vector<std::string>> expected_refusal(Kind kind, const Option& o) {
  using Fragments = std::vector<std::string>;
  static const std::map<Kind, std::string> kinds = {
      {Kind::source, "a block device"}, {Kind::device_node, "a character device"}, {Kind::fifo, "a FIFO"},
      {Kind::socket, "a socket"},       {Kind::folder, "a folder"},
      {Kind::dangling_link, "a symbolic link"}, {Kind::link_to_source, "a symbolic link"}};
  const bool stands_there = kinds.count(kind) > 0;
  if (o.role == Role::device) {
    if (kind == Kind::fifo || kind == Kind::folder) return Fragments{"requires a block or character device"};
    if (kind == Kind::socket) return Fragments{"No such device or address"};
    return Fragments{"No such file or directory"};
  }
  if (o.role == Role::input) {
    if (kind == Kind::socket) return Fragments{o.label, "No such device or address"};
    if (kind == Kind::dangling_link) return Fragments{o.label, "No such file or directory"};
    if (stands_there) return Fragments{o.refusal};
    return std::nullopt;  // a regular copy, whatever its name or folder
  }
  if (kind == Kind::long_name || (kind == Kind::not_utf8 && o.utf8.empty())) return std::nullopt;
  if (kind == Kind::not_utf8) return Fragments{o.utf8};
  if (kind == Kind::read_only)
    return Fragments{"cannot create a temporary file for " + o.label + " in ", "Read-only file system"};
  if (kind == Kind::full)
    return Fragments{"cannot write a temporary file for " + o.label + " in ", "No space left on device"};
  if (o.role == Role::new_output)
    return Fragments{o.occupied.empty() ? "refusing to overwrite existing " + o.label : o.occupied};
  return Fragments{"refusing to replace " + o.label + " ", ": it is " + kinds.at(kind) + ", not a regular file"};
}

// Runs every hostile path of every option: a refusal must come before the device is read and
// change nothing; where the path is sound, the run does its work (or, where `sound_refusal` is
// given, gets past the path checks to that later refusal).
void try_every_path(const Card& card, const Mounts& mounts, const std::vector<Option>& options,
                    const std::function<std::vector<std::string>(const std::string& cell,
                                                                 const std::map<std::string, std::string>&)>& command,
                    const std::string& sound_refusal = "") {
  ScratchDir arena;
  int n = 0;
  for (const Option& o : options) {
    for (const Kind kind : o.kinds) {
      const char* what = "";
      for (const auto& [k, text] : kKinds)
        if (k == kind) what = text;
      SCOPED_TRACE(o.flag + " given " + what);
      const std::string cell = arena.file("cell" + std::to_string(n++));
      fs::create_directory(cell);
      const std::string path = hostile_path(kind, o, cell, card, mounts);
      const std::vector<std::string> args = command(cell, {{o.flag, path}});
      const std::vector<std::string> before = snapshot(arena.path()), evidence = snapshot(card.evidence),
                                     mounted = snapshot(mounts.dir.path());
      drop_cached_pages(card.device);
      const uint64_t read_before = sectors_read(card.device);
      const EngineRun r = run(args);
      const auto refusal = expected_refusal(kind, o);
      if (!refusal && sound_refusal.empty()) {
        EXPECT_EQ(r.status, 0) << r.err;
        continue;
      }
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
      for (const std::string& fragment : refusal ? *refusal : std::vector<std::string>{sound_refusal})
        EXPECT_NE(r.err.find(fragment), std::string::npos) << "expected \"" << fragment << "\" in " << r.err;
      EXPECT_EQ(sectors_read(card.device), read_before) << "the device was read before the refusal";
      EXPECT_EQ(snapshot(arena.path()), before);
      EXPECT_EQ(snapshot(card.evidence), evidence);
      EXPECT_EQ(snapshot(mounts.dir.path()), mounted);
    }
  }
}

#define PREPARE_OR_SKIP(card, mounts)                                          \
  Card card;                                                                   \
  if (std::string why = card.prepare(); !why.empty()) GTEST_SKIP() << why;      \
  Mounts mounts;                                                               \
  if (std::string why = mounts.prepare({card.checkpoint, card.report, card.catalog}); !why.empty()) \
    GTEST_SKIP() << why;

// Arguments with the cell's own outputs, each replaced where the row names it.
std::string given(const std::map<std::string, std::string>& paths, const std::string& flag, const std::string& otherwise) {
  const auto found = paths.find(flag);
  return found == paths.end() ? otherwise : found->second;
}

std::vector<std::string> scan_command(const Card& card, const std::string& cell,
                                      const std::map<std::string, std::string>& p) {
  std::vector<std::string> args = {"scan-device", given(p, "DEVICE", card.device), "--device-size", card.size,
                                   "--report", given(p, "--report", cell + "/report.json"),
                                   "--checkpoint", given(p, "--checkpoint", cell + "/checkpoint.json"),
                                   "--progress", given(p, "--progress", cell + "/progress.json"),
                                   "--signature-candidates", given(p, "--signature-candidates", cell + "/candidates.json"),
                                   "--acknowledge-no-image", "--acknowledge-source-unmounted"};
  if (p.count("--extend-checkpoint"))
    args.insert(args.end(), {"--extend-checkpoint", p.at("--extend-checkpoint"), "--max-candidates", kExtendedLimit});
  return args;
}

TEST(HostilePaths, ScanDeviceOutputs) {
  PREPARE_OR_SKIP(card, mounts);
  const std::vector<Option> options = {
      {"--report", Role::new_output, "device scan report", "device scan report filename is not valid UTF-8", "", ""},
      {"--checkpoint", Role::mutable_file, "checkpoint", "checkpoint filename is not valid UTF-8", "", ""},
      {"--progress", Role::mutable_file, "device scan progress", "device scan progress filename is not valid UTF-8", "", ""},
  };
  try_every_path(card, mounts, options, [&](const std::string& cell, const auto& p) { return scan_command(card, cell, p); });
}

TEST(HostilePaths, ScanDeviceCandidatesExtensionAndDevice) {
  PREPARE_OR_SKIP(card, mounts);
  const std::vector<Option> options = {
      {"--signature-candidates", Role::mutable_file, "signature candidate report",
       "signature candidate report filename is not valid UTF-8", "", ""},
      {"--extend-checkpoint", Role::input, "completed checkpoint", "", card.checkpoint, "is not a regular file"},
      {"DEVICE", Role::device, "", "", "", "", kNotDevices},
  };
  try_every_path(card, mounts, options, [&](const std::string& cell, const auto& p) { return scan_command(card, cell, p); });
}

std::vector<std::string> extract_command(const Card& card, const std::string& cell,
                                         const std::map<std::string, std::string>& p) {
  return {"extract-device-group", given(p, "DEVICE", card.device), "--device-size", card.size,
          "--checkpoint", given(p, "--checkpoint", card.checkpoint),
          "--catalog", given(p, "--catalog", card.catalog),
          "--group-id", "1",
          "--output", given(p, "--output", cell + "/group.pack"),
          "--report", given(p, "--report", cell + "/group.json"),
          "--sound-output", given(p, "--sound-output", cell + "/group.sound"),
          "--acknowledge-source-unmounted"};
}

TEST(HostilePaths, ExtractDeviceGroupInputs) {
  PREPARE_OR_SKIP(card, mounts);
  const std::vector<Option> options = {
      {"--checkpoint", Role::input, "checkpoint", "", card.checkpoint, "is not a regular file"},
      {"--catalog", Role::input, "recovery catalog", "", card.catalog, "accepts regular files only"},
      {"DEVICE", Role::device, "", "", "", "", kNotDevices},
  };
  try_every_path(card, mounts, options, [&](const std::string& cell, const auto& p) { return extract_command(card, cell, p); });
}

TEST(HostilePaths, ExtractDeviceGroupOutputs) {
  PREPARE_OR_SKIP(card, mounts);
  const std::vector<Option> options = {
      {"--output", Role::new_output, "frame-pack output", "frame-pack filename is not valid UTF-8", "", ""},
      {"--report", Role::new_output, "group extraction report", "group extraction report filename is not valid UTF-8",
       "", ""},
      {"--sound-output", Role::new_output, "sound output", "sound output filename is not valid UTF-8", "", ""},
  };
  try_every_path(card, mounts, options, [&](const std::string& cell, const auto& p) { return extract_command(card, cell, p); });
}

TEST(HostilePaths, CatalogRecoveryGroups) {
  PREPARE_OR_SKIP(card, mounts);
  const std::vector<Option> options = {
      {"SCAN_REPORT", Role::input, "scan report", "", card.report, "accepts regular files only"},
      {"--output", Role::new_output, "recovery group catalog", "recovery group catalog filename is not valid UTF-8", "",
       ""},
      {"--progress", Role::new_output, "recovery catalog progress",
       "recovery catalog progress filename is not valid UTF-8", "", ""},
  };
  try_every_path(card, mounts, options, [&](const std::string& cell, const std::map<std::string, std::string>& p) {
    return std::vector<std::string>{"catalog-recovery-groups", given(p, "SCAN_REPORT", card.report),
                                    "--output", given(p, "--output", cell + "/catalog.json"),
                                    "--progress", given(p, "--progress", cell + "/progress.json")};
  });
}

// The rebind's device check cannot pass on a loop device (a virtual disk is no external disk),
// so a sound set of paths ends at that check, after every path was accepted.
TEST(HostilePaths, RebindDeviceEvidence) {
  PREPARE_OR_SKIP(card, mounts);
  const std::string refused = "rebinding evidence must be a regular file no larger than 64 MiB";
  const std::string directory = "rebinding output directory";
  Option output{"--output-directory", Role::new_output, directory, "", "", ""};
  output.occupied = "rebinding requires a new output directory on separate storage: File exists";
  const std::vector<Option> options = {
      {"--checkpoint", Role::input, "completed checkpoint", "", card.checkpoint, refused},
      {"--catalog", Role::input, "recovery catalog", "", card.catalog, refused},
      output,
  };
  try_every_path(
      card, mounts, options,
      [&](const std::string& cell, const std::map<std::string, std::string>& p) {
        return std::vector<std::string>{"rebind-device-evidence", card.device, "--device-size", card.size,
                                        "--expected-device-identity", kIdentity,
                                        "--checkpoint", given(p, "--checkpoint", card.checkpoint),
                                        "--catalog", given(p, "--catalog", card.catalog),
                                        "--output-directory", given(p, "--output-directory", cell + "/rebound"),
                                        "--acknowledge-source-unmounted"};
      },
      "original physical source is not present");
}

// ---------------------------------------------------------------------------------------
// Runs killed at random moments, then run again with the same arguments: the rerun ends with
// exactly what an uninterrupted run leaves, and no temporary file stays behind. A run killed
// after its last create-new output was published is finished; its rerun is refused for that
// output, which already holds what an uninterrupted run writes.

// The folder's files by name with their content; `skipped` names what differs from run to run.
std::map<std::string, std::string> files_in(const std::string& folder,
                                            const std::function<bool(const std::string&)>& skipped = {}) {
  std::map<std::string, std::string> files;
  for (const std::string& name : list_dir(folder))
    if (!skipped || !skipped(name)) files[name] = read_file(folder + "/" + name);
  return files;
}

void empty_folder(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// Each moment: the run into an empty folder killed then, the same run again, no temporary left,
// and `check` on what the rerun printed and left.
void stop_and_rerun(const std::string& folder, const std::vector<std::string>& args,
                    const std::vector<std::string>& appearances, std::chrono::microseconds whole,
                    const std::function<void(const EngineRun&)>& check) {
  for (const auto& [moment, now] : kill_moments(folder, appearances, whole, 3)) {
    SCOPED_TRACE("killed " + moment);
    empty_folder(folder);
    run_and_kill(args, now);
    const EngineRun again = run(args);
    EXPECT_EQ(temporaries_in(folder), std::vector<std::string>{});
    check(again);
  }
}

// The scan report without what differs from run to run (times, the resumption, the process id
// and the random suffix in the check file's name).
std::string report_findings(const std::string& path) {
  auto report = json::parse(read_file(path));
  if (!report.ok() || !report->is_object()) return "<unreadable report>";
  json::Value kept = json::Value::object();
  for (const auto& [key, value] : *report->as_object())
    if (key != "execution" && key != "validation_checks_path") kept.add(key, value);
  return json::write_pretty(kept);
}

TEST(InterruptedRuns, ScanDeviceKilledThenRerun) {
  Card card;
  if (std::string why = card.prepare(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir out;
  const std::string folder = out.path().string();
  const std::vector<std::string> args = scan_command(card, folder, {});
  // What the scan leaves besides its report, compared byte for byte.
  const auto outputs = [&] {
    return files_in(folder, [](const std::string& name) {
      return name == "report.json" || name.rfind("validation-checks-", 0) == 0;
    });
  };
  const auto whole = time_of([&] { ASSERT_EQ(run(args).status, 0); });
  const std::string findings = report_findings(folder + "/report.json");
  const auto expected = outputs();
  ASSERT_TRUE(expected.count("checkpoint.json") && expected.count("groups-page-0.json"));

  stop_and_rerun(folder, args,
                 {".progress.json.partial-", "validation-checks-", ".candidates.json.partial-", ".checkpoint.json.partial-",
                  ".report.json.partial-", "report.json", ".groups-page-0.json.partial-", "groups-page-0.json"},
                 whole, [&](const EngineRun& again) {
                   EXPECT_EQ(report_findings(folder + "/report.json"), findings);
                   if (again.status == 0) {
                     EXPECT_EQ(outputs(), expected);
                   } else {
                     // Killed once its report was out: that run is finished.
                     EXPECT_NE(again.err.find("refusing to overwrite existing device scan report"), std::string::npos)
                         << again.err;
                   }
                 });
}

TEST(InterruptedRuns, ExtractDeviceGroupKilledThenRerun) {
  Card card;
  if (std::string why = card.prepare(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir out;
  const std::string folder = out.path().string();
  const std::vector<std::string> args = extract_command(card, folder, {});
  const auto outputs = [&] { return files_in(folder); };
  const auto whole = time_of([&] { ASSERT_EQ(run(args).status, 0); });
  const auto expected = outputs();
  ASSERT_EQ(expected.size(), 3u);

  stop_and_rerun(folder, args,
                 {".group.pack.partial-", "group.pack", ".group.sound.partial-", "group.sound", ".group.json.partial-",
                  "group.json"},
                 whole, [&](const EngineRun& again) {
                   if (again.status != 0) {
                     EXPECT_NE(again.err.find("refusing to overwrite existing frame-pack output"), std::string::npos)
                         << again.err;
                   }
                   EXPECT_EQ(outputs(), expected);
                 });
}

TEST(InterruptedRuns, CatalogRecoveryGroupsKilledThenRerun) {
  Card card;
  if (std::string why = card.prepare(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir out;
  const std::string folder = out.path().string();
  const std::vector<std::string> args = {"catalog-recovery-groups", card.report, "--output", folder + "/catalog.json",
                                         "--progress", folder + "/progress.json"};
  const auto whole = time_of([&] { ASSERT_EQ(run(args).status, 0); });
  const std::string catalog = read_file(folder + "/catalog.json");
  const std::string ready = read_file(folder + "/progress.json");
  ASSERT_NE(ready.find("catalog_ready"), std::string::npos);

  stop_and_rerun(folder, args, {".progress.json.partial-", "progress.json", ".catalog.json.partial-", "catalog.json"},
                 whole, [&](const EngineRun& again) {
                   EXPECT_EQ(read_file(folder + "/catalog.json"), catalog);
                   if (again.status == 0) {
                     EXPECT_EQ(read_file(folder + "/progress.json"), ready);
                   } else {
                     EXPECT_NE(again.err.find("refusing to overwrite existing recovery group catalog"),
                               std::string::npos)
                         << again.err;
                   }
                 });
}

}  // namespace hostile_runs_cases
}  // namespace

#undef PREPARE_OR_SKIP
