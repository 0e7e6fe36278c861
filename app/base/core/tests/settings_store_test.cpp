#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/base/core/settings_store.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace app {
namespace {
namespace settings_store_cases {

// Both forms keep each type through a write and a read, and read a value of another form as
// absent.
template <typename Store>
void expectTypedValues(Store& store) {
  store.setBoolean("flag", true);
  store.setText("name", "één, twee");
  store.setTexts("one", {"en"});
  store.setTexts("many", {"nl-NL", "en"});
  store.setBytes("record", QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(store.boolean("flag"), true);
  EXPECT_EQ(store.text("name"), "één, twee");
  EXPECT_EQ(store.texts("one"), QStringList{"en"});
  EXPECT_EQ(store.texts("many"), (QStringList{"nl-NL", "en"}));
  EXPECT_EQ(store.bytes("record"), QByteArray("\x00\x01\xff", 3));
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
  const std::string garbled[] = {std::string("\xff\xfe\x00[Gen\x01=\n=\n[[[", 16), "[General\nkey", "@Variant(\\0\\0\\0\n"};
  for (const std::string& bytes : garbled) {
    const std::string file = scratch.write("garbled.ini", bytes);
    IniSettingsStore store(QString::fromStdString(file));
    EXPECT_EQ(store.texts("AppleLanguages"), std::nullopt);
    EXPECT_EQ(store.boolean("languageFollowsMac"), std::nullopt);
  }
}

// A write is read back at once; the file has it after a flush, and a burst of writes to the
// same keys leaves the last of each in the file when the store goes, as at quit.
TEST(SettingsStore, WritesAreSeenAtOnceAndReachTheFile) {
  test_support::ScratchDir scratch;
  const QString file = QString::fromStdString(scratch.file("Dovrin/Dovrin.ini"));
  const std::string path = file.toStdString();
  {
    IniSettingsStore ini(file);
    ini.setText("DovrinBootstrapStage", "starting");
    EXPECT_EQ(ini.text("DovrinBootstrapStage"), "starting");
    ini.flush();
    EXPECT_NE(test_support::read_file(path).find("DovrinBootstrapStage=starting"), std::string::npos);

    ini.setBoolean("gone", true);
    for (int round = 0; round < 500; ++round) {
      ini.setText("DovrinBootstrapStage", QString::number(round));
      ini.setTexts("list", {QString::number(round), QStringLiteral("en")});
    }
    ini.remove("gone");
    ini.setText("DovrinBootstrapStage", "completed");
    EXPECT_EQ(ini.text("DovrinBootstrapStage"), "completed");
    EXPECT_EQ(ini.boolean("gone"), std::nullopt);
  }
  const std::string text = test_support::read_file(path);
  EXPECT_NE(text.find("DovrinBootstrapStage=completed"), std::string::npos) << text;
  EXPECT_NE(text.find("list=499, en"), std::string::npos) << text;
  EXPECT_EQ(text.find("gone"), std::string::npos) << text;

  // Written over a garbled file, a value is read at once and saved; the garbled rest stays absent.
  const std::string garbled = scratch.write("garbled.ini", "[General\nkey");
  {
    IniSettingsStore ini(QString::fromStdString(garbled));
    EXPECT_EQ(ini.text("key"), std::nullopt);
    ini.setText("language", "nl");
    EXPECT_EQ(ini.text("language"), "nl");
  }
  EXPECT_EQ(IniSettingsStore(QString::fromStdString(garbled)).text("language"), "nl");
}

// While the writer is held inside a save (a slow disk), a write from the caller's thread returns
// and is read back, and the held save is not cut short by it.
TEST(SettingsStore, AWriteNeverWaitsForTheSaveInProgress) {
  using namespace std::chrono_literals;
  test_support::ScratchDir scratch;
  const QString file = QString::fromStdString(scratch.file("Dovrin.ini"));
  IniSettingsStore ini(file);
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first = true;
  std::atomic<bool> saveWentOn = false;
  ini.setBeforeSaveForTesting([&] {
    if (!first.exchange(false)) return;
    entered.set_value();
    // Never holds past this, so a store that waits fails the test instead of hanging it.
    released.wait_for(30s);
    saveWentOn = true;
  });
  ini.setText("stage", "starting");
  ASSERT_EQ(entered.get_future().wait_for(30s), std::future_status::ready);

  ini.setText("stage", "completed");
  ini.setBoolean("flag", true);
  EXPECT_FALSE(saveWentOn) << "the write waited for the save";
  EXPECT_EQ(ini.text("stage"), "completed");
  EXPECT_EQ(ini.boolean("flag"), true);

  release.set_value();
  ini.flush();
  EXPECT_TRUE(saveWentOn);
  const std::string text = test_support::read_file(file.toStdString());
  EXPECT_NE(text.find("stage=completed"), std::string::npos) << text;
  EXPECT_NE(text.find("flag=true"), std::string::npos) << text;
}

// Removing all while a save is under way and another change waits: the removal waits for both
// and takes them with the file, and a change made after it lands in a new file alone.
TEST(SettingsStore, RemovingAllTakesTheWritesBeforeItAndKeepsTheWritesAfter) {
  using namespace std::chrono_literals;
  test_support::ScratchDir scratch;
  const QString file = QString::fromStdString(scratch.file("Dovrin/Dovrin.ini"));
  const std::string path = file.toStdString();
  IniSettingsStore ini(file);
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first = true;
  ini.setBeforeSaveForTesting([&] {
    if (!first.exchange(false)) return;
    entered.set_value();
    released.wait_for(30s);
  });
  ini.setText("saving", "1");
  ASSERT_EQ(entered.get_future().wait_for(30s), std::future_status::ready);
  ini.setText("waiting", "2");

  std::future<bool> removal = std::async(std::launch::async, [&ini] { return ini.removeAll(); });
  // The removal has begun once the values it forgets read as absent.
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (ini.text("waiting") && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(ini.text("waiting"), std::nullopt);
  EXPECT_EQ(removal.wait_for(50ms), std::future_status::timeout) << "the removal did not wait for the save";
  ini.setText("after", "3");

  release.set_value();
  EXPECT_TRUE(removal.get());
  ini.flush();
  EXPECT_EQ(ini.text("saving"), std::nullopt);
  EXPECT_EQ(ini.text("after"), "3");
  const std::string text = test_support::read_file(path);
  EXPECT_NE(text.find("after=3"), std::string::npos) << text;
  EXPECT_EQ(text.find("saving"), std::string::npos) << text;
  EXPECT_EQ(text.find("waiting"), std::string::npos) << text;
}

TEST(SettingsStore, TheStandardFileLiesUnderTheConfigurationHome) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/config-home");
  EXPECT_EQ(IniSettingsStore::standardPath(), "/tmp/config-home/Dovrin/Dovrin.ini");
  qputenv("XDG_CONFIG_HOME", "relative");
  EXPECT_TRUE(IniSettingsStore::standardPath().endsWith("/.config/Dovrin/Dovrin.ini"));
  EXPECT_FALSE(IniSettingsStore::standardPath().startsWith("relative"));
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
    ini.flush();
    std::filesystem::permissions(folder / "Dovrin.ini", std::filesystem::perms::owner_read);
    EXPECT_TRUE(ini.removeAll());
    EXPECT_EQ(ini.boolean("fullDiskAccessDone"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the emptied folder goes too";
    EXPECT_TRUE(ini.removeAll()) << "nothing left to remove";
  }
  // A file that is a link: the link goes, its target keeps its bytes.
  const std::string target = scratch.write("elsewhere.ini", "[General]\nkeep=true\n");
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(target, folder / "Dovrin.ini");
  {
    IniSettingsStore ini(file);
    EXPECT_EQ(ini.boolean("keep"), true);
    EXPECT_TRUE(ini.removeAll());
    EXPECT_EQ(ini.boolean("keep"), std::nullopt);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "Dovrin.ini")));
  EXPECT_EQ(test_support::read_file(target), "[General]\nkeep=true\n");
  EXPECT_EQ(IniSettingsStore(file).location(), file);

  MemorySettingsStore memory;
  memory.setBoolean("flag", true);
  EXPECT_TRUE(memory.removeAll());
  EXPECT_FALSE(memory.contains("flag"));
}

// A named pipe as the settings file (or a link to one) is named in the log and never opened:
// the values live in memory, and neither the start nor a save waits for a writer. The guard
// plays the writer after ten seconds, so that a store that opened the pipe fails the test
// instead of hanging it.
TEST(SettingsStore, ANamedPipeIsNeitherReadNorSaved) {
  test_support::ScratchDir scratch;
  const std::string fifo = scratch.file("Dovrin.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, scratch.file("link.ini"));
  for (const std::string& path : {fifo, scratch.file("link.ini")}) {
    platform::RecordingLogger log;
    std::future<std::optional<QString>> done = std::async(std::launch::async, [&] {
      IniSettingsStore ini(QString::fromStdString(path), log);
      ini.setText("language", "nl");
      ini.flush();
      return ini.text("language");
    });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the settings store waited on the pipe " << path;
      // Each open of the pipe for reading waits for a writer; release them until it ends.
      while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
      }
    }
    EXPECT_EQ(done.get(), "nl") << path;
    EXPECT_EQ(log.messages(), std::vector<std::string>{"the settings file " + path +
                                                        " is not a regular file; it is neither read nor saved"});
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe is left as it was";
  }
}

}  // namespace settings_store_cases
}  // namespace
}  // namespace app
