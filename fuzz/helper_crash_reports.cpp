// The reading of the helper's crash records (a header line, then the body). Beyond crashes: at
// most 12 frames of at most 256 characters, each a prefix of a symbol the input holds; the
// export's form of what was read is a JSON object that reads back.
#include <string>

#include "app/records/helper/helper_crash_diagnostic.h"
#include "common/json.h"
#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/characters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::text_of(data, size);
  const auto diagnostic = app::HelperCrashDiagnostic::parse(bytes);
  if (!diagnostic) return 0;
  if (bytes.find('\n') == std::string_view::npos) fuzz::fail("a record without a header line was read");
  if (diagnostic->frames.size() > app::HelperCrashDiagnostic::frameCount) fuzz::fail("more than 12 frames");
  for (const std::string& frame : diagnostic->frames) {
    if (helper_protocol::characterCount(frame) > app::HelperCrashDiagnostic::symbolCharacters)
      fuzz::fail("a symbol longer than 256 characters");
  }
  const std::string text = json::write_compact(diagnostic->toJson());
  auto again = json::parse(text);
  if (!again.ok() || !again->is_object() || again->find("frames") == nullptr) fuzz::fail("the export does not read back");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string header = "{\"app_name\":\"DovrinPrivilegedHelper\",\"bug_type\":\"309\"}\n";
  seeds.add("record.ips",
            header + R"j({"captureTime":"2026-12-16 13:53:49.000 +0000","pid":412,"exception":{"type":"SIGSEGV"},)j"
                     R"j("termination":{"indicator":"Segmentation fault","code":11},"threads":[{"triggered":false},)j"
                     R"j({"triggered":true,"queue":"main","frames":[{"symbol":"a+0x1 (x)"},{"imageOffset":4},)j"
                     R"j({"symbol":"e\u0301e\u0301"}]}]})j");
  seeds.add("empty-body.ips", header + "{}");
  seeds.add("no-header.ips", "{}");
}
