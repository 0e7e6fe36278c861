/*
 * Builds the engine client's failure values and turns them into the text a user reads. A factory
 * makes an error of one case and fills just the fields that case needs, leaving the others at
 * their defaults. The client description later picks a sentence by that case and puts the stored
 * fields into it, so a factory and its branch in the switch have to agree on which fields are
 * used. The wrapping failure hands the question on to whichever alternative it holds.
 */
#include "app/clients/engine/engine_client_error.h"

#include "app/base/core/localization.h"

namespace app {

EngineClientError EngineClientError::manifestMissing(std::string manifestPath) {
  EngineClientError error(Case::manifestMissing);
  error.path_ = std::move(manifestPath);
  return error;
}

EngineClientError EngineClientError::invalidManifest(std::string manifestPath) {
  EngineClientError error(Case::invalidManifest);
  error.path_ = std::move(manifestPath);
  return error;
}

// Shared by the three mismatch factories. Both hashes are plain strings, so the compiler won't
// notice a swap: the held hash comes first, the computed one second, as diagnosisSummary passes
// artifact.sha256 and then its own digest.
EngineClientError EngineClientError::hashes(Case kind, std::string expected, std::string actual) {
  EngineClientError error(kind);
  error.expected_ = std::move(expected);
  error.actual_ = std::move(actual);
  return error;
}

EngineClientError EngineClientError::engineHashMismatch(std::string expected, std::string actual) {
  return hashes(Case::engineHashMismatch, std::move(expected), std::move(actual));
}

EngineClientError EngineClientError::sdkHelperHashMismatch(std::string expected, std::string actual) {
  return hashes(Case::sdkHelperHashMismatch, std::move(expected), std::move(actual));
}

EngineClientError EngineClientError::artifactHashMismatch(std::string expected, std::string actual) {
  return hashes(Case::artifactHashMismatch, std::move(expected), std::move(actual));
}

// Only this factory sets status_; for other cases status() stays 0, which then says nothing about
// a command's result.
EngineClientError EngineClientError::commandFailed(int32_t status, std::string message) {
  EngineClientError error(Case::commandFailed);
  error.status_ = status;
  error.message_ = std::move(message);
  return error;
}

EngineClientError EngineClientError::invalidJSON(std::string detail) {
  EngineClientError error(Case::invalidJSON);
  error.message_ = std::move(detail);
  return error;
}

EngineClientError EngineClientError::blackmagicRuntimeUnavailable(QString explanation) {
  EngineClientError error(Case::blackmagicRuntimeUnavailable);
  error.explanation_ = std::move(explanation);
  return error;
}

QString EngineClientError::description() const {
  // fromStdString reads the bytes as UTF-8, so a path in another encoding does not come through
  // unchanged.
  const auto text = [](const std::string& value) { return QString::fromStdString(value); };
  switch (kind_) {
    case Case::manifestMissing:
      return localized("De engine-manifest ontbreekt: %@", text(path_));
    case Case::invalidManifest:
      return localized("De engine-manifest is ongeldig: %@", text(path_));
    case Case::engineHashMismatch:
      return localized("De engine-hash wijkt af (verwacht %@, gevonden %@).", text(expected_), text(actual_));
    case Case::sdkHelperHashMismatch:
      return localized("De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).", text(expected_), text(actual_));
    case Case::artifactHashMismatch:
      return localized("De rapport-hash wijkt af (verwacht %@, gevonden %@).", text(expected_), text(actual_));
    case Case::commandFailed:
      // The status as plain decimal text, so that no grouping of the locale applies.
      return localized("Engine-opdracht mislukt (status %@): %@", status_, text(message_));
    // Leaves message_ out, so a caller that wants the decoder's words must take them from
    // message().
    case Case::invalidJSON:
      return localized(
          "Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer "
          "dan de diagnostiek en stuur die naar support.");
    case Case::blackmagicRuntimeUnavailable:
      return explanation_;
    case Case::engineNotFound:
      return localized("De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.");
    case Case::sdkHelperNotFound:
      return localized("De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.");
    case Case::outputTooLarge:
      return localized("De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.");
    case Case::jobAlreadyRunning:
      return localized("Deze job draait al vanuit de applicatie.");
  }
  // Reached only if kind_ holds no listed case. Without a default label, compilers can warn when a
  // new case lacks its text.
  return {};
}

// At most one of the two pointers is non-null; a cancellation gives neither and falls through to
// the empty string.
QString EngineFailure::description() const {
  if (const auto* client = clientError()) return client->description();
  if (const auto* system = systemError()) return QString::fromStdString(system->text());
  return {};
}

}  // namespace app
