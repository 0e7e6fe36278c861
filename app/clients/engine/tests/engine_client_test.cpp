#include "app/clients/engine/engine_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "app/base/core/localization.h"
#include "app/clients/engine/tests/client_tests.h"
#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace {
namespace engine_client_cases {

namespace fs = std::filesystem;
using app::EngineClient;
using app::EngineClientError;
using app::EngineFailure;
using Case = app::EngineClientError::Case;
using namespace std::chrono_literals;

using app_test::bundleOf;
using app_test::describe;
using app_test::onWorker;
using app_test::readBytes;
using app_test::writeBytes;

// Both have the form the listing demands, 64 lower-case hex digits. The manifest case with a
// fourth line uses kHashA, so its extra line is well formed and only its presence is out of order.
const char* const kHashA = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const char* const kHashB = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// The error types put status, path and message into the text unchanged. Trimming is left to the
// caller: execute trims what the child wrote to stderr and runBounded does not, as the run tests
// show.
TEST(EngineClientErrorTest, TextsCarryTheirArgumentsAsTheyStand) {
  const auto text = [](const EngineClientError& error) { return error.description(); };
  // The expected text goes through the same localized() template, so the check holds whatever
  // language is active. The leading blank and the final line break of the message must survive.
  EXPECT_EQ(text(EngineClientError::commandFailed(15, " kapot\n")),
            app::localized("Engine-opdracht mislukt (status %@): %@", QString("15"), QString(" kapot\n")));
  // A negative status keeps its sign, a large one no grouping; an empty message ends in ": ".
  EXPECT_TRUE(text(EngineClientError::commandFailed(-2, "")).contains("-2"));
  EXPECT_TRUE(text(EngineClientError::commandFailed(-2, "")).endsWith(": "));
  EXPECT_TRUE(text(EngineClientError::commandFailed(123456, "x")).contains("123456"));
  EXPECT_TRUE(text(EngineClientError::manifestMissing("/a b/SHA256SUMS")).endsWith("/a b/SHA256SUMS"));
  // The expected hash comes first and the one found second, the order in which the mismatch text
  // names them. Swapped arguments would tell the user the wrong file content is the right one.
  const QString hashes = text(EngineClientError::sdkHelperHashMismatch(kHashA, kHashB));
  EXPECT_LT(hashes.indexOf(kHashA), hashes.indexOf(kHashB));
  EXPECT_EQ(text(EngineClientError::blackmagicRuntimeUnavailable("Installeer 6.0")), "Installeer 6.0");
  // The detail of unreadable JSON is never shown.
  EXPECT_FALSE(text(EngineClientError::invalidJSON("expected value; {garbage")).contains("garbage"));
  // These kinds carry no argument that is shown, so the test asks just for some text, not for its
  // wording.
  for (const auto& error : {EngineClientError::engineNotFound(), EngineClientError::sdkHelperNotFound(),
                            EngineClientError::outputTooLarge(), EngineClientError::jobAlreadyRunning(),
                            EngineClientError::invalidJSON("")}) {
    EXPECT_FALSE(text(error).isEmpty());
  }
  // A system error shows its own chain; a cancellation nothing.
  EXPECT_EQ(EngineFailure(common::Error::from_errno(ENOENT, "opening x")).description().toStdString(),
            "opening x: No such file or directory (os error 2)");
  EXPECT_TRUE(EngineFailure(app::EngineCancelled{}).description().isEmpty());
}

// A manifest case: what to write over the listing (from the three real lines), what it gives.
struct ManifestCase {
  // Serves as the trace label and also as the folder name under the scratch directory. It must
  // therefore be unique in the table and hold no slash.
  const char* name;
  // Gets the three lines without their line breaks and returns the whole new content of the
  // listing, line breaks included.
  std::function<std::string(const std::vector<std::string>& lines)> manifest;
  std::optional<Case> outcome;  // nothing: accepted
  // Set together with an empty outcome: the listing is refused, but with a system error instead of
  // a client Case. The loop looks at both fields before it takes an empty outcome for acceptance.
  bool systemError = false;
};

// Each case rewrites the listing of a fresh bundle and leaves the programs alone. The hashes in it
// stay right unless the case alters them, so the outcome depends on how the listing is written.
TEST(EngineClientTest, ManifestGrammar) {
  // The ending follows every line, the last one too; cases that need an unfinished last line put
  // the text together by hand.
  const auto join = [](const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
  };
  // The lines as "<hash>  <name>"; fields rewritten per case.
  const auto fields = [](const std::string& line) {
    // Expects a well-formed line. With two blanks after the hash the search from position 64 stops
    // at 66, so the pair is the 64 digits and, for example, "dovrin".
    return std::pair(line.substr(0, 64), line.substr(line.find_first_not_of(' ', 64)));
  };
  // Several entries differ from an accepted one in a single respect. Blank lines are accepted, for
  // instance, yet the three real lines plus 1048576 line breaks are refused, which leaves the size
  // as the reason.
  const std::vector<ManifestCase> cases = {
      {"as written", [&](auto& l) { return join(l, "\n"); }, std::nullopt},
      {"CR LF and a blank line", [&](auto& l) { return join(l, "\r\n") + "\r\n"; }, std::nullopt},
      {"two blanks, a tab, leading blanks",
       [&](auto& l) {
         // Each line becomes two blanks, the hash, blank-tab-blank, the name and a closing tab.
         // Blanks around and between the two fields must not count as part of either.
         std::string text;
         for (const auto& line : l) text += "  " + fields(line).first + " \t " + fields(line).second + "\t\n";
         return text;
       },
       std::nullopt},
      {"U+2028, U+0085, VT, FF", [&](auto& l) { return l[0] + "\u2028" + l[1] + "\u0085\v\f" + l[2]; }, std::nullopt},
      {"no final line break", [&](auto& l) { return l[0] + "\n" + l[1] + "\n" + l[2]; }, std::nullopt},
      {"a fourth line", [&](auto& l) { return join(l, "\n") + std::string(kHashA) + "  extra\n"; },
       Case::invalidManifest},
      {"a repeated name", [&](auto& l) { return join(l, "\n") + l[0] + "\n"; }, Case::invalidManifest},
      {"upper-case hash",
       [&](auto& l) {
         // Digits pass through toupper unchanged; the letters a to f are what turn the line into
         // one the grammar refuses. The other two lines stay as they were.
         std::string first = fields(l[0]).first;
         for (auto& c : first) c = static_cast<char>(toupper(c));
         return first + "  " + fields(l[0]).second + "\n" + l[1] + "\n" + l[2] + "\n";
       },
       Case::invalidManifest},
      {"63 digits", [&](auto& l) { return l[0].substr(1) + "\n" + l[1] + "\n" + l[2] + "\n"; }, Case::invalidManifest},
      {"65 digits", [&](auto& l) { return "0" + l[0] + "\n" + l[1] + "\n" + l[2] + "\n"; }, Case::invalidManifest},
      {"*dovrin",
       [&](auto& l) {
         // The asterisk is the mark sha256sum puts before a name read in binary mode. The grammar
         // does not strip it, so the listing no longer names dovrin.
         std::string text;
         for (const auto& line : l) {
           auto [hash, name] = fields(line);
           text += hash + "  " + (name == "dovrin" ? "*dovrin" : name) + "\n";
         }
         return text;
       },
       Case::invalidManifest},
      {"no 6.0 line",
       [&](auto& l) {
         // Leaves two well-formed lines with right hashes. A listing that lacks one of the three
         // programs is refused as a whole, not accepted for the programs it does name.
         std::string text;
         for (const auto& line : l)
           if (fields(line).second != "dovrin-frameverify-6.0") text += line + "\n";
         return text;
       },
       Case::invalidManifest},
      {"a third field", [&](auto& l) { return l[0] + " x\n" + l[1] + "\n" + l[2] + "\n"; }, Case::invalidManifest},
      {"empty", [&](auto&) { return std::string(); }, Case::invalidManifest},
      {"1 MiB of blank lines", [&](auto& l) { return join(l, "\n") + std::string(1 << 20, '\n'); },
       Case::invalidManifest},
      {"not UTF-8", [&](auto& l) { return join(l, "\n") + "\xff\n"; }, std::nullopt, true},
  };
  // One scratch directory serves the whole table, with a folder per case, so no case sees a
  // listing that an earlier one rewrote.
  test_support::ScratchDir scratch;
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    const fs::path root = scratch.path() / item.name;
    const auto bundle = app_test::engineBundle(root);
    std::vector<std::string> lines;
    // getline drops the line break, which is why the cases add their own.
    std::istringstream listing(readBytes(bundle.manifest()));
    for (std::string line; std::getline(listing, line);) lines.push_back(line);
    // The cases index l[0] to l[2] without a check, so the loop must not go on with fewer lines.
    ASSERT_EQ(lines.size(), 3u);
    writeBytes(bundle.manifest(), item.manifest(lines));
    EngineClient client(bundleOf(bundle));
    const auto result = onWorker([&] { return client.descriptor(); });
    // Accepted only when neither kind of failure is expected; the not-UTF-8 case also has an empty
    // outcome and must not land here.
    if (!item.outcome && !item.systemError) {
      ASSERT_TRUE(result.ok()) << describe(result.error());
      EXPECT_EQ(result->engine.executable, bundle.engine());
      // Asserted before the element access below. The 5.1 validator is expected first, so the
      // order of the helpers is fixed too.
      ASSERT_EQ(result->sdkHelpers.size(), 2u);
      EXPECT_EQ(result->sdkHelpers[0].program.executable, bundle.validator("5.1"));
      EXPECT_EQ(result->provenance, "app_bundle");
      continue;
    }
    ASSERT_FALSE(result.ok());
    if (item.systemError) {
      EXPECT_NE(result.error().systemError(), nullptr);
      continue;
    }
    // An assertion, because the next line dereferences clientError(), which belongs to this kind
    // of failure. The error must name the listing that was refused, so the user can find it.
    ASSERT_TRUE(result.error().is(*item.outcome)) << describe(result.error());
    EXPECT_EQ(result.error().clientError()->path(), bundle.manifest().string());
  }
}

