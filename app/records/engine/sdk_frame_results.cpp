/*
 * Decodes the validator's array of reports and holds decoded reports to what was asked. The text
 * decoder goes through the stream decoder, and both contract checks rest on one per-report test,
 * so a rule changed there changes for one-frame and batch runs alike. Decoding does not check the
 * contract; that is a separate call.
 */
#include "app/records/engine/sdk_frame_results.h"

namespace app {

namespace {
bool soundAnswer(const SdkHelperFrameResult& result, int64_t frame) {
  return result.schemaVersion == sdkHelperSchemaVersion && result.referenceFrame == frame &&
         result.compiledHeaderSdkVersion == result.runtimeSdkVersion;
}
}  // namespace

common::Result<SdkHelperFrameResults> decodeSdkHelperFrameResults(json::ByteSource& bytes) {
  json::StreamReader in(bytes);
  SdkHelperFrameResults out;
  common::Status status = json::read(in, out);
  // Trailing bytes are looked for only after a good read, so an earlier failure keeps its own
  // error.
  if (status.ok()) status = in.finish();
  if (!status.ok()) return detail::decodingFailure(std::move(status).error(), "SdkHelperFrameResult array");
  return out;
}

common::Result<SdkHelperFrameResults> decodeSdkHelperFrameResults(std::string_view text) {
  json::TextByteSource bytes(text);
  return decodeSdkHelperFrameResults(bytes);
}

bool meetsSdkHelperContract(const SdkHelperFrameResult& result, int64_t requestedFrame) {
  return soundAnswer(result, requestedFrame);
}

bool meetsSdkBatchContract(const SdkHelperFrameResults& results, const SdkFrameRequest& request) {
  // The loop indexes both lists by one position, so unequal sizes must end here.
  if (results.size() != request.frames.size()) return false;
  for (size_t i = 0; i < results.size(); ++i)
    if (!soundAnswer(results[i], request.frames[i]) || results[i].clip != request.clip) return false;
  return true;
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::SdkHelperFrameResult)
JSON_RECORD_INSTANTIATE(app::SdkFrameValidationResult)
