// The frame check's documents read from any text: a restored recording's verification record
// and the check inside it. What is accepted is written again and reads back equal.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/work/previews/full_frame_verification.h"
#include "fuzz/support/fuzz_target.h"

// Both readers get the same text independently, so a text the first refuses still reaches the
// second, and a refusal by either is not a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto document = app::readRecoveredVideoVerification(text); document.ok()) {
    const auto again = app::readRecoveredVideoVerification(app::verificationText(*document));
    // The order matters: testing ok() first keeps a failed second read from being dereferenced,
    // and such a read counts as a failure just as an unequal record does.
    if (!again.ok() || !(*again == *document)) fuzz::fail("a verification document does not read back equal");
  }
  if (const auto record = app::readFullFrameVerification(text); record.ok()) {
    const auto again = app::readFullFrameVerification(app::verificationText(*record));
    if (!again.ok() || !(*again == *record)) fuzz::fail("a verification record does not read back equal");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  app::RecoveredVideoVerification document;
  document.outputSha256 = std::string(64, 'a');
  document.outputBytes = 4096;
  document.scanID = "scan-1";
  document.groupID = 2;
  document.profileSha256 = std::string(64, 'b');
  // The numbers agree with each other: all 20 expected frames were checked, and the one listed
  // failure, frame 5, matches a failureCount of 1.
  document.checks.expectedFrames = document.checks.checkedFrames = 20;
  document.checks.failedFrames = {5};
  document.checks.failureCount = 1;
  document.checks.complete = true;
  const std::string whole = app::verificationText(document);
  seeds.add("document", std::string_view(whole));
  // The inner check is also written on its own, as input in the form the second reader takes.
  const std::string checks = app::verificationText(document.checks);
  seeds.add("checks", std::string_view(checks));
}
