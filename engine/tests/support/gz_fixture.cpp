/*
 * Inflates a whole gzipped fixture through zlib in 64 KiB steps and returns its bytes.
 */
#include "support/gz_fixture.h"

#include <zlib.h>

#include <stdexcept>
#include "build_paths.h"

std::vector<uint8_t> load_gz_fixture(const std::string& relative_path) {
  const std::string path = std::string(DOVRIN_TEST_DATA) + "/" + relative_path;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open test fixture " + path);
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  // gzread gives a negative count on an error; it is kept so the file closes before the throw.
  const bool failed = n < 0;
  gzclose(f);
  if (failed) throw std::runtime_error("cannot decompress test fixture " + path);
  return out;
}
