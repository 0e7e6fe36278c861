/*
 * Builds an application bundle on disk for tests. The constructors lay the folder chain, install()
 * fills it with programs, modules and listings, and installEngineStandIn() or bindRealEngine()
 * then swaps the engine and rewrites its listing. Digests are taken from the files as they lie on
 * disk, so a program has to be in place before its listing is written. A failure to create, copy,
 * link, write or read aborts the test process, while a failed bind mount is returned to the
 * caller.
 */
#include "support/bundle.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/sha256.h"
#include "support/tree.h"

namespace helper_test {

namespace fs = std::filesystem;

namespace {

// Aborting also works in constructors and in functions with a return value. No destructor runs
// after it, so a folder made under /run stays behind.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "test bundle: %s\n", what.c_str());
  std::abort();
}

}  // namespace

TestBundle::TestBundle(const std::string& parent) : TestBundle(parent, false) {}

TestBundle::TestBundle(std::string parent, bool owned) : parent_(std::move(parent)), owned_(owned) {
  contents = parent_ + "/Reelkeep.app/Contents";
  // The empty entry is the parent itself, so it gets the mode and owner too. The mode is set
  // explicitly because the one given at creation depends on the umask.
  for (const char* folder : {"", "/Reelkeep.app", "/Reelkeep.app/Contents", "/Reelkeep.app/Contents/MacOS",
                             "/Reelkeep.app/Contents/Library", "/Reelkeep.app/Contents/Library/LaunchServices",
                             "/Reelkeep.app/Contents/Library/LaunchDaemons", "/Reelkeep.app/Contents/Resources"}) {
    const std::string path = parent_ + folder;
    std::error_code error;
    fs::create_directories(path, error);
    if (error) fail("creating " + path + ": " + error.message());
    setMode(path, 0755);
    setOwner(path, 0, 0);
  }
}

TestBundle::~TestBundle() {
  // Only underRun() sets owned_; a bundle under a folder the caller named is left on disk.
  if (!owned_) return;
  std::error_code ignored;
  fs::remove_all(parent_, ignored);
}

std::unique_ptr<TestBundle> TestBundle::underRun() {
  char name[] = "/run/dovrin-test-XXXXXX";
  if (!::mkdtemp(name)) fail("creating a folder under /run");
  // mkdtemp has filled in name and made the folder 0700, which the constructor widens to 0755.
  // That constructor is private, so make_unique could not call it.
  return std::unique_ptr<TestBundle>(new TestBundle(name, true));
}

std::unique_ptr<TestBundle> TestBundle::withStandInEngine(const std::string& standIn, const std::string& realEngine,
                                                          const std::string& scenario) {
  auto bundle = underRun();
  const std::string application = bundle->parent_ + "/application-bytes";
  writeText(application, "application bytes");
  // One small file serves as all three programs; the next call replaces the engine and the listing
  // that holds its digest.
  bundle->install(application, application, application);
  bundle->installEngineStandIn(standIn, realEngine, scenario);
  return bundle;
}

void TestBundle::admitApplication(platform::TestPeerProcesses& peers) const {
  peers.executablePathText = application();
  peers.executableFile = application();
}

void TestBundle::copyProgram(const std::string& from, const std::string& to) {
  std::error_code error;
  // copy_file without an overwrite option fails on an existing target, so the old one goes first.
  // An absent target is no error.
  fs::remove(to, error);
  fs::copy_file(from, to, error);
  if (error) fail("copying " + from + " to " + to + ": " + error.message());
  setMode(to, 0755);
  setOwner(to, 0, 0);
}

void TestBundle::writeText(const std::string& to, const std::string& bytes) {
  std::error_code error;
  // Removing first drops a link at this path instead of writing through it to the file it names.
  fs::remove(to, error);
  std::ofstream out(to, std::ios::binary);
  out << bytes;
  out.close();
  // Buffered bytes may be written only at close, so testing the stream afterwards catches a late
  // error.
  if (!out) fail("writing " + to);
  setMode(to, 0644);
  setOwner(to, 0, 0);
}

void TestBundle::install(const std::string& helperProgram, const std::string& applicationProgram,
                         const std::string& engineProgram, const std::string& build) {
  copyProgram(helperProgram, helper());
  copyProgram(applicationProgram, application());
  writeText(windowModule(), "window module bytes");
  writeText(playerModule(), "player module bytes");
  copyProgram(engineProgram, engine());
  writeText(applicationListing(), applicationListingText());
  writeText(engineManifest(), engineManifestText());
  writeText(information(), "{\"CFBundleVersion\": \"" + build + "\"}\n");
}

void TestBundle::installEngineStandIn(const std::string& standIn, const std::string& realEngine,
                                      const std::string& scenario) {
  copyProgram(standIn, engine());
  // Only executed by path, never checked: a link spares copying a large engine into /run.
  const std::string real = contents + "/Resources/dovrin-real";
  std::error_code error;
  // This removes the link itself, so a repeated call leaves the real engine alone.
  fs::remove(real, error);
  fs::create_symlink(realEngine, real, error);
  if (error) fail("linking " + real + ": " + error.message());
  writeText(engineScenario(), scenario);
  writeText(engineManifest(), engineManifestText());
}

// The engine's manifest as the install writes it: the engine and both validators. The test
// bundles carry no validators; the helper looks up "dovrin" alone, so their lines are not its
// concern.
std::string TestBundle::engineManifestText() const {
  const std::string validator(64, 'a');
  return sha256OfFile(engine()) + "  dovrin\n" + validator + "  dovrin-frameverify-5.1\n" + validator +
         "  dovrin-frameverify-6.0\n";
}

std::string TestBundle::applicationListingText() const {
  return sha256OfFile(application()) + "  DovrinApp\n" + sha256OfFile(windowModule()) + "  DovrinAppWindow.so\n" +
         sha256OfFile(playerModule()) + "  DovrinAppPlayer.so\n";
}

bool TestBundle::bindRealEngine(const std::string& realEngine) {
  // A bind mount of a file needs an existing file as its target. When the mount fails, this empty
  // engine and the previous listing remain.
  writeText(engine(), "");
  if (::mount(realEngine.c_str(), engine().c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  writeText(engineManifest(), sha256OfFile(engine()) + "  dovrin\n");
  return true;
}

bool TestBundle::bindRealEngine(const std::string& realEngine, const std::string& validator) {
  if (!bindRealEngine(realEngine)) return false;
  std::ifstream written(engineManifest());
  // The listing holds just the engine's line at this point, written by the call above; the
  // validators' lines are appended to it.
  std::string listing((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  for (const std::string version : {"5.1", "6.0"}) {
    const std::string copy = contents + "/Resources/dovrin-frameverify-" + version;
    copyProgram(validator, copy);
    listing += sha256OfFile(copy) + "  dovrin-frameverify-" + version + "\n";
  }
  writeText(engineManifest(), listing);
  return true;
}

std::string sha256OfFile(const std::string& path) {
  // Streamed: an engine is a few hundred MiB.
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("reading " + path);
  common::Sha256 hash;
  std::vector<char> buffer(1 << 20);
  // The last read usually comes up short and sets the fail state, yet its bytes still count: 2.5
  // MiB is hashed as 1, 1 and 0.5 MiB, and the next read, with a count of 0, ends the loop.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    hash.update(buffer.data(), static_cast<size_t>(in.gcount()));
  return common::to_hex(hash.finish());
}

}  // namespace helper_test
