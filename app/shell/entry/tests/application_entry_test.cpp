// The built DovrinApp as a child: its command-line modes print, and end with, what they promise
// without a display.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "common/json.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace {
namespace application_entry_cases {

namespace fs = std::filesystem;

// Tests that need surroundings of their own copy this executable elsewhere; the others run it
// where it was built.
const fs::path kBuiltApplication = fs::path(DOVRIN_APP_CONTENTS) / "MacOS" / "DovrinApp";

// The probe prints resolved paths, so expected ones are resolved too, or a scratch folder reached
// through a link would compare unequal. canonical throws for a path that does not exist: create it
// first.
std::string realPath(const fs::path& path) { return fs::canonical(path).string(); }

fs::path placeApplication(const fs::path& executable) {
  // copy_file refuses an existing target, so whatever stands at that place goes first; removing
  // nothing is no error.
  fs::remove(executable);
  fs::create_directories(executable.parent_path());
  fs::copy_file(kBuiltApplication, executable);
  return executable;
}

// Runs DovrinApp with its standard output closed, as `DovrinApp ... >&-` does.
int runWithStandardOutputClosed(const fs::path& program, std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Takes effect in the child only; the test keeps its own standard output.
  posix_spawn_file_actions_addclose(&actions, 1);
  std::string path = program.string();
  // argv points into path and into the by-value arguments, so neither may change before the spawn.
  // The list must end with a null pointer.
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A death by signal stays apart from an exit status: SIGPIPE, 13, would give 141 and not pass
  // for 74. A failed spawn or wait gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

json::Value probe(const fs::path& program) {
  const auto run = test_support::run_program(program.string(), {"--resource-probe"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(run.out.empty());
  // Exactly one line feed must follow the closing brace.
  EXPECT_TRUE(run.out.ends_with("}\n") && !run.out.ends_with("\n\n")) << run.out;
  auto value = json::parse(run.out);
  EXPECT_TRUE(value.ok()) << run.out;
  // On unreadable output the failure is already recorded; the empty object lets text() answer
  // "<absent>" for the caller's comparisons.
  return value.ok() ? *value : json::Value::object();
}

std::string text(const json::Value& report, std::string_view key) {
  const json::Value* value = report.find(key);
  // A missing key and a value that is no string both give "<absent>", so a comparison fails with a
  // readable message instead of following a null pointer.
  return value != nullptr && value->is_string() ? *value->as_string() : "<absent>";
}

// Each block builds a tree of its own under the scratch folder, so a bundle placed for one layout
// is not beside the program of another.
TEST(ResourceProbe, ReportsWhereTheResourceBundleWasFound) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path();
  const std::string bundleName = "DovrinApp_DovrinApp.bundle";

  {
    // Installed: the resource bundle in Contents/Resources.
    const auto tree = app_test::installedTree(root / "installed");
    placeApplication(tree.executable);
    fs::create_directories(tree.contents / "Resources" / bundleName);
    const json::Value report = probe(tree.executable);
    // For an installed tree the application is the ".app" folder, not the executable inside it.
    const std::string application = realPath(root / "installed" / "Reelkeep.app");
    EXPECT_EQ(text(report, "application"), application);
    EXPECT_EQ(text(report, "resourceBundle"), application + "/Contents/Resources/" + bundleName);
    EXPECT_EQ(report.find("insideApplication")->as_bool(), true);
    EXPECT_EQ(report.find("schemaVersion")->as_i64(), 2);
    EXPECT_TRUE(report.find("helperSetupAllowed")->is_bool());
    std::vector<std::string> keys;
    for (const auto& [key, value] : *report.as_object()) keys.push_back(key);
    // Alphabetical, although encoded() adds schemaVersion first: the keys are sorted before
    // writing.
    EXPECT_EQ(keys, (std::vector<std::string>{"application", "helperSetupAllowed", "insideApplication",
                                              "installLocation", "resourceBundle", "schemaVersion"}));
  }
  {
    // Contents/Resources a link elsewhere: found, but not where an installed application has it.
    const auto tree = app_test::installedTree(root / "linked");
    placeApplication(tree.executable);
    // The link needs this name free, and fs::remove takes away a folder only when it is empty.
    fs::remove(tree.contents / "Resources");
    fs::create_directories(root / "elsewhere" / bundleName);
    fs::create_directory_symlink(root / "elsewhere", tree.contents / "Resources");
    const json::Value report = probe(tree.executable);
    // The resolved path runs through "elsewhere", while the expected text still ends in
    // Contents/Resources, so the two differ and insideApplication is false.
    EXPECT_EQ(text(report, "resourceBundle"), realPath(root / "elsewhere" / bundleName));
    EXPECT_EQ(report.find("insideApplication")->as_bool(), false);
  }
  {
    // A plain program with the bundle beside it, then only in the folder above.
    const auto tree = app_test::plainTree(root / "plain");
    placeApplication(tree.executable);
    const fs::path beside = tree.executable.parent_path() / bundleName;
    fs::create_directories(beside);
    json::Value report = probe(tree.executable);
    // A plain program has no ".app" around it; the folder holding the executable counts as the
    // application.
    EXPECT_EQ(text(report, "application"), realPath(tree.executable.parent_path()));
    EXPECT_EQ(text(report, "resourceBundle"), realPath(beside));
    EXPECT_EQ(report.find("insideApplication")->as_bool(), false);
    EXPECT_EQ(text(report, "installLocation"), "development");

    // With the nearer bundle gone, the one in the folder above is the only candidate, so finding
    // it shows the search goes on upwards.
    fs::remove(beside);
    const fs::path above = tree.executable.parent_path().parent_path() / bundleName;
    fs::create_directories(above);
    report = probe(tree.executable);
    EXPECT_EQ(text(report, "resourceBundle"), realPath(above));

    fs::remove(above);
    report = probe(tree.executable);
    EXPECT_EQ(report.find("resourceBundle"), nullptr);
    // The six keys of a full report less resourceBundle.
    EXPECT_EQ(report.as_object()->size(), 5u);
    EXPECT_EQ(report.find("insideApplication")->as_bool(), false);
  }
}

// Searches the raw output, not the parsed value: an escaped slash would parse to the same string
// and go unnoticed.
TEST(ResourceProbe, TheBuildsApplicationIsInsideItsBundle) {
  const auto run = test_support::run_program(kBuiltApplication.string(), {"--resource-probe"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Slashes plain.
  EXPECT_NE(run.out.find("/Contents/Resources/DovrinApp_DovrinApp.bundle\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"insideApplication\": true"), std::string::npos) << run.out;
}

TEST(ApplicationEntry, CommandLinesEndWithTheirStatus) {
  // Shaped like a UUID but written with capital letters, which the first case expects to be
  // refused just as a missing id is.
  std::string upper = "0123ABCD-0000-4000-8000-00000000000A";
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // The third case shows that the probe's option counts only when it stands alone; with a second
  // argument the line goes to the diagnostics' parser, which refuses it. The fourth shows that a
  // near miss of an option is refused too, rather than passed on to the window interface.
  const Case cases[] = {
      {{"--helper-diagnostics", "--scan-id", upper}, 2},
      {{"--helper-diagnostics", "--scan-id"}, 2},
      {{"--resource-probe", "--helper-diagnostics"}, 2},
      {{"--helper-diagnosticsx"}, 2},
  };
  for (const Case& c : cases) {
    const auto run = test_support::run_program(kBuiltApplication.string(), c.arguments);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments) << run.err;
    EXPECT_EQ(run.err, "");
    // A refused command line still answers with a JSON document on standard output, the usage text
    // within it, and leaves standard error empty.
    auto report = json::parse(run.out);
    ASSERT_TRUE(report.ok()) << run.out;
    EXPECT_EQ(report->find("succeeded")->as_bool(), false);
    EXPECT_NE(run.out.find("Usage: DovrinApp --helper-diagnostics [--scan-id UUID]"), std::string::npos);
  }

  // Standard output closed or full: 74, for both modes and the refused command line.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--resource-probe"}, {"--helper-diagnostics", "--scan-id"}, {"--helper-diagnostics"}}) {
    // The write failure outranks the mode's own result: the refused line would otherwise end with
    // 2, and the diagnostics with 1 when the handshake fails.
    EXPECT_EQ(runWithStandardOutputClosed(kBuiltApplication, arguments), 74) << ::testing::PrintToString(arguments);
    // /dev/full opens normally and fails at the write with ENOSPC, a different road to the same
    // status than a descriptor closed from the start. Skipped where the device does not exist.
    if (fs::exists("/dev/full")) {
      EXPECT_EQ(test_support::run_program(kBuiltApplication.string(), arguments, "/dev/full").status, 74)
          << ::testing::PrintToString(arguments);
    }
  }
}

TEST(ApplicationEntry, DiagnosticsWithoutAHelperReportTheHandshake) {
  // The build's application is no installed bundle the helper would admit, so whether or not a
  // helper listens here, the handshake is what fails.
  const auto run = test_support::run_program(kBuiltApplication.string(), {"--helper-diagnostics"});
  // The failed query shows in the status and in the report's errors, not on standard error.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  auto report = json::parse(run.out);
  ASSERT_TRUE(report.ok()) << run.out;
  EXPECT_EQ(report->find("succeeded")->as_bool(), false);
  EXPECT_EQ(report->find("helper_status"), nullptr);
  const auto& errors = *report->find("errors")->as_array();
  // Must hold before errors[0] is read below.
  ASSERT_EQ(errors.size(), 1u) << run.out;
  EXPECT_EQ(*errors[0].find("stage")->as_string(), "helper_status");
  // The code is checked only when no socket is there; a listening helper may turn the handshake
  // down in another way.
  if (!fs::exists("/run/dovrin/privileged-helper.sock")) {
    EXPECT_EQ(*errors[0].find("code")->as_string(), "helper_query_failed");
  }
}

// The window interface is a module beside the executable, loaded only for the window: a copy of
// DovrinApp whose module is missing, or is not the module, says which file it could not load and
// why, and ends with 1 without opening anything.
TEST(ApplicationEntry, WithoutItsWindowModuleTheApplicationSaysWhichFileAndEnds) {
  test_support::ScratchDir scratch;
  // In a scratch folder the module's place beside the executable can be left empty or filled with
  // something else without touching the build's own files.
  const fs::path executable = placeApplication(scratch.path() / "MacOS" / "DovrinApp");
  const fs::path module = executable.parent_path() / "DovrinAppWindow.so";
  // A shared library that is no window module: the zlib this program links.
  Dl_info zlib{};
  // dladdr names the loaded file that holds an address, which finds a library on this machine
  // without a fixed path.
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::zlibVersion), &zlib), 0);
  struct Case {
    const char* what;
    std::function<void()> place;
    std::string reason;
  };
  // The first two reasons are the dynamic loader's own words, the last one the program's. The 256
  // filler bytes matter: a file shorter than an ELF header, 64 bytes on a 64-bit system, would be
  // reported as too short instead.
  const Case cases[] = {
      {"missing", [] {}, "No such file or directory"},
      {"not a library",
       [&] { std::ofstream(module) << std::string(256, 'x'); },
       "invalid ELF header"},
      {"a library without the window interface",
       [&] { fs::copy_file(zlib.dli_fname, module); },
       "has no function dovrin_window_interface"},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file, so that "missing" is truly missing and copy_file finds no
    // existing target.
    fs::remove(module);
    c.place();
    // These arguments match neither command-line mode, so they lead to the window interface; they
    // also keep a display out of it should a module load after all.
    const auto run = test_support::run_program(executable.string(), {"-platform", "offscreen"});
    EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_TRUE(run.err.starts_with("DovrinApp: the window interface " + module.string())) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << ": " << run.err;
  }
}

