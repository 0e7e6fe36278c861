/*
 * Checks the update dialogs by clicking their buttons, found by their Dutch text: an offer gives
 * its callback one answer, also when another dialog replaces it, and a downloaded archive can be
 * shown in its folder.
 */
#include "app/views/first_run/update_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include <vector>

namespace {
namespace update_dialogs_cases {

// Returns null when no button has exactly this text, which the tests assert before they click.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons())
    if (button->text() == text) return button;
  return nullptr;
}

TEST(UpdateDialogs, TheOfferIsAnsweredOnceByItsButtonsOrAsNotNowWhenClosed) {
  app::UpdateDialogs dialogs;
  app::ReleaseFeed release;
  release.version = "1.4";
  std::vector<bool> answers;
  dialogs.offer(release, [&](bool accepted) { answers.push_back(accepted); });
  QMessageBox* box = dialogs.current();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "Reelkeep 1.4 is beschikbaar. Wil je het installatiebestand downloaden?");
  ASSERT_TRUE(buttonNamed(box, "Downloaden"));
  buttonNamed(box, "Downloaden")->click();
  QApplication::processEvents();
  EXPECT_EQ(answers, std::vector<bool>{true});

  dialogs.offer(release, [&](bool accepted) { answers.push_back(accepted); });
  dialogs.failed("kapot");  // a newer dialog closes the offer: that answers "not now"
  // processEvents() by itself does not handle deferred deletions here, so they are sent
  // explicitly, in case the answer of the replaced offer hangs on its deletion.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  // The first offer still counts once: its true is followed by a single false for the second.
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(dialogs.current()->text(), "kapot");
}

TEST(UpdateDialogs, TheDownloadedArchiveIsNamedWithItsFolderAndCanBeShown) {
  std::vector<std::filesystem::path> revealed;
  app::UpdateDialogs dialogs(nullptr, [&](const std::filesystem::path& file) { revealed.push_back(file); });
  dialogs.downloaded("/home/ed/Downloads/reelkeep_1.4_amd64.deb");
  QMessageBox* box = dialogs.current();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "reelkeep_1.4_amd64.deb staat in /home/ed/Downloads. Installeer het met het "
                         "pakketinstallatieprogramma van je systeem.");
  ASSERT_TRUE(buttonNamed(box, "Toon in map"));
  buttonNamed(box, "Toon in map")->click();
  // The callback gets the full path of the file, not the folder named in the text.
  EXPECT_EQ(revealed, std::vector<std::filesystem::path>{"/home/ed/Downloads/reelkeep_1.4_amd64.deb"});
}

}  // namespace update_dialogs_cases
}  // namespace
