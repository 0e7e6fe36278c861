/*
 * Turns failure codes and phase names into sentences for the user. Each table pairs a code with a
 * Dutch text, which is the key handed to Localization; an unlisted code gets that table's default.
 * extractionFailureMessage adds the code in square brackets after the sentence, and
 * previewFailureSummary takes such an ending off again, so the two must agree on its form.
 */
#include "app/records/previews/failure_texts.h"

#include <QList>

namespace app {

namespace {

// Both members point at string constants with static lifetime, so a looked-up text stays valid
// after the search.
struct Row {
  std::string_view code;
  const char* dutch;
};

// The first row whose code is `code`, else `fallback`.
template <size_t N>
const char* lookUp(const Row (&rows)[N], std::string_view code, const char* fallback) {
  for (const auto& row : rows) {
    // The whole code must match, capitals included; a near miss falls through to the default.
    if (row.code == code) return row.dutch;
  }
  return fallback;
}

// Some codes share a sentence, such as catalog_failed and catalog_launch_failed. Only the code
// that extractionFailureMessage appends tells them apart on screen.
constexpr Row kExtractionFailures[] = {
    {"selected_group_source_changed",
     DOVRIN_TEXT("Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je "
                 "kunt andere video's proberen; de scan blijft bewaard.")},
    {"scan_block_evidence_invalid",
     DOVRIN_TEXT("De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig "
                 "uit te lezen; de oude scan blijft bewaard.")},
    {"automatic_preview_session_lost",
     DOVRIN_TEXT("Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige "
                 "schijfcontrole gestart.")},
    {"preview_index_unavailable",
     DOVRIN_TEXT("Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft "
                 "behouden.")},
    {"source_disconnected",
     DOVRIN_TEXT("De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is "
                 "behouden.")},
    {"source_access_denied",
     DOVRIN_TEXT("De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.")},
    {"destination_full",
     DOVRIN_TEXT("Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.")},
    {"checkpoint_format_incompatible",
     DOVRIN_TEXT("Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen "
                 "bij; de scan is behouden.")},
    {"checkpoint_source_path_changed",
     DOVRIN_TEXT("De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is "
                 "aangesloten en probeer opnieuw; de scan is behouden.")},
    {"source_revalidation_failed",
     DOVRIN_TEXT("De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is "
                 "aangesloten en probeer opnieuw; de scan is behouden.")},
    {"scan_candidate_limit_reached",
     DOVRIN_TEXT("Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de "
                 "voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.")},
    {"catalog_failed", DOVRIN_TEXT("De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.")},
    {"catalog_launch_failed", DOVRIN_TEXT("De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.")},
    {"extraction_report_unreadable", DOVRIN_TEXT("Het extractierapport ontbreekt of kan niet worden gelezen.")},
    {"extraction_report_decode_failed", DOVRIN_TEXT("Het extractierapport ontbreekt of kan niet worden gelezen.")},
    {"extraction_artifact_release_failed",
     DOVRIN_TEXT("De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.")},
    {"extraction_validation_failed",
     DOVRIN_TEXT("De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.")},
    {"extraction_failed", DOVRIN_TEXT("De scanengine kon de geselecteerde beelden niet uitlezen of valideren.")},
    {"extraction_launch_failed", DOVRIN_TEXT("De systeemhelper kon de extractie niet starten.")},
};
// Serves both an unlisted code and an absent one.
constexpr const char* kExtractionFailureDefault = DOVRIN_TEXT("De extractie is niet voltooid. De bron is niet gewijzigd.");

constexpr Row kExtractionPhases[] = {
    // The key names the other system's service; every translation, Dutch included, says "the system".
    {"protecting_source", DOVRIN_TEXT("Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…")},
    {"building_catalog", DOVRIN_TEXT("Herstelcatalogus opbouwen uit het scanrapport…")},
    {"revalidating_source",
     DOVRIN_TEXT("Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig "
                 "blijft.")},
    {"hashing_scan_report", DOVRIN_TEXT("Bewaard scanrapport controleren…")},
    {"reading_scan_report", DOVRIN_TEXT("Bewaard scanrapport lezen…")},
    {"indexing_groups", DOVRIN_TEXT("Gevonden videogegevens indexeren…")},
    {"extracting_frames", DOVRIN_TEXT("Alleen de benodigde videoblokken controleren en beelden lezen…")},
};
// Shown for phases without a row, for example "preparing".
constexpr const char* kExtractionPhaseDefault = DOVRIN_TEXT("Extractie voorbereiden…");

// Kept apart from the extraction table because the same code can need other advice:
// source_disconnected here tells the user to reconnect and resume, there to reconnect and try
// again.
constexpr Row kScanFailures[] = {
    {"extended_scan_source_changed",
     DOVRIN_TEXT("De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die "
                 "oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.")},
    {"source_session_lost",
     DOVRIN_TEXT("De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het "
                 "gelezen deel blijft bewaard.")},
    {"source_disconnected",
     DOVRIN_TEXT("De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het "
                 "gelezen deel blijft bewaard.")},
    {"destination_full", DOVRIN_TEXT("Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.")},
    {"source_access_denied",
     DOVRIN_TEXT("De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer "
                 "opnieuw.")},
};
constexpr const char* kScanFailureDefault = DOVRIN_TEXT("De vorige zoekopdracht is mislukt. Probeer het opnieuw.");

// Takes a full code point, so a letter outside the 16-bit range is judged whole and not as two
// surrogates. Letters and numbers are those of Unicode, not just ASCII.
bool isCodeCharacter(char32_t scalar) {
  return scalar == U'_' || QChar::isLetter(scalar) || QChar::isNumber(scalar);
}

}  // namespace

QString extractionFailureMessage(const std::optional<std::string_view>& code, const Localization& texts) {
  const char* dutch = code ? lookUp(kExtractionFailures, *code, kExtractionFailureDefault) : kExtractionFailureDefault;
  const std::string_view shown = code ? *code : std::string_view("missing_error_code");
  // A string_view need not end in a null, so its length is passed along. A code that is present
  // but empty gives " []".
  return texts.text(dutch) + QStringLiteral(" [") + QString::fromUtf8(shown.data(), qsizetype(shown.size())) +
         QStringLiteral("]");
}

QString extractionPhaseMessage(std::string_view phase, const Localization& texts) {
  return texts.text(lookUp(kExtractionPhases, phase, kExtractionPhaseDefault));
}

// Unlike the extraction message, this one does not show the code, so an unlisted code reads the
// same as an absent one.
QString scanFailureMessage(const std::optional<std::string_view>& code, const Localization& texts) {
  return texts.text(code ? lookUp(kScanFailures, *code, kScanFailureDefault) : kScanFailureDefault);
}

QString previewFailureSummary(const QString& description, const Localization& texts) {
  // Comes before the bracket handling and replaces the whole description, code included. The match
  // is on this exact English wording, so a change in the phrase would let the description through
  // untranslated.
  if (description.contains(QStringLiteral("variable video sample timing"))) {
    return texts.text(
        DOVRIN_TEXT("Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een "
                    "intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera."));
  }
  if (!description.endsWith(u']')) return description;
  // Searches from the end, so earlier brackets in the sentence stay. The space is part of the
  // match: a bracket joined directly to a word does not count.
  const qsizetype open = description.lastIndexOf(QStringLiteral(" ["));
  if (open < 0) return description;
  // Drops the two opening characters and the closing bracket. For "Mislukt [a_b]" the size is 13
  // and open is 7, so 13 - 7 - 3 = 3 characters are taken from position 9: "a_b".
  const QString code = description.mid(open + 2, description.size() - open - 3);
  // Empty brackets name no code, so the text is left as it is.
  if (code.isEmpty()) return description;
  for (const char32_t scalar : code.toUcs4()) {
    // One other character, such as a space or hyphen, marks the brackets as ordinary prose: "Fout
    // [zie boven]" is returned whole.
    if (!isCodeCharacter(scalar)) return description;
  }
  // Cuts at the space before the bracket, so no trailing blank remains from the suffix.
  return description.left(open);
}

QString simpleNoTemplateMessage(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                                const Localization& texts) {
  // The arguments follow the order of the placeholders, width before height; a translation has to
  // keep both.
  return texts.fill(
      DOVRIN_TEXT("Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen."),
      group.width, group.height);
}

}  // namespace app