// With no arguments the built DovrinApp loads the window module beside it and opens the main
// window: its start writes the windows key into the settings file of the home it is given.
// Offscreen, so that no display is needed.
TEST(ApplicationEntry, WithoutArgumentsTheWindowModuleOpensTheMainWindow) {
  test_support::ScratchDir scratch;
  const fs::path home = scratch.path();
  // Follows from XDG_CONFIG_HOME, set to home/config below; the settings of the user running the
  // tests stay untouched.
  const fs::path settings = home / "config" / "Dovrin" / "Dovrin.ini";
  const fs::path errors = home / "stderr";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // Inherited entries are dropped, not just followed by new ones: with a name listed twice,
    // getenv finds the first, and the test's value would lose. The "=" in each prefix keeps a
    // longer name such as HOMEPAGE from matching HOME.
    if (text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("HOME=") || text.starts_with("XDG_CONFIG_HOME=") ||
        text.starts_with("XDG_DATA_HOME="))
      continue;
    environment.emplace_back(text);
  }
  for (const std::string& entry : {std::string("QT_QPA_PLATFORM=offscreen"), "HOME=" + home.string(),
                                   "XDG_CONFIG_HOME=" + (home / "config").string(),
                                   "XDG_DATA_HOME=" + (home / "data").string()})
    environment.push_back(entry);
  // Built only after the last push_back, since a growing vector moves its strings and would leave
  // these pointers dangling.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // A file rather than a pipe: it can be read while the child still runs, and no amount of output
  // blocks the child.
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string path = kBuiltApplication.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);

  // A file that does not exist yet reads as empty text, so the loop below can poll the settings
  // before the application has written them.
  auto contents = [](const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // The sanitizer build starts the window in seconds; a loaded machine may take far longer.
  bool opened = false;
  bool ended = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  // Ends at the first of three events: the key appears, the child ends, or the time runs out. At
  // 100 ms a round that is at most about 1800 rounds.
  while (!opened && !ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // WNOHANG gives 0 while the child runs and its pid once it has ended. The settings are read
    // after this, so a key written just before an early end still counts in the same round.
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    opened = contents(settings).find("NSQuitAlwaysKeepsWindows") != std::string::npos;
  }
  // An open window would stay in its event loop, so the child is killed and then reaped before the
  // scratch folder goes away. A child that has ended was already reaped in the loop, and its pid
  // may by then belong to another process.
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(opened) << (ended ? "ended early" : "no window after 3 minutes") << ": " << contents(errors);
  // The key alone does not rule out a complaint about the module, so the start of that message
  // must be absent too.
  EXPECT_EQ(contents(errors).find("DovrinApp: the window interface"), std::string::npos) << contents(errors);
}

}  // namespace application_entry_cases
}  // namespace
