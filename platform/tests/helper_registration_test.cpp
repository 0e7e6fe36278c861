#include "platform/helper_registration.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "build_paths.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace platform {
namespace {
namespace helper_registration_cases {

namespace fs = std::filesystem;

// Reads a whole file as bytes. A missing file gives an empty string, so a comparison with expected
// text fails instead of throwing.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Makes the parent folders and replaces what was there. The mode is set after writing because the
// umask limits a new file's mode, and a file that already exists would keep its old one.
void put(const fs::path& path, const std::string& bytes, mode_t mode = 0644) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), mode);
}

// A bundle whose units and rule name its own programs, laid out under `contents`.
void layBundle(const HelperBundleParts& bundle) {
  put(bundle.helper(), "helper", 0755);
  put(bundle.protectDevice(), "protect", 0755);
  // ExecStart is built from the bundle's own path because the registrar accepts a unit only if it
  // starts this bundle's helper. The scratch folder's name differs on each run, so the path cannot
  // be a constant.
  put(bundle.daemons() / helperServiceFileName(),
      "[Service]\nExecStart=" + bundle.helper().string() + "\nUser=root\n");
  put(bundle.daemons() / helperSocketFileName(), "[Socket]\nListenStream=/run/dovrin/privileged-helper.sock\n");
  put(bundle.daemons() / helperTmpfilesFileName(), "d /var/tmp/com.dovrin.carves 0755 root root -\n");
  put(bundle.daemons() / helperUdevRuleFileName(),
      "# rule\nACTION==\"add\", RUN+=\"" + bundle.protectDevice().string() + " $kernel $env{ID_FS_UUID}\"\n");
}

// A scratch root in a root-owned chain (/run), since /tmp is writable by everyone and would
// refuse every bundle below it.
class ProtectedScratch {
 public:
  ProtectedScratch() {
    // An array and not a pointer to the literal, since mkdtemp writes the chosen name into it.
    // Creating a folder in /run takes root, so the tests check for root before they make one of
    // these.
    char name[] = "/run/dovrin-registration-test-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    root_ = name;
    ::chmod(name, 0755);
  }
  ~ProtectedScratch() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

struct RecordedTools {
  std::vector<std::string> runs;
  // The function returned holds a pointer to this object, so the object has to stay alive and in
  // place as long as the registrar may call it.
  RegistrationTool tool() {
    return [this](const fs::path& program, const std::vector<std::string>& arguments) -> common::Status {
      // Keeps the program's name without its folder, so the expected lines do not depend on where
      // a tool is installed: /any/folder/systemctl with daemon-reload is noted as "systemctl
      // daemon-reload".
      std::string line = program.filename().string();
      for (const auto& argument : arguments) line += " " + argument;
      runs.push_back(line);
      return {};
    };
  }
};

std::vector<std::string> listing(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) out.push_back(entry.path().string());
  // A folder's entries come in no fixed order, so they are sorted to let two listings be compared.
  // Only paths are listed, not contents or modes.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(HelperRegistrar, RegistersAGoodBundleAndUnregisteringLeavesTheRootAsBefore) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "registration writes root-owned files: run as root";
  ProtectedScratch scratch;
  const HelperBundleParts bundle{scratch.root() / "Reelkeep.app/Contents"};
  layBundle(bundle);
  const RegistrationFolders folders{scratch.root() / "etc/systemd/system", scratch.root() / "etc/tmpfiles.d",
                                    scratch.root() / "etc/udev/rules.d"};
  for (const auto& folder : {folders.systemdUnits, folders.tmpfiles, folders.udevRules}) fs::create_directories(folder);
  // Taken after the three folders are made, so removal is expected to leave them standing and take
  // away just what install put into them.
  const auto before = listing(scratch.root());

