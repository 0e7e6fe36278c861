// A press for the sample frames of a found file or carved recording, against a scripted helper
// behind the real client: the extraction it asks for, the polls every 0.3 s on the model's
// clock, each way it can end with its text, presses that must ask nothing, and which handed-over
// folders are emptied.
#include "app/work/previews/frame_sample_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/model/app_model.h"
#include "app/work/previews/frame_samples.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"
#include "support/frame_sample_artifacts.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace frame_sample_flow_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Op = hp::Operation;
using Status = hp::HelperFileExtractionStatusResponse;
using Key = app::FrameSamples::Key;
using Phase = app::FrameSamples::State::Phase;

const std::string kCatalog = helperId(600);
const std::string kCarve = helperId(601);
const QString kUnread = "De beelden konden niet van de schijf worden gelezen.";
const QString kNothing = "Van deze opname kan Reelkeep vooraf geen beelden tonen.";
const QString kFailedPrefix = "Beelden ophalen mislukt: ";

fs::path artifactFolder(const std::string& extraction) {
  return hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::fileExtraction, ::getuid(), extraction).value();
}

// The helper's status of extraction `id` of `job` in `state`; a completed one hands `folder`
// over when given.
std::string statusJson(const std::string& job, const std::string& id, const std::string& state,
                       std::optional<fs::path> folder = std::nullopt) {
  Status s;
  s.catalogId = job;
  s.extractionId = id;
  s.state = state;
  s.phase = state == "running" ? "sampling_frames" : state;
  s.requestedCount = 1;
  if (state == "completed") s.extractedCount = s.passedValidationCount = 1;
  if (state == "failed") s.errorCode = "file_extraction_failed";
  if (folder) {
    s.artifactReady = true;
    s.artifactDirectory = folder->string();
  }
  return helperJson(Status::make(s));
}

bool emptied(const fs::path& folder) { return !fs::exists(folder) || fs::is_empty(folder); }

// A model with a verified helper whose file and carve extractions the test scripts, and the
// helper's folders it prepared, removed at the end.
struct FlowFixture {
  ~FlowFixture() {
    std::error_code ignored;
    for (const fs::path& folder : folders) fs::remove_all(folder, ignored);
  }

  // The folder the helper hands over for extraction `id`: built with `pictures` pictures and a
  // report that `edit` may change.
  fs::path prepare(const std::string& id, int pictures, const std::function<void(json::Value&)>& edit = {}) {
    const fs::path folder = artifactFolder(id);
    fs::remove_all(folder);
    folders.push_back(folder);
    const fs::path movie = buildSampleFolder(folder, pictures);
    EXPECT_FALSE(movie.empty());
    if (edit) {
      json::Value report = sampleReport(movie, fs::file_size(movie), pictures);
      edit(report);
      writeSampleReport(folder, report);
    }
    return folder;
  }

  const app::FrameSamples::State* state(const Key& key) const {
    const auto& states = model().simpleFrameSamples();
    const auto found = states.find(key);
    return found == states.end() ? nullptr : &found->second;
  }
  app::AppModel& model() const { return *t.f.model; }

  // Serves events and moves the model's clock to each wake until `key` is no longer loading;
  // gives how far the clock moved.
  std::chrono::milliseconds settle(const Key& key) {
    const auto start = t.f.scheduler.now();
    QElapsedTimer clock;
    clock.start();
    while (state(key) != nullptr && state(key)->phase == Phase::loading && clock.elapsed() < 60'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (const auto wake = t.f.scheduler.nextWake()) t.f.scheduler.advanceTo(*wake);
    }
    EXPECT_TRUE(state(key) == nullptr || state(key)->phase != Phase::loading) << "the request did not end";
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.f.scheduler.now() - start);
  }

  HelperJobsFixture t;
  std::vector<fs::path> folders;
};

struct Announcements {
  explicit Announcements(app::AppModel& model) {
    QObject::connect(&model, &app::AppModel::changed, &context, [this](app::AppModelProperty p) {
      if (p == app::AppModelProperty::simpleFrameSamples) ++count;
    });
  }
  QObject context;
  int count = 0;
};

