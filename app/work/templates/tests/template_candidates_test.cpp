/*
 * Checks how template candidates are gathered: a stored list is reused while its files exist,
 * otherwise folders are searched and the user may be asked for one. The fixture builds real clips
 * in a scratch folder, installs its own storage check, profile roots and folder panel into the
 * model, and records the calls the search makes to them. The tests arrange files and model state,
 * run the search to its result and check the returned list, in places also the stored list and the
 * counters.
 */
#include "app/work/templates/template_candidates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/simple_preview_error.h"
#include "app/work/templates/reference_templates.h"
#include "platform/file_grants.h"

namespace app_test {
namespace {
namespace template_candidates_cases {

namespace fs = std::filesystem;

// An empty `answer` acts like a user who picks nothing. Only folder questions are counted, not
// file questions.
class CountingPanel final : public app::FileChooser {
 public:
  std::optional<fs::path> answer;
  int asked = 0;
  std::optional<fs::path> chooseFile(const QString&) override { return std::nullopt; }
  std::optional<fs::path> chooseFolder(const QString&) override {
    ++asked;
    return answer;
  }
};

// Reference-profile roots of the test's choosing (the first, "profiles", and "missing"), storage
// checks that refuse folders named "on-source", and a folder panel that counts its questions.
struct CandidateFixture {
  CandidateFixture() {
    t.diskReady();
    app::StorageCheckParts storage;
    // The name is recorded before the verdict, so a refused folder appears in `checked` too. This
    // lambda and `profileRoots` below hold `this`, so the fixture must stay at one address while
    // the model can call them.
    storage.validator = [this](app::AppModel&, fs::path folder, QString, bool) -> app::Task<app::StorageResult<void>> {
      checked.push_back(folder.filename().string());
      if (folder.filename() == "on-source")
        co_return app::StorageResult<void>(app::StorageFailure(app::SimplePreviewError(QStringLiteral("bron"))));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model(), std::move(storage));
    app::SimpleTemplateParts parts = app::SimpleTemplateParts::system();
    parts.profileRoots = [this] {
      ++rootLookups;
      return std::vector<fs::path>{root() / "profiles", root() / "missing"};
    };
    app::installSimpleTemplateParts(model(), std::move(parts));
    app::NewJobFormParts form;
    // The fixture keeps its own handle on the panel, so a test can change `answer` after the parts
    // are installed.
    form.chooser = panel;
    form.bookmarks = std::make_shared<app::SecurityScopedBookmarkStore>(t.f.settings, *grants);
    app::installNewJobFormParts(model(), std::move(form));
  }

  app::AppModel& model() { return *t.f.model; }
  fs::path root() const { return t.f.scratch.path(); }
  // Makes a file of exactly `bytes` bytes by writing only its last one: for 10 it seeks to offset
  // 9 and puts one byte. `bytes` must be at least 1, since 0 - 1 wraps around.
  fs::path clip(const std::string& relative, size_t bytes = 1'000'001) {
    const fs::path file = root() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(bytes - 1));
    out.put('x');
    return file;
  }
  static QUrl url(const fs::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())); }

  // `ask` allows the folder question, `fromSource` allows the disk's own recordings.
  std::vector<QUrl> candidates(bool ask, bool fromSource) {
    return t.f.result(app::simpleTemplateCandidatesCached(model(), HelperJobsFixture::disk(), ask, fromSource));
  }

  // Declared first, so it exists before the constructor body uses the model, and is destroyed
  // after the counters and the panel handle.
  HelperJobsFixture t;
  std::vector<std::string> checked;
  int rootLookups = 0;
  std::shared_ptr<CountingPanel> panel = std::make_shared<CountingPanel>();
  std::shared_ptr<platform::ScriptedFileGrants> grants = std::make_shared<platform::ScriptedFileGrants>();
};

TEST(SimpleTemplateCandidates, ACachedListWhoseFilesExistIsReturnedAsItIsAMissingFileSearchesAgain) {
  CandidateFixture x;
  const fs::path one = x.clip("kept/one.braw");
  const fs::path two = x.clip("kept/two.braw");
  // The list is out of name order, so getting it back unchanged shows it was neither sorted nor
  // searched afresh.
  x.model().setSimpleTemplateCandidates(std::vector<QUrl>{x.url(two), x.url(one)});
  x.model().setSimpleDetail(QStringLiteral("before"));
  EXPECT_EQ(x.candidates(false, false), (std::vector<QUrl>{x.url(two), x.url(one)}));
  EXPECT_EQ(x.model().simpleDetail(), QStringLiteral("before"));
  EXPECT_EQ(x.rootLookups, 0);

  // One missing file voids the whole list: kept/one.braw still exists, yet the new result holds
  // only the profile clip.
  fs::remove(two);
  const fs::path profile = x.clip("profiles/P.braw", 10);
  EXPECT_EQ(x.candidates(false, false), std::vector<QUrl>{x.url(profile)});
  EXPECT_EQ(x.model().simpleDetail().toStdString(), "Intacte video's van dezelfde camera zoeken…");
  EXPECT_EQ(x.model().simpleTemplateCandidates(), std::vector<QUrl>{x.url(profile)});
  EXPECT_EQ(x.checked, std::vector<std::string>{"profiles"}) << "a root that does not exist is not checked";
}

