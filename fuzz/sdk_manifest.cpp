// The SDK framework's signed manifest and its info file, as the preflight reads them from an
// installed framework. Beyond crashes: what the manifest reader accepts is sorted, within the
// entry limit, and writes back to text that reads as the same manifest; a version read from
// an info file is at most 63 bytes of UTF-8.
#include <string>

#include "common/json.h"
#include "fuzz/support/fuzz_target.h"
#include "validator/preflight/manifest.h"
#include "validator/runtime_version/runtime_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const std::string version = sdk_runtime::version_from_info(text);
  if (version.size() > sdk_runtime::kMaxVersionBytes || json::lossy_utf8(version) != version)
    fuzz::fail("a version that is not at most 63 bytes of UTF-8");
  auto manifest = sdk_manifest::parse(text);
  if (!manifest.ok()) return 0;
  if (manifest->files.size() > sdk_manifest::kMaxEntries) fuzz::fail("more entries than the limit");
  for (size_t i = 1; i < manifest->files.size(); ++i)
    if (!(manifest->files[i - 1].path < manifest->files[i].path)) fuzz::fail("entries not strictly sorted");
  auto again = sdk_manifest::parse(sdk_manifest::write(*manifest));
  if (!again.ok()) fuzz::fail("a written manifest does not read back: " + again.error().text());
  if (again->files != manifest->files || again->identifier != manifest->identifier ||
      again->team_identifier != manifest->team_identifier)
    fuzz::fail("a written manifest reads back as another");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  sdk_manifest::Manifest manifest{"com.blackmagic-design.blackmagicraw.api", "9ZGFBWLSYP",
                                  {{"BlackmagicRawAPI.so", sdk_manifest::EntryType::file, std::string(64, 'a'), {}},
                                   {"Resources", sdk_manifest::EntryType::folder, {}, {}},
                                   {"Resources/Info.json", sdk_manifest::EntryType::file, std::string(64, '0'), {}},
                                   {"Versions", sdk_manifest::EntryType::link, {}, "Resources"}}};
  seeds.add("manifest.json", sdk_manifest::write(manifest));
  seeds.add("info.json", std::string(R"({"CFBundleIdentifier": "com.blackmagic-design.blackmagicraw.api",
  "CFBundleShortVersionString": "5.1", "CFBundleExecutable": "BlackmagicRawAPI.so"})"));
}
