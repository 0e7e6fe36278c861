// The built DovrinApp as a child: its command-line modes print, and end with, what they promise
// without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "common/json.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuiltApplication = fs::path(DOVRIN_APP_CONTENTS) / "MacOS" / "DovrinApp";

// `canonical` throws when the path does not exist, so the file or folder must be made before it is
// asked for.
std::string realPath(const fs::path& path) { return fs::canonical(path).string(); }

fs::path placeApplication(const fs::path& executable) {
  // `copy_file` without options refuses an existing target, so whatever stands at this path goes
  // first; removing a missing file is no error.
  fs::remove(executable);
  fs::create_directories(executable.parent_path());
  fs::copy_file(kBuiltApplication, executable);
  return executable;
}

// Runs DovrinApp with its standard output closed, as `DovrinApp ... >&-` does.
int runWithStandardOutputClosed(const fs::path& program, std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child starts without descriptor 1, so its first write there fails, while the test's own
  // output stays open.
  posix_spawn_file_actions_addclose(&actions, 1);
  std::string path = program.string();
  // The pointers lead into `path` and the by-value `arguments`, which both live until the spawn
  // has returned; the list must end in a null pointer.
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A death by signal is kept apart from an exit status: an abort (signal 6) gives 134, which no
  // test here takes for 74. A failed spawn or wait gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the probe and checks what holds for each report: status 0, nothing on standard error, one
// JSON object ended by exactly one newline. A gtest ASSERT cannot be used in a function that
// returns a value, so output that does not parse is recorded as a failure and an empty object is
// returned.
json::Value probe(const fs::path& program) {
  const auto run = test_support::run_program(program.string(), {"--resource-probe"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(run.out.empty());
  EXPECT_TRUE(run.out.ends_with("}\n") && !run.out.ends_with("\n\n")) << run.out;
  auto value = json::parse(run.out);
  EXPECT_TRUE(value.ok()) << run.out;
  return value.ok() ? *value : json::Value::object();
}

// A missing key and a value that is no string both give "<absent>", so a comparison fails with a
// readable text instead of following a null pointer.
std::string text(const json::Value& report, std::string_view key) {
  const json::Value* value = report.find(key);
  return value != nullptr && value->is_string() ? *value->as_string() : "<absent>";
}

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
    // The expected paths are resolved too, so that a scratch folder reached through a link still
    // compares equal.
    const std::string application = realPath(root / "installed" / "Reelkeep.app");
    EXPECT_EQ(text(report, "application"), application);
    EXPECT_EQ(text(report, "resourceBundle"), application + "/Contents/Resources/" + bundleName);
    EXPECT_EQ(report.find("insideApplication")->as_bool(), true);
    EXPECT_EQ(report.find("schemaVersion")->as_i64(), 2);
    EXPECT_TRUE(report.find("helperSetupAllowed")->is_bool());
    std::vector<std::string> keys;
    for (const auto& [key, value] : *report.as_object()) keys.push_back(key);
    // The whole key list is compared, so a key added to the report fails here until it is listed.
    EXPECT_EQ(keys, (std::vector<std::string>{"application", "helperSetupAllowed", "insideApplication",
                                              "installLocation", "resourceBundle", "schemaVersion"}));
  }
  {
    // Contents/Resources a link elsewhere: found, but not where an installed application has it.
    const auto tree = app_test::installedTree(root / "linked");
    placeApplication(tree.executable);
    // `fs::remove` takes away a folder only when it is empty, and the link below needs the name to
    // be free.
    fs::remove(tree.contents / "Resources");
    fs::create_directories(root / "elsewhere" / bundleName);
    fs::create_directory_symlink(root / "elsewhere", tree.contents / "Resources");
    const json::Value report = probe(tree.executable);
    // The reported path is the link's target, which lies outside the application, and that is why
    // `insideApplication` is false.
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
    // For a plain program the folder that holds it is reported as the application.
    EXPECT_EQ(text(report, "application"), realPath(tree.executable.parent_path()));
    EXPECT_EQ(text(report, "resourceBundle"), realPath(beside));
    EXPECT_EQ(report.find("insideApplication")->as_bool(), false);
    EXPECT_EQ(text(report, "installLocation"), "development");

    // With the bundle beside the program gone, only the one in the folder above can be the answer.
    fs::remove(beside);
    const fs::path above = tree.executable.parent_path().parent_path() / bundleName;
    fs::create_directories(above);
    report = probe(tree.executable);
    EXPECT_EQ(text(report, "resourceBundle"), realPath(above));

    fs::remove(above);
    report = probe(tree.executable);
    EXPECT_EQ(report.find("resourceBundle"), nullptr);
    // The six keys of the installed case less `resourceBundle`: a bundle not found is left out,
    // not reported as empty.
    EXPECT_EQ(report.as_object()->size(), 5u);
    EXPECT_EQ(report.find("insideApplication")->as_bool(), false);
  }
}

TEST(ResourceProbe, TheBuildsApplicationIsInsideItsBundle) {
  const auto run = test_support::run_program(kBuiltApplication.string(), {"--resource-probe"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Slashes plain.
  EXPECT_NE(run.out.find("/Contents/Resources/DovrinApp_DovrinApp.bundle\""), std::string::npos) << run.out;
  // A search in the raw text, so the blank after the colon is part of what is checked.
  EXPECT_NE(run.out.find("\"insideApplication\": true"), std::string::npos) << run.out;
}

TEST(ApplicationEntry, CommandLinesEndWithTheirStatus) {
  std::string upper = "0123ABCD-0000-4000-8000-00000000000A";
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // Refused command lines: an id with upper-case letters, an option without its value, two modes
  // at once, and a mode name with a letter too many. Each ends with 2 and still prints a JSON
  // report holding the usage text on standard output, with standard error empty.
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
    auto report = json::parse(run.out);
    // The report is dereferenced below, so the test stops here when the output is no JSON.
    ASSERT_TRUE(report.ok()) << run.out;
    EXPECT_EQ(report->find("succeeded")->as_bool(), false);
    EXPECT_NE(run.out.find("Usage: DovrinApp --helper-diagnostics [--scan-id UUID]"), std::string::npos);
  }

  // Standard output closed or full: 74, for both modes and the refused command line.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--resource-probe"}, {"--helper-diagnostics", "--scan-id"}, {"--helper-diagnostics"}}) {
    // The status for lost output wins over the mode's own: the option without its value ends with
    // 2 above, but with 74 here.
    EXPECT_EQ(runWithStandardOutputClosed(kBuiltApplication, arguments), 74) << ::testing::PrintToString(arguments);
    // /dev/full opens normally and fails each write with "no space left", so this covers a failing
    // write on an open descriptor, which the closed one above does not.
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
  // 1 is a run that was understood but failed, unlike the 2 of a refused command line.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  auto report = json::parse(run.out);
  ASSERT_TRUE(report.ok()) << run.out;
  EXPECT_EQ(report->find("succeeded")->as_bool(), false);
  // `helper_status` is absent as a result and appears only as the stage of the error below.
  EXPECT_EQ(report->find("helper_status"), nullptr);
  const auto& errors = *report->find("errors")->as_array();
  // Stops the test before `errors[0]` is read from an empty list.
  ASSERT_EQ(errors.size(), 1u) << run.out;
  EXPECT_EQ(*errors[0].find("stage")->as_string(), "helper_status");
  // The code is fixed only when no socket exists; a helper that does listen may make the handshake
  // fail in another way.
  if (!fs::exists("/run/dovrin/privileged-helper.sock")) {
    EXPECT_EQ(*errors[0].find("code")->as_string(), "helper_query_failed");
  }
}

}  // namespace