TEST(FrameSampleFlow, AFileIsSampledThroughTheHelperPolledEveryThreeTenthsAndItsFolderEmptied) {
  FlowFixture x;
  const Key key = Key::file(kCatalog, 7);
  const std::string id = processHelperId(7001);
  const fs::path folder = x.prepare(id, 3);
  x.t.helper.say(Op::startFileExtraction, statusJson(kCatalog, id, "running"));
  x.t.helper.say(Op::fileExtractionStatus, {ScriptedReply{statusJson(kCatalog, id, "running")},
                                            ScriptedReply{statusJson(kCatalog, id, "running")},
                                            ScriptedReply{statusJson(kCatalog, id, "completed", folder)}});
  Announcements told(x.model());
  StallProbe probe;

  app::simpleShowFrameSamples(x.model(), key);
  ASSERT_NE(x.state(key), nullptr);
  EXPECT_EQ(x.state(key)->phase, Phase::loading) << "loading before the press returns";
  app::simpleShowFrameSamples(x.model(), key);  // a second press while loading
  EXPECT_EQ(x.settle(key).count(), 900) << "three polls 0.3 s apart";
  EXPECT_LT(probe.longestGap(), testStallLimit);

  ASSERT_EQ(x.state(key)->phase, Phase::shown);
  ASSERT_EQ(x.state(key)->pictures.size(), 3u);
  EXPECT_EQ(x.state(key)->pictures[0].size(), QSize(64, 48));
  EXPECT_EQ(told.count, 2) << "loading, then shown";
  // Shown first, then the folder is emptied on a worker.
  EXPECT_TRUE(HelperJobsFixture::waitFor([&] { return emptied(folder); }));

  EXPECT_EQ(x.t.asked(Op::startFileExtraction), 1);
  EXPECT_EQ(x.t.asked(Op::fileExtractionStatus), 3);
  const auto starts = x.t.requests<hp::HelperFileExtractionStartRequest>(Op::startFileExtraction);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].catalogId, kCatalog);
  EXPECT_EQ(starts[0].fileIds, std::vector<int64_t>{7});
  EXPECT_EQ(starts[0].sampleFrames, std::optional<int64_t>(9));
  EXPECT_TRUE(starts[0].acknowledgeSourceWillRemainUnmounted);
  for (const auto& poll : x.t.requests<hp::HelperFileExtractionJobRequest>(Op::fileExtractionStatus)) {
    EXPECT_EQ(poll.catalogId, kCatalog);
    EXPECT_EQ(poll.extractionId, id);
  }

  // Shown pictures stay: a press asks nothing.
  app::simpleShowFrameSamples(x.model(), key);
  HelperJobsFixture::serve(50ms);
  EXPECT_EQ(x.state(key)->phase, Phase::shown);
  EXPECT_EQ(x.t.asked(Op::startFileExtraction), 1);
  EXPECT_EQ(told.count, 2);
}

