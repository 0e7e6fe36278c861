#include "support/bench_folder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace bench_support {

std::optional<std::string> make_bench_folder(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + "-XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    std::fprintf(stderr, "cannot make a folder under %s\n", parent.c_str());
    return std::nullopt;
  }
  const std::string folder = name.data();
  ::chmod(folder.c_str(), 0755);
  return folder;
}

bool copy_engine_standin(const std::string& standin, const std::string& folder) {
  std::error_code error;
  // Without an overwrite option, an existing "dovrin" in the folder counts as an error.
  std::filesystem::copy_file(standin, folder + "/dovrin", error);
  if (error) {
    std::fprintf(stderr, "cannot copy the engine stand-in: %s\n", error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace bench_support