// The listing is sound in these cases; what it points to, or the listing's own file type, is not.
// Missing and non-executable validators share one error, while a wrong file type comes back as a
// system error.
TEST(EngineClientTest, ListedFilesThatAreNoExecutableOrNoFile) {
  test_support::ScratchDir scratch;
  {  // The 6.0 validator missing, or not executable: sdkHelperNotFound.
    const auto missing = app_test::engineBundle(scratch.path() / "missing");
    // Removed after the bundle was built, so the listing still names the file and its hash.
    fs::remove(missing.validator("6.0"));
    const auto plain = app_test::engineBundle(scratch.path() / "plain");
    // Mode 0644 has no execute bit for anyone. The bytes still match the listing, so only the mode
    // can cause the refusal.
    fs::permissions(plain.validator("6.0"), fs::perms(0644));
    for (const auto* bundle : {&missing, &plain}) {
      EngineClient client(bundleOf(*bundle));
      const auto result = onWorker([&] { return client.descriptor(); });
      ASSERT_FALSE(result.ok());
      EXPECT_TRUE(result.error().is(Case::sdkHelperNotFound)) << describe(result.error());
    }
  }
  {  // A FIFO for a manifest is refused without waiting for a writer.
    const auto bundle = app_test::engineBundle(scratch.path() / "fifo");
    fs::remove(bundle.manifest());
    // A plain open for reading on a FIFO blocks until a writer comes. Nobody writes here, so a
    // client that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(bundle.manifest().c_str(), 0644), 0);
    EngineClient client(bundleOf(bundle));
    const auto result = onWorker([&] { return client.descriptor(); });
    ASSERT_FALSE(result.ok());
    ASSERT_NE(result.error().systemError(), nullptr);
    EXPECT_EQ(result.error().systemError()->kind, common::ErrorKind::wrong_type);
  }
  {  // A validator replaced by a link is opened as it stands, not followed.
    const auto bundle = app_test::engineBundle(scratch.path() / "link");
    // The real file moves to another name in the same folder and keeps its bytes. Had the client
    // followed the link, the hash would match and the descriptor would be accepted.
    fs::rename(bundle.validator("5.1"), bundle.programs / "elsewhere");
    fs::create_symlink("elsewhere", bundle.validator("5.1"));
    EngineClient client(bundleOf(bundle));
    const auto result = onWorker([&] { return client.descriptor(); });
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().systemError(), nullptr);
  }
}

