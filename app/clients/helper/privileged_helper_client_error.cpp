/*
 * Turns a failed helper operation into two texts: a sentence for the screen and a detail for
 * diagnostics. HelperClientFailure first asks whether it holds one of the client's own errors and
 * otherwise reads the protocol's failure. A client error picks its sentence by case; a failed
 * connection is split further by its cause, and a refused scan by the helper's code through the
 * table below. The helper's code and the system's text never reach the screen, they only come out
 * through technicalDetail().
 */
#include "app/clients/helper/privileged_helper_client_error.h"

#include <array>

#include "app/base/core/localization.h"
#include "app/records/helper/privileged_helper_state.h"

namespace app {

namespace {

// The size is passed along because a string_view need not end in a null byte.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Holds plain pointers so that the table can be constexpr; localized() is applied only when an
// entry is looked up.
struct RefusalText {
  std::string_view code;
  const char* text;
};

// First match wins; a code not listed gets the general sentence.
constexpr std::array<RefusalText, 11> refusalTexts = {{
    {"device_check_failed",
     DOVRIN_TEXT("De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.")},
    {"unmount_failed",
     DOVRIN_TEXT("De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer "
                 "en apps die de schijf gebruiken en probeer opnieuw.")},
    {"source_still_mounted",
     DOVRIN_TEXT("De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer "
                 "en apps die de schijf gebruiken en probeer opnieuw.")},
    {"scan_already_running", DOVRIN_TEXT("Er draait al een scan voor deze schijf.")},
    {"scan_storage_invalid", DOVRIN_TEXT("De beveiligde opslag voor het scanrapport kon niet worden voorbereid.")},
    // The helper keeps what it reads in its own storage on the computer's system disk.
    {"destination_full",
     DOVRIN_TEXT("Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van "
                 "deze computer. Maak daar ruimte vrij en probeer opnieuw.")},
    {"device_open_failed",
     DOVRIN_TEXT("Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst "
                 "af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.")},
    {"engine_signature_invalid",
     DOVRIN_TEXT("De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.")},
    {"engine_hash_mismatch",
     DOVRIN_TEXT("De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.")},
    {"engine_manifest_invalid",
     DOVRIN_TEXT("De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.")},
    {"engine_preflight_failed",
     DOVRIN_TEXT("De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.")},
}};

}  // namespace

// The code must match whole and exactly. "source_still_mounted" gives the same sentence as
// "unmount_failed", while an unknown or empty code falls through to the general sentence, so the
// user never sees a bare code.
QString physicalScanRefusedText(std::string_view code) {
  // "helper_path_invalid" shares the installation check's sentence.
  if (code == "helper_path_invalid")
    return localized("De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.");
  // The table's size is written out by hand and must equal its rows: a larger number would add
  // entries with an empty code and a null text, and an empty code would then match one of those.
  for (const RefusalText& entry : refusalTexts)
    if (entry.code == code) return localized(entry.text);
  return localized("De veilige fysieke scan kon niet worden gestart.");
}

// Neither switch has a default, so a compiler that checks enum switches can point out a new case
// that lacks a sentence. The empty returns are reached only by a value outside the enumerators.
QString PrivilegedHelperClientError::errorDescription() const {
  switch (kind_) {
    case Case::connectionFailed:
      // The cause has meaning for this case alone; errors made through the other factories carry
      // the default, unreachable.
      switch (connection_) {
        case Connection::unreachable:
          return localized(
              "De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer "
              "opnieuw.");
        case Connection::timedOut:
          return localized("De systeemhelper antwoordde niet binnen 30 seconden.");
        case Connection::callerRefused:
          return localized("De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.");
        case Connection::replyUnreadable:
          return localized("De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.");
      }
      return {};
    case Case::physicalScanRefused:
      // Here the payload is the helper's refusal code; for connectionFailed it is a technical
      // text, which is why that case leaves it out of its sentence.
      return physicalScanRefusedText(payload_);
    case Case::registrationDisabledForBuild:
      return registrationDisabledForBuildText();
    case Case::invalidRemoteObject:
      return localized("De systeemhelperinterface kon niet worden geopend.");
    case Case::unsafeStatus:
      return localized("De systeemhelper gaf geen veilig statuscontract terug.");
    case Case::helperUpdateRequired:
      return localized(
          "De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. "
          "Bestaande scans blijven behouden.");
    case Case::unsafeReadOnlyOpenResponse:
      return localized("De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.");
    case Case::unsafePhysicalScanResponse:
      return localized("De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.");
    case Case::unsafePhysicalExtractionResponse:
      return localized("De systeemhelper gaf geen veilig fysiek-extractiecontract terug.");
  }
  return {};
}

// The failure holds one of two alternatives, so once clientError() is null the protocol's failure
// can be dereferenced.
QString HelperClientFailure::description() const {
  if (const auto* client = clientError()) return client->errorDescription();
  const auto& failure = *protocolFailure();
  if (auto own = failure.protocolError()) return fromUtf8(helper_protocol::description(*own));
  // A message from below: a reply the reader refused, or a request the writer could not form.
  return localized("De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.");
}

// Prefers the payload: a refusal yields "scan_already_running" itself, not its sentence. A case
// without a payload, or a connection failure with an empty detail, falls back to the sentence in
// the interface language.
std::string HelperClientFailure::technicalDetail() const {
  if (const auto* client = clientError()) {
    if (!client->payload().empty()) return client->payload();
    return client->errorDescription().toStdString();
  }
  return protocolFailure()->text();
}

}  // namespace app