  RecordedTools tools;
  const HelperRegistrar registrar(bundle, folders, RegistrationTools{}, tools.tool());
  ASSERT_TRUE(registrar.install().ok());
  for (const auto& [name, folder] : {std::pair{helperServiceFileName(), folders.systemdUnits},
                                     std::pair{helperSocketFileName(), folders.systemdUnits},
                                     std::pair{helperTmpfilesFileName(), folders.tmpfiles},
                                     std::pair{helperUdevRuleFileName(), folders.udevRules}}) {
    const fs::path placed = folder / name;
    EXPECT_EQ(slurp(placed), slurp(bundle.daemons() / name)) << placed;
    const struct stat status = helper_test::statOf(placed.string());
    // The exact mode and owner are checked, as a unit that others could write to would let them
    // choose what root runs.
    EXPECT_EQ(status.st_mode & 07777, 0644u) << placed;
    EXPECT_EQ(status.st_uid, 0u) << placed;
  }
  const std::string tmpfiles = (folders.tmpfiles / helperTmpfilesFileName()).string();
  // The tools run in a fixed order: systemd has to reload its units before it can enable the new
  // socket, and udev has to reload before it uses the new rule.
  EXPECT_EQ(tools.runs, (std::vector<std::string>{"systemd-tmpfiles --create " + tmpfiles, "udevadm control --reload",
                                                  "systemctl daemon-reload",
                                                  "systemctl enable --now com.dovrin.privileged-helper.socket"}));
  // Again: renews in place.
  ASSERT_TRUE(registrar.install().ok());

  // Forgets the runs of both installs, so that what follows shows the removal alone.
  tools.runs.clear();
  ASSERT_TRUE(registrar.remove().ok());
  // The socket goes before the service, because a socket still listening would start the service
  // again at the next connection. The reloads come last, so that udev and systemd see the folders
  // without the files.
  EXPECT_EQ(tools.runs, (std::vector<std::string>{"systemctl disable --now com.dovrin.privileged-helper.socket",
                                                  "systemctl stop com.dovrin.privileged-helper.service",
                                                  "udevadm control --reload", "systemctl daemon-reload"}));
  EXPECT_EQ(listing(scratch.root()), before);
}

