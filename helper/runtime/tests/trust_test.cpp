/*
 * Checks which callers and which engine file the trust checks accept, by installing a real bundle
 * and then changing one thing at a time. The fixture keeps the two sides apart: the bundle on disk
 * is what was installed, while peers_ answers what the calling process looks like. A test alters
 * either side and then calls admitCaller, checkCaller, checkStillAdmitted or trustedEngine, each
 * of which looks again at the current state. Since a refusal proves little if the setup was
 * already broken, the table tests either assert a passing check before the damage or include cases
 * that must pass. The last test follows the same results into the status answer.
 */
#include "helper/runtime/trust.h"

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include <filesystem>

#include "common/sha256.h"
#include "support/bundle.h"
#include "support/tree.h"
#include "support/scratch_dir.h"

namespace helper {
namespace {
namespace trust_cases {

using helper_test::TestBundle;

// Has the length and lower-case form of a SHA-256 digest in hex, so a listing that holds it is
// well formed and is refused for the mismatch, as HelperFailure::engineHashMismatch shows in
// EngineRefusals.
const std::string kDigest(64, 'a');

// Caller and engine against a bundle under /run; the peer is described by a test layer.
class TrustTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so no test meets the null bundle_. Root is
  // needed because the ownership checks demand files of user 0 and some cases give files away to
  // another user.
  void SetUp() override {
    if (!helper_test::isRoot()) GTEST_SKIP() << "the bundle must be root-owned: run as root";
    bundle_ = TestBundle::underRun();
    engineFile_ = scratch_.write("engine", "engine bytes");
    appFile_ = scratch_.write("app", "application bytes");
    bundle_->install(appFile_, appFile_, engineFile_);
    installation_ = Installation::of(bundle_->helper());
    // Path text and file are set apart because checkCallerParts checks them apart: first the path
    // as a string, then device and inode of the opened file. Tests can make one right and the
    // other wrong.
    peers_.executablePathText = bundle_->application();
    peers_.executableFile = bundle_->application();
  }

  // Built anew for each check, so whatever a test has just changed in installation_ or peers_
  // counts in the next call.
  TrustServices services() { return TrustServices{installation_, peers_, digests_}; }
  // User 1000, process 4242 and no real pidfd: whether the process lives is answered by
  // peers_.isAlive, not by the kernel.
  Caller caller() { return Caller{1000, 4242, -1}; }
  // Gives nullopt when the engine is trusted. An error without a kind would give nullopt too, so
  // the expectation inside fails the test in that case instead of letting it pass for success.
  std::optional<HelperFailure> engineFailure() {
    auto engine = trustedEngine(services(), caller());
    if (engine.ok()) return std::nullopt;
    EXPECT_TRUE(engine.error().kind.has_value()) << engine.error().text();
    return engine.error().kind;
  }

