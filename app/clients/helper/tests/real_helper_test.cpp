// The client against the real helper program, as root: the helper runs from a test bundle in a
// mount namespace of the test's own, and the application's part is played by
// helper_client_driver, installed as the bundle's Contents/MacOS/DovrinApp and run as nobody,
// calling through PrivilegedHelperClient with its default options and this bundle's identity.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "build_paths.h"
#include "helper-protocol/constants.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/status.h"
#include "support/bundle.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace app {
namespace {
namespace real_helper_cases {

namespace hp = helper_protocol;
using helper_test::Findings;
using helper_test::probeUid;

// The driver's line for `label`: "ok\tJSON" or "error\tCASE\tTEXT".
std::string lineOf(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& line : lines)
    if (line.compare(0, label.size() + 1, label + "\t") == 0) return line.substr(label.size() + 1);
  return "(missing)";
}

void noteLines(Findings& findings, const std::string& prefix, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) findings.note(prefix, line);
}

// The driver run as `uid` from `program`, its output lines (spawned by the helper tests' support).
std::vector<std::string> runDriver(const std::string& program, uid_t uid, const std::string& scratch,
                                   const std::string& name, const std::vector<std::string>& arguments) {
  const std::string output = scratch + "/" + name + ".out";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  helper_test::waitFor(helper_test::spawn(argv, uid, {-1, output, scratch + "/driver.err"}));
  std::vector<std::string> lines;
  std::string text = test_support::read_file(output);
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// In a child with a mount namespace of its own: the bundle's Info.json replaced by one of build
// "413" for the driver alone, while the helper still reads "412". A caller that sees other files
// at the bundle's paths than the helper does is not served.
int otherNamespaceRun(const helper_test::TestBundle& bundle, const std::string& scratch, Findings& findings) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 1;
  const std::string other = "/run/other-build.json";
  helper_test::TestBundle::writeText(other, "{\"CFBundleVersion\": \"413\"}\n");
  if (::mount(other.c_str(), bundle.information().c_str(), nullptr, MS_BIND, nullptr) != 0) return 2;
  noteLines(findings, "other_namespace", runDriver(bundle.application(), probeUid, scratch, "other-namespace", {"status"}));
  return 0;
}

// Another build's helper installed in the bundle while this one runs (its own digest no longer
// the installed file's): the application asks for the helper's update.
int otherBuildRun(const helper_test::TestBundle& bundle, const std::string& scratch, Findings& findings) {
  const std::string other = "/run/other-helper";
  helper_test::TestBundle::copyProgram("/bin/true", other);
  if (::mount(other.c_str(), bundle.helper().c_str(), nullptr, MS_BIND, nullptr) != 0) return 2;
  noteLines(findings, "other", runDriver(bundle.application(), probeUid, scratch, "other-build", {"status"}));
  ::umount2(bundle.helper().c_str(), MNT_DETACH);
  return 0;
}

// The scenario, in a child of its own; every finding a line "key\tvalue" in scratch/results.
int scenario(const std::string& scratch) {
  if (const int entered = helper_test::enterNamespace(); entered != 0) return entered;
  Findings findings(scratch + "/results");
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_CLIENT_DRIVER, "/bin/true");
  if (!session.startHelper()) return 93;

  // The installed application: the handshake and two listings on one client.
  noteLines(findings, "installed", session.probe({"status", "list_physical_scans", "list_file_catalogs"}));

  // The installed file itself run from another path outside the bundle (a second name of the
  // same file: as listed, but not where the bundle holds it), and the installed one run as
  // root: the helper admits neither.
  helper_test::makeFolder("/run/copy", 0755);
  if (::link(session.bundle.application().c_str(), "/run/copy/DovrinApp") != 0) return 95;
  noteLines(findings, "copy", runDriver("/run/copy/DovrinApp", probeUid, scratch, "copy", {"status"}));
  noteLines(findings, "root", runDriver(session.bundle.application(), 0, scratch, "root", {"status"}));

  // Sixteen open connections of one user, then a seventeenth.
  noteLines(findings, "connections", session.probe({"connections", "17"}));

  const pid_t child = ::fork();
  if (child == 0) ::_exit(otherNamespaceRun(session.bundle, scratch, findings));
  if (helper_test::waitFor(child) != 0) return 94;
  if (otherBuildRun(session.bundle, scratch, findings) != 0) return 96;
  return 0;
}