TEST(SimpleTemplateCandidates, NothingFoundAndNothingAllowedStoresAnEmptyListAskingIsTakenAsItComes) {
  CandidateFixture x;
  EXPECT_TRUE(x.candidates(false, false).empty());
  // Stops the test if nothing was stored, because the next line dereferences the optional.
  ASSERT_TRUE(x.model().simpleTemplateCandidates());
  EXPECT_TRUE(x.model().simpleTemplateCandidates()->empty());
  EXPECT_EQ(x.panel->asked, 0);

  // Asked (the disk's own recordings are not allowed): the chosen folder's candidates are stored.
  const fs::path healthy = x.clip("Healthy/A001.braw");
  // The empty list stored above does not end the matter: the next call searches again and reaches
  // the question.
  x.panel->answer = x.root() / "Healthy";
  EXPECT_EQ(x.candidates(true, false), std::vector<QUrl>{x.url(healthy)});
  EXPECT_EQ(x.panel->asked, 1);
  EXPECT_EQ(x.model().simpleTemplateCandidates(), std::vector<QUrl>{x.url(healthy)});

  // Both allowed and nothing found: no catalog of the disk gives nothing, then the user is asked.
  x.model().setSimpleTemplateCandidates(std::nullopt);
  // Both resets matter: the stored clip still exists and would be returned without a question, and
  // a remembered folder would be one more root to search.
  x.model().setSimpleProfileFolderURL(std::nullopt);
  x.panel->answer.reset();
  EXPECT_TRUE(x.candidates(true, true).empty());
  EXPECT_EQ(x.panel->asked, 2);
}

TEST(SimpleTemplateCandidates, TheRememberedFolderAndTheProfileRootsAreListedOnceEachByPathText) {
  CandidateFixture x;
  // A reference clip given as a file lends its folder; the profile root reaches one clip too. An
  // empty file is no clip.
  const fs::path inB = x.clip("B/clip.braw");
  std::ofstream(x.root() / "B/empty.braw").close();
  const fs::path inA = x.clip("profiles/a.braw", 10);
  x.model().setReferenceURL(x.url(inB));
  EXPECT_EQ(x.t.f.result(app::simpleMountedSearchRoots(x.model(), HelperJobsFixture::disk())),
            std::vector<QUrl>{x.url(x.root() / "B")});
  const std::vector<QUrl> both = x.candidates(false, false);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both, (std::vector<QUrl>{x.url(inB), x.url(inA)})) << "\"B\" sorts before \"profiles\"";

  // The remembered folder is the profile root itself: its clip once.
  x.model().setSimpleTemplateCandidates(std::nullopt);
  // a.braw is now reachable through the remembered folder and through the profile root. The
  // reference clip is still set, yet B/clip.braw is not expected, as the remembered folder takes
  // its place.
  x.model().setSimpleProfileFolderURL(x.url(x.root() / "profiles"));
  x.clip("profiles/big.braw");
  const std::vector<QUrl> once = x.candidates(false, false);
  EXPECT_EQ(once, (std::vector<QUrl>{x.url(x.root() / "profiles/a.braw"), x.url(x.root() / "profiles/big.braw")}));

  // A remembered folder on the source disk gives no root.
  fs::create_directories(x.root() / "on-source");
  // With the reference clip still set, an empty result also shows that a refused folder does not
  // fall back to the clip's folder.
  x.model().setSimpleProfileFolderURL(x.url(x.root() / "on-source"));
  EXPECT_TRUE(x.t.f.result(app::simpleMountedSearchRoots(x.model(), HelperJobsFixture::disk())).empty());
}

TEST(SimpleTemplateCandidates, AtMost64ClipsComeFromTheProfileRoots) {
  CandidateFixture x;
  // The names run from c100 to c169, so 6 of the 70 must be left out; only the number is checked,
  // not which ones stay.
  for (int i = 0; i < 70; ++i) x.clip("profiles/c" + std::to_string(100 + i) + ".braw", 10);
  EXPECT_EQ(x.candidates(false, false).size(), 64u);
}

}  // namespace template_candidates_cases
}  // namespace
}  // namespace app_test