TEST(HelperRegistrar, RefusesABundleAnyoneButRootCouldChangeAndWritesNothing) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the fixtures give files away to other users: run as root";
  struct Case {
    const char* name;
    // Makes one change to a bundle that is otherwise good, so that the refusal can be put down to
    // that change.
    std::function<void(const HelperBundleParts&)> spoil;
  };
  // The cases cover who may write to the files, what the units and the rule name, and a program
  // that is missing. The first leaves the files alone and opens a folder above them to its group:
  // whoever can write to a folder can replace what is in it.
  const std::vector<Case> cases{
      {"group-writable parent", [](const HelperBundleParts& b) { ::chmod(b.services().c_str(), 0775); }},
      {"unit owned by a user",
       [](const HelperBundleParts& b) {
         helper_test::setOwner((b.daemons() / helperSocketFileName()).string(), helper_test::otherUid);
       }},
      {"ExecStart of another program",
       [](const HelperBundleParts& b) {
         put(b.daemons() / helperServiceFileName(), "[Service]\nExecStart=/home/user/evil\n");
       }},
      {"ExecStart prefixed", [](const HelperBundleParts& b) {
         // The right path with one letter more. Comparing just the beginning would accept it.
         put(b.daemons() / helperServiceFileName(), "[Service]\nExecStart=" + b.helper().string() + "x\n");
       }},
      {"socket elsewhere",
       [](const HelperBundleParts& b) { put(b.daemons() / helperSocketFileName(), "[Socket]\nListenStream=/tmp/s\n"); }},
      {"rule running another program",
       [](const HelperBundleParts& b) {
         put(b.daemons() / helperUdevRuleFileName(), "ACTION==\"add\", RUN+=\"/bin/sh -c id\"\n");
       }},
      {"rule without RUN", [](const HelperBundleParts& b) { put(b.daemons() / helperUdevRuleFileName(), "# none\n"); }},
      {"helper missing", [](const HelperBundleParts& b) { fs::remove(b.helper()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case, so one case's damage does not reach the next.
    ProtectedScratch scratch;
    const HelperBundleParts bundle{scratch.root() / "Reelkeep.app/Contents"};
    layBundle(bundle);
    c.spoil(bundle);
    const RegistrationFolders folders{scratch.root() / "units", scratch.root() / "tmpfiles", scratch.root() / "rules"};
    for (const auto& folder : {folders.systemdUnits, folders.tmpfiles, folders.udevRules}) fs::create_directories(folder);
    RecordedTools tools;
    EXPECT_FALSE(HelperRegistrar(bundle, folders, RegistrationTools{}, tools.tool()).install().ok());
    // The refusal has to come before the first step: no tool was run and no file was placed, not
    // even those that would have passed on their own.
    EXPECT_TRUE(tools.runs.empty());
    EXPECT_TRUE(fs::is_empty(folders.systemdUnits) && fs::is_empty(folders.tmpfiles) && fs::is_empty(folders.udevRules));
  }
}

TEST(LinuxHelperRegistration, AsksThroughPkexecForTheBundlesProgramAndPassesPolkitsRefusalOn) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the bundle must be root-owned to be registered: run as root";
  ProtectedScratch scratch;
  const HelperBundleParts bundle{scratch.root() / "Reelkeep.app/Contents"};
  layBundle(bundle);
  put(bundle.registrationProgram(), "registration", 0755);
  const fs::path pkexec = scratch.root() / "pkexec";
  fs::copy_file(DOVRIN_ENGINE_STANDIN, pkexec);
  ::chmod(pkexec.c_str(), 0755);
  const fs::path args = scratch.root() / "args";
  // The verb is the program pkexec is asked to run.
  put(scratch.root() / "pkexec-scenario", bundle.registrationProgram().string() + "\targs\t" + args.string() + "\n" +
                                              bundle.registrationProgram().string() +
                                              "\tprint-err\tError executing command as another user: Not authorized\n" +
                                              bundle.registrationProgram().string() + "\texit\t127\n");
  // The path of systemctl leads nowhere, so this test cannot touch the units of the machine it
  // runs on. Registering is expected to go through pkexec alone.
  LinuxHelperRegistrationSetup setup{bundle, {}, "/nonexistent/systemctl", pkexec};
  LinuxHelperRegistration registration(setup);
  const auto refused = registration.registerHelper();
  ASSERT_FALSE(refused.ok());
  // pkexec ends with 127 when it gets no authorisation, which by itself says little, so the
  // message it printed has to be part of the error.
  EXPECT_NE(refused.error().text().find("Not authorized"), std::string::npos) << refused.error().text();
  // One argument a line, beginning with the name the program was called by: pkexec, then the
  // bundle's registration program, then the verb. Nothing else may be passed.
  EXPECT_EQ(slurp(args), pkexec.string() + "\n" + bundle.registrationProgram().string() + "\nregister\n");
  EXPECT_FALSE(registration.unregisterHelper().ok());
  EXPECT_EQ(slurp(args), pkexec.string() + "\n" + bundle.registrationProgram().string() + "\nunregister\n");

  // A registration program others could replace is never handed to pkexec.
  ::chmod(bundle.registrationProgram().c_str(), 0777);
  // Removes the trace of the earlier calls. If the file is still absent after the next call,
  // pkexec was not started.
  fs::remove(args);
  EXPECT_FALSE(registration.registerHelper().ok());
  EXPECT_FALSE(fs::exists(args));
}

TEST(UnitProperties, ParsesWhatSystemctlPrintsAndRefusesTheRest) {
  const auto good = parseUnitProperties(
      "LoadState=loaded\nUnitFileState=enabled\nActiveState=active\nFragmentPath=/etc/systemd/system/x.socket\n");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good->fragmentPath, "/etc/systemd/system/x.socket");
  // Output cut off in the middle of a value or of a key has to be refused, since half an answer
  // could otherwise pass for a state. The last case has all four keys but a value of 1 << 20 =
  // 1,048,576 characters.
  for (const std::string& bad : {std::string("LoadState=loaded\nUnitFileState=enabled\nActiveState=act"),
                                std::string("LoadState=loaded\nUnitFileState=enabled\nActiveState=active\nFragmentPa"),
                                std::string("garbage"), std::string(""),
                                "LoadState=" + std::string(1 << 20, 'x') + "\nUnitFileState=\nActiveState=\nFragmentPath=\n"})
    EXPECT_FALSE(parseUnitProperties(bad).ok()) << bad.substr(0, 80);
}

