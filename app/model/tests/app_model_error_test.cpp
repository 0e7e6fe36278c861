/*
 * Checks the texts of the model's errors in Dutch and English, read from the resources of the
 * built application. Each test makes one Localization per language and hands it to
 * `errorDescription`, so one error object is read in both. The error itself holds a case and a
 * detail text, and the tests cover the fixed texts, their distinctness and the filling in of the
 * detail.
 */
#include "app/model/app_model_error.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "build_paths.h"

namespace app_test {
namespace {
namespace app_model_error_cases {

using app::AppModelError;
using Case = AppModelError::Case;

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

TEST(AppModelError, EveryCaseReadsItsMessageInTheLanguageOfTheRead) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  // A few cases by their exact texts; every case has a distinct, translated message.
  struct Sample {
    Case kind;
    const char* dutch;
    const char* english;
  };
  const Sample samples[] = {
      {Case::extractionAcknowledgementMissing,
       "Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.",
       "Confirm that this step writes exact frame bytes but does not yet create a playable BRAW."},
      {Case::physicalSourceChangedSinceScan,
       "Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude "
       "resultaten blijven bewaard.",
       "This disk no longer matches the previous scan. Start a new scan to continue. Your old results are kept."},
  };
  for (const auto& s : samples) {
    const AppModelError error{s.kind, {}};
    EXPECT_EQ(error.errorDescription(dutch), QString::fromUtf8(s.dutch));
    EXPECT_EQ(error.errorDescription(english), QString::fromUtf8(s.english));
  }
  std::set<QString> seen;
  // The insert fails for a Dutch text that an earlier case already gave, so two cases sharing a
  // message are caught here, while the English text is only compared with its Dutch partner.
  for (size_t i = 0; i < AppModelError::caseCount; ++i) {
    const AppModelError error{Case(i), QString("x")};
    const QString inDutch = error.errorDescription(dutch);
    const QString inEnglish = error.errorDescription(english);
    EXPECT_FALSE(inDutch.isEmpty()) << i;
    EXPECT_NE(inDutch, inEnglish) << i;
    EXPECT_TRUE(seen.insert(inDutch).second) << i;
  }
}

TEST(AppModelError, TheStepNameIsFilledInUnchanged) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  // Taken in Dutch on purpose for both reads: the English sentence below must still carry the
  // Dutch step name, since the detail is kept as finished text.
  const QString step = dutch.text(app::AutomaticRestoreSteps::buildContainer);
  const AppModelError error = AppModelError::automaticRestorePhaseFailed(step);
  EXPECT_EQ(error.errorDescription(dutch), QString("Automatisch herstel stopte veilig tijdens: BRAW-container opbouwen."));
  EXPECT_EQ(error.errorDescription(english), QString("Automatic restore stopped safely during: BRAW-container opbouwen."));
  // An empty step name is no special case; the sentence keeps its colon and full stop with nothing
  // between them.
  EXPECT_EQ(AppModelError::automaticRestorePhaseFailed({}).errorDescription(dutch),
            QString("Automatisch herstel stopte veilig tijdens: ."));
  EXPECT_EQ(english.text(app::AutomaticRestoreSteps::sdkValidation), QString("official SDK validation"));
}

}  // namespace app_model_error_cases
}  // namespace
}  // namespace app_test
