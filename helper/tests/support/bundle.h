// An installed bundle for the trust and daemon tests: Contents with the helper, the application
// and its two modules, the engine, their listings and Info.json, every folder root-owned 0755,
// inside a folder of its own under /run (a root-owned 0755 chain up to "/"; /tmp, writable by
// all, never passes).
#pragma once

#include <memory>
#include <string>

#include "platform/peer_process.h"

namespace helper_test {

class TestBundle {
 public:
  // Under `parent` (made here when missing): parent/Reelkeep.app/Contents. Needs root.
  explicit TestBundle(const std::string& parent);
  ~TestBundle();
  TestBundle(const TestBundle&) = delete;
  TestBundle& operator=(const TestBundle&) = delete;

  // A bundle in a fresh folder /run/dovrin-test-XXXXXX, removed with the object.
  static std::unique_ptr<TestBundle> underRun();
  // The same, filled: an application of a few bytes of its own (also standing as the helper),
  // and the engine stand-in `standIn` playing `scenario` with `realEngine` beside it.
  static std::unique_ptr<TestBundle> withStandInEngine(const std::string& standIn, const std::string& realEngine,
                                                       const std::string& scenario);
  // Makes `peers` show the bundle's application as every caller's executable.
  void admitApplication(platform::TestPeerProcesses& peers) const;

  std::string contents;
  std::string helper() const { return contents + "/Library/LaunchServices/DovrinPrivilegedHelper"; }
  std::string application() const { return contents + "/MacOS/DovrinApp"; }
  std::string windowModule() const { return contents + "/MacOS/DovrinAppWindow.so"; }
  std::string playerModule() const { return contents + "/MacOS/DovrinAppPlayer.so"; }
  std::string applicationListing() const { return contents + "/Library/LaunchServices/SHA256SUMS"; }
  std::string engine() const { return contents + "/Resources/dovrin"; }
  std::string engineManifest() const { return contents + "/Resources/SHA256SUMS"; }
  std::string engineManifestText() const;
  // The application's listing as the install writes it: the application and its two modules.
  std::string applicationListingText() const;
  std::string information() const { return contents + "/Info.json"; }

  // Copies `from` to `to` (mode 0755, root) or writes `bytes` there (mode 0644).
  static void copyProgram(const std::string& from, const std::string& to);
  static void writeText(const std::string& to, const std::string& bytes);

  // Fills the bundle: the three programs copied, the application's window and player modules (a
  // few bytes each: the helper only checks them, and no test here opens the window from a test
  // bundle),
  // both listings written with their true digests, Info.json with "CFBundleVersion" `build`.
  void install(const std::string& helperProgram, const std::string& applicationProgram,
               const std::string& engineProgram, const std::string& build = "412");

  // Makes the engine the stand-in (engine/tests/tools/engine_standin.cpp) playing `scenario`,
  // with a link to the real engine beside it as "dovrin-real" for the subcommands the scenario
  // leaves alone; the engine's listing names the stand-in's digest.
  void installEngineStandIn(const std::string& standIn, const std::string& realEngine, const std::string& scenario);
  std::string engineScenario() const { return contents + "/Resources/dovrin-scenario"; }
  // Makes the engine the real one, `realEngine`, bound over the bundle's engine file rather than
  // copied (it is larger than /run holds): only inside a mount namespace of the test's own. The
  // engine's listing names its digest. False when the bind fails.
  bool bindRealEngine(const std::string& realEngine);
  // The same, and both frame validators ("dovrin-frameverify-5.1", "-6.0") copied from
  // `validator` (the validator double) and listed beside the engine: what an application that
  // proves the bundle's programs before it runs one needs.
  bool bindRealEngine(const std::string& realEngine, const std::string& validator);

 private:
  explicit TestBundle(std::string parent, bool owned);
  std::string parent_;
  bool owned_ = false;
};

// The SHA-256 of a file as 64 lower-case hexadecimal digits (aborts when it cannot be read).
std::string sha256OfFile(const std::string& path);

}  // namespace helper_test