// The first folder that holds an executable engine settles the search. Its own listing and
// validators then apply, and a fault there is reported instead of being passed over for the next
// folder.
TEST(EngineClientTest, SearchOrderAndTheFirstEngineDecides) {
  test_support::ScratchDir scratch;
  {  // Both folders hold an engine; MacOS's is used with its own listing.
    // Both calls build into the same root, so one bundle ends up with a complete set in Resources
    // and another in MacOS.
    const auto inResources = app_test::engineBundle(scratch.path() / "both");
    const auto inMacOS = app_test::engineBundle(scratch.path() / "both", "MacOS");
    EngineClient client(bundleOf(inMacOS));
    const auto result = onWorker([&] { return client.descriptor(); });
    ASSERT_TRUE(result.ok()) << describe(result.error());
    EXPECT_EQ(result->engine.executable, inMacOS.engine());
    EXPECT_EQ(result->sdkHelper("5.1").program.executable, inMacOS.validator("5.1"));
    // Without the listing there, Resources is not tried.
    fs::remove(inMacOS.manifest());
    // The Resources set is still complete at this point. The error must name the MacOS listing,
    // which shows that the client stopped at the engine it found first.
    EngineClient again(bundleOf(inMacOS));
    const auto missing = onWorker([&] { return again.descriptor(); });
    ASSERT_FALSE(missing.ok());
    ASSERT_TRUE(missing.error().is(Case::manifestMissing));
    EXPECT_EQ(missing.error().clientError()->path(), inMacOS.manifest().string());
  }
  {  // SharedSupport is the last place; nothing anywhere is engineNotFound.
    const auto shared = app_test::engineBundle(scratch.path() / "shared", "SharedSupport");
    EngineClient client(bundleOf(shared));
    EXPECT_TRUE(onWorker([&] { return client.descriptor(); }).ok());
    // Without its execute bit the file does not count as an engine. No other folder has one, so
    // the search ends with nothing, although the file and its listing are still there.
    fs::permissions(shared.engine(), fs::perms(0644));
    EngineClient none(bundleOf(shared));
    const auto result = onWorker([&] { return none.descriptor(); });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is(Case::engineNotFound));
  }
  {  // A plain program finds the engine in its own folder.
    const auto tree = app_test::plainTree(scratch.path() / "plain");
    const fs::path folder = tree.executable.parent_path();
    for (const auto& [from, name] : std::vector<std::pair<fs::path, std::string>>{
             {app_test::engineStandin(), "dovrin"},
             {app_test::sdkHelperDouble(), "dovrin-frameverify-5.1"},
             {app_test::sdkHelperDouble(), "dovrin-frameverify-6.0"}})
      fs::copy_file(from, folder / name);
    // Hashed after the copies are in place, since the listing has to describe the files in this
    // very folder.
    writeBytes(folder / "SHA256SUMS",
               app_test::sha256sums(folder, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"}));
    EngineClient client(app::MainBundle::of(tree.executable));
    const auto result = onWorker([&] { return client.descriptor(); });
    ASSERT_TRUE(result.ok()) << describe(result.error());
    EXPECT_EQ(result->engine.executable, folder / "dovrin");
  }
}

// Shows that the programs are checked again for each run, not once per client. The same client
// refuses while a file differs from the listing and works again once the bytes are back, so
// neither verdict may be kept.
TEST(EngineClientTest, ReplacedValidatorFailsEveryRunUntilRestored) {
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  bundle.scenario("version\tprint-out\tok\n");
  EngineClient client(bundleOf(bundle));
  // A run that succeeds first proves the bundle sound, and gives the client a good result that it
  // must not reuse later.
  ASSERT_TRUE(onWorker([&] { return client.execute({"version"}); }).ok());

  // Kept in memory to build the changed versions from and to put back at the end.
  const std::string shipped = readBytes(bundle.validator("6.0"));
  // The first 64 characters of the one-line listing are the hash itself. It is taken before the
  // change, so it is the value the bundle's listing holds.
  const std::string expected = app_test::sha256sums(bundle.programs, {"dovrin-frameverify-6.0"}).substr(0, 64);
  // Replaced by a new file (a new inode), as an installer or an attacker would.
  fs::remove(bundle.validator("6.0"));
  writeBytes(bundle.validator("6.0"), shipped + "x");
  fs::permissions(bundle.validator("6.0"), fs::perms(0755));
  const std::string actual = app_test::sha256sums(bundle.programs, {"dovrin-frameverify-6.0"}).substr(0, 64);
  // Run twice, so that a client which reports the mismatch once and then lets the next run through
  // would fail here.
  for (int run = 0; run < 2; ++run) {
    const auto result = onWorker([&] { return client.execute({"version"}); });
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().is(Case::sdkHelperHashMismatch)) << describe(result.error());
    EXPECT_EQ(result.error().description(),
              app::localized("De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).", QString::fromStdString(expected),
                             QString::fromStdString(actual)));
  }
  // Changed in place, keeping its size: still refused.
  std::string poked = shipped;
  // Flips the lowest bit of the last byte. The length stays the same, so a check by file size
  // alone would miss it.
  poked.back() = static_cast<char>(poked.back() ^ 1);
  writeBytes(bundle.validator("6.0"), poked);
  EXPECT_FALSE(onWorker([&] { return client.execute({"version"}); }).ok());
  // Restored: the next run works, without a new client.
  writeBytes(bundle.validator("6.0"), shipped);
  const auto restored = onWorker([&] { return client.execute({"version"}); });
  ASSERT_TRUE(restored.ok()) << describe(restored.error());
  // The output printed by the scenario, which shows that the program really ran and was not merely
  // accepted.
  EXPECT_EQ(*restored, "ok");
  // The engine itself changed: engineHashMismatch.
  const std::string engine = readBytes(bundle.engine());
  // The validators are intact again here, so the changed engine is the only thing left to refuse,
  // and it has an error of its own.
  writeBytes(bundle.engine(), engine + "x");
  const auto changed = onWorker([&] { return client.descriptor(); });
  ASSERT_FALSE(changed.ok());
  EXPECT_TRUE(changed.error().is(Case::engineHashMismatch));
}

