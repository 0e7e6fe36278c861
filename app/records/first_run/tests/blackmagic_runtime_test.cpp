// The runtime's judgement of an installation, from the framework's Info.json as an installer
// may leave it (hostile or odd files included), and the texts that say what to install.
#include "app/records/first_run/blackmagic_runtime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "build_paths.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace blackmagic_runtime_cases {

namespace fs = std::filesystem;
using app::BlackmagicRuntime;
using Status = BlackmagicRuntime::Status;

const fs::path kResourceBundle = fs::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

std::string withVersion(const std::string& value) { return "{\"CFBundleShortVersionString\": " + value + "}"; }

// A framework folder under `root` whose Info.json is made by `make`.
struct Framework {
  fs::path folder;
  fs::path info() const { return folder / "Resources" / "Info.json"; }
};

Framework frameworkIn(const fs::path& root) {
  Framework framework{root / "BlackmagicRawAPI.framework"};
  fs::create_directories(framework.folder / "Resources");
  return framework;
}

TEST(BlackmagicRuntime, JudgesEveryInstallationAsReadyMissingOrAnotherVersion) {
  struct Case {
    const char* name;
    std::string info;  // the bytes of Info.json
    Status expected;
  };
  const std::vector<Case> cases = {
      {"6.0", withVersion("\"6.0\""), Status::ready()},
      {"5.1", withVersion("\"5.1\""), Status::ready()},
      {"5.1.1", withVersion("\"5.1.1\""), Status::otherVersion("5.1.1")},
      {"trailing space", withVersion("\"6.0 \""), Status::otherVersion("6.0 ")},
      {"empty string", withVersion("\"\""), Status::otherVersion("")},
      {"number", withVersion("6.0"), Status::missing()},
      {"array at the top", "[\"6.0\"]", Status::missing()},
      {"broken JSON", "{\"CFBundleShortVersionString\": \"6.0\"", Status::missing()},
      {"no version", "{\"CFBundleIdentifier\": \"x\"}", Status::missing()},
      {"version over 63 bytes", withVersion("\"" + std::string(64, '6') + "\""), Status::missing()},
      {"65 KiB", withVersion("\"6.0\"") + std::string(65 * 1024, ' '), Status::missing()},
  };
  test_support::ScratchDir scratch;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Framework framework = frameworkIn(scratch.path() / std::to_string(i));
    test_support::ScratchDir::write_at(framework.info().string(), cases[i].info);
    EXPECT_EQ(BlackmagicRuntime::statusAt(framework.folder), cases[i].expected) << cases[i].name;
  }

  // No framework at all, an empty framework, and a link to a good file.
  EXPECT_EQ(BlackmagicRuntime::statusAt(scratch.path() / "absent" / "BlackmagicRawAPI.framework"), Status::missing());
  EXPECT_EQ(BlackmagicRuntime::statusAt(frameworkIn(scratch.path() / "empty").folder), Status::missing());
  const Framework linked = frameworkIn(scratch.path() / "linked");
  fs::create_symlink(frameworkIn(scratch.path() / "0").info(), linked.info());
  EXPECT_EQ(BlackmagicRuntime::statusAt(linked.folder), Status::ready());

  // The stand-in SDK's own information, as the install step lays it out.
  const Framework standIn = frameworkIn(scratch.path() / "stand-in");
  fs::copy_file(DOVRIN_SDK_STANDIN_INFO, standIn.info());
  EXPECT_EQ(BlackmagicRuntime::statusAt(standIn.folder), Status::ready());
  EXPECT_EQ(BlackmagicRuntime::installedVersion(standIn.folder), std::optional<std::string>("5.1"));
}

TEST(BlackmagicRuntime, AFifoOrAFolderInPlaceOfTheInformationIsMissingWithoutWaiting) {
  test_support::ScratchDir scratch;
  const Framework fifo = frameworkIn(scratch.path() / "fifo");
  ASSERT_EQ(mkfifo(fifo.info().c_str(), 0600), 0);
  const Framework folder = frameworkIn(scratch.path() / "folder");
  fs::create_directories(folder.info());
  // A read that waits for a writer would never end: judge on a worker and bound the wait.
  auto judged = std::async(std::launch::async, [&] {
    return std::pair(BlackmagicRuntime::statusAt(fifo.folder), BlackmagicRuntime::statusAt(folder.folder));
  });
  ASSERT_EQ(judged.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the read waited on a FIFO";
  EXPECT_EQ(judged.get(), std::pair(Status::missing(), Status::missing()));
}

TEST(BlackmagicRuntime, FixedPlacesAreTheValidatorsAndFirstUsesMayRace) {
  std::vector<std::future<std::pair<const fs::path*, const QUrl*>>> readers;
  for (int i = 0; i < 8; ++i)
    readers.push_back(std::async(std::launch::async, [] {
      return std::pair(&BlackmagicRuntime::framework(), &BlackmagicRuntime::supportPage());
    }));
  const auto first = readers.front().get();
  for (size_t i = 1; i < readers.size(); ++i) EXPECT_EQ(readers[i].get(), first);
  EXPECT_EQ(BlackmagicRuntime::framework(),
            "/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries/BlackmagicRawAPI.framework");
  EXPECT_EQ(BlackmagicRuntime::supportPage().toString(), "https://www.blackmagicdesign.com/support");
  // This machine has no SDK at the fixed place unless the stand-in was installed there.
  const Status now = BlackmagicRuntime::currentStatus();
  EXPECT_EQ(now, BlackmagicRuntime::statusAt(BlackmagicRuntime::framework()));
}

TEST(BlackmagicRuntime, ExplanationsNameWhatToInstallAndTheSupportedVersions) {
  EXPECT_EQ(BlackmagicRuntime::explanation(Status::ready()), std::nullopt);
  const QString list = BlackmagicRuntime::supportedList();
  EXPECT_EQ(list, app::localized("%@ of %@", QString("5.1"), QString("6.0")));
  const QString missing = BlackmagicRuntime::explanation(Status::missing()).value_or("");
  EXPECT_TRUE(missing.contains(QString::fromUtf8("‘Blackmagic RAW 6.0’"))) << missing.toStdString();
  EXPECT_TRUE(missing.contains(list)) << missing.toStdString();
  const QString other = BlackmagicRuntime::explanation(Status::otherVersion("5.1.1")).value_or("");
  EXPECT_TRUE(other.contains("5.1.1")) << other.toStdString();
  EXPECT_TRUE(other.contains(list)) << other.toStdString();
  // Both say where on this system the software goes: the folder the validators load it from.
  for (const QString& text : {missing, other}) {
    EXPECT_TRUE(text.endsWith(BlackmagicRuntime::installPlace())) << text.toStdString();
    EXPECT_TRUE(text.contains("/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries.")) << text.toStdString();
  }

  // The phrase and the texts as Dutch and English users read them.
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  EXPECT_EQ(dutch.fill("%@ of %@", QString("5.1"), QString("6.0")), "5.1 of 6.0");
  EXPECT_EQ(english.fill("%@ of %@", QString("5.1"), QString("6.0")), "5.1 or 6.0");
  const char* otherKey =
      "Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met "
      "versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie "
      "onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.";
  const QString dutchOther = dutch.fill(otherKey, QString("5.0"), QString("5.1 of 6.0"));
  EXPECT_TRUE(dutchOther.contains("Op deze computer staat Blackmagic RAW 5.0;")) << dutchOther.toStdString();
  EXPECT_FALSE(dutchOther.contains("Mac"));
}

}  // namespace blackmagic_runtime_cases
}  // namespace
}  // namespace app_test
