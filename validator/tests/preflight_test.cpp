// The SDK preflight against copies of the built, signed stand-in framework: each case copies it
// into a scratch installation, changes one thing (re-signing with the test's key where the case
// needs a valid signature) and expects exactly one refusal, or a framework that loads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/external_tool.h"
#include "support/scratch_dir.h"
#include "validator/tests/scratch_installation.h"
#include "validator/preflight/manifest.h"
#include "validator/preflight/sdk_preflight.h"
#include "common/signing.h"
#include "validator/runtime_version/runtime_version.h"
#include "validator/preflight/vendor_policy.h"
#include "build_paths.h"

namespace {
namespace preflight_cases {

namespace fs = std::filesystem;
using namespace sdk_preflight;
using namespace validator_test;

// Puts a framework through preflight and judges the outcome: a Checked, which carries the open
// library on to create_factory, or a Refusal with message, status and path. Most tests work on an
// Installation, a copy of their own, and follow one order: change it, sign it again where the
// signature should hold, then check. A successful load is remembered in a LoadedFramework and
// alters what the next check does. describe turns either outcome into text for failure messages.
// The last tests cover the version reader, the manifest format and the signatures of the built and
// the installed framework.
std::string describe(const std::variant<Checked, Refusal>& outcome) {
  if (std::holds_alternative<Checked>(outcome)) return "passed";
  const auto& refusal = std::get<Refusal>(outcome);
  return refusal.message + " (" + std::to_string(refusal.status) + ") at \"" + refusal.framework_path + "\"";
}

// The assertion ends this helper only, not the calling test. It has to come first, as std::get
// would throw on an outcome that is a Checked.
void expect_refusal(const std::variant<Checked, Refusal>& outcome, const std::string& message, int32_t status,
                    const std::string& path) {
  ASSERT_TRUE(std::holds_alternative<Refusal>(outcome)) << describe(outcome);
  const auto& refusal = std::get<Refusal>(outcome);
  EXPECT_EQ(refusal.message, message);
  EXPECT_EQ(refusal.status, status);
  EXPECT_EQ(refusal.framework_path, path);
}

void write_file(const fs::path& path, const std::string& bytes) {
  test_support::ScratchDir::write_at(path.string(), bytes);
  // chmod is not subject to the umask, so the file ends up writable by its owner alone. Otherwise
  // a loose umask could turn a case about content into a refusal for unprotected files.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
}

// One change to one fresh copy, with the refusal it must end in. The message names the check that
// refused; the status tells apart cases that share a message, such as a missing signature, a wrong
// one and a wrong identity.
struct TamperCase {
  const char* name;
  // Returns void so that a row can use the ASSERT macros. A failed one leaves just the lambda, and
  // the row still goes on to its check.
  std::function<void(Installation&)> change;
  const char* message;
  int32_t status;
};

// The rows also fix the order of the checks. A link, a FIFO or 4,097 entries are added without
// signing again, yet the refusal expected is the one for links or unprotected files. With the
// signature checked first, these rows would end as signature failures.
TEST(SdkPreflight, EveryTamperedCopyEndsInItsOneRefusal) {
  const std::vector<TamperCase> cases = {
      {"unsigned", [](Installation& i) { fs::remove_all(i.framework / "Signature"); }, kSignatureCheckFailed,
       kStatusUnsigned},
      {"signature without manifest", [](Installation& i) { fs::remove(i.framework / "Signature/manifest.json"); },
       kSignatureCheckFailed, kStatusUnsigned},
      {"signed by another key",
       [](Installation& i) {
         const auto other = signing::make_key_pair().value();
         // The manifest and its signature agree with each other here, so what refuses the copy is
         // that the key is not the one the policy names.
         ASSERT_TRUE(sign_framework(i.framework.string(), other.private_pem).ok());
       },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"one byte of the library changed",
       [](Installation& i) {
         const fs::path library = i.framework / "BlackmagicRawAPI.so";
         std::string bytes = test_support::read_file(library.string());
         // Flips the lowest bit of the middle byte. Name, size and mode stay as they were, so only
         // the digest can show the change.
         bytes[bytes.size() / 2] ^= 0x01;
         write_file(library, bytes);
       },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"an extra file", [](Installation& i) { write_file(i.framework / "Resources/extra.txt", "x"); },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"an extra file in Signature", [](Installation& i) { write_file(i.framework / "Signature/notes", "x"); },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"a listed file removed", [](Installation& i) { fs::remove(i.framework / "Resources/Info.json"); },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"a short signature", [](Installation& i) { write_file(i.framework / "Signature/manifest.sig", "short"); },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"a manifest over 1 MiB",
       [](Installation& i) {
         // One byte over the limit, the smallest size that has to be turned down.
         write_file(i.framework / "Signature/manifest.json", std::string(sdk_manifest::kMaxManifestBytes + 1, ' '));
       },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"a malformed manifest, validly signed",
       [](Installation& i) {
         // Proper JSON, but with a number where the list of files belongs.
         const std::string text = "{\"schema_version\": 1, \"files\": 3}";
         // Made over this very text, so the signature verifies and the refusal has to come from
         // reading the manifest.
         const auto signature = signing::sign(test_key().private_pem, text).value();
         write_file(i.framework / "Signature/manifest.json", text);
         write_file(i.framework / "Signature/manifest.sig", std::string(signature.begin(), signature.end()));
       },
       kSignatureCheckFailed, kStatusSignatureFailed},
      {"identifier changed", [](Installation& i) { i.sign("com.example.other", raw_sdk::kVendorTeamIdentifier); },
       kSignatureCheckFailed, kStatusRequirementFailed},
      {"team changed", [](Installation& i) { i.sign(raw_sdk::kFrameworkIdentifier, "AAAAAAAAAA"); },
       kSignatureCheckFailed, kStatusRequirementFailed},
      {"a group-writable file",
       [](Installation& i) { ASSERT_EQ(::chmod((i.framework / "Resources/Info.json").c_str(), 0664), 0); },
       kUnprotectedFiles, kStatusUnsigned},
      {"an other-writable folder inside",
       [](Installation& i) { ASSERT_EQ(::chmod((i.framework / "Resources").c_str(), 0757), 0); }, kUnprotectedFiles,
       kStatusUnsigned},
      {"the framework folder group-writable",
       [](Installation& i) { ASSERT_EQ(::chmod(i.framework.c_str(), 0775), 0); }, kInstallationNotProtected,
       kStatusUnsigned},
      {"a parent writable by others", [](Installation& i) { ASSERT_EQ(::chmod(i.libraries.c_str(), 0757), 0); },
       kInstallationNotProtected, kStatusUnsigned},
      {"a link to /usr/lib", [](Installation& i) { fs::create_symlink("/usr/lib", i.framework / "Libraries"); },
       kExternalLink, kStatusUnsigned},
      {"a link to the framework itself", [](Installation& i) { fs::create_symlink(".", i.framework / "Self"); },
       kExternalLink, kStatusUnsigned},
      {"a link loop",
       [](Installation& i) {
         // A link can be made before its target exists, so the loop is closed by the second call.
         // Neither link can ever be resolved to a place inside the framework, and it is refused
         // like one that leads out.
         fs::create_symlink("b", i.framework / "a");
         fs::create_symlink("a", i.framework / "b");
       },
       kExternalLink, kStatusUnsigned},
      {"4,097 entries",
       [](Installation& i) {
         // The copy holds 6 entries already (library, Resources, Info.json, Signature and its two).
         make_folder(i.framework / "many");
         // 6 entries, the folder many and 4,090 files make 4,097, one more than the next test
         // shows to pass.
         for (int n = 0; n < 4090; ++n) {
           const fs::path file = i.framework / "many" / std::to_string(n);
           // The files stay empty, since their number is what counts. O_EXCL makes a name that is
           // already taken fail, where reusing it would leave the count short.
           platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
           ASSERT_TRUE(fd.valid());
         }
       },
       kUnprotectedFiles, kStatusUnsigned},
      {"a FIFO", [](Installation& i) { ASSERT_EQ(::mkfifo((i.framework / "Resources/pipe").c_str(), 0644), 0); },
       kUnprotectedFiles, kStatusUnsigned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew in each round, so one row's change cannot reach the next.
    Installation installation;
    c.change(installation);
    const auto outcome = installation.check();
    // Refusals carry the resolved path, so the expected one is made canonical as well; a scratch
    // folder reached through a link would differ otherwise.
    expect_refusal(outcome, c.message, c.status, fs::canonical(installation.framework).string());
    // A refused framework must not be recorded as loaded, because a loaded one is reused without a
    // check.
    EXPECT_FALSE(installation.loaded.loaded);
  }
}

TEST(SdkPreflight, ExactlyTheEntryLimitPasses) {
  Installation installation;
  make_folder(installation.framework / "many");
  // 6 entries, the folder many and 4,089 files make exactly 4,096.
  for (int n = 0; n < 4089; ++n) write_file(installation.framework / "many" / std::to_string(n), "");
  // Signed once the files are there, or the manifest would not list them and the copy would fail
  // for its signature. Signing rewrites the files in Signature and adds no entry.
  installation.sign();
  const auto outcome = installation.check();
  EXPECT_TRUE(std::holds_alternative<Checked>(outcome)) << describe(outcome);
}

TEST(SdkPreflight, AnOwnerOtherThanTheTrustedOneIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  Installation installation;
  // The mode is left as it was, so the refusal is for the owner alone.
  ASSERT_EQ(::chown((installation.framework / "Resources/Info.json").c_str(), 65534, 65534), 0);
  expect_refusal(installation.check(), kUnprotectedFiles, kStatusUnsigned,
                 fs::canonical(installation.framework).string());
  // Given back to root first; with the file still foreign, the second refusal could not be put
  // down to the parent folder.
  ASSERT_EQ(::chown((installation.framework / "Resources/Info.json").c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(installation.libraries.c_str(), 65534, 65534), 0);
  expect_refusal(installation.check(), kInstallationNotProtected, kStatusUnsigned,
                 fs::canonical(installation.framework).string());
}

TEST(SdkPreflight, AMissingLibraryFolderGivesAnEmptyPath) {
  Installation installation;
  const Policy& policy = installation.policy;
  LoadedFramework loaded;
  // Nothing was resolved, so there is no path to report. The refusals for a framework that exists
  // carry its canonical path instead.
  expect_refusal(preflight(policy, (installation.scratch.path() / "nonexistent").string(), loaded), kMissingFramework,
                 kStatusUnsigned, "");
  // A file where the framework folder should be is no framework either.
  make_folder(installation.scratch.path() / "files");
  write_file(installation.scratch.path() / "files/BlackmagicRawAPI.framework", "x");
  expect_refusal(preflight(policy, (installation.scratch.path() / "files").string(), loaded), kMissingFramework,
                 kStatusUnsigned, "");
}

TEST(SdkPreflight, ASignedFrameworkLoadsFromTheDescriptorThatWasHashed) {
  Installation installation;
  fs::create_symlink("Resources/Info.json", installation.framework / "Info.json");  // a link inside
  // The manifest has to list the new link, so signing comes after it. A relative link to a file
  // inside is accepted, while the table above refuses one to the framework folder itself.
  installation.sign();
  auto outcome = installation.check();
  ASSERT_TRUE(std::holds_alternative<Checked>(outcome)) << describe(outcome);
  auto& checked = std::get<Checked>(outcome);
  EXPECT_EQ(checked.library_folder, fs::canonical(installation.libraries).string());
  EXPECT_EQ(checked.framework_path, fs::canonical(installation.framework).string());
  EXPECT_EQ(checked.signature_status, 0);
  // The open descriptor ties the check to the load: it keeps referring to the same file, whatever
  // is put at the path later.
  ASSERT_TRUE(checked.library.valid());
  // The library swapped at its path after the check: what is loaded is what was hashed.
  const fs::path library = installation.framework / "BlackmagicRawAPI.so";
  write_file(installation.framework / "swapped.so", "not a library");
  // rename puts another file at the path and leaves the old one alive behind the descriptor.
  // Writing into the old file instead would change the very bytes that are about to be loaded.
  fs::rename(installation.framework / "swapped.so", library);
  raw_sdk::IBlackmagicRawFactory* factory =
      create_factory(checked, installation.libraries.string(), installation.loaded);
  ASSERT_NE(factory, nullptr);
  // Gives back the caller's reference. The framework stays loaded all the same, as the next line
  // expects.
  factory->Release();
  EXPECT_TRUE(installation.loaded.loaded);
  // The folder is kept both as it was asked for and as it was resolved. The first is the spelling
  // a later request has to repeat to be served without a check.
  EXPECT_EQ(installation.loaded.requested_libraries, installation.libraries.string());
  EXPECT_EQ(installation.loaded.library_folder, checked.library_folder);

  // The same folder again is reused without a check (the swapped file would fail it); the
  // factory is created afresh. Any other spelling is checked afresh.
  auto again = installation.check();
  ASSERT_TRUE(std::holds_alternative<Checked>(again)) << describe(again);
  EXPECT_TRUE(std::get<Checked>(again).reused);
  factory = create_factory(std::get<Checked>(again), installation.libraries.string(), installation.loaded);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  // The added slash names the same folder but is another spelling, so the full check runs, meets
  // the swapped file and refuses it for its digest.
  expect_refusal(preflight(installation.policy, installation.libraries.string() + "/", installation.loaded),
                 kSignatureCheckFailed, kStatusSignatureFailed, fs::canonical(installation.framework).string());
}

TEST(SdkPreflight, AFrameworkLinkedToAProtectedCopyLoadsFromTheCopysFolder) {
  Installation installation;
  const fs::path elsewhere = installation.scratch.path() / "elsewhere";
  make_folder(elsewhere);
  fs::rename(installation.framework, elsewhere / "BlackmagicRawAPI.framework");
  // The link takes the place of the moved framework, so the request still names the old folder
  // while everything behind it lies in elsewhere.
  fs::create_symlink(elsewhere / "BlackmagicRawAPI.framework", installation.framework);
  auto outcome = installation.check();
  ASSERT_TRUE(std::holds_alternative<Checked>(outcome)) << describe(outcome);
  // The folder reported is the one that holds the real framework, not the one that holds the link.
  EXPECT_EQ(std::get<Checked>(outcome).library_folder, fs::canonical(elsewhere).string());
  // Judged at the target: its own parent's protection counts.
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0775), 0);
  // No factory was created, so nothing counts as loaded and this check looks at the disk again.
  // Mode 0775 lets the group write to the target's parent, while the folder with the link is
  // unchanged.
  expect_refusal(installation.check(), kInstallationNotProtected, kStatusUnsigned,
                 fs::canonical(elsewhere / "BlackmagicRawAPI.framework").string());
}

TEST(SdkPreflight, TheRuntimeVersionIsAShortStringOfInfoJson) {
  struct Case {
    std::string info;
    std::string version;
  };
  // An empty version stands for every kind of failure: no such key, a number instead of a string,
  // broken JSON, a value of 64 characters where 63 still pass, and a file over the size limit. The
  // last row is a good object that only its trailing spaces make too long.
  const std::vector<Case> cases = {
      {R"({"CFBundleShortVersionString": "6.0"})", "6.0"},
      {R"({"CFBundleShortVersionString": "5.1.0"})", "5.1.0"},
      {R"({"CFBundleIdentifier": "com.blackmagic-design.blackmagicraw.api"})", ""},
      {R"({"CFBundleShortVersionString": 5.1})", ""},
      {R"({"CFBundleShortVersionString": ")" + std::string(64, '5') + "\"}", ""},
      {R"({"CFBundleShortVersionString": ")" + std::string(63, '5') + "\"}", std::string(63, '5')},
      {R"({"CFBundleShortVersionString": "6.0")", ""},
      {R"({"CFBundleShortVersionString": "6.0"})" + std::string(sdk_runtime::kMaxInfoBytes, ' '), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info.substr(0, 80));
    Installation installation;
    write_file(installation.framework / "Resources/Info.json", c.info);
    // Signing after the change lets even broken JSON pass the preflight, which checks the file's
    // digest; what remains to be judged is the version reader's answer.
    installation.sign();
    auto outcome = installation.check();
    ASSERT_TRUE(std::holds_alternative<Checked>(outcome)) << describe(outcome);
    EXPECT_EQ(sdk_runtime::read_runtime_version(std::get<Checked>(outcome).library_folder), c.version);
  }
  // A folder that does not exist gives the same empty answer as an unreadable version, without an
  // exception.
  EXPECT_EQ(sdk_runtime::read_runtime_version("/nonexistent"), "");
}