hp::HelperStatusResponse statusOf(const std::string& line) {
  EXPECT_EQ(line.substr(0, 3), "ok\t") << line;
  auto status = hp::HelperJSON::decode<hp::HelperStatusResponse>(line.substr(3));
  EXPECT_TRUE(status.ok()) << line;
  return status.ok() ? status.value() : hp::HelperStatusResponse{};
}

TEST(RealPrivilegedHelper, ServesTheInstalledApplicationAndNoOtherCaller) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the real helper runs as root in a mount namespace: run as root";
  test_support::ScratchDir scratch;
  // The driver, run as nobody, writes its output here.
  ::chmod(scratch.path().c_str(), 0755);
  helper_test::setOwner(scratch.path().string(), probeUid);
  const std::string folder = scratch.path().string();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(scenario(folder));
  const int code = helper_test::waitFor(child);
  if (code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  ASSERT_EQ(code, 0) << "scenario step failed; helper log:\n" << test_support::read_file(folder + "/helper.log");
  const std::string results = folder + "/results";

  // The handshake: the helper as root, this very process as its caller, the operation names in
  // the protocol's order; then both listings, empty for a user without jobs.
  const auto installed = Findings::all(results, "installed");
  const hp::HelperStatusResponse status = statusOf(lineOf(installed, "status"));
  EXPECT_EQ(status.effectiveUserId, 0u);
  EXPECT_EQ(status.callerUserId, probeUid);
  EXPECT_EQ(std::to_string(status.callerProcessId), lineOf(installed, "pid"));
  EXPECT_EQ(status.supportedOperations,
            std::vector<std::string>(hp::DovrinHelperConstants::supportedOperations.begin(),
                                     hp::DovrinHelperConstants::supportedOperations.end()));
  EXPECT_EQ(status.applicationBuild, "412");
  EXPECT_EQ(lineOf(installed, "list_physical_scans"), "ok\t[]");
  EXPECT_EQ(lineOf(installed, "list_file_catalogs"), "ok\t[]");

  // Refused callers see the connection closed: nothing is retried, nothing else is claimed.
  for (const char* caller : {"copy", "root", "other_namespace"}) {
    SCOPED_TRACE(caller);
    EXPECT_EQ(lineOf(Findings::all(results, caller), "status").substr(0, 23), "error\tconnectionFailed\t");
  }

  const auto connections = Findings::all(results, "connections");
  for (int k = 1; k <= 16; ++k)
    EXPECT_EQ(statusOf(lineOf(connections, "connection " + std::to_string(k))).callerUserId, probeUid) << k;
  EXPECT_EQ(lineOf(connections, "connection 17").substr(0, 23), "error\tconnectionFailed\t");
  // One closed, one place free again.
  EXPECT_EQ(statusOf(lineOf(connections, "reopened")).callerUserId, probeUid);

  // Another build of the application meets this helper: the update is asked for.
  EXPECT_EQ(lineOf(Findings::all(results, "other"), "status"),
            "error\thelperUpdateRequired\tDe systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij "
            "om veilig verder te gaan. Bestaande scans blijven behouden.");

  const std::string log = test_support::read_file(folder + "/helper.log");
  EXPECT_NE(log.find("the caller runs /run/copy/DovrinApp"), std::string::npos) << log;
  EXPECT_NE(log.find("sees another mount namespace than the helper's"), std::string::npos) << log;
  EXPECT_NE(log.find("the caller runs as root"), std::string::npos) << log;
  EXPECT_NE(log.find("too many open connections (user 65534)"), std::string::npos) << log;
}

}  // namespace real_helper_cases
}  // namespace
}  // namespace app