  test_support::ScratchDir scratch_;
  std::unique_ptr<TestBundle> bundle_;
  std::string engineFile_, appFile_;
  Installation installation_;
  platform::TestPeerProcesses peers_;
  // Kept for the whole test rather than for one check, so a file rewritten between two checks must
  // be hashed anew for cases such as "engine changed" to be noticed.
  platform::DigestCache digests_;
};

TEST_F(TrustTest, TheInstalledApplicationGetsTheEngineDescriptor) {
  ASSERT_TRUE(admitCaller(services(), caller()).ok());
  auto engine = trustedEngine(services(), caller());
  ASSERT_TRUE(engine.ok()) << engine.error().text();
  EXPECT_EQ(engine.value().digest, common::sha256_hex("engine bytes"));
  EXPECT_EQ(engine.value().path, bundle_->engine());
  // The digest and path alone could also come from a copy; equal inodes show that the descriptor
  // handed out is open on the installed engine itself.
  struct stat opened {}, installed {};
  ASSERT_EQ(::fstat(engine.value().descriptor.get(), &opened), 0);
  ASSERT_EQ(::stat(bundle_->engine().c_str(), &installed), 0);
  EXPECT_EQ(opened.st_ino, installed.st_ino);
}

TEST_F(TrustTest, CallerRefusals) {
  // The listed application run from a copy elsewhere: neither admitted nor trusted with the engine.
  const std::string copy = scratch_.file("DovrinApp");
  // The copy has the listed bytes, so its digest would match; the path comparison, which comes
  // before the file is opened, is what refuses it.
  std::filesystem::copy_file(bundle_->application(), copy);
  peers_.executablePathText = copy;
  peers_.executableFile = copy;
  EXPECT_EQ(admitCaller(services(), caller()).error().kind, HelperFailure::clientInstallationMismatch);
  EXPECT_EQ(engineFailure(), HelperFailure::clientInstallationMismatch);

  // The right path, but the process runs another file with the listed bytes (replaced after it
  // started, or a copy bind-mounted over the path).
  peers_.executablePathText = bundle_->application();
  // The path now passes, but peers_ still opens the copy. Its inode differs from that of the
  // installed file, so equal bytes do not help.
  EXPECT_EQ(admitCaller(services(), caller()).error().kind, HelperFailure::clientInstallationMismatch);
  EXPECT_EQ(engineFailure(), HelperFailure::clientInstallationMismatch);

  // An unlisted binary is not admitted.
  peers_.executableFile = engineFile_;
  EXPECT_EQ(admitCaller(services(), caller()).error().kind, HelperFailure::clientInstallationMismatch);

  // The process ended after connecting: whatever /proc says may be a newcomer's.
  peers_.executableFile = bundle_->application();
  // Path, file and digests are right again, which leaves checkAlive, the last step of
  // checkCallerParts, to refuse.
  peers_.isAlive = false;
  EXPECT_FALSE(admitCaller(services(), caller()).ok());
  EXPECT_EQ(engineFailure(), HelperFailure::clientInstallationMismatch);
  peers_.isAlive = true;
  // Shows that nothing but isAlive caused the refusal above, and that the folder case below starts
  // from an accepted state.
  EXPECT_EQ(engineFailure(), std::nullopt);

  // A folder of the chain writable by its group.
  helper_test::setMode(bundle_->contents + "/MacOS", 0775);
  // Mode 0775 lets the group swap files in the folder although the application's own mode and
  // bytes are unchanged; the check of the folder chain catches it.
  EXPECT_EQ(engineFailure(), HelperFailure::clientInstallationMismatch);
  // Put back so that the next refusal comes from the listing and not from the folder.
  helper_test::setMode(bundle_->contents + "/MacOS", 0755);

  // A listing without the application, or with it twice.
  TestBundle::writeText(bundle_->applicationListing(), kDigest + " dovrin\n");
  // The listing now holds a line for dovrin alone. With no digest for DovrinApp, listedApplication
  // refuses before anything is hashed.
  EXPECT_FALSE(admitCaller(services(), caller()).ok());
}

// The modules run inside the admitted application: without each installed, listed module beside
// it, the application is refused as a mismatched executable is, at the socket and before each
// exchange that needs the engine.
TEST_F(TrustTest, TheApplicationIsAdmittedOnlyWithItsListedModules) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  for (const std::string name : {"DovrinAppWindow.so", "DovrinAppPlayer.so"}) {
    const std::string module = bundle_->contents + "/MacOS/" + name;
    const std::string listing = bundle_->applicationListing();
    // The listing without the module's line, and with its line alone.
    std::string others;
    for (const std::string other : {"DovrinAppWindow.so", "DovrinAppPlayer.so"})
      if (other != name)
        others += helper_test::sha256OfFile(bundle_->contents + "/MacOS/" + other) + "  " + other + "\n";
    const std::string application = helper_test::sha256OfFile(bundle_->application()) + "  DovrinApp\n" + others;
    const std::string moduleLine = helper_test::sha256OfFile(module) + "  " + name + "\n";
    // No case sets a mapping, so the modules are checked at their installed place through
    // openProtectedFile. Modes 0664 and 0646 each add a single write bit, the first for the group
    // and the second for others, so each bit is tested by itself.
    const Case cases[] = {
        {"module missing", [&] { std::filesystem::remove(module); }},
        {"module unlisted", [&] { TestBundle::writeText(listing, application); }},
        {"module listed twice", [&] { TestBundle::writeText(listing, application + moduleLine + moduleLine); }},
        {"module's digest not the listed one",
         [&] { TestBundle::writeText(listing, application + kDigest + "  " + name + "\n"); }},
        {"module changed after the install", [&] { TestBundle::writeText(module, "other module bytes"); }},
        {"module writable by its group", [&] { helper_test::setMode(module, 0664); }},
        {"module writable by others", [&] { helper_test::setMode(module, 0646); }},
        {"module of another owner", [&] { helper_test::setOwner(module, helper_test::otherUid); }},
        {"module is a link to a listed copy",
         [&] {
           // The bytes behind the link are still the listed ones; the open with O_NOFOLLOW fails
           // because the last part of the path is a link. The target is a bare name, resolved in
           // the link's own folder.
           std::filesystem::rename(module, module + ".real");
           helper_test::makeLink(name + ".real", module);
         }},
        {"module is a folder",
         [&] {
           std::filesystem::remove(module);
           std::filesystem::create_directory(module);
           // Mode 0755 is no ground for refusal, so the folder is turned away for what it is and
           // not for who may write to it.
           helper_test::setMode(module, 0755);
         }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(name + ": " + c.what);
      std::error_code ignored;
      // Clears what the link and folder cases leave behind, before the install puts a plain file
      // there. The error_code overloads keep a missing file from throwing.
      std::filesystem::remove(module + ".real", ignored);
      std::filesystem::remove_all(module, ignored);
      bundle_->install(appFile_, appFile_, engineFile_);
      // The fresh install must be admitted, or the refusal after the damage would say nothing
      // about the damage.
      ASSERT_TRUE(admitCaller(services(), caller()).ok());
      c.damage();
      const auto admitted = admitCaller(services(), caller());
      ASSERT_FALSE(admitted.ok());
      EXPECT_EQ(admitted.error().kind, HelperFailure::clientInstallationMismatch);
      // The same damage is tried at the three entries: admission, the repeated check of the
      // caller, and the engine, which runs checkCaller first.
      EXPECT_EQ(checkCaller(services(), caller()).error().kind, HelperFailure::clientInstallationMismatch);
      EXPECT_EQ(engineFailure(), HelperFailure::clientInstallationMismatch);
    }
  }
}

// A caller whose process runs, or may run, anything besides what was installed: refused at the
// socket and before the engine, and admitted again once it is what it was.
TEST_F(TrustTest, ACallerThatRunsMoreThanTheInstalledFilesIsRefused) {
  const std::string window = bundle_->windowModule();
  const std::string userLibrary = scratch_.write("preloaded.so", "the user's code");
  // Owned by a user other than root, which is enough for checkCallerDigests to refuse it once it
  // is mapped for execution.
  helper_test::setOwner(userLibrary, helper_test::otherUid);
  // Written by the test as root, so its owner is no ground for refusal; the digest, which differs
  // from the listed one, has to be.
  const std::string boundModule = scratch_.write("bound.so", "another window module");
  const std::string systemLibrary = scratch_.write("libsystem.so", "root's library");
  // Root's file without write bits for group or others: it meets the rule for mapped code that is
  // not one of the application's modules, and needs no listing.
  helper_test::setMode(systemLibrary, 0755);
  struct Case {
    const char* what;
    std::function<void()> set;
    bool admitted;
  };
  // The first six cases each break one condition of checkSurroundings; the others concern
  // mappings. A mapping that is neither a module nor executable is skipped before it is opened, so
  // the same user's library is refused when executable and accepted when not.
  const Case cases[] = {
      {"traced", [&] { peers_.surroundingsShown.tracerProcessId = 777; }, false},
      {"not dumpable", [&] { peers_.surroundingsShown.dumpable = false; }, false},
      {"in a mount namespace of its own", [&] { peers_.surroundingsShown.sameMountNamespace = false; }, false},
      {"in a user namespace of its own", [&] { peers_.surroundingsShown.sameUserNamespace = false; }, false},
      {"started with LD_PRELOAD", [&] { peers_.surroundingsShown.loaderVariables = {"LD_PRELOAD"}; }, false},
      {"in the middle of its exec", [&] { peers_.surroundingsShown.environmentShown = false; }, false},
      // What the process mapped at the module's path is another file than the installed one.
      {"another file bound over its window module",
       [&] {
         // The file at the module's path stays intact, so hashing by path would pass.
         // mappedContents puts bound.so behind the range 1000-2000, and that mapped file is what
         // gets hashed.
         peers_.mapped = {{"1000-2000", window, true}};
         peers_.mappedContents["1000-2000"] = boundModule;
       },
       false},
      {"a window module replaced since it was mapped",
       [&] {
         // moduleAt strips " (deleted)" and still recognises the module. Without that, the mapping
         // would fall under the rule for other libraries, which asks about owner and mode and not
         // about the listed digest.
         peers_.mapped = {{"1000-2000", window + " (deleted)", true}};
         peers_.mappedContents["1000-2000"] = boundModule;
       },
       false},
      {"the installed window module mapped", [&] { peers_.mapped = {{"1000-2000", window, true}}; }, true},
      {"code of the user's own mapped", [&] { peers_.mapped = {{"3000-4000", userLibrary, true}}; }, false},
      {"a library of root's mapped", [&] { peers_.mapped = {{"3000-4000", systemLibrary, true}}; }, true},
      {"the user's file mapped without execution", [&] { peers_.mapped = {{"3000-4000", userLibrary, false}}; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes only what it needs, so the state of the previous one must go first; a
    // tracer left over would refuse the cases that expect admission.
    peers_.surroundingsShown = {};
    peers_.mapped = {};
    peers_.mappedContents = {};
    c.set();
    const auto admitted = admitCaller(services(), caller());
    EXPECT_EQ(admitted.ok(), c.admitted) << (admitted.ok() ? "" : admitted.error().text());
    if (!admitted.ok()) {
      EXPECT_EQ(admitted.error().kind, HelperFailure::clientInstallationMismatch);
    }
    // The explicit optional gives both branches of the conditional a common type, which nullopt
    // and a bare HelperFailure do not have.
    EXPECT_EQ(engineFailure(), c.admitted ? std::nullopt : std::optional(HelperFailure::clientInstallationMismatch));
    // The status's proof, the binding to the installed files, does not look into the process.
    EXPECT_TRUE(checkCaller(services(), caller(), CallerProof::installedFiles).ok());
  }
}

TEST_F(TrustTest, AnAdmittedProcessIsHeldToTheImageItWasAdmittedWith) {
  const auto admitted = admitCaller(services(), caller());
  ASSERT_TRUE(admitted.ok()) << admitted.error().error.text();
  // Compares start time, device and inode with the image from admission and then asks whether the
  // process lives; nothing is hashed again and the mappings are not read.
  EXPECT_TRUE(checkStillAdmitted(services(), caller(), admitted.value()).ok());
  // An execve of another program on the same process id.
  peers_.executableFile = engineFile_;
  // The id and the start time stay the same through an exec, so the changed device and inode pair
  // is what gives it away.
  EXPECT_EQ(checkStillAdmitted(services(), caller(), admitted.value()).error().kind,
            HelperFailure::clientInstallationMismatch);
  // The same executable, but another process under the id (the first one ended).
  peers_.executableFile = bundle_->application();
  // The executable is the admitted one again, so the start time, 2 instead of 1, is the one sign
  // that the id now belongs to another process.
  peers_.startTime = 2;
  EXPECT_FALSE(checkStillAdmitted(services(), caller(), admitted.value()).ok());
  // The start time is put back so that the next refusal can come from checkAlive alone.
  peers_.startTime = 1;
  peers_.isAlive = false;
  EXPECT_FALSE(checkStillAdmitted(services(), caller(), admitted.value()).ok());
}

TEST_F(TrustTest, ContentsReachedThroughALinkIsRefused) {
  // Linked stands beside Contents and points to it, so both paths reach the same files and inodes.
  const std::string link = bundle_->contents + "/../Linked";
  helper_test::makeLink("Contents", link);
  installation_ = Installation::of(link + "/Library/LaunchServices/DovrinPrivilegedHelper");
  // The peer reports the very path the installation expects, link included. Path text and inode
  // therefore agree, and the link in the folder chain is left as the ground for refusal.
  peers_.executablePathText = installation_.applicationExecutable().string();
  EXPECT_EQ(engineFailure(), HelperFailure::clientInstallationMismatch);
}

TEST_F(TrustTest, EngineRefusals) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::optional<HelperFailure> expected;  // nullopt: a reading error of its own
  };
  const std::string engine = bundle_->engine();
  const std::string manifest = bundle_->engineManifest();
  const std::string good = common::sha256_hex("engine bytes");
  // The expected kinds follow the order in trustedEngine: protection of the engine file first,
  // then reading the manifest, then its dovrin line, then the digest. The caller is checked before
  // all of these and must still pass, or each case would end in clientInstallationMismatch.
  const Case cases[] = {
      {"group-writable engine", [&] { helper_test::setMode(engine, 0775); }, HelperFailure::engineCodeSignatureInvalid},
      {"engine of another owner", [&] { helper_test::setOwner(engine, helper_test::otherUid); },
       HelperFailure::engineCodeSignatureInvalid},
      {"engine is a link",
       [&] {
         std::filesystem::rename(engine, engine + ".real");
         // The target is a relative name in the engine's own folder, so the link leads to the
         // genuine bytes and is still refused.
         helper_test::makeLink("dovrin.real", engine);
       },
       HelperFailure::engineCodeSignatureInvalid},
      {"writable Resources", [&] { helper_test::setMode(bundle_->contents + "/Resources", 0757); },
       HelperFailure::engineCodeSignatureInvalid},
      {"manifest missing", [&] { std::filesystem::remove(manifest); }, std::nullopt},
      {"manifest not UTF-8", [&] { TestBundle::writeText(manifest, good + " dovrin\n\xFF"); }, std::nullopt},
      {"two engine lines", [&] { TestBundle::writeText(manifest, good + " dovrin\n" + good + " dovrin\n"); },
       HelperFailure::engineManifestInvalid},
      {"upper-case digest",
       [&] {
         // The same digest value in capitals, for example AB for ab, counts as no digest at all:
         // the result is an invalid manifest, not a mismatch.
         std::string upper = good;
         for (char& c : upper) c = static_cast<char>(std::toupper(c));
         TestBundle::writeText(manifest, upper + " dovrin\n");
       },
       HelperFailure::engineManifestInvalid},
      {"other digest", [&] { TestBundle::writeText(manifest, kDigest + " dovrin\n"); },
       HelperFailure::engineHashMismatch},
      {"engine changed", [&] { TestBundle::writeText(engine, "other engine"); }, HelperFailure::engineHashMismatch},
  };
  for (const Case& c : cases) {
    bundle_->install(appFile_, appFile_, engineFile_);
    std::error_code ignored;
    std::filesystem::remove(engine + ".real", ignored);
    // Confirms that the reinstall undid the previous case, so the error below belongs to this one.
    ASSERT_EQ(engineFailure(), std::nullopt) << c.what;
    c.damage();
    // Calls trustedEngine directly because engineFailure would fail the test on an error without a
    // kind, which the two unreadable manifests are expected to give.
    auto got = trustedEngine(services(), caller());
    ASSERT_FALSE(got.ok()) << c.what;
    EXPECT_EQ(got.error().kind, c.expected) << c.what << ": " << got.error().text();
    // Put back after each case, so the open mode of the Resources case does not reach the next.
    helper_test::setMode(bundle_->contents + "/Resources", 0755);
  }
}

TEST_F(TrustTest, ApplicationBuildComesFromInfoJson) {
  EXPECT_EQ(helperApplicationBuild(installation_).value(), "412");
  std::filesystem::remove(bundle_->information());
  // Without the information file the build is an error, not an empty text; the status test below
  // sees it as an absent field.
  EXPECT_FALSE(helperApplicationBuild(installation_).ok());
}

// The handshake as the connection service fills it.
TEST_F(TrustTest, StatusReportsTheInstallationOnce) {
  platform::RecordingLogger logger;
  HelperContext context(installation_, std::string(40, 'b'), 0, peers_, logger);
  // Each call makes a new service with its own descriptor, so nothing held in one service reaches
  // the next. status() and handle() are called directly, so no exchange runs over /dev/null.
  auto service = [&] { return HelperConnectionService(context, 1000, 4242, platform::UniqueFd(::open("/dev/null", O_RDONLY))); };
  auto status = service().status();
  EXPECT_EQ(status.effectiveUserId, 0u);
  EXPECT_EQ(status.callerUserId, 1000u);
  EXPECT_EQ(status.callerProcessId, 4242);
  EXPECT_EQ(status.applicationBuild, "412");
  EXPECT_EQ(status.helperCodeDirectoryHash, std::string(40, 'b'));
  EXPECT_EQ(status.engineSha256, common::sha256_hex("engine bytes"));
  // A fixed count: it has to change together with the set of supported operations.
  EXPECT_EQ(status.supportedOperations.size(), 26u);
  // Sends the request through the encoded route as well; decoding the answer must give the same
  // status as the direct call, so a field lost in encoding shows up here.
  const std::string encoded = service().handle(helper_protocol::Operation::status, "");
  EXPECT_EQ(helper_protocol::HelperJSON::decode<helper_protocol::HelperStatusResponse>(encoded).value(), status);

  // A caller that fails the path check still gets everything but the engine's digest.
  const std::string copy = scratch_.file("DovrinApp");
  std::filesystem::copy_file(bundle_->application(), copy);
  peers_.executablePathText = copy;
  peers_.executableFile = copy;
  // A second, separate gap: the wrong path costs the engine digest, while the missing information
  // file costs the build. Neither makes the status as a whole fail.
  std::filesystem::remove(bundle_->information());
  auto partial = service().status();
  EXPECT_EQ(partial.engineSha256, std::nullopt);
  EXPECT_EQ(partial.applicationBuild, std::nullopt);
  EXPECT_EQ(partial.helperCodeDirectoryHash, std::string(40, 'b'));
  EXPECT_EQ(partial.callerProcessId, 4242);
}

}  // namespace trust_cases
}  // namespace
}  // namespace helper