TEST(SdkPreflight, RefusalLinesOnStandardError) {
  EXPECT_EQ(signature_refusal_line({kMissingFramework, kStatusUnsigned, ""}),
            "Blackmagic RAW framework is missing or cannot be resolved (OSStatus -67062). Install an unmodified "
            "official Blackmagic RAW SDK.\n");
  EXPECT_EQ(abi_refusal_line("5.1", "6.0"), "refusing ABI-unsafe SDK mix: helper headers are 5.1, runtime is 6.0\n");
  // The empty string that the version reader returns on failure is printed as unknown and refused
  // like any other mismatch.
  EXPECT_EQ(abi_refusal_line("6.0", ""), "refusing ABI-unsafe SDK mix: helper headers are 6.0, runtime is unknown\n");
}

TEST(SdkManifest, StrictReading) {
  // 64 characters, the length of a SHA-256 digest in lowercase hexadecimal.
  const std::string digest(64, 'a');
  sdk_manifest::Manifest manifest{"id", "team",
                                  {{"a", sdk_manifest::EntryType::folder, {}, {}},
                                   {"a/b", sdk_manifest::EntryType::file, digest, {}},
                                   {"c", sdk_manifest::EntryType::link, {}, "a/b"}}};
  // A folder, a file with its digest and a link with its target, sorted by path, have to survive
  // writing and reading unchanged.
  const auto back = sdk_manifest::parse(sdk_manifest::write(manifest));
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(back->files, manifest.files);
  EXPECT_EQ(back->identifier, "id");
  // Stops right after the files key, so each text below adds the list and the closing brace.
  const std::string head = R"({"schema_version": 1, "identifier": "i", "team_identifier": "t", "files": )";
  // Each text is proper JSON, so it is the manifest's own rules that turn it down: paths in
  // strictly ascending order and not empty, a digest of the right form for a file, no field that
  // belongs to another type, no unknown type or key, and schema version 1.
  for (const std::string& bad : {
           head + R"([{"path": "b", "type": "folder"}, {"path": "a", "type": "folder"}]})",  // unsorted
           head + R"([{"path": "a", "type": "folder"}, {"path": "a", "type": "folder"}]})",  // duplicate
           head + R"([{"path": "a", "type": "file", "sha256": "AB"}]})",
           head + R"([{"path": "a", "type": "file"}]})",
           head + R"([{"path": "a", "type": "folder", "target": "x"}]})",
           head + R"([{"path": "", "type": "folder"}]})",
           head + R"([{"path": "a", "type": "fifo"}]})",
           head + R"([], "extra": 1})",
           std::string(R"({"schema_version": 2, "identifier": "i", "team_identifier": "t", "files": []})"),
       }) {
    EXPECT_FALSE(sdk_manifest::parse(bad).ok()) << bad;
  }
}

