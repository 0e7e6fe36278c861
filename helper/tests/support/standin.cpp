#include "support/standin.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "build_paths.h"

namespace helper_test {

namespace {

[[noreturn]] void fail(const std::string& what, const std::error_code& error) {
  std::fprintf(stderr, "stand-in: %s: %s\n", what.c_str(), error.message().c_str());
  std::abort();
}

}  // namespace

std::string installStandIn(const std::string& folder, const std::string& name, const std::string& scenario) {
  namespace fs = std::filesystem;
  const std::string path = folder + "/" + name;
  std::error_code error;
  fs::copy_file(DOVRIN_ENGINE_STANDIN, path, fs::copy_options::overwrite_existing, error);
  if (!error) fs::permissions(path, fs::perms(0755), error);
  if (error) fail("copying to " + path, error);
  std::ofstream(path + "-scenario", std::ios::binary | std::ios::trunc) << scenario;
  return path;
}

StandInEngine::StandInEngine(const std::string& scenario) {
  namespace fs = std::filesystem;
  // The stand-in finds its folder through /proc/self/exe, so it is copied; the real engine is
  // only executed by path, and a link spares copying it for every test.
  installStandIn(scratch_.path().string(), "dovrin", scenario);
  std::error_code error;
  fs::create_symlink(DOVRIN_ENGINE_PROGRAM, scratch_.file("dovrin-real"), error);
  if (error) fail("linking the real engine", error);
  fd_ = platform::UniqueFd(::open(path().c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_.valid()) std::abort();
}

void StandInEngine::setScenario(const std::string& scenario) const { scratch_.write("dovrin-scenario", scenario); }

}  // namespace helper_test
