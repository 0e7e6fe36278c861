/*
 * Holds the translation files against the keys the sources use, and the built tables against the
 * translation files. The check itself, translationProblems, returns one line of text per fault, so
 * an empty list means a pass. The last two tests prove that it can fail: they damage a scratch
 * copy with replaceIn and compare the reported lines word for word. Those expected texts quote
 * real translations, so rewording one of them in a translation file means changing it here too.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <filesystem>

#include "app/base/core/localization.h"
#include "build_paths.h"
#include "support/scratch_dir.h"
#include "support/translation_check.h"

namespace app_test {
namespace {
namespace translations_cases {

namespace fs = std::filesystem;

const fs::path kTranslations = DOVRIN_APP_TRANSLATIONS;
const fs::path kResourceBundle = fs::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// The keys are extracted on the first call and kept for the whole test process; the tests share
// that one list.
const std::vector<TranslationMessage>& usedKeys() {
  static const std::vector<TranslationMessage> keys = extractedKeys();
  return keys;
}

// Replaces every occurrence of the text. A failed ASSERT here leaves only this function, not the
// calling test, which runs on and reports its own mismatches as well.
void replaceIn(const fs::path& file, const QString& from, const QString& to) {
  QFile f(QString::fromStdString(file.string()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(f.readAll());
  f.close();
  // Without this, a translation reworded since would leave the file undamaged, and the test would
  // seem to show a check that misses faults.
  ASSERT_TRUE(text.contains(from)) << from.toStdString();
  text.replace(from, to);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// A copy of the real translation files, to be damaged.
fs::path copyOfTranslations(const test_support::ScratchDir& scratch) {
  // copy_file throws when the target exists, so the scratch folder can take one copy only.
  for (const auto& entry : fs::directory_iterator(kTranslations)) fs::copy_file(entry.path(), scratch.path() / entry.path().filename());
  return scratch.path();
}

TEST(Translations, EveryKeyHasAFinishedTranslationInEveryLanguage) {
  ASSERT_FALSE(usedKeys().empty());
  const QStringList problems = translationProblems(kTranslations, usedKeys());
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// The compiled tables give each translation back through the application's own lookup.
TEST(Translations, TheBuiltTablesGiveEveryTranslationBack) {
  for (const auto& language : app::interfaceLanguages) {
    const app::Localization texts(kResourceBundle, {QString::fromLatin1(language.code)});
    // Had the lookup settled on another language, the loop below would compare its texts with the
    // wrong file.
    ASSERT_EQ(texts.language(), language.code);
    const TranslationFile file =
        readTranslationFile(kTranslations / (std::string("dovrin_") + language.code + ".ts"));
    for (const auto& message : file.messages) {
      EXPECT_EQ(texts.text(message.key.toUtf8().constData()), message.translation)
          << language.code << ": " << message.key.toStdString();
    }
  }
}

TEST(Translations, TheCheckRefusesAMissingKeyAndAPlaceholderTooMany) {
  test_support::ScratchDir scratch;
  const fs::path folder = copyOfTranslations(scratch);
  // German loses a key; French gains a "%@" its key does not have.
  replaceIn(folder / "dovrin_de.ts",
            "    <message>\n        <source>Kies een schijf of schijfkopie om te beginnen.</source>\n"
            "        <translation>Wählen Sie einen Datenträger oder ein Datenträgerabbild, um zu beginnen.</translation>\n"
            "    </message>\n",
            "");
  // The key "Versie %@" has one placeholder and this translation now has two.
  replaceIn(folder / "dovrin_fr.ts", "<translation>Version %@</translation>", "<translation>Version %@ %@</translation>");
  const QStringList problems = translationProblems(folder, usedKeys());
  // Comparing the whole list also shows that nothing else is reported. French comes first although
  // German was damaged first: the order is the check's, not that of the edits.
  EXPECT_EQ(problems,
            (QStringList{"dovrin_fr.ts: \"Versie %@\": placeholders differ from the key's in \"Version %@ %@\"",
                         "dovrin_de.ts: \"Kies een schijf of schijfkopie om te beginnen.\": key missing"}));
}

// Each of the six files gets one kind of damage, so six lines are expected.
TEST(Translations, TheCheckRefusesUnfinishedEmptyUnusedAndUntranslatedTexts) {
  test_support::ScratchDir scratch;
  const fs::path folder = copyOfTranslations(scratch);
  replaceIn(folder / "dovrin_es.ts", "<translation>Versión %@</translation>",
            "<translation type=\"unfinished\">Versión %@</translation>");
  replaceIn(folder / "dovrin_ja.ts", "<translation>バージョン %@</translation>", "<translation></translation>");
  replaceIn(folder / "dovrin_ru.ts", "<translation>Версия %@</translation>", "<translation>Versie %@</translation>");
  // Still one placeholder, but of another kind: %d for %@ must count as a difference too.
  replaceIn(folder / "dovrin_id.ts", "<translation>Versi %@</translation>", "<translation>Versi %d</translation>");
  replaceIn(folder / "dovrin_nl.ts", "<translation>Schijfsessie beveiligen; even wachten tot het systeem",
            "<translation>Schijfsessie beveiligen; even wachten tot macOS");
  // One unused key, written before a used one (the file has a context per class).
  replaceIn(folder / "dovrin_pt.ts", "    <message>\n        <source>Versie %@</source>",
            "    <message>\n        <source>Weg</source>\n        <translation>Fora</translation>\n    </message>\n"
            "    <message>\n        <source>Versie %@</source>");
  const QStringList problems = translationProblems(folder, usedKeys());
  EXPECT_EQ(problems, (QStringList{
                          "dovrin_nl.ts: \"Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…\": "
                          "translation names macOS",
                          "dovrin_es.ts: \"Versie %@\": translation unfinished",
                          "dovrin_pt.ts: \"Weg\": key no source uses (run the update_translations target)",
                          "dovrin_id.ts: \"Versie %@\": placeholders differ from the key's in \"Versi %d\"",
                          "dovrin_ja.ts: \"Versie %@\": translation empty",
                          "dovrin_ru.ts: \"Versie %@\": translation equal to the Dutch key",
                      }))
      << problems.join('\n').toStdString();
  // A file that is not XML, and one that is missing.
  replaceIn(folder / "dovrin_ar.ts", "<TS version", "<TS <version");
  fs::remove(folder / "dovrin_nl.ts");
  // The earlier damage is still in this folder, so the lines wanted are filtered out instead of
  // comparing the whole list.
  const QStringList broken = translationProblems(folder, usedKeys());
  EXPECT_TRUE(broken.filter("dovrin_nl.ts: cannot be read").size() == 1) << broken.join('\n').toStdString();
  // The parser's own wording is left open; the file name and the line of the broken tag are fixed.
  EXPECT_TRUE(broken.filter(QRegularExpression("^dovrin_ar.ts: .* at line 3$")).size() == 1)
      << broken.join('\n').toStdString();
}

}  // namespace translations_cases
}  // namespace
}  // namespace app_test