// Each way a carved recording's request ends, a later press after a failure starting over.
TEST(FrameSampleFlow, EachEndOfACarvedRecordingsRequest) {
  struct Case {
    const char* name;
    // Scripts the helper for extraction `id` whose prepared folder is `folder`.
    std::function<void(FlowFixture&, const std::string& id, const fs::path& folder)> script;
    std::function<void(json::Value&)> report;  // none: the built report
    QString text;                              // empty: starts with kFailedPrefix
    bool folderEmptied;
  };
  const auto running = [](FlowFixture& x, const std::string& id) {
    x.t.helper.say(Op::startCarveExtraction, statusJson(kCarve, id, "running"));
  };
  const Case cases[] = {
      {"the helper's extraction failed",
       [&](FlowFixture& x, const std::string& id, const fs::path&) {
         running(x, id);
         x.t.helper.say(Op::carveExtractionStatus, {ScriptedReply{statusJson(kCarve, id, "running")},
                                                    ScriptedReply{statusJson(kCarve, id, "failed")}});
       },
       {}, kUnread, false},
      {"completed without a folder",
       [&](FlowFixture& x, const std::string& id, const fs::path&) {
         running(x, id);
         x.t.helper.say(Op::carveExtractionStatus, statusJson(kCarve, id, "completed"));
       },
       {}, kUnread, false},
      {"the start refused",
       [&](FlowFixture& x, const std::string&, const fs::path&) { x.t.helper.close(Op::startCarveExtraction); }, {}, {},
       false},
      {"a status call that fails",
       [&](FlowFixture& x, const std::string& id, const fs::path&) {
         running(x, id);
         x.t.helper.close(Op::carveExtractionStatus);
       },
       {}, {}, false},
      {"a report of another schema",
       [&](FlowFixture& x, const std::string& id, const fs::path& folder) {
         running(x, id);
         x.t.helper.say(Op::carveExtractionStatus, statusJson(kCarve, id, "completed", folder));
       },
       [](json::Value& r) { r.set("schema_version", json::Value(2)); },
       kFailedPrefix + app::localizedDescription(app::FragmentError::invalidAsset), true},
      {"a report without a sample",
       [&](FlowFixture& x, const std::string& id, const fs::path& folder) {
         running(x, id);
         x.t.helper.say(Op::carveExtractionStatus, statusJson(kCarve, id, "completed", folder));
       },
       [](json::Value& r) { r.set("samples", json::Value::array()); }, kNothing, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowFixture x;
    const Key key = Key::carve(kCarve, 12);
    const std::string id = processHelperId(7100 + n++);
    const fs::path folder = x.prepare(id, 2, c.report);
    c.script(x, id, folder);
    app::simpleShowFrameSamples(x.model(), key);
    x.settle(key);
    ASSERT_NE(x.state(key), nullptr);
    ASSERT_EQ(x.state(key)->phase, Phase::failed);
    if (c.text.isEmpty()) {
      EXPECT_TRUE(x.state(key)->message.startsWith(kFailedPrefix)) << x.state(key)->message.toStdString();
      EXPECT_GT(x.state(key)->message.size(), kFailedPrefix.size());
    } else {
      EXPECT_EQ(x.state(key)->message, c.text);
    }
    EXPECT_EQ(emptied(folder), c.folderEmptied);
    const auto starts = x.t.requests<hp::HelperCarveExtractionStartRequest>(Op::startCarveExtraction);
    if (!starts.empty()) {
      EXPECT_EQ(starts[0].carveJobId, kCarve);
      EXPECT_EQ(starts[0].carveIds, std::vector<int64_t>{12});
      EXPECT_EQ(starts[0].sampleFrames, std::optional<int64_t>(9));
    }

    // A press after the failure asks the helper again.
    const int before = x.t.asked(Op::startCarveExtraction);
    app::simpleShowFrameSamples(x.model(), key);
    EXPECT_EQ(x.state(key)->phase, Phase::loading);
    x.settle(key);
    EXPECT_EQ(x.t.asked(Op::startCarveExtraction), before + 1);
  }
}

// Only the folder that is exactly this extraction's, for this user, is emptied.
TEST(FrameSampleFlow, AFolderThatIsNotThisExtractionsIsLeftAlone) {
  {
    // The parts judge the folder another user's: shown, and left.
    FlowFixture x;
    app::FrameSampleParts parts = app::FrameSampleParts::system();
    parts.artifactMatches = [](const std::string& artifact, const std::string& extraction) {
      return hp::HelperArtifactPath::matches(artifact, hp::HelperArtifactPath::Kind::fileExtraction, ::getuid() + 1,
                                             extraction);
    };
    app::installFrameSampleParts(x.model(), std::move(parts));
    const Key key = Key::file(kCatalog, 3);
    const std::string id = processHelperId(7200);
    const fs::path folder = x.prepare(id, 2);
    x.t.helper.say(Op::startFileExtraction, statusJson(kCatalog, id, "completed", folder));
    x.t.f.run(app::simpleLoadFrameSamples(x.model(), key));  // to its very end
    ASSERT_EQ(x.state(key)->phase, Phase::shown);
    EXPECT_FALSE(emptied(folder));
    EXPECT_EQ(x.t.asked(Op::fileExtractionStatus), 0) << "a completed start is not polled";
  }
  {
    // A reply naming a folder outside the helper's is refused by the client; nothing is read.
    FlowFixture x;
    test_support::ScratchDir elsewhere;
    ASSERT_FALSE(buildSampleFolder(elsewhere.path() / "artifact", 2).empty());
    const Key key = Key::file(kCatalog, 4);
    const std::string id = processHelperId(7201);
    x.t.helper.say(Op::startFileExtraction, statusJson(kCatalog, id, "running"));
    x.t.helper.say(Op::fileExtractionStatus, statusJson(kCatalog, id, "completed", elsewhere.path() / "artifact"));
    app::simpleShowFrameSamples(x.model(), key);
    x.settle(key);
    ASSERT_EQ(x.state(key)->phase, Phase::failed);
    EXPECT_TRUE(x.state(key)->message.startsWith(kFailedPrefix));
    EXPECT_FALSE(emptied(elsewhere.path() / "artifact"));
  }
}

TEST(FrameSampleFlow, KeysOfFilesAndCarvesNeverMeet) {
  EXPECT_NE(Key::file(kCatalog, 1), Key::carve(kCatalog, 1));
  EXPECT_NE(std::hash<Key>()(Key::file(kCatalog, 1)), std::hash<Key>()(Key::carve(kCatalog, 1)));
  EXPECT_EQ(Key::file(kCatalog, 1), Key::file(kCatalog, 1));
  EXPECT_NE(Key::file(kCatalog, 1), Key::file(kCatalog, 2));
  EXPECT_NE(Key::file(kCatalog, 1), Key::file(kCarve, 1));
}

}  // namespace frame_sample_flow_cases
}  // namespace
}  // namespace app_test