TEST(EngineClientTest, ValidatorForRuntimeAndRuntimeStatus) {
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  // The second argument supplies the runtime status, so the test does not depend on what is
  // installed on the machine.
  EngineClient client(bundleOf(bundle), [] { return app::BlackmagicRuntime::Status{}; });
  const auto descriptor = onWorker([&] { return client.descriptor(); });
  ASSERT_TRUE(descriptor.ok());
  EXPECT_EQ(descriptor->sdkHelper("5.1").version, "5.1");
  // Only the exact text "5.1" picks the 5.1 validator. An unknown version, a longer spelling such
  // as "5.1.0" and no version at all fall to 6.0.
  for (const std::optional<std::string>& version : {std::optional<std::string>("6.0"), std::optional<std::string>("7.0"),
                                                    std::optional<std::string>("5.1.0"), std::optional<std::string>()})
    EXPECT_EQ(descriptor->sdkHelper(version).version, "6.0");
  EXPECT_EQ(client.runtimeStatus().kind, app::BlackmagicRuntime::Status::Kind::missing);
}

// The pids of this process's children that run from `executable`.
std::vector<pid_t> childrenRunning(const fs::path& executable) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    // Process folders are the entries of /proc whose names are all digits; the rest are skipped.
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    // Between fork and exec a child still shows this program's own path, so a match means the exec
    // is done. An unreadable link gives an empty path, which matches nothing.
    if (fs::read_symlink(entry.path() / "exe", error) != executable) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may itself hold blanks or a closing parenthesis,
    // so the fields are counted from the last one.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    // Skips the parenthesis and the blank after it. From "4711 (dovrin) S 4700 1" the rest is "S
    // 4700 1", which gives state S and parent 4700.
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    if (parent == ::getpid()) found.push_back(std::stoi(name));
  }
  return found;
}

