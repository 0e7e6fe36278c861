// The application's side of the storage road, for the test that runs it against the real engine
// on a card shown as a USB disk: installed as a test bundle's application and run as an ordinary
// user, it chooses the card, checks folders on the card, on a second card and on a memory file
// system through the model's own storage operations (each check asks the real engine to confirm
// the card), preflights restores of several sizes and copies a file onto the second card; it
// prints what each answered, one "key value" line each ("ok" or the failure's sentence).
//   storage_road_driver IDENTITY CARD_FOLDER SECOND_FOLDER SOURCE_FILE
#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/clients/storage/verified_copy.h"

namespace {

namespace fs = std::filesystem;

void say(const std::string& key, const std::string& value) {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

template <typename Result>
std::string answer(const Result& result) {
  return result.ok() ? std::string("ok") : result.error().description().toStdString();
}

struct Road {
  QString identity;
  fs::path card;
  fs::path second;
  fs::path source;
};

// One check of a folder as the restore's destination: the key printed and what it answered.
struct FolderCheck {
  std::string key;
  fs::path folder;
  bool writes = true;
};

// One preflight of a restore whose recordings hold `frameBytes` validated frame bytes, with the
// workspace at `workspace` (none when empty).
struct RestoreCheck {
  std::string key;
  fs::path workspace;
  uint64_t frameBytes = 0;
};

app::Task<void> checkFolders(app::AppModel& model, std::vector<FolderCheck> checks) {
  for (const FolderCheck& check : checks) {
    auto judging = app::simpleValidateDestination(model, check.folder, check.writes);
    app::StorageResult<void> judged = co_await std::move(judging);
    say(check.key, answer(judged));
  }
}

app::Task<void> checkRestores(app::AppModel& model, fs::path destination, std::vector<RestoreCheck> checks) {
  for (const RestoreCheck& check : checks) {
    if (check.workspace.empty()) model.setWorkspaceURL(std::nullopt);
    else model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(check.workspace.string())));
    std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups(1);
    groups.front().totalValidatedFrameBytes = check.frameBytes;
    const std::vector<uint64_t> rebuilt;
    auto preflight = app::simplePreflightStorage(model, destination, groups, std::nullopt, std::nullopt, rebuilt);
    app::StorageResult<void> judged = co_await std::move(preflight);
    say(check.key, answer(judged));
  }
}

// The file published on the second card, then again under the name it now holds: "ok" or the
// failure, and the error number of the second copy.
std::pair<std::string, std::string> copyTwice(const fs::path& source, const fs::path& target) {
  const auto first = app::copyVerifiedCreateNew(source, target, std::nullopt);
  const auto second = app::copyVerifiedCreateNew(source, target, std::nullopt);
  const std::string again = second.ok() || !second.error().systemError()
                                ? std::string("(not refused)")
                                : std::to_string(second.error().systemError()->os_error);
  return {first.ok() ? std::string("ok") : first.error().description().toStdString(), again};
}

app::Task<void> road(app::AppModel& model, Road road) {
  model.setSelectedPhysicalDeviceIdentity(road.identity);
  const fs::path restored = road.second / "Restored" / "Day 1";
  const std::vector<FolderCheck> folders = {
      {"card_read", road.card / "DCIM", false},
      {"card_write", road.card / "Restored", true},
      {"second_write", restored, true},
      {"memory_write", "/var/tmp/Restored", true},
  };
  auto checking = checkFolders(model, folders);
  co_await std::move(checking);
  // An identity no disk has: the engine finds nothing, the card counts as disconnected.
  const QString absent(64, QChar('0'));
  auto elsewhere = app::simpleValidateStorageTarget(model, restored, absent, true);
  app::StorageResult<void> absentJudged = co_await std::move(elsewhere);
  say("absent_identity", answer(absentJudged));

  const std::vector<RestoreCheck> restores = {
      {"no_workspace", {}, uint64_t(1) << 20},
      {"workspace_on_card", road.card / "Workspace", uint64_t(1) << 20},
      {"small_restore", road.second / "Workspace", uint64_t(1) << 20},
      {"staging_short", road.second / "Workspace", uint64_t(100) << 20},
      {"destination_short", road.second / "Workspace", uint64_t(400) << 20},
  };
  auto preflights = checkRestores(model, restored, restores);
  co_await std::move(preflights);

  const app::CancellationToken token = co_await app::current_token();
  const fs::path source = road.source;
  const fs::path target = road.second / "A001.braw";
  auto copy = [source, target]() { return copyTwice(source, target); };
  const std::pair<std::string, std::string> copied = co_await app::on_worker(copy, token);
  say("copy", copied.first);
  say("copy_again_errno", copied.second);
  QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: storage_road_driver IDENTITY CARD_FOLDER SECOND_FOLDER SOURCE_FILE\n");
    return 2;
  }
  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::current()});
  Road paths{QString::fromUtf8(argv[1]), argv[2], argv[3], argv[4]};
  (void)app::start(&model, app::systemScheduler(), road(model, std::move(paths)));
  return application.exec();
}
