// The application's decoder of the engine's documents (the first byte picks the record: disk
// inventory, disk preflight, job status, reference-audio profile, diagnosis summary, the three
// recovery runs' reports, the watermarked preview, the validator's answer alone and as a batch,
// the synthesis summary, the kept part of a clip's index, alone and behind its filter; the
// diagnosis summary also as the client reads it, behind its filter). The same
// bytes read whole and in three-byte pieces give the same record or the same failure; a record
// that decodes, written out under its own keys, decodes again to the same record.
#include <algorithm>
#include <string>

#include "app/records/engine/clip_index.h"
#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/reference_audio.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/clients/engine/tests/run_samples.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/clients/engine/tests/samples.h"
#include "fuzz/support/fuzz_target.h"

namespace {

template <typename R>
void check(std::string_view text) {
  const auto whole = app::decodeEngineDocument<R>(text);
  json::TextByteSource pieces(text, 3);
  const auto cut = app::decodeEngineDocument<R>(pieces);
  if (whole.ok() != cut.ok()) fuzz::fail("the decoder depends on how the bytes come");
  if (!whole.ok()) {
    if (whole.error().text() != cut.error().text()) fuzz::fail("two failures for one text");
    return;
  }
  if (!(*whole == *cut)) fuzz::fail("two records for one text");
  const std::string written = json::write_pretty(json::to_json(*whole));
  const auto again = app::decodeEngineDocument<R>(written);
  if (!again.ok()) fuzz::fail("a decoded record written out does not decode: " + again.error().text());
  if (!(*again == *whole)) fuzz::fail("a decoded record written out decodes to another record");
}

// The batch form: the same bytes whole and in pieces give the same answers or the same failure.
void checkBatch(std::string_view text) {
  const auto whole = app::decodeSdkHelperFrameResults(text);
  json::TextByteSource pieces(text, 3);
  const auto cut = app::decodeSdkHelperFrameResults(pieces);
  if (whole.ok() != cut.ok()) fuzz::fail("the batch decoder depends on how the bytes come");
  if (whole.ok() && !(*whole == *cut)) fuzz::fail("two batches for one text");
  if (!whole.ok() && whole.error().text() != cut.error().text()) fuzz::fail("two batch failures for one text");
}

// The index: the same bytes whole and in pieces keep the same tracks and sample, or fail alike.
void checkIndex(std::string_view text) {
  json::TextByteSource bytes(text);
  const auto whole = app::readClipIndex(bytes);
  json::TextByteSource pieces(text, 3);
  const auto cut = app::readClipIndex(pieces);
  if (whole.ok() != cut.ok()) fuzz::fail("the index reader depends on how the bytes come");
  if (!whole.ok()) {
    if (whole.error().text() != cut.error().text()) fuzz::fail("two index failures for one text");
    return;
  }
  if (whole->schemaVersion != cut->schemaVersion || whole->brawVideoTracks != cut->brawVideoTracks ||
      whole->firstBrawSample != cut->firstBrawSample)
    fuzz::fail("two indexes for one text");
  // The filter in front of the reader: what the reader accepts whole, the filter passes on (in
  // any pieces) and the reader gives the same view of it.
  for (const size_t piece : {size_t{3}, size_t{64}, std::max<size_t>(text.size(), 1)}) {
    app::ClipIndexFilter filter;
    std::string kept;
    for (size_t at = 0; at < text.size(); at += piece)
      if (!filter.pass(text.substr(at, piece), kept).ok()) fuzz::fail("the filter refuses an index the reader reads");
    json::TextByteSource filtered(kept);
    const auto view = app::readClipIndex(filtered);
    if (!view.ok()) fuzz::fail("the reader refuses what the filter passed on: " + view.error().text());
    if (view->schemaVersion != whole->schemaVersion || view->brawVideoTracks != whole->brawVideoTracks ||
        view->firstBrawSample != whole->firstBrawSample)
      fuzz::fail("the filter changes the index's view");
  }
}

// The diagnosis report as the client reads it: what the whole decoder accepts, the stream behind
// the filter accepts in any pieces, with the same summary.
void checkDiagnosis(std::string_view text) {
  check<app::DiagnosisReportSummary>(text);
  const auto whole = app::decodeEngineDocument<app::DiagnosisReportSummary>(text);
  if (!whole.ok()) return;
  for (const size_t piece : {size_t{3}, size_t{64}, std::max<size_t>(text.size(), 1)}) {
    json::TextByteSource bytes(text, piece);
    const auto read = app::readDiagnosisReport(bytes);
    if (!read.ok()) fuzz::fail("the filtered reader refuses a report the decoder reads: " + read.error().text());
    if (!(*read == *whole)) fuzz::fail("the filter changes the diagnosis summary");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::text_of(data + 1, size - 1);
  switch (data[0] % 13) {
    case 0: check<app::PhysicalDeviceInventory>(text); break;
    case 1: check<app::PhysicalDevicePreflight>(text); break;
    case 2: check<app::LocalJobStatusReport>(text); break;
    case 3: check<app::ReferenceAudioProfileReport>(text); break;
    case 4: checkDiagnosis(text); break;
    case 5: check<app::ExtractionRunReport>(text); break;
    case 6: check<app::SynthesisRunReport>(text); break;
    case 7: check<app::SdkValidationRunReport>(text); break;
    case 8: check<app::WatermarkedPreviewReport>(text); break;
    case 9: check<app::SdkHelperFrameResult>(text); break;
    case 10: checkBatch(text); break;
    case 12: checkIndex(text); break;
    default: check<app::VideoOnlySynthesisSummary>(text); break;
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("clip-index.json", std::string(1, '\14') +
                                    R"({"schema_version":1,"sample_tables":{"tracks":[{"is_braw_video":true,)"
                                    R"("samples":[{"offset":48,"size":1000},{"offset":1048,"size":7}]}]}})");
  seeds.add("inventory.json", std::string(1, '\0') + app_test::kInventory);
  seeds.add("preflight.json", std::string(1, '\1') + app_test::kPreflight);
  seeds.add("job-status.json", std::string(1, '\2') + app_test::kJobStatus);
  seeds.add("audio-profile.json", std::string(1, '\3') + app_test::kAudioProfile);
  seeds.add("diagnosis.json", std::string(1, '\4') + app_test::kDiagnosis);
  seeds.add("extraction-run.json", std::string(1, '\5') + app_test::kExtractionRun);
  seeds.add("synthesis-run.json", std::string(1, '\6') + app_test::kSynthesisRun);
  seeds.add("sdk-validation-run.json", std::string(1, '\7') + app_test::kSdkValidationRun);
  seeds.add("preview.json", std::string(1, '\10') + app_test::kPreview);
  seeds.add("helper-frame.json", std::string(1, '\11') + app_test::kHelperFrame);
  seeds.add("helper-batch.json", std::string(1, '\12') + "[" + app_test::kHelperFrame + "]");
  seeds.add("synthesis-summary.json", std::string(1, '\13') + app_test::kVideoOnly);
}
