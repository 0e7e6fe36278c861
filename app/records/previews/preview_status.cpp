/*
 * Answers questions about a preview's phase: whether work is still under way, whether it may be
 * made again, and which line the user reads. The two switches have no default case, so a compiler
 * that warns about unhandled enumerators points at them when a phase is added; canRetry is a plain
 * comparison and gets no such warning.
 */
#include "app/records/previews/preview_status.h"

namespace app {

bool SimplePreviewStatus::isActive(Phase phase) {
  switch (phase) {
    case Phase::queued:
    case Phase::catalog:
    case Phase::verifying:
    case Phase::reading:
    case Phase::decoding:
    case Phase::cancelling:
      return true;
    case Phase::available:
    case Phase::partial:
    case Phase::failed:
    case Phase::cancelled:
    case Phase::sourceChanged:
      return false;
  }
  // Reached only by a value outside the enumeration, such as one cast from a number; it counts as
  // not active.
  return false;
}

// Leaves out the active phases and available.
bool SimplePreviewStatus::canRetry() const {
  return phase == Phase::partial || phase == Phase::failed || phase == Phase::cancelled ||
         phase == Phase::sourceChanged;
}

QString SimplePreviewStatus::label(Phase phase, const Localization& texts) {
  switch (phase) {
    case Phase::queued: return texts.text(DOVRIN_TEXT("In wachtrij"));
    case Phase::catalog: return texts.text(DOVRIN_TEXT("Catalogus voorbereiden"));
    case Phase::verifying: return texts.text(DOVRIN_TEXT("Schijf controleren"));
    case Phase::reading: return texts.text(DOVRIN_TEXT("Voorbeeldframes lezen"));
    case Phase::decoding: return texts.text(DOVRIN_TEXT("Decoderen"));
    case Phase::available: return texts.text(DOVRIN_TEXT("Voorbeeld beschikbaar"));
    case Phase::partial: return texts.text(DOVRIN_TEXT("Gedeeltelijk beschikbaar"));
    case Phase::failed: return texts.text(DOVRIN_TEXT("Voorbeeld mislukt"));
    case Phase::cancelled: return texts.text(DOVRIN_TEXT("Voorbeeld geannuleerd"));
    case Phase::cancelling: return texts.text(DOVRIN_TEXT("Voorbeeld stoppen…"));
    case Phase::sourceChanged: return texts.text(DOVRIN_TEXT("Schijfcontrole mislukt"));
  }
  return {};
}

}  // namespace app
