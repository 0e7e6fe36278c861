// The built DovrinApp's diagnostics against the real helper, as root: both run from a test bundle
// in a mount namespace of the test's own (a tmpfs over /var/log too, for the helper's crash
// records), the application as an ordinary user.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <string>

#include "app/records/helper/helper_crash_diagnostic.h"
#include "build_paths.h"
#include "common/json.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace real_helper_diagnostics_cases {

using helper_test::Findings;

// Runs in a forked child and returns its exit code: 0 when all steps were taken, otherwise a
// number telling which step failed. What it finds goes to the results file, where the parent does
// the checking.
int scenario(const std::string& scratch) {
  if (const int entered = helper_test::enterNamespace(); entered != 0) return entered;
  // Mounted before the helper starts, so its crash record lands in an empty folder of this
  // namespace and the machine's own /var/log is left alone.
  if (::mount("tmpfs", "/var/log", "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0) return 91;
  Findings findings(scratch + "/results");
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, std::string(DOVRIN_APP_CONTENTS) + "/MacOS/DovrinApp", "/bin/true");
  if (!session.startHelper()) return 93;

  const std::string output = scratch + "/diagnostics.out";
  // Waits for the application to end before going on, so the report is complete before the helper
  // is killed.
  const int status = helper_test::waitFor(helper_test::spawn({session.bundle.application(), "--helper-diagnostics"},
                                                             helper_test::probeUid,
                                                             {-1, output, scratch + "/diagnostics.err"}));
  findings.note("status", std::to_string(status));

  // The helper dies of SIGSEGV and leaves its record.
  const pid_t helper = session.helper.pid;
  ::kill(helper, SIGSEGV);
  // The helper must have ended before the records are read, or the crash record might not be there
  // yet.
  findings.note("helper", std::to_string(helper_test::waitFor(helper)));
  // Once waited for, the number may be given to another process, so the session must no longer
  // hold it as its helper.
  session.helper.pid = -1;
  // Read here and not in the parent, which does not see this namespace's /var/log.
  for (const auto& crash : app::HelperCrashDiagnostic::recent())
    findings.note("crash", json::to_compact_text(crash.toJson()));
  return 0;
}

TEST(RealHelperDiagnostics, TheInstalledApplicationReportsTheHelperAndItsCrash) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the real helper runs as root in a mount namespace: run as root";
  test_support::ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0755);
  helper_test::setOwner(scratch.path().string(), helper_test::probeUid);
  const std::string folder = scratch.path().string();
  const pid_t child = ::fork();
  // scenario() returns before _exit runs, so its session and findings are destroyed normally,
  // while the test framework copied into the child never gets to run its own cleanup.
  if (child == 0) ::_exit(scenario(folder));
  const int code = helper_test::waitFor(child);
  // 90 is kept apart from the failed steps: a machine without mount namespaces skips the test.
  if (code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  ASSERT_EQ(code, 0) << "scenario step failed; helper log:\n" << test_support::read_file(folder + "/helper.log");
  const std::string results = folder + "/results";

  const std::string printed = test_support::read_file(folder + "/diagnostics.out");
  EXPECT_EQ(Findings::first(results, "status"), "0") << printed << test_support::read_file(folder + "/diagnostics.err");
  auto report = json::parse(printed);
  ASSERT_TRUE(report.ok()) << printed;
  EXPECT_EQ(report->find("succeeded")->as_bool(), true) << printed;
  // Stops the test here if the member is absent, as the next line dereferences it.
  ASSERT_NE(report->find("helper_status"), nullptr) << printed;
  EXPECT_EQ(report->find("helper_status")->find("effective_user_id")->as_u64(), 0u);
  EXPECT_TRUE(report->find("scans")->as_array()->empty());

  // A death by signal is reported as 128 plus its number, as shells do: SIGSEGV is 11, so 139.
  EXPECT_EQ(Findings::first(results, "helper"), std::to_string(128 + SIGSEGV));
  const auto crashes = Findings::all(results, "crash");
  // One crash, one record: the folder was empty when the helper started.
  ASSERT_EQ(crashes.size(), 1u) << test_support::read_file(folder + "/helper.log");
  const json::Value crash = *json::parse(crashes[0]);
  EXPECT_EQ(*crash.find("exception")->as_string(), "SIGSEGV");
  EXPECT_FALSE(crash.find("frames")->as_array()->empty());
}

}  // namespace real_helper_diagnostics_cases
}  // namespace
