/*
 * Drives one progress object through a run of setter calls and checks that a change signal fires
 * just when the stored value really differs. Lambdas tied to the signals push names into one
 * shared list, so a single comparison at the end covers both the number and the order of the
 * signals. A second test pins the raw format names and their lookup.
 */
#include "app/records/fragments/fragment_export_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {
namespace fragment_export_progress_cases {

TEST(FragmentExportProgress, StartsEmptyAndAnnouncesOnlyRealChanges) {
  FragmentExportProgress p;
  EXPECT_EQ(p.format(), FragmentExportFormat::braw);
  EXPECT_FALSE(p.running());
  EXPECT_FALSE(p.message());
  EXPECT_FALSE(p.output());
  EXPECT_EQ(p.exported(), 0);
  EXPECT_TRUE(p.task.empty());

  // Connected after the checks of the starting state. With no context object Qt runs each lambda
  // directly in the emitting thread, so a name is in the list before the setter returns.
  std::vector<std::string> seen;
  QObject::connect(&p, &FragmentExportProgress::formatChanged, [&] { seen.push_back("format"); });
  QObject::connect(&p, &FragmentExportProgress::runningChanged, [&] { seen.push_back("running"); });
  QObject::connect(&p, &FragmentExportProgress::messageChanged, [&] { seen.push_back("message"); });
  QObject::connect(&p, &FragmentExportProgress::outputChanged, [&] { seen.push_back("output"); });
  QObject::connect(&p, &FragmentExportProgress::exportedChanged, [&] { seen.push_back("exported"); });

  const QUrl folder = QUrl::fromLocalFile("/media/backup/Reelkeep 1");
  p.setFormat(FragmentExportFormat::braw);  // equal: nothing
  p.setFormat(FragmentExportFormat::proRes);
  p.setFormat(FragmentExportFormat::proRes);
  p.setRunning(false);
  p.setRunning(true);
  p.setRunning(true);
  p.setMessage(std::nullopt);
  p.setMessage(QString("Bezig"));
  p.setMessage(QString("Bezig"));
  p.setMessage(QString(""));  // an empty line is present
  p.setOutput(std::nullopt);
  p.setOutput(folder);
  // A second QUrl built from the same path equals the first by value, so no signal is expected
  // here.
  p.setOutput(QUrl::fromLocalFile("/media/backup/Reelkeep 1"));
  p.setOutput(QUrl::fromLocalFile("/media/backup/Reelkeep 2"));
  p.setOutput(std::nullopt);
  p.setExported(0);
  p.setExported(4);
  p.setExported(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"format", "running", "message", "message", "output", "output", "output",
                                            "exported"}));
  EXPECT_EQ(p.format(), FragmentExportFormat::proRes);
  // An empty optional does not equal a value, so this also proves that the empty text was stored
  // and not turned into nothing.
  EXPECT_EQ(p.message(), QString(""));
  EXPECT_EQ(p.exported(), 4);
}

TEST(FragmentExportProgress, FormatsAndTheirRawValues) {
  EXPECT_EQ(rawValue(allFragmentExportFormats[0]), "braw");
  EXPECT_EQ(rawValue(allFragmentExportFormats[1]), "proRes");
  EXPECT_EQ(fragmentExportFormat("proRes"), FragmentExportFormat::proRes);
  // The lookup is case-sensitive: a spelling that differs in one capital gives nothing.
  EXPECT_EQ(fragmentExportFormat("prores"), std::nullopt);
}

}  // namespace fragment_export_progress_cases
}  // namespace
}  // namespace app
