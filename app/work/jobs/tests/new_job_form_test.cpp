#include "app/work/jobs/new_job_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "build_paths.h"
#include "jobs_fixture.h"
#include "platform/file_grants.h"
#include "support/document_edit.h"
#include "support/gz_file.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "app/clients/engine/tests/samples.h"

namespace app_test {
namespace {
namespace new_job_form_cases {

namespace fs = std::filesystem;
using Selection = app::NewJobSourceSelection;

QString q(const char* text) { return QString::fromUtf8(text); }
QString pathText(const fs::path& path) { return QString::fromStdString(path.string()); }

// Answers the choices from queues and records every title it was shown.
class ScriptedChooser final : public app::FileChooser {
 public:
  // An entry of nullopt is a cancelled dialog, kept apart from a path so that a cancel can stand
  // anywhere in the sequence. Files and folders have separate queues but share one list of titles.
  std::deque<std::optional<fs::path>> files, folders;
  std::vector<QString> titles;
  std::optional<fs::path> chooseFile(const QString& title) override { return next(files, title); }
  std::optional<fs::path> chooseFolder(const QString& title) override { return next(folders, title); }

 private:
  // The title is recorded before the queue is looked at, so a dialog that was cancelled or had no
  // answer waiting still shows up in titles.
  std::optional<fs::path> next(std::deque<std::optional<fs::path>>& answers, const QString& title) {
    titles.push_back(title);
    // A queue that has run out answers like a cancelled dialog; front() on an empty deque would be
    // undefined.
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Adds the form's own parts to JobsFixture. The fixture keeps its own shared pointers to the
// chooser and the grants, so a test can queue answers or mark a path as missing after the parts
// were installed.
struct FormFixture : JobsFixture {
  explicit FormFixture(Setup setup = Setup{}) : JobsFixture(std::move(setup)) {
    app::NewJobFormParts parts;
    // The chooser and grants members are declared below but have initializers, which run before
    // this constructor body, so both pointers are already set here.
    parts.chooser = chooser;
    parts.bookmarks = std::make_shared<app::SecurityScopedBookmarkStore>(settings, *grants);
    app::installNewJobFormParts(*model, std::move(parts));
  }
  // An empty handle stands for a call that left no work behind, such as a cancelled choice, and
  // there is then nothing to drive. Tests can therefore pass the result of any form call without
  // checking it.
  void finish(const app::TaskHandle& handle) {
    if (!handle.empty()) drive(handle);
  }
  std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
  std::shared_ptr<platform::ScriptedFileGrants> grants = std::make_shared<platform::ScriptedFileGrants>();
};

TEST(NewJobFormTest, TheSourceIsChosenAndGrantedReadOnlyOrTheDiskListRefreshed) {
  {
    FormFixture f;
    const fs::path ran = f.scratch.path() / "listed";
    f.engineSays("physical-devices\targs\t" + ran.string() + "\nphysical-devices\texit\t1\n");
    f.finish(app::chooseSource(*f.model));  // the model starts with a physical device
    EXPECT_TRUE(f.chooser->titles.empty());
    EXPECT_TRUE(fs::exists(ran));
  }
  struct Case {
    Selection kind;
    const char* title;
  };
  for (const Case c : {Case{Selection::regularFile, "Kies beschadigd BRAW-bestand"},
                       Case{Selection::forensicImage, "Kies forensische image"}}) {
    FormFixture f;
    f.model->setSourceSelection(c.kind);
    // Three answers for three calls: a cancel, a path with a detour, and a file whose grant will
    // fail. The detour x/.. must be folded away, so card/x/../clip.braw is stored as
    // card/clip.braw.
    f.chooser->files = {std::nullopt, f.card / "x" / ".." / "clip.braw", f.card / "gone.braw"};
    f.finish(app::chooseSource(*f.model));  // cancelled: nothing changes
    EXPECT_EQ(f.model->sourceURL(), std::nullopt);
    f.finish(app::chooseSource(*f.model));
    // Two titles for two calls: the cancelled dialog was shown as well.
    EXPECT_EQ(f.chooser->titles, (std::vector<QString>{q(c.title), q(c.title)}));
    EXPECT_EQ(f.model->sourceURL(), QUrl::fromLocalFile(pathText(f.card / "clip.braw")));
    // One grant after two calls: the cancel made none, and the accepted choice was granted under
    // the folded path, the same one the model holds.
    EXPECT_EQ(f.grants->made, std::vector<std::string>{(f.card / "clip.braw").string()});
    // A grant that cannot be made keeps the earlier source.
    f.grants->missing.insert((f.card / "gone.braw").string());
    f.finish(app::chooseSource(*f.model));
    ASSERT_TRUE(f.model->globalError());
    EXPECT_TRUE(f.model->globalError()->startsWith(q("Bestandsmachtiging kon niet worden bewaard: ")));
    EXPECT_EQ(f.model->sourceURL(), QUrl::fromLocalFile(pathText(f.card / "clip.braw")));
  }
}

// The engine's profile document on one line (the stand-in prints lines), edited at `path`.
std::string oneLine(std::string text) {
  // Between JSON tokens a space means the same as a newline, and a raw newline cannot occur inside
  // a JSON string, so the document keeps its meaning.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}
// The value is raw JSON text put in place of the member at path. A string must bring its own
// quotes, as in "\"other\"", while 2 and true go in bare.
std::string profileWith(const Path& path, const std::string& value) {
  return oneLine(withMemberText(kAudioProfile, path, value));
}

// The first case passes the profile untouched, the next five each change one member that must lead
// to refusal, and the last lets the engine itself fail. In all of them the reference stays chosen;
// what differs is whether a profile is stored and which error is shown.
TEST(NewJobFormTest, AReferenceProfileIsKeptOnlyWhenItKeepsTheReadOnlyContract) {
  // The refusal text is taken from the error type itself, so the expectation follows its wording.
  const QString unsafe =
      app::AppModelError{app::AppModelError::Case::referenceAudioProfileUnsafe, {}}.errorDescription();
  struct Case {
    const char* name;
    std::string scenario;
    // Three states in one field: no value for an accepted profile, a text for a refusal by the
    // application, and an empty text for a failure whose message comes from the engine.
    std::optional<QString> reason;  // none: accepted
  };
  const std::vector<Case> cases = {
      {"sound", "print-out\t" + oneLine(kAudioProfile), std::nullopt},
      {"schema 2", "print-out\t" + profileWith({"schema_version"}, "2"), unsafe},
      {"purpose", "print-out\t" + profileWith({"purpose"}, "\"other\""), unsafe},
      {"open mode", "print-out\t" + profileWith({"source", "open_mode"}, "\"read-write\""), unsafe},
      {"recovery", "print-out\t" + profileWith({"eligibility", "authorizes_damaged_audio_recovery"}, "true"), unsafe},
      {"synthesis", "print-out\t" + profileWith({"eligibility", "authorizes_audio_track_synthesis"}, "true"), unsafe},
      {"engine fails", "print-err\tnot a QuickTime movie\n" + std::string("profile-reference-audio\texit\t1"),
       q("")},
  };
  for (const Case& c : cases) {
    FormFixture f;
    f.engineSays("profile-reference-audio\t" + c.scenario + "\n");
    f.chooser->files = {f.card / "ref.braw"};
    // A profile is put in place beforehand; without it, the check that a new choice empties the
    // profile would hold for a model that never had one.
    f.model->setReferenceAudioProfile(app::ReferenceAudioProfileReport{});
    // The handle is kept instead of finished at once, because the title and the emptied profile
    // must be visible before the engine's answer is handled.
    const app::TaskHandle profiling = app::chooseReference(*f.model);
    EXPECT_EQ(f.chooser->titles, std::vector<QString>{q("Kies optionele gezonde BRAW-referentie")});
    EXPECT_EQ(f.model->referenceAudioProfile(), std::nullopt) << c.name << ": a new reference empties the profile";
    f.finish(profiling);
    EXPECT_EQ(f.model->referenceURL(), QUrl::fromLocalFile(pathText(f.card / "ref.braw"))) << c.name;
    EXPECT_FALSE(f.model->isProfilingReferenceAudio()) << c.name;
    if (!c.reason) {
      EXPECT_TRUE(f.model->referenceAudioProfile()) << c.name;
      EXPECT_EQ(f.model->globalError(), std::nullopt) << c.name;
    } else if (c.reason->isEmpty()) {  // the engine's own failure, passed on
      EXPECT_EQ(f.model->referenceAudioProfile(), std::nullopt) << c.name;
      ASSERT_TRUE(f.model->globalError()) << c.name;
      EXPECT_TRUE(f.model->globalError()->contains(q("not a QuickTime movie"))) << f.model->globalError()->toStdString();
    } else {
      EXPECT_EQ(f.model->referenceAudioProfile(), std::nullopt) << c.name;
      EXPECT_EQ(f.model->globalError(),
                app::localized("Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@", *c.reason))
          << c.name;
    }
  }
  // While a profiling runs, a second call returns at once and leaves the flag set.
  FormFixture f;
  // The flag is set by hand to stand for a run in progress, with no engine script given. Had the
  // second call cleared the flag on its way out, the first run would look finished while it still
  // worked.
  f.model->setReferenceURL(QUrl::fromLocalFile(pathText(f.card / "ref.braw")));
  f.model->setIsProfilingReferenceAudio(true);
  f.run(app::profileSelectedReferenceAudio(*f.model));
  EXPECT_TRUE(f.model->isProfilingReferenceAudio());
}

TEST(NewJobFormTest, TheWorkspaceIsRefusedOnTheSourcesDiskAndKeptOtherwise) {
  // Builds the whole alert: each refusal below has the same opening and differs in its reason.
  const auto refused = [](const char* reason) {
    return app::localized("Werkmapmachtiging kon niet worden bewaard: %@", q(reason));
  };
  FormFixture f;
  // The status of a job is read from a status.json, which is written for job a further down, so
  // that the reloaded list has one job to show.
  f.engineSays("local-job-status\tprint-inside\tstatus.json\n");
  f.model->setSourceSelection(Selection::regularFile);
  const fs::path old = f.scratch.path() / "old";
  // An earlier workspace is set so that each refusal can be seen to leave it in place.
  f.model->setWorkspaceURL(QUrl::fromLocalFile(pathText(old)));

  f.chooser->folders = {f.workspace};
  f.finish(app::chooseWorkspace(*f.model));  // no source yet
  EXPECT_EQ(f.chooser->titles, std::vector<QString>{q("Kies bestaande Reelkeep-werkmap")});
  EXPECT_EQ(f.model->globalError(), refused("Kies eerst de bron voordat je een werkmap kiest."));
  EXPECT_EQ(f.model->workspaceURL(), QUrl::fromLocalFile(pathText(old)));

  f.model->setSourceURL(QUrl::fromLocalFile(pathText(f.card / "clip.braw")));
  // This folder lies under the card, beside the source file, so it is on the disk that must not be
  // written to.
  f.chooser->folders = {f.card / "jobs-here"};
  f.finish(app::chooseWorkspace(*f.model));
  EXPECT_EQ(f.model->globalError(), refused("Kies een map op een andere schijf."));
  EXPECT_EQ(f.model->workspaceURL(), QUrl::fromLocalFile(pathText(old)));
  // Neither refusal so far made a grant: the disk check comes before the bookmark.
  EXPECT_TRUE(f.grants->made.empty());

  // The disk of a path in this set cannot be determined. That counts as a refusal too, since the
  // folder cannot be shown to lie on another disk than the source.
  f.unreadable.insert(f.workspace.string());
  f.chooser->folders = {f.workspace};
  f.finish(app::chooseWorkspace(*f.model));
  EXPECT_EQ(f.model->globalError(), refused("De doelschijf kon niet veilig worden vastgesteld."));
  // Emptied again, because the same folder has to be accepted in the next step.
  f.unreadable.clear();

  writeText(f.jobs() / "a" / "status.json", jobStatus((f.jobs() / "a").string(), "job-a", "created", 1, 1) + "\n");
  // The alert of the refused choice is removed first, so that the empty error below speaks of this
  // choice alone.
  f.model->setGlobalError(std::nullopt);
  f.chooser->folders = {f.workspace};
  f.finish(app::chooseWorkspace(*f.model));
  EXPECT_EQ(f.model->globalError(), std::nullopt);
  EXPECT_EQ(f.model->workspaceURL(), QUrl::fromLocalFile(pathText(f.workspace)));
  EXPECT_EQ(f.grants->made, std::vector<std::string>{f.workspace.string()});
  ASSERT_EQ(f.model->jobs().size(), 1u);  // the list was reloaded
  EXPECT_TRUE(fs::is_empty(f.jobs() / "a" / ".." / "..") == false);
  EXPECT_EQ(fs::directory_iterator(f.workspace)->path().filename(), "jobs");  // nothing written

  // A physical device: the destination check, which needs the chosen disk.
  f.model->setSourceSelection(Selection::physicalDevice);
  f.chooser->folders = {f.scratch.path() / "elsewhere"};
  // The folder really exists, so the refusal below comes from the disk that was never selected and
  // not from a missing folder.
  fs::create_directories(f.scratch.path() / "elsewhere");
  f.finish(app::chooseWorkspace(*f.model));
  EXPECT_EQ(f.model->globalError(), refused("Sluit de oorspronkelijke schijf opnieuw aan."));
  EXPECT_EQ(f.model->workspaceURL(), QUrl::fromLocalFile(pathText(f.workspace)));
}

// Each field is first given a value that differs from empty, so a field the reset skips is caught.
// The workspace, the job list and the selection lie outside the form and must come through
// unchanged.
TEST(NewJobFormTest, ResettingEmptiesTheFormAndKeepsWorkspaceJobsAndSelection) {
  FormFixture f;
  f.useWorkspace();
  f.model->setSourceURL(QUrl::fromLocalFile(q("/a")));
  f.model->setReferenceURL(QUrl::fromLocalFile(q("/b")));
  f.model->setReferenceAudioProfile(app::ReferenceAudioProfileReport{});
  f.model->setSelectedPhysicalDeviceIdentity(q("disk"));
  f.model->setPhysicalDevicePreflight(app::PhysicalDevicePreflight{});
  f.model->setGlobalError(q("e"));
  f.model->setNotice(q("n"));
  f.model->setExtractionAcknowledged(true);
  f.model->setSynthesisAcknowledged(true);
  f.model->setSdkValidationAcknowledged(true);
  f.model->setSelection(app::AppModelSelection::job(q("j")));
  f.model->setJobs({app::LocalJobStatusReport{}});
  app::resetForm(*f.model);
  // The reset ends on a regular file, although a new model starts on a physical device.
  EXPECT_EQ(f.model->sourceSelection(), Selection::regularFile);
  // The values are joined with ||, so a single one left behind fails the check.
  EXPECT_FALSE(f.model->sourceURL() || f.model->referenceURL() || f.model->referenceAudioProfile() ||
               f.model->selectedPhysicalDeviceIdentity() || f.model->physicalDevicePreflight() ||
               f.model->globalError() || f.model->notice());
  EXPECT_FALSE(f.model->extractionAcknowledged() || f.model->synthesisAcknowledged() ||
               f.model->sdkValidationAcknowledged());
  EXPECT_TRUE(f.model->workspaceURL());
  EXPECT_EQ(f.model->jobs().size(), 1u);
  EXPECT_EQ(f.model->selection(), app::AppModelSelection::job(q("j")));
}

// The real engine's profiles of FFmpeg-made templates, and of a clip without sound.
TEST(NewJobFormRealEngineTest, TheEnginesProfilesOfRealClips) {
  WorkflowSetup setup;
  setup.engine = realEngine();
  FormFixture f(setup);
  for (const char* name : {"template_in24.mov.gz", "template_pcm16.mov.gz"}) {
    const std::string bytes = gunzipFile(std::string(DOVRIN_SYNTHESIS_TEST_DATA) + "/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    // The clip is unpacked into the scratch folder with .mov added, giving names such as
    // template_in24.mov.gz.mov, so the path ends in a movie extension again.
    f.chooser->files = {fs::path(f.scratch.write(std::string(name) + ".mov", bytes))};
    f.finish(app::chooseReference(*f.model));
    ASSERT_TRUE(f.model->referenceAudioProfile())
        << name << ": " << f.model->globalError().value_or(QString()).toStdString();
    EXPECT_EQ(f.model->referenceAudioProfile()->trackCounts.audio, 1) << name;
  }
  movie_builder::ReferenceClipSpec silent;
  // With its sound description emptied, the built clip gets no audio track, which the profile must
  // report as a count of 0 and no audio details.
  silent.sound.clear();
  const auto clip = movie_builder::braw_movie(movie_builder::reference_clip(silent));
  f.chooser->files = {fs::path(f.scratch.write("silent.braw", clip.bytes))};
  f.model->setGlobalError(std::nullopt);
  f.finish(app::chooseReference(*f.model));
  // A clip without sound keeps the read-only contract: its profile says there is no audio.
  ASSERT_TRUE(f.model->referenceAudioProfile()) << f.model->globalError().value_or(QString()).toStdString();
  EXPECT_EQ(f.model->referenceAudioProfile()->trackCounts.audio, 0);
  EXPECT_FALSE(f.model->referenceAudioProfile()->audio);
  EXPECT_EQ(f.model->referenceURL(), QUrl::fromLocalFile(pathText(f.scratch.path() / "silent.braw")));

  // A file gone before the engine reads it: the engine's refusal, the profile emptied, the
  // reference kept.
  f.chooser->files = {f.scratch.path() / "not-a-movie.braw"};
  f.finish(app::chooseReference(*f.model));
  EXPECT_EQ(f.model->referenceAudioProfile(), std::nullopt);
  ASSERT_TRUE(f.model->globalError());
  // Only the opening is compared, as the rest of the message comes from the engine.
  EXPECT_TRUE(
      f.model->globalError()->startsWith(q("Audio van de gezonde referentie kon niet veilig worden geprofileerd: ")));
  EXPECT_EQ(f.model->referenceURL(), QUrl::fromLocalFile(pathText(f.scratch.path() / "not-a-movie.braw")));
}

}  // namespace new_job_form_cases
}  // namespace
}  // namespace app_test

namespace app_test {
namespace {
namespace new_job_form_cases {

// A second reference chosen while the first is profiled: its call returns at once, and the
// profile the engine then gives of the first is not kept for the second.
TEST(NewJobFormTest, AProfileIsKeptOnlyForTheReferenceItWasMadeOf) {
  FormFixture f;
  const fs::path release = f.scratch.path() / "release";
  const fs::path asked = f.scratch.path() / "asked";
  f.engineSays("profile-reference-audio\targs\t" + asked.string() + "\n" +
               "profile-reference-audio\twait-for\t" + release.string() + "\n" +
               "profile-reference-audio\tprint-out\t" + oneLine(kAudioProfile) + "\n");
  f.chooser->files = {f.card / "first.braw", f.card / "second.braw"};
  const app::TaskHandle first = app::chooseReference(*f.model);
  // The second choice must come while the engine already works on the first reference, so the test
  // waits for the arguments file before going on.
  ASSERT_TRUE(f.until([&] { return fs::exists(asked); }));
  // The release file does not exist yet, so this call could not end here if it waited for the
  // engine.
  f.finish(app::chooseReference(*f.model));  // returns at once: a profiling runs
  EXPECT_TRUE(f.model->isProfilingReferenceAudio());
  writeText(release, "");
  // Driving the first task is enough for both references: it finds that the reference has changed
  // and asks the engine again for the second. The release file is still there, so that run is not
  // held up.
  f.finish(first);
  EXPECT_FALSE(f.model->isProfilingReferenceAudio());
  EXPECT_TRUE(f.model->referenceAudioProfile());
  EXPECT_EQ(f.model->referenceURL(), QUrl::fromLocalFile(pathText(f.card / "second.braw")));
  // The engine's last profile was of the second reference.
  std::ifstream arguments(asked);
  const std::string all((std::istreambuf_iterator<char>(arguments)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find((f.card / "second.braw").string()), std::string::npos) << all;
}

}  // namespace new_job_form_cases
}  // namespace
}  // namespace app_test
