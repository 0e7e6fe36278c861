/*
 * Checks the sentences shown for failed extractions, scans and previews against the real
 * translations, mostly in Dutch. Extraction messages carry their code in brackets at the end, scan
 * messages do not, and the preview summary takes such a code off again, so a change to the bracket
 * form touches both the first and the third test. The last test covers the two exception types of
 * the preview flow.
 */
#include "app/records/previews/failure_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/records/previews/simple_preview_error.h"
#include "build_paths.h"

namespace app_test {
namespace {
namespace failure_texts_cases {

// Each Localization in these tests is built from this bundle; only the language list differs.
const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

const char* const kExtractionDefault = "De extractie is niet voltooid. De bron is niet gewijzigd.";
// Shared by two extraction codes, source_revalidation_failed and checkpoint_source_path_changed.
const char* const kRevalidation =
    "De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer "
    "opnieuw; de scan is behouden.";
const char* const kScanDefault = "De vorige zoekopdracht is mislukt. Probeer het opnieuw.";
// Shared by two scan codes, source_session_lost and source_disconnected. The first of these has no
// sentence of its own as an extraction code and gets the default there.
const char* const kConnectionLost =
    "De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel "
    "blijft bewaard.";

TEST(FailureTexts, ExtractionFailuresNameTheirSentenceAndKeepTheCodeAsItCame) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  // The code is optional because an absent one and an empty one must give different endings.
  struct Case {
    std::optional<std::string> code;
    std::string expected;
  };
  // An absent code is shown as [missing_error_code], an empty one as []. A code without a sentence
  // of its own still appears unchanged behind the default sentence, so the user can report it.
  const Case cases[] = {
      {std::nullopt, std::string(kExtractionDefault) + " [missing_error_code]"},
      {"", std::string(kExtractionDefault) + " []"},
      {"source_revalidation_failed", std::string(kRevalidation) + " [source_revalidation_failed]"},
      {"checkpoint_source_path_changed", std::string(kRevalidation) + " [checkpoint_source_path_changed]"},
      {"extraction_launch_failed", "De systeemhelper kon de extractie niet starten. [extraction_launch_failed]"},
      {"catalog_launch_failed",
       "De herstelcatalogus kon niet worden opgebouwd uit het scanrapport. [catalog_launch_failed]"},
      // Codes in other letter case, with a blank, or outside the table take the last row.
      {"Extraction_failed", std::string(kExtractionDefault) + " [Extraction_failed]"},
      {" extraction_failed", std::string(kExtractionDefault) + " [ extraction_failed]"},
      {"engine_launch_failed", std::string(kExtractionDefault) + " [engine_launch_failed]"},
      {"helper_restarted", std::string(kExtractionDefault) + " [helper_restarted]"},
      {"source_session_lost", std::string(kExtractionDefault) + " [source_session_lost]"},
      {"device_check_failed", std::string(kExtractionDefault) + " [device_check_failed]"},
  };
  for (const auto& c : cases) {
    // The view points into the string held by the table row, which outlives the call.
    const auto code = c.code ? std::optional<std::string_view>(*c.code) : std::nullopt;
    EXPECT_EQ(app::extractionFailureMessage(code, dutch), QString::fromStdString(c.expected)) << c.code.value_or("-");
  }
  // The translation replaces the sentence, never the code.
  const app::Localization english(kResourceBundle, {"en"});
  // Asked in English, to show that the code passes through translation untouched.
  const QString translated = app::extractionFailureMessage(std::string_view("destination_full"), english);
  EXPECT_TRUE(translated.endsWith(" [destination_full]"));
  EXPECT_FALSE(translated.contains("opslagruimte"));
}

TEST(FailureTexts, PhasesAndScanFailuresFallBackToTheirLastRow) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  // Built with fromUtf8 because the sentence ends in a character outside ASCII.
  EXPECT_EQ(app::extractionPhaseMessage("indexing_groups", dutch),
            QString::fromUtf8("Gevonden videogegevens indexeren…"));
  EXPECT_EQ(app::extractionPhaseMessage("revalidating_source", dutch),
            "Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.");
  // An empty phase, one in other letter case and an unknown one all fall back to the same
  // preparing line; matching is exact.
  for (const char* phase : {"", "Indexing_groups", "something_else"}) {
    EXPECT_EQ(app::extractionPhaseMessage(phase, dutch), QString::fromUtf8("Extractie voorbereiden…")) << phase;
  }
  // The system's own service is named generically in every language, Dutch included.
  for (const char* language : {"nl", "en", "de"}) {
    const app::Localization texts(kResourceBundle, {language});
    const QString protecting = app::extractionPhaseMessage("protecting_source", texts);
    EXPECT_FALSE(protecting.contains("macOS")) << language << ": " << protecting.toStdString();
    // U+2026 is the single ellipsis character; three full stops would fail here.
    EXPECT_TRUE(protecting.endsWith(QChar(0x2026))) << language;
  }

