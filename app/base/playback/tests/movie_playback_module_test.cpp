#include "app/base/playback/movie_playback_module.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "build_paths.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace movie_playback_module_cases {

namespace fs = std::filesystem;

// The module as built gives working players: each a stopped player that makes its own views.
TEST(MoviePlaybackModule, TheBuiltModuleGivesPlayers) {
  std::string reason;
  const std::unique_ptr<app::MoviePlayback> player = app::moviePlaybackFrom(DOVRIN_PLAYER_MODULE, &reason);
  ASSERT_NE(player, nullptr) << reason;
  EXPECT_EQ(player->state(), app::MoviePlayback::State::stopped);
  QWidget holder;
  QWidget* view = player->makeView(&holder);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), &holder);
  player->setView(view);
  EXPECT_EQ(player->view(), view);
  player->setView(nullptr);
}

// What cannot be loaded gives no player, and the reason names the file.
TEST(MoviePlaybackModule, NoModuleGivesNoPlayerAndSaysWhy) {
  test_support::ScratchDir scratch;
  const fs::path missing = scratch.path() / "DovrinAppPlayer.so";
  const fs::path bytes = scratch.path() / "not-a-module.so";
  std::ofstream(bytes) << "these bytes are no shared object";
  for (const fs::path& module : {missing, bytes}) {
    std::string reason;
    EXPECT_EQ(app::moviePlaybackFrom(module, &reason), nullptr) << module;
    EXPECT_NE(reason.find(module.string()), std::string::npos) << reason;
  }
}

}  // namespace movie_playback_module_cases
}  // namespace
}  // namespace app_test
