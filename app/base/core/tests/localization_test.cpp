/*
 * Writes small resource bundles to disk and checks how a Localization picks its language from
 * them, looks texts up, fills placeholders and behaves when tables are missing or damaged. A
 * bundle has to be written before the Localization that reads it is built. The language comes from
 * the list of preferred languages, and numbers are then written in that language's style. The
 * settings tests work on an in-memory store, while the last test goes through the shared context
 * of the process instead of a bundle of its own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <atomic>
#include <fstream>
#include <thread>

#include "app/base/core/localization.h"
#include "app/base/core/toolkit_translations.h"
#include "app/base/core/resources.h"
#include "app/base/core/settings_store.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace localization_cases {

namespace fs = std::filesystem;
using app_test::ResourceBundleBuilder;

// The key is itself the Dutch text, so a lookup that finds no translation returns exactly this
// string. Comparing a result with kKey is therefore how the tests recognise the fallback.
constexpr const char* kKey = "Kies een schijf of schijfkopie om te beginnen.";

class LocalizationTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so bundles written by one test are not
  // seen by the next. Within a test, bundles that must stay apart get their own subfolder.
  test_support::ScratchDir scratch_;
};

TEST_F(LocalizationTest, ChoosesTheInterfaceLanguageFromThePreferredOnes) {
  ResourceBundleBuilder eleven(scratch_.path() / "eleven");
  eleven.everyLanguage(kKey);
  ResourceBundleBuilder lower(scratch_.path() / "lower");
  lower.language("zh-hans", {{kKey, "选择"}}).language("DE", {{kKey, "Wählen"}});
  ResourceBundleBuilder dutchOnly(scratch_.path() / "dutch");
  dutchOnly.language("nl", {{kKey, kKey}});
  const fs::path none = scratch_.path() / "none";

  // One choice of language: the bundle folder, which need not exist, the preferred languages in
  // order, and the code expected from them.
  struct Case {
    fs::path bundle;
    QStringList preferred;
    const char* language;
  };
  const Case cases[] = {
      {eleven.folder(), {"nl-NL"}, "nl"},
      {eleven.folder(), {"zh-Hans-CN"}, "zh-Hans"},
      {eleven.folder(), {"zh-CN"}, "zh-Hans"},
      {eleven.folder(), {"pt-BR"}, "pt"},
      {eleven.folder(), {"it"}, "en"},
      {eleven.folder(), {"it", "de"}, "de"},
      {eleven.folder(), {"C"}, "en"},
      {eleven.folder(), {}, "en"},
      {eleven.folder(), {"", "ar-EG"}, "ar"},
      // A folder in lower case counts under the table's code; "DE.lproj" is neither form.
      {lower.folder(), {"zh-Hans-TW"}, "zh-Hans"},
      {lower.folder(), {"de-DE"}, "en"},
      {dutchOnly.folder(), {"fr", "nl"}, "nl"},
      {none, {"nl-NL"}, "en"},
  };
  // Preferences are tried in order against what the bundle holds: {"it", "de"} skips "it", which
  // has no folder, and gives "de", while {"it"} alone runs out and gives "en". That last resort
  // needs no English folder, as the missing bundle shows.
  for (const Case& c : cases) {
    const Localization texts(c.bundle, c.preferred);
    EXPECT_EQ(texts.language(), c.language) << c.bundle << " " << c.preferred.join(",").toStdString();
  }
  // The map's key is the table's spelling, but the path keeps the folder's spelling on disk, so
  // the path cannot be rebuilt from the key.
  EXPECT_EQ(findLanguageBundles(lower.folder()).at("zh-Hans"), lower.folder() / "zh-hans.lproj");
  EXPECT_EQ(findLanguageBundles(eleven.folder()).size(), 11u);
  EXPECT_EQ(Localization(std::nullopt, {"nl"}).language(), "en");
}

TEST_F(LocalizationTest, PreferredLanguagesComeFromTheSettingsWhenTheyHoldAList) {
  MemorySettingsStore settings;
  EXPECT_EQ(preferredLanguages(settings), QLocale::system().uiLanguages());
  settings.setTexts("AppleLanguages", {"ja", "en"});
  EXPECT_EQ(preferredLanguages(settings), (QStringList{"ja", "en"}));
  // Overwrites the list with a value that is not one. It must be ignored like an absent setting,
  // not turned into a language called "7".
  settings.set("AppleLanguages", QVariant(7));
  EXPECT_EQ(preferredLanguages(settings), QLocale::system().uiLanguages());
}

TEST_F(LocalizationTest, LooksTextsUpInTheChosenLanguageAndFallsBackToDutch) {
  ResourceBundleBuilder bundle(scratch_.path());
  // "Leeg" is translated as an empty string on purpose: it has to count as untranslated, so that
  // the key is shown and not a blank.
  bundle.language("de", {{kKey, "Wählen Sie einen Datenträger."}, {"Versie %@", "Version %@"}, {"Leeg", ""}})
      .language("en", {{kKey, "Choose a disk."}});
  const Localization german(bundle.folder(), {"de-AT"});
  EXPECT_EQ(german.text(kKey), "Wählen Sie einen Datenträger.");
  // Asked a second time on purpose: repeating a lookup must not change its answer.
  EXPECT_EQ(german.text(kKey), "Wählen Sie einen Datenträger.");
  EXPECT_EQ(german.text("Niet vertaald"), "Niet vertaald");
  EXPECT_EQ(german.text("Leeg"), "Leeg");
  // A null key gives an empty text instead of being read as a string.
  EXPECT_EQ(german.text(nullptr), "");
  // The key is translated first and filled afterwards, in one pass, so the "%@" inside the
  // argument stays as it is.
  EXPECT_EQ(german.fill("Versie %@", QString("1.0 %@")), "Version 1.0 %@");
  // Decimal numbers follow the interface language.
  EXPECT_EQ(german.fill("%.1f GB", 2.5), "2,5 GB");
  EXPECT_EQ(Localization(bundle.folder(), {"en"}).fill("%.1f GB", 2.5), "2.5 GB");
  // No bundle at all: Dutch texts, English numbers.
  const Localization bare(std::nullopt, {"de"});
  // "de" is preferred, but without a bundle it is not chosen, which is why the number below has a
  // point and not the German comma.
  EXPECT_EQ(bare.text(kKey), kKey);
  EXPECT_EQ(bare.fill("%.1f GB", 2.5), "2.5 GB");
}

// The file dialog and the other dialogs Qt draws itself speak the interface language.
TEST_F(LocalizationTest, QtsOwnDialogsSpeakTheInterfaceLanguage) {
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(qtFolder + "/qtbase_nl.qm"))
    GTEST_SKIP() << "Qt's own translations (qt6-translations-l10n) are not installed in " << qtFolder.toStdString();
  ResourceBundleBuilder bundle(scratch_.path());
  bundle.everyLanguage(kKey);
  // The source text in Qt's code. QCoreApplication::translate returns it unchanged when no
  // installed translator knows it, so a difference proves that a table answered.
  const char* const english = "Look in:";
  struct Case {
    const char* language;
    bool hasTable;
  };
  // "id" is an interface language for which no toolkit table is expected: the call must return
  // null and the text must stay English.
  for (const Case& c : {Case{"nl", true}, Case{"ar", true}, Case{"pt", true}, Case{"id", false}}) {
    SCOPED_TRACE(c.language);
    const Localization texts(bundle.folder(), {c.language});
    QTranslator* installed = installToolkitTranslations(*QCoreApplication::instance(), texts);
    EXPECT_EQ(installed != nullptr, c.hasTable);
    const QString shown = QCoreApplication::translate("QFileDialog", english);
    EXPECT_EQ(shown != english, c.hasTable) << shown.toStdString();
    if (installed) {
      // The translator has to go before the next round, since it would otherwise keep answering
      // and the "id" case would show a text from an earlier language.
      QCoreApplication::removeTranslator(installed);
      delete installed;
    }
  }
  // A folder without Qt's tables leaves the toolkit in English.
  const Localization dutch(bundle.folder(), {"nl"});
  EXPECT_EQ(installToolkitTranslations(*QCoreApplication::instance(), dutch, scratch_.path()), nullptr);
}

TEST_F(LocalizationTest, ForeignOrDamagedTablesLeaveTheTextsInDutch) {
  ResourceBundleBuilder good(scratch_.path() / "good");
  good.language("fr", {{kKey, "Choisissez un disque."}});
  std::ifstream in(good.folder() / "fr.lproj" / "dovrin.qm", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The cuts below are taken at 16 and 20 bytes and at half the size; a shorter table would not be
  // properly cut by them.
  ASSERT_GT(table.size(), 40u);

  const std::string damaged[] = {
      table.substr(0, table.size() / 2),
      table.substr(0, 20),
      std::string(table.size(), '\0'),
      "PNG not a table",
      table.substr(0, 16) + std::string(64, '\xff'),
  };
  int index = 0;
  for (const std::string& bytes : damaged) {
    ResourceBundleBuilder bundle(scratch_.path() / std::to_string(index++));
    bundle.rawTable("fr", bytes);
    const Localization texts(bundle.folder(), {"fr"});
    // The language follows from the folder's presence, not from a usable table, so it stays "fr"
    // even when the texts fall back.
    EXPECT_EQ(texts.language(), "fr");
    const QString shown = texts.text(kKey);
    // Either answer is accepted because a damaged table may still yield the right entry. What may
    // not appear is an empty or garbled text.
    EXPECT_TRUE(shown == kKey || shown == "Choisissez un disque.") << shown.toStdString();
  }
  // A folder where the table belongs.
  ResourceBundleBuilder folder(scratch_.path() / "folder");
  // Creates a directory with the table's own name, so the path exists but cannot be read as a
  // file.
  fs::create_directories(folder.folder() / "fr.lproj" / "dovrin.qm");
  EXPECT_EQ(Localization(folder.folder(), {"fr"}).text(kKey), kKey);
}

TEST_F(LocalizationTest, LooksUpFromManyThreadsAtOnce) {
  ResourceBundleBuilder bundle(scratch_.path());
  bundle.language("ja", {{kKey, "ディスクを選択"}, {"Versie %@", "バージョン %@"}});
  const Localization texts(bundle.folder(), {"ja-JP"});
  // The threads only count mismatches here, and the total is checked once after they have been
  // joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is copied because the loop changes it while the threads run. The rest is captured by
    // reference, which holds because the threads are joined before those variables go away.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (texts.text(kKey) != "ディスクを選択") ++wrong;
        // The argument differs between threads and rounds, up to 1999 + 7 = 2006, so a result
        // mixed up between two calls shows. Values above 999 also require that no grouping sign is
        // added.
        if (texts.fill("Versie %@", i + t) != "バージョン " + QString::number(i + t)) ++wrong;
        // Fifty keys without a translation, each in a string that lives for one round. Its memory
        // can hold another key in the next round, so an answer tied to the key's address instead
        // of its characters would be wrong.
        const std::string other = "Sleutel " + std::to_string(i % 50);
        if (texts.text(other.c_str()) != QString::fromStdString(other)) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(LocalizationTest, ForgetsAForcedEnglishListOnce) {
  // An empty languages or follows means that the setting is absent beforehand; an empty kept means
  // that the list must be gone afterwards.
  struct Case {
    std::optional<QVariant> languages;
    std::optional<bool> follows;
    std::optional<QStringList> kept;
  };
  const Case cases[] = {
      {QVariant(QStringList{"en"}), std::nullopt, std::nullopt},
      // The INI file gives a one-element list back as its text.
      {QVariant(QString("en")), std::nullopt, std::nullopt},
      {QVariant(QStringList{"en", "nl"}), std::nullopt, QStringList{"en", "nl"}},
      {QVariant(QStringList{"EN"}), std::nullopt, QStringList{"EN"}},
      {QVariant(QStringList{"en"}), true, QStringList{"en"}},
      {QVariant(QStringList{"en"}), false, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    MemorySettingsStore settings;
    if (c.languages) settings.set("AppleLanguages", *c.languages);
    if (c.follows) settings.setBoolean("languageFollowsMac", *c.follows);
    // The list is removed only when it is exactly "en" and the flag is not yet true: an absent or
    // false flag lets it go, a true one keeps it. "EN" and {"en", "nl"} stay.
    forgetForcedEnglish(settings);
    EXPECT_EQ(settings.texts("AppleLanguages"), c.kept);
    // The flag ends up true in every case, even when there was nothing to remove, and this is what
    // makes the second call below leave the list alone.
    EXPECT_EQ(settings.boolean("languageFollowsMac"), true);
    // At the next start nothing changes.
    settings.setTexts("AppleLanguages", {"en"});
    forgetForcedEnglish(settings);
    EXPECT_EQ(settings.texts("AppleLanguages"), QStringList{"en"});
  }
}

// The process's own texts: made once when first uses race. No resource bundle lies around the
// test program, so every text stays Dutch and the language is English.
TEST(ProcessLocalization, FirstUsesFromManyThreadsShareOneContext) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each writes its own element without a lock and the vector
  // never reallocates under them.
  std::vector<const Localization*> seen(8);
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      if (localized(kKey) != kKey) ++wrong;
      if (localized("%@ van %d", QString("twee"), 3) != "twee van 3") ++wrong;
      seen[t] = &Localization::shared();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // Equal addresses show that the racing first uses all received the same object, not merely equal
  // ones.
  for (const Localization* one : seen) EXPECT_EQ(one, seen[0]);
  EXPECT_EQ(systemLanguage(), "en");
  EXPECT_EQ(AppResources::bundle(), std::nullopt);
}

}  // namespace localization_cases
}  // namespace
}  // namespace app
