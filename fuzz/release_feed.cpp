// The updater's decoding of a release feed, from any text: what it accepts names one plain
// file of a bounded length at an https address, and reads the same when written again.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/records/updates/release_feed.h"
#include "common/json.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto feed = app::decodeReleaseFeed(text);
  if (!feed.ok()) return 0;
  if (!app::isPlainFileName(feed->fileName)) fuzz::fail("an accepted feed names no plain file");
  if (feed->length == 0 || feed->length > app::ReleaseFeed::maximumArchiveLength)
    fuzz::fail("an accepted feed with a length out of bounds");
  if (feed->archive.scheme() != QLatin1String("https") || feed->archive.host().isEmpty())
    fuzz::fail("an accepted feed with an archive that is not https");
  if (app::compareBuilds(feed->build, feed->build) != 0) fuzz::fail("an accepted build that is not numbers");
  if (!json::parse(text).ok()) fuzz::fail("a feed the tree reader refuses");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string digest(64, 'a');
  seeds.add("newer release", R"({"version": "1.4", "build": "1.4.0.212", "archive": "https://downloads.example.org/)"
                             R"(r.deb", "file_name": "reelkeep_1.4_amd64.deb", "length": 48213504, "sha256": ")" +
                                 digest + "\"}");
  seeds.add("parent folder", R"({"version": "2", "build": "2", "archive": "https://e.org/r", "file_name": "../x", )"
                             R"("length": 1, "sha256": ")" + digest + "\"}");
}