// systemctl stands in through the engine stand-in, its `show` answered from the scenario.
class RegistrationStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle_ = HelperBundleParts{scratch_.path() / "Contents"};
    folders_.systemdUnits = scratch_.path() / "units";
    fs::create_directories(folders_.systemdUnits);
    put(bundle_.daemons() / helperServiceFileName(), "service\n");
    put(bundle_.daemons() / helperSocketFileName(), "socket\n");
    fs::copy_file(DOVRIN_ENGINE_STANDIN, scratch_.path() / "systemctl");
    ::chmod((scratch_.path() / "systemctl").c_str(), 0755);
  }
  // Copies the units byte for byte, since an installed unit that differs from the bundle's does
  // not count as registered.
  void registerUnits() {
    fs::copy_file(bundle_.daemons() / helperServiceFileName(), folders_.systemdUnits / helperServiceFileName(),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(bundle_.daemons() / helperSocketFileName(), folders_.systemdUnits / helperSocketFileName(),
                  fs::copy_options::overwrite_existing);
  }
  // Writes the scenario anew and builds a new object for each question, so no answer carries over
  // from the one before.
  HelperRegistrationState statusFor(const std::string& scenario) {
    put(scratch_.path() / "systemctl-scenario", scenario);
    LinuxHelperRegistrationSetup setup{bundle_, folders_, scratch_.path() / "systemctl"};
    // Short, so the case in which systemctl sleeps for 60000 milliseconds is given up after half a
    // second and does not hold up the tests.
    setup.statusTimeout = std::chrono::milliseconds(500);
    return LinuxHelperRegistration(setup).status();
  }
  std::string show(const std::string& load, const std::string& file, const std::string& active) {
    // The doubled backslashes reach the scenario file as a backslash and an n, to stand for line
    // ends inside the printed text. The one real newline at the end closes the scenario line.
    return "show\tprint-out\tLoadState=" + load + "\\nUnitFileState=" + file + "\\nActiveState=" + active +
           "\\nFragmentPath=" + (folders_.systemdUnits / helperSocketFileName()).string() + "\\n\n";
  }
  test_support::ScratchDir scratch_;
  HelperBundleParts bundle_;
  RegistrationFolders folders_;
};

TEST_F(RegistrationStatus, MapsTheSocketsStateAndRefusesWhatCannotBeRead) {
  using S = HelperRegistrationState;
  // systemctl reports an enabled, active socket, yet the units folder is empty: the files are
  // compared as well, and a good answer from systemctl is not enough.
  EXPECT_EQ(statusFor(show("loaded", "enabled", "active")), S::notRegistered);  // units not in place yet
  registerUnits();
  struct Case {
    std::string scenario;
    S expected;
  };
  // The first four are readable answers: enabled needs a socket that is both enabled and active,
  // so an enabled one that failed asks for approval, and a masked one counts as not registered.
  // The other five give no usable answer, being cut off, foreign, far too long, too late or an
  // error, and all end as notFound.
  const std::vector<Case> cases{
      {show("loaded", "enabled", "active"), S::enabled},
      {show("loaded", "disabled", "inactive"), S::requiresApproval},
      {show("masked", "masked", "inactive"), S::notRegistered},
      {show("loaded", "enabled", "failed"), S::requiresApproval},
      {"show\tprint-out\tLoadState=loaded\\nUnitFileSt\n", S::notFound},
      {"show\tprint-out\tWhat=ever\\n\n", S::notFound},
      {"show\tflood\t1048576\n", S::notFound},
      {"show\tsleep\t60000\n", S::notFound},
      {"show\tprint-err\tFailed to connect to bus\nshow\texit\t1\n", S::notFound},
  };
  for (const Case& c : cases) EXPECT_EQ(statusFor(c.scenario), c.expected) << c.scenario;

  // An installed unit that differs from the bundle's is not this bundle's registration.
  put(folders_.systemdUnits / helperServiceFileName(), "another build\n");
  EXPECT_EQ(statusFor(show("loaded", "enabled", "active")), S::notRegistered);
  // Units missing from the bundle.
  fs::remove(bundle_.daemons() / helperSocketFileName());
  // With no unit in the bundle there is nothing to compare the installed one with, so the answer
  // is notFound and not notRegistered, even though systemctl calls the socket active.
  EXPECT_EQ(statusFor(show("loaded", "enabled", "active")), S::notFound);
}

