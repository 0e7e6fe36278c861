/*
 * Checks that SceneLabels gives alike feature prints one scene name, numbers the others, and gets
 * them back after saving to scenes.json. TableMeasure replaces real picture comparison: prints
 * come from named() and the test sets their distances, so the likeness limit can be hit exactly.
 * The lists labels, settings and features run in parallel, and the checks look at their order and
 * length. For storage, writeInto fills a scratch folder and load reads it back, giving empty lists
 * for a document it refuses.
 */
#include "app/records/scene/scene_labels.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "support/picture_fixtures.h"
#include "platform/unique_fd.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace scene_labels_cases {

// Prints named by their first value, at distances from a table (the same both ways; 2 when not
// listed, 0 for a print to itself); a print named 99 cannot be compared.
class TableMeasure final : public FeatureMeasure {
 public:
  // Keys must hold the smaller name first, because distance() sorts the pair before the lookup: an
  // entry {2, 1} would not be found and would count as 2.
  std::map<std::pair<int, int>, float> distances;

  common::Result<FeaturePrint, FragmentError> print(const QImage&) const override { return FeaturePrint{}; }
  common::Result<float, FeatureDistanceError> distance(const FeaturePrint& a, const FeaturePrint& b) const override {
    const int x = a.values.at(0);
    const int y = b.values.at(0);
    // Tested before equality, so print 99 fails even against itself.
    if (x == 99 || y == 99) return FeatureDistanceError{};
    if (x == y) return 0.0f;
    const auto found = distances.find({std::min(x, y), std::max(x, y)});
    return found == distances.end() ? 2.0f : found->second;
  }
};

// The name is stored as an int8_t, so it must stay within -128 to 127 for distance() to read back
// the same number.
FeaturePrint named(int name) {
  FeaturePrint print;
  print.values.assign(FeaturePrint::kValues, 0);
  print.values[0] = static_cast<int8_t>(name);
  return print;
}


