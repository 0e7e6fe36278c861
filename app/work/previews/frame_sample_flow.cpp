/*
 * Takes one key of the model's frame-sample map from a start request to pictures or an error text.
 * A single coroutine owns the sequence: it marks the key, starts an extraction, polls it by its
 * id, loads the pictures on a worker and has the folder emptied. The small functions before it
 * pick the file or carve form of each helper call, and `record` does all the writing to the map.
 * The state stored there doubles as the guard against a second run of the same key, so each way
 * out after `loading` has to replace it.
 */
#include "app/work/previews/frame_sample_flow.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/previews/frame_samples.h"
#include "app/records/wizard/staged_files.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"

namespace app {

namespace fs = std::filesystem;

namespace {

const QString kHolderName = QStringLiteral("frameSampleParts");

using Status = hp::HelperFileExtractionStatusResponse;
using Reply = HelperOutcome<Status>;
using FrameSamples::Key;
using FrameSamples::State;

// One announcement per change of a key.
void record(AppModel& model, const Key& key, State state) {
  // Assigning over an existing entry matters: a retried key still holds its `failed` state, which
  // a plain insert would leave in place.
  model.edit<AppModel::Property::simpleFrameSamples>(
      [&](FrameSamples::States& states) { states.insert_or_assign(key, std::move(state)); });
}

QString failedText(const QString& description) { return localized("Beelden ophalen mislukt: %@", description); }

Reply startSampling(PrivilegedHelperClient& client, const Key& key) {
  // A single id per request, so the status that comes back speaks for this key alone.
  const std::vector<int64_t> ids{key.id};
  if (key.kind == Key::Kind::file) {
    hp::HelperFileExtractionStartRequest request;
    request.schemaVersion = 1;
    request.catalogId = key.job;
    request.fileIds = ids;
    request.acknowledgeSourceWillRemainUnmounted = true;
    request.sampleFrames = frameSampleCount;
    return client.startFileExtraction(request);
  }
  hp::HelperCarveExtractionStartRequest request;
  request.schemaVersion = 1;
  request.carveJobId = key.job;
  request.carveIds = ids;
  request.acknowledgeSourceWillRemainUnmounted = true;
  request.sampleFrames = frameSampleCount;
  return client.startCarveExtraction(request);
}

// Has to branch on the same kind as `startSampling`, since `key.job` is a catalog id for a file
// and a carve job id otherwise.
Reply samplingStatus(PrivilegedHelperClient& client, const Key& key, const std::string& extractionId) {
  if (key.kind == Key::Kind::file) return client.fileExtractionStatus(key.job, extractionId);
  return client.carveExtractionStatus(key.job, extractionId);
}

}  // namespace

FrameSampleParts FrameSampleParts::system() {
  FrameSampleParts parts;
  parts.artifactMatches = [](const std::string& artifact, const std::string& extractionId) {
    return hp::HelperArtifactPath::matches(artifact, hp::HelperArtifactPath::Kind::fileExtraction,
                                           static_cast<uint32_t>(::getuid()), extractionId);
  };
  parts.emptyArtifact = [](const fs::path& folder) { return StagedFiles::empty(folder); };
  return parts;
}

void installFrameSampleParts(AppModel& model, FrameSampleParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

const FrameSampleParts& frameSampleParts(AppModel& model) {
  return model_parts::installed<FrameSampleParts>(model, kHolderName,
                                                  [](AppModel&) { return FrameSampleParts::system(); });
}

void simpleShowFrameSamples(AppModel& model, FrameSamples::Key key) {
  (void)start(&model, model.scheduler(), simpleLoadFrameSamples(model, std::move(key)));
}

Task<void> simpleLoadFrameSamples(AppModel& model, FrameSamples::Key key) {
  // Decided and marked before the first suspension, so a second press while this one runs
  // finds `loading`.
  const auto known = model.simpleFrameSamples().find(key);
  // The iterator is not used past this test, because `record` edits the map it points into.
  if (known != model.simpleFrameSamples().end() && known->second.phase != State::Phase::failed) co_return;
  record(model, key, State::loading());

  const CancellationToken token = co_await current_token();
  // Both are copied before the helper is asked, so parts installed while this run is suspended do
  // not change it halfway.
  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  const FrameSampleParts parts = frameSampleParts(model);

  auto begin = [key](PrivilegedHelperClient& client) { return startSampling(client, key); };
  auto beginCall = helperTask(helper, begin);
  Reply reply = co_await std::move(beginCall);
  if (!reply.ok()) {
    record(model, key, State::failed(failedText(reply.error().description())));
    co_return;
  }
  Status current = std::move(reply).value();
  // A start reply that is already final skips the loop. Any other state word counts as still
  // running.
  while (current.state != "completed" && current.state != "failed") {
    const bool slept = co_await sleep_for(frameSamplePollInterval);
    if (!slept) {
      // A cancelled wait is stored as a failure too; a key left at `loading` would turn away every
      // later press.
      record(model, key, State::failed(failedText(FrameSamples::LoadFailure::cancelled().description())));
      co_return;
    }
    // The id comes from the latest reply, as `current` is replaced whole on each round; the folder
    // check after the loop relies on it as well.
    auto ask = [key, extraction = current.extractionId](PrivilegedHelperClient& client) {
      return samplingStatus(client, key, extraction);
    };
    auto askCall = helperTask(helper, ask);
    Reply next = co_await std::move(askCall);
    if (!next.ok()) {
      record(model, key, State::failed(failedText(next.error().description())));
      co_return;
    }
    current = std::move(next).value();
  }
  // The helper's failure leaves its folder to the helper.
  if (current.state != "completed" || !current.artifactDirectory) {
    // Also reached when the extraction completed but named no folder.
    record(model, key, State::failed(localized("De beelden konden niet van de schijf worden gelezen.")));
    co_return;
  }

  const std::string artifact = *current.artifactDirectory;
  auto read = [artifact](const CancellationToken& readToken) {
    return FrameSamples::load(artifact, frameSampleMaximumDimension, readToken);
  };
  auto loaded = co_await on_worker(read, token);
  // Success is announced before the folder is emptied, so the pictures do not wait for the
  // cleanup.
  if (loaded.ok()) record(model, key, State::shown(std::move(loaded).value()));

  // Read or not, the folder has served: emptied only when it is exactly this extraction's.
  if (parts.artifactMatches && parts.emptyArtifact && parts.artifactMatches(artifact, current.extractionId)) {
    auto emptying = [empty = parts.emptyArtifact, folder = fs::path(artifact)] { return empty(folder); };
    (void)co_await on_worker(emptying, token);
  }
  // Failure is announced only after the emptying, because it reopens the key: a new press cannot
  // start while this run is still cleaning up.
  if (!loaded.ok()) {
    const FrameSamples::LoadFailure& failure = loaded.error();
    // The nothing-to-show text is a full sentence and stands alone; other causes, cancellation
    // included, get the "Beelden ophalen mislukt" prefix.
    record(model, key, State::failed(failure.nothingToShow() ? failure.description() : failedText(failure.description())));
  }
}

}  // namespace app