// What a POSIX shell makes of `command`: its words, one a line.
std::string wordsAsTheShellReadsThem(const std::string& command) {
  // `set --` turns the words of the command into the shell's parameters and printf writes each on
  // its own line. The command is split but not run, so '/opt/Camera tools/x' register gives two
  // lines.
  const std::string script = "set -- " + command + "; printf '%s\\n' \"$@\"";
  // popen hands the line to a shell of its own, so the script is quoted once more to reach the
  // inner shell as a single argument. This puts shellWord to the test a second time.
  const std::string line = "/bin/sh -c " + shellWord(script);
  FILE* pipe = ::popen(line.c_str(), "r");
  // A text that no expected list of words equals, so the comparison fails and shows the cause.
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buffer[256];
  while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

// Where pkexec is missing the administrator registers by hand: the command must name this
// bundle's program as one word whatever its path holds, and the prompt counts only when pkexec
// can be run.
TEST(LinuxHelperRegistration, SaysWhetherAPasswordCanBeAskedAndWhatAnAdministratorRunsElse) {
  test_support::ScratchDir scratch;
  const fs::path runnable = scratch.path() / "pkexec";
  put(runnable, "#!/bin/sh\n", 0755);
  // The file exists but may not be executed. Looking only for its existence would promise a
  // password prompt that cannot appear.
  const fs::path notRunnable = scratch.path() / "pkexec-0644";
  put(notRunnable, "#!/bin/sh\n", 0644);
  struct Case {
    const char* name;
    fs::path pkexec;
    bool prompt;
  };
  const Case prompts[] = {{"installed", runnable, true},
                          {"missing", scratch.path() / "none/pkexec", false},
                          {"not executable", notRunnable, false}};
  for (const Case& c : prompts) {
    SCOPED_TRACE(c.name);
    LinuxHelperRegistrationSetup setup{HelperBundleParts{scratch.path() / "Reelkeep.app/Contents"}, {}};
    setup.pkexec = c.pkexec;
    EXPECT_EQ(LinuxHelperRegistration(setup).administratorPromptAvailable(), c.prompt);
  }

  // Paths with a space, a single quote, a variable, a semicolon, backquotes, a backslash and a
  // star, each of which a shell would act on if it were not quoted. None of the folders has to
  // exist, as the command is only put together as text.
  for (const std::string& prefix : {std::string("/opt"), std::string("/opt/Camera tools"),
                                   std::string("/srv/it's $HOME; `id`"), std::string("/opt/a\\b*")}) {
    SCOPED_TRACE(prefix);
    const HelperBundleParts bundle{fs::path(prefix) / "Reelkeep.app/Contents"};
    LinuxHelperRegistrationSetup setup{bundle, {}};
    const std::string command = LinuxHelperRegistration(setup).registrationCommand();
    // Exactly two words have to come out, the program's path unchanged and the verb. A path split
    // at its space would give more lines.
    EXPECT_EQ(wordsAsTheShellReadsThem(command), bundle.registrationProgram().string() + "\nregister\n") << command;
  }
  EXPECT_EQ(shellWord("/opt/Reelkeep.app/Contents/Library/LaunchServices/dovrin-helper-registration"),
            "/opt/Reelkeep.app/Contents/Library/LaunchServices/dovrin-helper-registration")
      << "a plain path is shown as it stands";
  // Without the quotes an empty argument would vanish from the command and the words after it
  // would move up one place.
  EXPECT_EQ(shellWord(""), "''");
}

}  // namespace helper_registration_cases
}  // namespace
}  // namespace platform