  struct Case {
    std::optional<std::string> code;
    const char* expected;
  };
  // Unlike the extraction messages, no code is appended, so an absent, an empty and an unmatched
  // code all read the same. "Source_access_denied" with a capital is unmatched, while the
  // lower-case form in the last row has its own sentence.
  const Case cases[] = {
      {std::nullopt, kScanDefault},
      {"", kScanDefault},
      {"Source_access_denied", kScanDefault},
      {"source_session_lost", kConnectionLost},
      {"source_disconnected", kConnectionLost},
      {"extended_scan_source_changed",
       "De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan "
       "blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf."},
      {"destination_full", "Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat."},
      {"source_access_denied",
       "De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw."},
  };
  for (const auto& c : cases) {
    const auto code = c.code ? std::optional<std::string_view>(*c.code) : std::nullopt;
    EXPECT_EQ(app::scanFailureMessage(code, dutch), QString::fromUtf8(c.expected)) << c.code.value_or("-");
  }
}

TEST(FailureTexts, PreviewSummaryDropsOnlyAWellFormedLastCode) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  // Replaces the whole message when it speaks of variable video sample timing. The phrase is
  // matched by letter case: the last row of the table starts with a capital and comes back as it
  // was.
  const QString reference = QString::fromUtf8(
      "Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact "
      "BRAW-referentiebestand met constante beeldtiming van dezelfde camera.");
  struct Case {
    const char* message;
    QString expected;
  };
  // A code is dropped only when it is the very end of the message, has a space before it and holds
  // nothing but letters, digits and underscores. "Mislukt [a] [b_2]" therefore loses just "[b_2]"
  // and the space before it, and a trailing blank, a hyphen or empty brackets keep the text whole.
  // Letters and digits of other scripts count as well, as the row with the Arabic digit shows.
  const Case cases[] = {
      {"Mislukt. [extraction_launch_failed]", "Mislukt."},
      {"Mislukt [a] [b_2]", "Mislukt [a]"},
      {"Mislukt  [code] ", "Mislukt  [code] "},
      {"Mislukt [extraction-failed]", "Mislukt [extraction-failed]"},
      {"Mislukt [two words]", "Mislukt [two words]"},
      {"Mislukt []", "Mislukt []"},
      {" []", " []"},
      {"]", "]"},
      {"Mislukt[code]", "Mislukt[code]"},
      {"Fout [códígo_٣]", "Fout"},
      {"", ""},
      {"bad variable video sample timing [engine_failed]", reference},
      {"Variable video sample timing", "Variable video sample timing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::previewFailureSummary(QString::fromUtf8(c.message), dutch), c.expected) << c.message;
  }
}

TEST(FailureTexts, NoTemplateNamesTheFrameSizeInPlainDigits) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.width = 3840;
  group.height = 2160;
  // The sizes stand without a thousands separator: 3840, not 3.840 as Dutch number formatting
  // would write it.
  EXPECT_EQ(app::simpleNoTemplateMessage(group, dutch),
            QString::fromUtf8("Geen intacte video met dezelfde beeldgrootte (3840 × 2160) gevonden om de container "
                              "van te lenen."));
  const app::Localization german(kResourceBundle, {"de"});
  // German groups digits with a full stop too, so finding "3840" unbroken shows the same rule
  // holds in translation.
  EXPECT_TRUE(app::simpleNoTemplateMessage(group, german).contains("3840"));
}

TEST(SimplePreviewError, ItsDescriptionIsItsMessage) {
  try {
    throw app::SimplePreviewError(QString::fromUtf8("Stoppen is niet bevestigd."));
  } catch (const std::exception& error) {
    // Caught through the base class, so this also proves that what() is overridden and returns the
    // message as UTF-8.
    EXPECT_STREQ(error.what(), "Stoppen is niet bevestigd.");
    EXPECT_EQ(dynamic_cast<const app::SimplePreviewError&>(error).description(), "Stoppen is niet bevestigd.");
  }
  const app::SimplePreviewStopUnconfirmed unconfirmed;
  // The two types are unrelated apart from their base, so a handler for SimplePreviewError does
  // not catch an unconfirmed stop; that one needs a handler of its own.
  EXPECT_EQ(dynamic_cast<const app::SimplePreviewError*>(static_cast<const std::exception*>(&unconfirmed)), nullptr);
}

}  // namespace failure_texts_cases
}  // namespace
}  // namespace app_test
