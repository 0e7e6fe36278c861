// The names of prepared pieces as shown: stored in one form whatever the interface language,
// shown translated with the interface's own digits (Arabic-Indic in Arabic, never the two
// shapes mixed), and a name of any other form shown as it stands.
#include "app/records/fragments/shown_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "build_paths.h"

namespace app_test {
namespace {
namespace shown_names_cases {

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

bool hasLatinDigit(const QString& text) {
  for (const QChar c : text)
    if (c >= u'0' && c <= u'9') return true;
  return false;
}

TEST(ShownNames, StoredOnceShownTranslatedWithTheInterfacesDigits) {
  EXPECT_EQ(app::storedFragmentTitle(3, 12), "Opname 3 · deel 12");
  const app::Localization dutch(std::nullopt, {QStringLiteral("nl")});
  const app::Localization arabic(kResourceBundle, {QStringLiteral("ar")});
  ASSERT_EQ(arabic.language(), QStringLiteral("ar"));
  struct Row {
    const char* stored;
    bool scene;
    QString dutch;       // shown in Dutch
    bool translated;     // shown in Arabic in its words and digits
  };
  const Row rows[] = {
      {"Opname 3 · deel 12", false, QStringLiteral("Opname 3 · deel 12"), true},
      {"Scene 1", true, QStringLiteral("Scène 1"), true},
      {"Scene 40", true, QStringLiteral("Scène 40"), true},
      // Other forms, and numbers past 64 bits, stand as they are.
      {"Recording 3 · part 1", false, QStringLiteral("Recording 3 · part 1"), false},
      {"Opname x · deel 1", false, QStringLiteral("Opname x · deel 1"), false},
      {"Scene 99999999999999999999", true, QStringLiteral("Scene 99999999999999999999"), false},
      {"Avondscène", true, QStringLiteral("Avondscène"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    const auto shown = [&](const app::Localization& texts) {
      return row.scene ? app::shownSceneLabel(row.stored, texts) : app::shownFragmentTitle(row.stored, texts);
    };
    EXPECT_EQ(shown(dutch), row.dutch);
    const QString inArabic = shown(arabic);
    if (row.translated) {
      EXPECT_NE(inArabic, row.dutch);
      EXPECT_FALSE(inArabic.contains(QStringLiteral("Opname")) || inArabic.contains(QStringLiteral("Sc")));
      EXPECT_FALSE(hasLatinDigit(inArabic)) << inArabic.toStdString();
    } else {
      EXPECT_EQ(inArabic, QString::fromUtf8(row.stored));
    }
  }
}

}  // namespace shown_names_cases
}  // namespace
}  // namespace app_test
