/*
 * Inflates a file through zlib in 64 KiB pieces; when gzread reports an error, what was already
 * read is dropped.
 */
#include "support/gz_file.h"

#include <zlib.h>

namespace app_test {

std::string gunzipFile(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return {};
  std::string out;
  char buf[65536];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  const bool failed = n < 0;
  gzclose(f);
  return failed ? std::string() : out;
}

}  // namespace app_test
