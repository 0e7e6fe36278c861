/*
 * Checks a clip frame by frame against an expected count and size, and tallies the result.
 * `verify` advances in waves: it admits the batches, runs them on a worker, matches the reports to
 * the frames asked for, counts them and reports progress. A frame that fails its check is only
 * counted and the run goes on, whereas a refused admission, a failed batch or reports that do not
 * line up end the run with an error instead of a record.
 */
#include "app/work/previews/full_frame_verification.h"

#include <algorithm>

#include "app/clients/engine/each_batch_at_once.h"

namespace app {

namespace {

// The frames from `first` on (at most lanes × nine of them, never past `count`) cut into the
// batches of one wave. The frame list of a whole clip is never held: a wave at a time is.
FrameWave waveFrom(int64_t first, int64_t count, int64_t lanes) {
  // Zero or negative lanes count as one, so a wave holds at least one frame while `first` is below
  // `count`.
  const int64_t batches = std::clamp<int64_t>(lanes, 1, FullFrameVerification::largestCount);
  // With nine frames a batch, 4 lanes, `count` 100 and `first` 90, this is min(10, 36) = 10:
  // frames 90 to 99, cut into batches of 9 and 1.
  const int64_t span = std::min(count - first, batches * FullFrameVerification::framesPerBatch);
  std::vector<int64_t> frames(static_cast<size_t>(span));
  for (int64_t i = 0; i < span; ++i) frames[static_cast<size_t>(i)] = first + i;
  const auto waves = DecodeLanes::waves(DecodeLanes::batches(frames, FullFrameVerification::framesPerBatch), lanes);
  return waves.empty() ? FrameWave{} : waves.front();
}

// Every report answers its frame, position by position.
bool answersBatch(const SdkHelperFrameResults& reports, const FrameBatch& batch) {
  // Compared first, so the loop can index both lists. Order counts too: frames 9, 10, 11 answered
  // as 9, 11, 10 are refused.
  if (reports.size() != batch.size()) return false;
  for (size_t i = 0; i < batch.size(); ++i)
    if (reports[i].referenceFrame != batch[i]) return false;
  return true;
}

}  // namespace

bool FullFrameVerification::passes(const SdkHelperFrameResult& r, int64_t count, int64_t width, int64_t height) {
  return r.schemaVersion == 7 && r.compiledHeaderSdkVersion == r.runtimeSdkVersion && r.decoded && r.processed &&
         r.outputWritten && !r.failureStage && r.processedWidth >= 1 && r.processedHeight >= 1 &&
         r.clipFrameCount == count && r.clipWidth == width && r.processedWidth == width && r.clipHeight == height &&
         r.processedHeight == height;
}

Task<EngineResult<FullFrameVerification>> FullFrameVerification::verify(int64_t count, int64_t width, int64_t height,
                                                                        int64_t lanes, FrameCheckWork work) {
  if (count < 1 || count > largestCount || width < 1 || height < 1)
    co_return EngineClientError::invalidJSON(verificationBoundsText);
  const CancellationToken token = co_await current_token();
  FullFrameVerification record;
  record.expectedFrames = count;
  for (int64_t first = 0; first < count;) {
    if (token.cancelled()) co_return EngineCancelled{};
    const FrameWave wave = waveFrom(first, count, lanes);
    for (size_t b = 0; b < wave.size(); ++b) {
      // The whole wave is admitted before any of its batches runs, so one refusal keeps all of
      // them from starting.
      EngineResult<void> admitted = work.admit();
      if (!admitted.ok()) co_return std::move(admitted).error();
    }
    auto runWave = [batch = work.batch, wave](const CancellationToken& waveToken) {
      return eachBatchAtOnce<SdkHelperFrameResults>(
          wave.size(), waveToken, [&](size_t index, const CancellationToken& batchToken) {
            return batch(wave[index], batchToken);
          });
    };
    EngineResult<std::vector<SdkHelperFrameResults>> reports = co_await on_worker(runWave, token);
    if (!reports.ok()) co_return std::move(reports).error();
    for (size_t b = 0; b < wave.size(); ++b) {
      const SdkHelperFrameResults& batchReports = (*reports)[b];
      if (!answersBatch(batchReports, wave[b])) co_return EngineClientError::invalidJSON(incompleteVerificationText);
      for (const SdkHelperFrameResult& report : batchReports) {
        ++record.checkedFrames;
        if (passes(report, count, width, height)) continue;
        ++record.failureCount;
        // `failureCount` keeps counting after this list is full, so the list can be shorter than
        // the count.
        if (record.failedFrames.size() < keptFailures) record.failedFrames.push_back(report.referenceFrame);
      }
      first += static_cast<int64_t>(wave[b].size());
    }
    EngineResult<void> progressed = work.progress(record.checkedFrames, count);
    if (!progressed.ok()) co_return std::move(progressed).error();
  }
  // Says that every frame was examined, not that each one passed; `failureCount` tells that.
  record.complete = record.checkedFrames == count;
  co_return record;
}

}  // namespace app