// A plain writer for the tests: the folder's atomic writer is the application's.
common::Status writeInto(int rootFd, const std::string& name, const std::string& text) {
  const int fd = ::openat(rootFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return common::Error("cannot write");
  // There is no retry, so a short write counts as a failure. The outcome is kept first so that the
  // descriptor is closed either way.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written ? common::ok() : common::Status(common::Error("cannot write"));
}

TEST(SceneLabels, NewScenesAreNumberedAndAlikeScenesReuseTheFirstLabel) {
  TableMeasure measure;
  measure.distances = {{{1, 2}, 0.7499f}, {{1, 3}, 0.75f}, {{1, 4}, 0.5f}, {{2, 4}, 0.1f}};
  SceneLabels labels(measure);
  EXPECT_EQ(labels.label(named(1), "A").value(), "Scene 1");
  EXPECT_EQ(labels.labels.size(), 1u);
  EXPECT_EQ(labels.label(named(2), "A").value(), "Scene 1");  // just below the likeness limit
  EXPECT_EQ(labels.labels.size(), 1u);
  EXPECT_EQ(labels.label(named(3), "A").value(), "Scene 2");  // at the limit: a new scene
  EXPECT_EQ(labels.label(named(1), "B").value(), "Scene 3");  // other settings never match
  // Print 4 is alike both scene 1 and the nearer scene 9: the first in list order wins.
  labels.add(named(2), "A", "Scene 9");
  EXPECT_EQ(labels.label(named(4), "A").value(), "Scene 1");
  // Six calls leave four positions: prints 2 and 4 reused "Scene 1" and added nothing.
  EXPECT_EQ(labels.labels, (std::vector<std::string>{"Scene 1", "Scene 2", "Scene 3", "Scene 9"}));
  EXPECT_EQ(labels.settings, (std::vector<std::string>{"A", "A", "B", "A"}));

  // A distance that cannot be computed fails and adds nothing.
  EXPECT_FALSE(labels.label(named(99), "A").ok());
  EXPECT_EQ(labels.labels.size(), 4u);
}

TEST(SceneLabels, NumberingCountsOnlySceneNumbersOverAllSettings) {
  TableMeasure measure;
  // The next number is the highest plus one: 1 and 4 give 5, and 007 gives 8. Names with extra
  // text, a sign, another case or a number too large for 64 bits do not count. When
  // 9223372036854775807 is taken, adding one would overflow, so the lowest free number from 1 is
  // used: with 1, 2 and 4 taken, that is 3.
  const struct {
    std::vector<std::string> known;
    std::string next;
  } cases[] = {
      {{"Scene 1", "Scene 4"}, "Scene 5"},
      {{"Scene 007"}, "Scene 8"},
      {{"Beach", "Scene 3a", "Scene ", "scene 5", "Scene -2", "Scene 99999999999999999999"}, "Scene 1"},
      {{"Scene 9223372036854775806"}, "Scene 9223372036854775807"},
      {{"Scene 9223372036854775807", "Scene 1", "Scene 2", "Scene 4"}, "Scene 3"},
      {{"Scene 9223372036854775807", "Scene 0"}, "Scene 1"},
  };
  for (const auto& c : cases) {
    SceneLabels labels(measure);
    int name = 1;
    // "Scene 4" goes under settings B, so the first case reaches 5 only if other settings count
    // too; A alone would give 2.
    for (const std::string& known : c.known) labels.add(named(name++), known == "Scene 4" ? "B" : "A", known);
    // Print 50 is not in the table, so it is 2 away from each known print and must get a new name.
    EXPECT_EQ(labels.label(named(50), "A").value(), c.next) << c.known.front();
  }
}

TEST(SceneLabels, AddKeepsOnePositionPerLabelAndSettings) {
  TableMeasure measure;
  SceneLabels labels(measure);
  EXPECT_EQ(labels.add(named(1), "A", "Scene 1"), "Scene 1");
  labels.add(named(2), "A", "Scene 1");
  EXPECT_EQ(labels.labels.size(), 1u);
  labels.add(named(2), "B", "Scene 1");
  labels.add(named(3), "B", "Scene 1");  // the label's first position has other settings
  // Four adds leave three positions: the two under A share one, while each add under B takes its
  // own.
  EXPECT_EQ(labels.labels, (std::vector<std::string>{"Scene 1", "Scene 1", "Scene 1"}));
}

TEST(SceneLabels, SavedLabelsLoadBackAndTheShortestListDecides) {
  test_support::ScratchDir folder;
  const platform::UniqueFd root(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  SceneLabels labels;
  const FeaturePrint bars = standardFeatureMeasure().print(app_test::fixturePicture("smptehdbars-960x540.ppm.gz")).value();
  labels.add(bars, "3840x2160:4x2", "Scene 1");
  labels.add(named(5), "3840x2160:4x2", "Scene 2");
  // labels is now one longer than settings and features, so save must stop after two entries
  // instead of reading past their ends.
  labels.labels.push_back("Scene 3");  // no settings nor print: not written
  ASSERT_TRUE(labels.save(root.get(), writeInto).ok());
  const std::string text = test_support::read_file(folder.file("scenes.json"));
  EXPECT_EQ(text.rfind("[{\"feature\":\"", 0), 0u) << text.substr(0, 40);

  const SceneLabels loaded = SceneLabels::load(root.get());
  EXPECT_EQ(loaded.labels, (std::vector<std::string>{"Scene 1", "Scene 2"}));
  EXPECT_EQ(loaded.settings, (std::vector<std::string>{"3840x2160:4x2", "3840x2160:4x2"}));
  EXPECT_EQ(loaded.features, (std::vector<FeaturePrint>{bars, named(5)}));

  EXPECT_FALSE(labels.save(root.get(), [](int, const std::string&, const std::string&) {
                 return common::Status(common::Error("disk full"));
               }).ok());
}

TEST(SceneLabels, AnythingButAWellFormedDocumentLoadsAsNoLabels) {
  test_support::ScratchDir folder;
  const platform::UniqueFd root(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  SceneLabels one;
  one.add(named(1), "A", "Scene 1");
  const std::string valid = one.documentText();
  ASSERT_EQ(SceneLabels::load(root.get()).labels.size(), 0u);  // absent
  folder.write("scenes.json", valid);
  // The unedited text loads, so each refusal below comes from its one edit.
  ASSERT_EQ(SceneLabels::load(root.get()).labels.size(), 1u);

  // Cuts the text before the quote that closes the print; the next line drops what precedes the
  // value, leaving bare base64.
  const std::string printText = one.documentText().substr(0, valid.find("\",\"label\""));
  const std::string base64 = printText.substr(printText.find(":\"") + 2);
  // `from` must occur in the text: otherwise find gives npos and replace throws std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = valid;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Sound base64 whose bytes are not a print, so the refusal has to come from a check of the
  // content.
  const QByteArray notOurs = QByteArray("bplist00 archived observation").toBase64();
  // The first case adds spaces after "[{", which JSON permits, so only its size can be refused: 2
  // + (limit + 1 - size) + (size - 2) = limit + 1 bytes.
  const std::string cases[] = {
      std::string("[{") + std::string(SceneLabels::kMostDocumentBytes + 1 - valid.size(), ' ') + valid.substr(2),
      "[{\"feature\":",
      replaced(",\"settings\":\"A\"", ""),
      replaced(base64, notOurs.toStdString()),
      replaced(base64, "%%%"),
      "{}",
  };
  EXPECT_EQ(cases[0].size(), 33'554'433u);
  for (const std::string& text : cases) {
    folder.write("scenes.json", text);
    EXPECT_EQ(SceneLabels::load(root.get()).labels.size(), 0u) << text.substr(0, 60);
  }
  // Exactly at the limit still loads.
  folder.write("scenes.json", std::string("[{") + std::string(SceneLabels::kMostDocumentBytes - valid.size(), ' ') +
                                  valid.substr(2));
  EXPECT_EQ(SceneLabels::load(root.get()).labels.size(), 1u);

  // A link to a valid document.
  std::filesystem::remove(folder.file("scenes.json"));
  folder.write("elsewhere.json", valid);
  // The old file had to be removed first, as create_symlink fails on an existing name. The target
  // is valid, so the link alone causes the refusal.
  std::filesystem::create_symlink(folder.file("elsewhere.json"), folder.file("scenes.json"));
  EXPECT_EQ(SceneLabels::load(root.get()).labels.size(), 0u);
}

}  // namespace scene_labels_cases
}  // namespace
}  // namespace app
