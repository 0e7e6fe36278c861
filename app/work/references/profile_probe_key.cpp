/*
 * Builds the cache key from a single status call, so size and time belong to the same moment; a
 * failed call still yields a key, ending in "|-1|0.0".
 */
#include "app/work/references/profile_probe_key.h"

#include <sys/stat.h>

#include <charconv>
#include <system_error>

namespace app {

std::string simpleProbeTimeText(double seconds) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, seconds);
  if (error != std::errc()) return "0.0";
  std::string written(text, end);
  // Text with a point or an exponent already reads as a floating number and stays as written.
  if (written.find_first_not_of("-0123456789") == std::string::npos) written += ".0";
  return written;
}

std::string simpleProfileProbeKey(const std::filesystem::path& file) {
  struct stat status {};
  const bool known = ::stat(file.c_str(), &status) == 0;
  const std::string size = known && S_ISREG(status.st_mode) ? std::to_string(status.st_size) : "-1";
  const double seconds =
      known ? static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9 : 0.0;
  return file.native() + "|" + size + "|" + simpleProbeTimeText(seconds);
}

}  // namespace app
