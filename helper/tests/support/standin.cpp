#include "support/standin.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include "build_paths.h"

namespace helper_test {

StandInEngine::StandInEngine(const std::string& scenario) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::copy_file(DOVRIN_ENGINE_STANDIN, path(), error);
  // The stand-in finds its folder through /proc/self/exe, so it is copied; the real engine is
  // only executed by path, and a link spares copying it for every test.
  if (!error) fs::create_symlink(DOVRIN_ENGINE_PROGRAM, scratch_.file("dovrin-real"), error);
  if (error) {
    std::fprintf(stderr, "stand-in engine: %s\n", error.message().c_str());
    std::abort();
  }
  setScenario(scenario);
  fd_ = platform::UniqueFd(::open(path().c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_.valid()) std::abort();
}

void StandInEngine::setScenario(const std::string& scenario) const { scratch_.write("dovrin-scenario", scenario); }

}  // namespace helper_test
