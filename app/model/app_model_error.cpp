/*
 * Turns a refusal of the model into the sentence shown to the user. The case's numeric value is
 * the position of its message in a fixed table, so the enumeration and the table must change
 * together and in the same order. The text is looked up when it is asked for, not stored in the
 * error. A table with too few entries still compiles and leaves null pointers at its end.
 */
#include "app/model/app_model_error.h"

namespace app {

namespace {

// The message of each case, in the order of the enumeration.
constexpr std::array<const char*, AppModelError::caseCount> kMessages = {
    DOVRIN_TEXT("Automatisch herstel stopte veilig tijdens: %@."),
    DOVRIN_TEXT("De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend."),
    DOVRIN_TEXT("De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket "
                "gecontroleerd is."),
    DOVRIN_TEXT("De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het "
                "wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan."),
    DOVRIN_TEXT("Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt."),
    DOVRIN_TEXT("Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose."),
    DOVRIN_TEXT("De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus."),
    DOVRIN_TEXT("Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat."),
    DOVRIN_TEXT("Maak eerst het exact gevalideerde framepakket voor deze groep."),
    DOVRIN_TEXT("Kies een gezond, compatibel BRAW-profiel voor containersynthese."),
    DOVRIN_TEXT("De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles."),
    DOVRIN_TEXT("Bevestig eerst de read-only SDK-decode van maximaal drie controleframes."),
    DOVRIN_TEXT("Bouw en valideer eerst de video-only BRAW-container."),
    DOVRIN_TEXT("De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles."),
    DOVRIN_TEXT("De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde."),
    DOVRIN_TEXT("Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft "
                "doorstaan."),
    DOVRIN_TEXT("De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles."),
    DOVRIN_TEXT("Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen."),
    DOVRIN_TEXT("Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je "
                "oude resultaten blijven bewaard."),
    DOVRIN_TEXT("Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract."),
};

}  // namespace

// For example, previewResultUnsafe has the value 16 and so reads the seventeenth message.
// Inserting a case in the middle shifts every later one, which needs its message inserted at the
// same place.
QString AppModelError::errorDescription(const Localization& texts) const {
  const size_t index = size_t(kind);
  // A kind outside the enumeration, such as one made by a cast, gives an empty string instead of a
  // read past the table. A negative value becomes a huge size_t and is caught here too.
  if (index >= kMessages.size()) return {};
  // The step name is already in its language; it is filled in as it stands.
  if (kind == Case::automaticRestorePhaseFailed) return texts.fill(kMessages[index], step);
  // These messages have no %@ to fill, so a step set on another case is ignored.
  return texts.text(kMessages[index]);
}

}  // namespace app
