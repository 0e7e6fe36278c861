/*
 * Turns a failed preview write into one sentence for the user, by visiting whichever alternative
 * the failure holds and asking that alternative for its words.
 */
#include "app/records/previews/preview_write_error.h"

#include "app/base/core/localization.h"

namespace app {

QString previewWriteErrorDescription(PreviewWriteError error) {
  switch (error) {
    case PreviewWriteError::invalidFileName:
      return localized("Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.");
    // Leaves the switch for the general sentence below, which also serves a value outside the
    // enumeration.
    case PreviewWriteError::unknown:
      break;
  }
  return localized("Het bestand kon niet worden bewaard.");
}

namespace {

QString cancelledDescription() { return localized("Geannuleerd"); }

}  // namespace

QString PreviewWriteFailure::description() const {
  return std::visit(
      [](const auto& failure) -> QString {
        using T = std::decay_t<decltype(failure)>;
        if constexpr (std::is_same_v<T, PreviewWriteError>) {
          return previewWriteErrorDescription(failure);
        } else if constexpr (std::is_same_v<T, PreviewWriteCancelled>) {
          return cancelledDescription();
        } else if constexpr (std::is_same_v<T, common::Error>) {
          return QString::fromStdString(failure.text());
        } else {
          // Takes SimplePreviewError, the one alternative not named above. A further alternative
          // added to the variant lands here too and compiles only if it has a fitting
          // description().
          return failure.description();
        }
      },
      failure_);
}

}  // namespace app
