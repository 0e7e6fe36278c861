// The guided wizard's session files as the application reads them from its workspace: any
// text. What decodes is written in the session's compact form, and that text decodes to the
// same record and writes the same text again.
#include <string>
#include <string_view>

#include "app/records/sessions/recovery_session.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = app::readRecoverySessionText(text);
  if (!decoded.ok()) return 0;
  const app::RecoverySession session = std::move(decoded).value();
  const std::string written = app::recoverySessionText(session);
  auto again = app::readRecoverySessionText(written);
  if (!again.ok()) fuzz::fail("a written session does not read back");
  if (!(again.value() == session)) fuzz::fail("a written session reads back as another record");
  if (app::recoverySessionText(again.value()) != written) fuzz::fail("a session read back is written otherwise");
  (void)app::recoverySessionKey(session);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  app::RecoverySession session;
  session.sourceIdentity = QString(64, QChar('a'));
  session.scanId = QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100");
  session.sourceHash = QString(64, QChar('b'));
  session.selectedGroups = {1, 2, 3, 7, 12};
  session.selectedFiles = {3};
  session.selectedCarves = {0, 2};
  session.destination = QStringLiteral("/media/card/Reelkeep");
  session.outputs[7] = {QStringLiteral("/media/card/Reelkeep/A001.braw"), QString(64, QChar('c'))};
  session.restoreOutcomes = std::map<int, app::RecoverySession::SavedRestoreOutcome>{
      {7, {app::SimpleRestoreResult::State::waiting, QStringLiteral("klaar"), QStringLiteral("detail")}}};
  seeds.add("session", app::recoverySessionText(session));
  seeds.add("minimal", app::recoverySessionText(app::RecoverySession{}));
}
