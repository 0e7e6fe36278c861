/*
 * Turns three enums of engine jobs and the recovery workflow into display texts. The argument's
 * enum type picks the overload, whose switch passes one Dutch text to localized(). Nothing is
 * stored here between calls, and the overloads do not depend on one another.
 */
#include "app/clients/engine/phase_labels.h"

#include "app/base/core/localization.h"

namespace app {

// There is no default case, so a compiler that warns about unhandled enumerators can point at a
// state added without a text.
QString label(LocalJobState state) {
  switch (state) {
    case LocalJobState::created: return localized("Aangemaakt");
    case LocalJobState::queued: return localized("In wachtrij");
    case LocalJobState::running: return localized("Bezig");
    case LocalJobState::paused: return localized("Gepauzeerd");
    case LocalJobState::completed: return localized("Voltooid");
    case LocalJobState::cancelled: return localized("Geannuleerd");
    case LocalJobState::failed: return localized("Mislukt");
  }
  return {};
}

// The phase created reads "Voorbereiden", while the state of the same name reads "Aangemaakt", so
// passing the wrong enum compiles but shows another text.
QString label(LocalJobPhase phase) {
  switch (phase) {
    case LocalJobPhase::created: return localized("Voorbereiden");
    case LocalJobPhase::combinedScan: return localized("Media scannen");
    case LocalJobPhase::structureParsing: return localized("Structuur analyseren");
    case LocalJobPhase::postParseHash: return localized("Bron opnieuw verifiëren");
    case LocalJobPhase::cataloging: return localized("Kandidaten beoordelen");
    case LocalJobPhase::previewEvidence: return localized("Previewbewijs voorbereiden");
    case LocalJobPhase::finalSourceHash: return localized("Eindcontrole bron");
    case LocalJobPhase::publishingReport: return localized("Rapport publiceren");
    case LocalJobPhase::finished: return localized("Afgerond");
  }
  return {};
}

QString label(RecoveryWorkflowPhase phase) {
  switch (phase) {
    case RecoveryWorkflowPhase::scanning: return localized("Schijf of bestand scannen");
    case RecoveryWorkflowPhase::review: return localized("Gevonden video beoordelen");
    case RecoveryWorkflowPhase::extracting: return localized("Videoframes veilig verzamelen");
    case RecoveryWorkflowPhase::rebuilding: return localized("Nieuwe BRAW opbouwen");
    case RecoveryWorkflowPhase::sdkValidation: return localized("Herstel technisch valideren");
    case RecoveryWorkflowPhase::previewRendering: return localized("Watermerkpreview maken");
    case RecoveryWorkflowPhase::restored: return localized("Herstel gereed");
    case RecoveryWorkflowPhase::validationFailed: return localized("Herstel afgewezen door eindcontrole");
    case RecoveryWorkflowPhase::failed: return localized("Workflow mislukt");
  }
  // Only a value outside the listed steps gets here, and it gives a null QString, which shows as
  // empty text.
  return {};
}

}  // namespace app