// Looks at the running child from outside through /proc. The scenario keeps it asleep for 3 s, and
// both the search for the pid and the wait for its descriptors are limited to about 2 s each.
TEST(EngineClientRunTest, ChildSeesThreeVariablesDevNullAndTwoPipesOnly) {
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  bundle.scenario("watch\tsleep\t3000\n");
  EngineClient client(bundleOf(bundle));
  auto run = std::async(std::launch::async, [&] { return client.execute({"watch"}); });
  std::vector<pid_t> pids;
  for (int attempt = 0; attempt < 200 && pids.empty(); ++attempt) {
    std::this_thread::sleep_for(10ms);
    pids = childrenRunning(bundle.engine());
  }
  ASSERT_EQ(pids.size(), 1u);
  const fs::path proc = fs::path("/proc") / std::to_string(pids[0]);
  std::string environment = readBytes(proc / "environ");
  // A set, so the order of the variables does not matter, while one too many or one missing fails
  // the comparison.
  std::set<std::string> variables;
  for (size_t at = 0; at < environment.size();) {
    const size_t end = environment.find('\0', at);
    variables.insert(environment.substr(at, end - at));
    at = end + 1;
  }
  EXPECT_EQ(variables, (std::set<std::string>{"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "LANG=C", "LC_ALL=C"}));
  // The sanitizers and the stand-in open files of their own while the program starts (its maps,
  // its scenario) and close them again; a descriptor handed down by the client would stay open
  // all the run, so the listing is taken again until the start is over or the run nearly is.
  std::map<int, std::string> descriptors;
  const auto until = std::chrono::steady_clock::now() + 2s;
  do {
    // Emptied on each pass; a descriptor seen earlier and closed since would otherwise still be
    // counted.
    descriptors.clear();
    std::error_code gone;
    for (const auto& entry : fs::directory_iterator(proc / "fd", gone)) {
      const fs::path target = fs::read_symlink(entry.path(), gone);
      // A descriptor can close between the listing and the reading of its link; such an entry is
      // left out.
      if (!gone) descriptors[std::stoi(entry.path().filename())] = target.string();
    }
    if (descriptors.size() == 3u) break;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < until);
  // Must stop here on a mismatch, because operator[] on the map below would quietly add an empty
  // entry for a missing number.
  ASSERT_EQ(descriptors.size(), 3u);
  EXPECT_EQ(descriptors[0], "/dev/null");
  EXPECT_EQ(descriptors[1].rfind("pipe:", 0), 0u) << descriptors[1];
  EXPECT_EQ(descriptors[2].rfind("pipe:", 0), 0u) << descriptors[2];
  EXPECT_TRUE(run.get().ok());
}

// One scenario file holds a program for each first argument; lines with the same first word are
// the steps of one run. The limit for execute is 16 MiB, 16777216 bytes, for stdout and stderr
// alike.
TEST(EngineClientRunTest, ExecuteOutcomes) {
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  bundle.scenario(
      "big\tflood\t16777217\nbig\texit\t2\n"
      "cap\tflood\t16777216\n"
      "bigerr\tflood-err\t16777217\n"
      "fail\tprint-err\t  \\t kapot gegaan\\n\nfail\texit\t1\n"
      "badutf\tprint-err\tfout \xff\xfe hier\nbadutf\texit\t3\n"
      "killed\tsignal\t9\n"
      "args\targs\t" + (scratch.path() / "args.txt").string() + "\n"
      "orphan\tgrandchild\t5000\norphan\tprint-out\tklaar\n");
  EngineClient client(bundleOf(bundle));
  const auto run = [&](std::vector<std::string> arguments) {
    return onWorker([&] { return client.execute(arguments); });
  };
  {
    // One byte past the limit, and the program also exits with 2. The size must win over the
    // status, or the user would read about a failed command.
    const auto result = run({"big"});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is(Case::outputTooLarge)) << describe(result.error());
  }
  {
    // Exactly 16777216 bytes is still accepted; the limit is the largest size allowed.
    const auto result = run({"cap"});
    ASSERT_TRUE(result.ok()) << describe(result.error());
    EXPECT_EQ(result->size(), 16777216u);
  }
  EXPECT_TRUE(run({"bigerr"}).error().is(Case::outputTooLarge));
  {  // The message trimmed at both ends.
    const auto result = run({"fail"});
    ASSERT_TRUE(result.error().is(Case::commandFailed));
    EXPECT_EQ(result.error().clientError()->status(), 1);
    EXPECT_EQ(result.error().clientError()->message(), "kapot gegaan");
  }
  {
    // The two bytes are not valid UTF-8. Each becomes one replacement character and the text
    // around them stays, so a broken message is still readable.
    const auto result = run({"badutf"});
    ASSERT_TRUE(result.error().is(Case::commandFailed));
    EXPECT_EQ(result.error().clientError()->message(), "fout \uFFFD\uFFFD hier");
  }
  // A child ended by a signal reports the signal's number as its status, here 9.
  EXPECT_EQ(run({"killed"}).error().clientError()->status(), 9);
  {  // The arguments reach the child as given, after its own path.
    ASSERT_TRUE(run({"args", "a b", "", "--x=ä"}).ok());
    EXPECT_EQ(readBytes(scratch.path() / "args.txt"), bundle.engine().string() + "\nargs\na b\n\n--x=ä\n");
  }
  {  // A grandchild holding the pipes does not hold the run.
    const auto start = std::chrono::steady_clock::now();
    const auto result = run({"orphan"});
    ASSERT_TRUE(result.ok()) << describe(result.error());
    EXPECT_EQ(*result, "klaar");
    // The grandchild stays for 5 s with the pipes open. A client waiting for end of file would
    // need at least that long, so finishing under 4 s shows it goes by the child's exit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  }
}

// The key marks a job as running for as long as its execute call lasts. A second call with the
// same key fails at once without starting a program, and it must leave the first call's key in
// place.
TEST(EngineClientRunTest, RunKeyRefusesASecondRunAndIsAlwaysGivenBack) {
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  const fs::path marker = scratch.path() / "second-started";
  bundle.scenario("run\tsleep\t1500\nrun\tprint-out\t{}\nsecond\twrite\t--marker\tx\n");
  EngineClient client(bundleOf(bundle));
  const fs::path job = scratch.path() / "jobs" / "a";
  // The detour through "x/.." and the closing slash must both vanish, so that different spellings
  // of one job folder give the same key.
  const std::string key = EngineClient::standardizedPath(scratch.path() / "jobs" / "x" / ".." / "a" / "");
  EXPECT_EQ(key, job.string());

  auto first = std::async(std::launch::async, [&] { return client.execute({"run", job.string()}, key); });
  // The first run starts on another thread, so the test waits until its key is taken. Without this
  // the second call could get there first and be the one that runs.
  for (int attempt = 0; attempt < 300 && !client.hasActiveRun(job); ++attempt) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(client.hasActiveRun(job));
  EXPECT_FALSE(client.hasActiveRun(scratch.path() / "jobs" / "b"));
  // Uses a command that would leave a file behind, so a program started despite the refusal could
  // be noticed afterwards.
  const auto second = onWorker([&] { return client.execute({"second", "--marker", marker.string()}, key); });
  ASSERT_FALSE(second.ok());
  EXPECT_TRUE(second.error().is(Case::jobAlreadyRunning));
  EXPECT_EQ(second.error().description(), app::localized("Deze job draait al vanuit de applicatie."));
  // The refused call returned without having taken the key, so it must not give it back either.
  EXPECT_TRUE(client.hasActiveRun(job));
  const auto firstResult = first.get();
  ASSERT_TRUE(firstResult.ok()) << describe(firstResult.error());
  // Looked at only after the first run has ended, which gives a wrongly started second program
  // time to write its marker.
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(client.hasActiveRun(job));
  // Free again: the same key runs.
  bundle.scenario("run\tprint-out\t{}\n");
  EXPECT_TRUE(onWorker([&] { return client.execute({"run"}, key); }).ok());
}

// The listing matches the garbage file, so every check before the start passes and the failure
// comes from exec itself.
TEST(EngineClientRunTest, AnExecThatFailsGivesTheRunKeyBack) {
  test_support::ScratchDir scratch;
  const fs::path garbage = scratch.path() / "not-a-program";
  writeBytes(garbage, "neither ELF nor script\n");
  const auto bundle = app_test::engineBundle(scratch.path() / "b", "Resources", garbage);
  EngineClient client(bundleOf(bundle));
  // The second attempt uses the same key. Had the first kept it, this one would report
  // jobAlreadyRunning instead of the exec error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto result = onWorker([&] { return client.execute({"run"}, "/jobs/a"); });
    ASSERT_FALSE(result.ok());
    ASSERT_NE(result.error().systemError(), nullptr);
    EXPECT_EQ(result.error().systemError()->os_error, ENOEXEC) << describe(result.error());
    EXPECT_FALSE(client.hasActiveRun("/jobs/a"));
  }
  // The descriptor is still good, because making it checks the files without running them. It
  // supplies the program that runBounded needs below.
  const auto descriptor = onWorker([&] { return client.descriptor(); });
  ASSERT_TRUE(descriptor.ok());
  const auto bounded = onWorker([&] {
    return client.runBounded(descriptor->engine, {}, 5s, 100, app::CancellationToken());
  });
  ASSERT_FALSE(bounded.ok());
  EXPECT_NE(bounded.error().systemError(), nullptr);
}

// runBounded takes a time-out, an output cap and a token, and any of them can end the child. The
// scenarios sleep much longer than the time limits tested, so a client that merely waited for the
// child would be caught.
TEST(EngineClientRunTest, RunBoundedCapsTimeOutsAndCancellation) {
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  const fs::path marker = scratch.path() / "started";
  bundle.scenario(
      "hundred\tflood\t100\n"
      "hundredone\tflood\t101\nhundredone\tsleep\t20000\n"
      "endless\tflood\t100000000000\n"
      "fail\tprint-err\t  kapot\\n\nfail\texit\t4\n"
      "sleepy\tsleep\t10000\n"
      "stubborn\tignore-term\nstubborn\tsleep\t30000\n"
      "mark\twrite\t--marker\tx\nmark\tsleep\t10000\n"
      "succeed\tignore-term\nsucceed\tsleep\t300\nsucceed\texit\t0\n");
  EngineClient client(bundleOf(bundle));
  const auto descriptor = onWorker([&] { return client.descriptor(); });
  ASSERT_TRUE(descriptor.ok());
  // Takes the descriptor made once above. The token defaults to a fresh one that nobody cancels.
  const auto bounded = [&](std::vector<std::string> arguments, std::chrono::seconds timeout, size_t cap,
                           app::CancellationToken token = {}) {
    return onWorker([&] { return client.runBounded(descriptor->engine, arguments, timeout, cap, token); });
  };
  // Output of exactly the cap is returned whole; the next case shows that 101 bytes against a cap
  // of 100 is too much.
  EXPECT_EQ(bounded({"hundred"}, 30s, 100).value(), std::string(100, 'x'));
  {  // Past the cap the child is stopped at once; it was going to sleep 20 s.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(bounded({"hundredone"}, 30s, 100).error().is(Case::outputTooLarge));
    EXPECT_TRUE(bounded({"endless"}, 30s, 100).error().is(Case::outputTooLarge));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  }
  {  // Not trimmed.
    const auto result = bounded({"fail"}, 30s, 100);
    ASSERT_TRUE(result.error().is(Case::commandFailed));
    EXPECT_EQ(result.error().clientError()->status(), 4);
    // Unlike execute, which trims this text, runBounded hands on the bytes as the child wrote
    // them.
    EXPECT_EQ(result.error().clientError()->message(), "  kapot\n");
  }
  {  // At the time-out: SIGTERM, status 15.
    const auto start = std::chrono::steady_clock::now();
    // The child would sleep for 10 s, so an end within 5 s must come from the 1 s time-out. The
    // signal's number, SIGTERM's 15, is again the status.
    const auto result = bounded({"sleepy"}, 1s, 100);
    ASSERT_TRUE(result.error().is(Case::commandFailed)) << describe(result.error());
    EXPECT_EQ(result.error().clientError()->status(), 15);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  }
  {  // Ignoring SIGTERM: killed 10 s later.
    const auto start = std::chrono::steady_clock::now();
    const auto result = bounded({"stubborn"}, 1s, 100);
    ASSERT_TRUE(result.error().is(Case::commandFailed)) << describe(result.error());
    EXPECT_EQ(result.error().clientError()->status(), 9);
    // The 1 s time-out plus 10 s of grace makes 11 s, which leaves one second to spare and is far
    // below the 30 s the child would sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 12s);
  }
  {  // Cancelled before the start: nothing runs.
    app::CancellationToken token;
    token.cancel();
    const auto result = bounded({"mark", "--marker", marker.string()}, 30s, 100, token);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().cancelled());
    // Gives a child that was started after all the time to write its marker before the check.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(marker));
  }
  {  // Cancelled while it runs: stopped, and the cancellation whatever its status.
    app::CancellationToken token;
    auto running = std::async(std::launch::async, [&] {
      return client.runBounded(descriptor->engine, {"mark", "--marker", marker.string()}, 30s, 100, token);
    });
    // The marker shows that the child is really running and about to sleep for 10 s, so the
    // cancellation hits a live process.
    for (int attempt = 0; attempt < 400 && !fs::exists(marker); ++attempt) std::this_thread::sleep_for(5ms);
    const auto start = std::chrono::steady_clock::now();
    token.cancel();
    const auto result = running.get();
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().cancelled());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  }
  {
    app::CancellationToken token;
    auto running = std::async(std::launch::async, [&] {
      return client.runBounded(descriptor->engine, {"succeed"}, 30s, 100, token);
    });
    // Aims the cancellation into the 300 ms sleep. This child ignores SIGTERM and then exits with
    // 0, yet the caller must be told of the cancellation and not of a success.
    std::this_thread::sleep_for(50ms);
    token.cancel();
    EXPECT_TRUE(running.get().error().cancelled());
  }
}

