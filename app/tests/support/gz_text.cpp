/*
 * Reads a whole file through zlib and turns a failed open or read into an exception naming the
 * path.
 */
#include "gz_text.h"

#include <zlib.h>

#include <stdexcept>

namespace app_test {

std::string gzText(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  std::string text;
  char buffer[65536];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  // Kept so the handle is closed before the throw.
  const bool failed = n < 0;
  gzclose(file);
  if (failed) throw std::runtime_error("cannot read " + path);
  return text;
}

}  // namespace app_test