TEST(SdkSigning, TheBuiltFrameworkPassesWithTheBuildsKey) {
  // Apart from the two fields set below, the vendor's policy stays as it is, so signature and
  // identity are judged as for a real installation.
  Policy policy = vendor_policy("5.1");
  // The build tree's folders belong to whoever built it; only the framework is judged here.
  policy.trusted_owner = ::getuid();
  policy.walk_stop = DOVRIN_RAW_SDK_LIBRARY_FOLDER;
  LoadedFramework loaded;
  const auto outcome = preflight(policy, DOVRIN_RAW_SDK_LIBRARY_FOLDER, loaded);
  EXPECT_TRUE(std::holds_alternative<Checked>(outcome)) << describe(outcome);
}

TEST(SdkSigning, OpensslVerifiesTheBuiltSignature) {
  if (!tool_available("openssl")) GTEST_SKIP() << "openssl is not installed (scripts/setup installs it)";
  // A second implementation reads the same files, so the signature is shown to be more than
  // consistent with the project's own code. The option -rawin hands over the manifest itself and
  // not a digest of it.
  const auto out = run_tool({"openssl", "pkeyutl", "-verify", "-pubin", "-inkey",
                             std::string(DOVRIN_SDK_SIGNING_DIR) + "/vendor-public.pem", "-rawin", "-in",
                             kBuiltFramework + "/Signature/manifest.json", "-sigfile",
                             kBuiltFramework + "/Signature/manifest.sig"});
  ASSERT_TRUE(out.has_value());
  EXPECT_NE(out->find("Signature Verified Successfully"), std::string::npos) << *out;
  struct stat st {};
  ASSERT_EQ(::stat((std::string(DOVRIN_SDK_SIGNING_DIR) + "/vendor-private.pem").c_str(), &st), 0);
  // Only the owner may read or write the private key.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SdkSigning, TheInstalledFrameworkPassesWithTheRealPolicy) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing a root-owned framework needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const RootInstallation installation;
  const std::string& libraries = installation.libraries;
  // Used without changes, unlike in the build tree test, so ownership and the protection of the
  // parent folders count here too.
  Policy policy = vendor_policy("5.1");
  LoadedFramework loaded;
  auto outcome = preflight(policy, libraries, loaded);
  // Put into words now, because create_factory works on the Checked part before the text is used
  // at the end.
  const std::string described = describe(outcome);
  if (std::holds_alternative<Checked>(outcome)) {
    raw_sdk::IBlackmagicRawFactory* factory = create_factory(std::get<Checked>(outcome), libraries, loaded);
    EXPECT_NE(factory, nullptr);
    // EXPECT_NE does not end the test, so a null factory has to be kept from the call.
    if (factory != nullptr) factory->Release();
    EXPECT_EQ(sdk_runtime::read_runtime_version(std::get<Checked>(outcome).library_folder), "5.1");
  }
  struct stat st {};
  EXPECT_EQ(::stat((libraries + "/BlackmagicRawAPI.framework/BlackmagicRawAPI.so").c_str(), &st), 0);
  // The mode after installation: group and others may read the library but not write it, or the
  // preflight would refuse it.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_TRUE(installation.installed);
  EXPECT_TRUE(std::holds_alternative<Checked>(outcome)) << described;
}

}  // namespace preflight_cases
}  // namespace