// The install's own listing is accepted, and the real engine runs from it.
TEST(EngineClientRunTest, TheInstalledBundleRunsTheRealEngine) {
  test_support::ScratchDir scratch;
  // Installs only the bundle component into the scratch directory, so the listing under test is
  // the one the build writes, not one made by the test helpers.
  const auto install = test_support::run_program(
      CMAKE_COMMAND, {"--install", DOVRIN_BUILD_TREE, "--component", "bundle", "--prefix", scratch.path().string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  const fs::path contents = scratch.path() / "Reelkeep.app" / "Contents";
  EngineClient client(app::MainBundle::of(contents / "MacOS" / "DovrinApp"));
  const auto descriptor = onWorker([&] { return client.descriptor(); });
  ASSERT_TRUE(descriptor.ok()) << describe(descriptor.error());
  EXPECT_EQ(descriptor->engine.executable, contents / "Resources" / "dovrin");
  const auto version = onWorker([&] {
    // The real program gets 120 s and a cap of 16777216 bytes, generous limits that keep a slow
    // machine from failing the test.
    return client.runBounded(descriptor->engine, {"--version"}, 120s, 16 << 20, app::CancellationToken());
  });
  ASSERT_TRUE(version.ok()) << describe(version.error());
  EXPECT_EQ(version->rfind("dovrin ", 0), 0u) << *version;
}

TEST(EngineClientDeathTest, RefusesTheGuiThread) {
  // Forked, not run again from the start: a child that ran the whole test would make a scratch
  // bundle of its own and die before removing it. The child only reaches the refusal.
  GTEST_FLAG_SET(death_test_style, "fast");
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "b");
  EngineClient client(bundleOf(bundle));
  // The test body runs on the main thread and calls descriptor without onWorker. The process must
  // die with a message that holds "GUI thread".
  EXPECT_DEATH((void)client.descriptor(), "GUI thread");
}

}  // namespace engine_client_cases
}  // namespace
