/*
 * Checks the settings stores through their public calls: typed round trips, hand-written and
 * damaged INI files, the standard path and removal. One templated routine runs against both the
 * memory and the INI form, so they are held to the same typing rules. The file tests work in
 * scratch folders, while the path test changes the process environment and puts it back.
 */
#include <gtest/gtest.h>

#include "app/core/settings_store.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace app {
namespace {

// Both forms keep each type through a write and a read, and read a value of another form as
// absent.
template <typename Store>
void expectTypedValues(Store& store) {
  store.setBoolean("flag", true);
  // The comma matters: an INI file splits unquoted text at commas, so this checks that a single
  // text does not come back as a list.
  store.setText("name", "één, twee");
  store.setTexts("one", {"en"});
  store.setTexts("many", {"nl-NL", "en"});
  // The length is passed because the data holds a zero byte, where a plain C string would end.
  store.setBytes("record", QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(store.boolean("flag"), true);
  EXPECT_EQ(store.text("name"), "één, twee");
  EXPECT_EQ(store.texts("one"), QStringList{"en"});
  EXPECT_EQ(store.texts("many"), (QStringList{"nl-NL", "en"}));
  EXPECT_EQ(store.bytes("record"), QByteArray("\x00\x01\xff", 3));
  // A value of another type reads as absent rather than being converted.
  EXPECT_EQ(store.boolean("name"), std::nullopt);
  EXPECT_EQ(store.text("many"), std::nullopt);
  EXPECT_EQ(store.bytes("name"), std::nullopt);
  EXPECT_EQ(store.texts("record"), std::nullopt);
  EXPECT_EQ(store.boolean("absent"), std::nullopt);
  store.remove("flag");
  EXPECT_EQ(store.boolean("flag"), std::nullopt);
}

TEST(SettingsStore, KeepsEachTypeInMemoryAndInTheIniFile) {
  MemorySettingsStore memory;
  expectTypedValues(memory);

  test_support::ScratchDir scratch;
  const QString file = QString::fromStdString(scratch.file("Dovrin/Dovrin.ini"));
  {
    IniSettingsStore ini(file);
    expectTypedValues(ini);
  }
  // What was written is read back by another store, as at the next start.
  IniSettingsStore again(file);
  EXPECT_EQ(again.texts("one"), QStringList{"en"});
  EXPECT_EQ(again.bytes("record"), QByteArray("\x00\x01\xff", 3));
}

TEST(SettingsStore, ReadsAFileWrittenByHandByType) {
  test_support::ScratchDir scratch;
  // The unquoted comma makes AppleLanguages a list of two, without the space after the comma. The
  // other values arrive as text: "true" is accepted as a Boolean, "ja" and "5" are not.
  const auto file = app_test::writeSettingsFile(scratch.path() / "Dovrin.ini",
                                                {"languageFollowsMac=true", "AppleLanguages=nl-NL, en", "yes=ja",
                                                 "number=5"});
  IniSettingsStore store(QString::fromStdString(file.string()));
  EXPECT_EQ(store.boolean("languageFollowsMac"), true);
  EXPECT_EQ(store.texts("AppleLanguages"), (QStringList{"nl-NL", "en"}));
  EXPECT_EQ(store.boolean("yes"), std::nullopt);
  EXPECT_EQ(store.boolean("number"), std::nullopt);
  EXPECT_EQ(store.text("number"), "5");
}

TEST(SettingsStore, AGarbledFileReadsAsEmpty) {
  test_support::ScratchDir scratch;
  // The first sample holds a zero byte, hence its explicit length. Whether a sample fails to parse
  // or merely lacks the keys, the expected answer is the same: nothing.
  const std::string garbled[] = {std::string("\xff\xfe\x00[Gen\x01=\n=\n[[[", 16), "[General\nkey", "@Variant(\\0\\0\\0\n"};
  for (const std::string& bytes : garbled) {
    const std::string file = scratch.write("garbled.ini", bytes);
    IniSettingsStore store(QString::fromStdString(file));
    EXPECT_EQ(store.texts("AppleLanguages"), std::nullopt);
    EXPECT_EQ(store.boolean("languageFollowsMac"), std::nullopt);
  }
}

TEST(SettingsStore, TheStandardFileLiesUnderTheConfigurationHome) {
  // The environment belongs to the whole process, so the old value is restored below. The checks
  // between are EXPECTs, which do not leave the test early and skip that.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/config-home");
  EXPECT_EQ(IniSettingsStore::standardPath(), "/tmp/config-home/Dovrin/Dovrin.ini");
  qputenv("XDG_CONFIG_HOME", "relative");
  EXPECT_TRUE(IniSettingsStore::standardPath().endsWith("/.config/Dovrin/Dovrin.ini"));
  EXPECT_FALSE(IniSettingsStore::standardPath().startsWith("relative"));
  // A null array means the variable was unset, which differs from being set to an empty value.
  if (saved.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved);
  }
}

TEST(SettingsStore, RemovingAllTakesTheFileAsItIsAndItsEmptyFolder) {
  test_support::ScratchDir scratch;
  const std::filesystem::path folder = scratch.path() / "Dovrin";
  const QString file = QString::fromStdString((folder / "Dovrin.ini").string());
  {
    // A read-only file goes: removing it is the folder's matter.
    IniSettingsStore ini(file);
    ini.setBoolean("fullDiskAccessDone", true);
    std::filesystem::permissions(folder / "Dovrin.ini", std::filesystem::perms::owner_read);
    EXPECT_TRUE(ini.removeAll());
    // The store stays usable after removal, because `removeAll` opens a fresh QSettings on the
    // same path.
    EXPECT_EQ(ini.boolean("fullDiskAccessDone"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the emptied folder goes too";
    EXPECT_TRUE(ini.removeAll()) << "nothing left to remove";
  }
  // A file that is a link: the link goes, its target keeps its bytes.
  const std::string target = scratch.write("elsewhere.ini", "[General]\nkeep=true\n");
  // The first removal took the folder along, so it has to be made again for the link.
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(target, folder / "Dovrin.ini");
  {
    IniSettingsStore ini(file);
    // Shows that the store really reads through the link, so the absent value after removal means
    // something.
    EXPECT_EQ(ini.boolean("keep"), true);
    EXPECT_TRUE(ini.removeAll());
    EXPECT_EQ(ini.boolean("keep"), std::nullopt);
  }
  // symlink_status looks at the entry itself instead of following it, so a link left behind would
  // be noticed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "Dovrin.ini")));
  EXPECT_EQ(test_support::read_file(target), "[General]\nkeep=true\n");
  EXPECT_EQ(IniSettingsStore(file).location(), file);

  MemorySettingsStore memory;
  memory.setBoolean("flag", true);
  EXPECT_TRUE(memory.removeAll());
  EXPECT_FALSE(memory.contains("flag"));
}

}  // namespace
}  // namespace app
