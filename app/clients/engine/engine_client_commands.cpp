// The engine client's command operations: one command, one run, one decoded
// document.
#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/streamed_output.h"
#include "common/json.h"
#include "common/sha256.h"
#include "platform/document_file.h"

namespace app {

namespace {

using common::Error;
using Job = engine_commands::JobControl;

// The detail of an output that is no document of its kind: what the decoder
// said, then the beginning of the output as text, never more than a fixed
// excerpt.
EngineClientError undecodable(const Error& error, std::string_view output) {
  return EngineClientError::invalidJSON(error.text() + "; " + json::lossy_utf8(output.substr(0, decodingExcerptBytes)));
}

// How much of a diagnosis report is read and hashed at a time: a quarter of the decoder's window,
// so that reading goes on while the decoder takes the pieces before.
constexpr size_t diagnosisReadPieceBytes = StreamedOutput<DiagnosisReportSummary>::windowBytes / 4;

// The bytes of a document as they are read, hashed on the way.
class HashingSource final : public json::ByteSource {
 public:
  explicit HashingSource(json::ByteSource& inner) : inner_(inner) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    const size_t got = TRY(inner_.read(buffer));
    hash_.update(buffer.data(), got);
    bytes_ += got;
    return got;
  }
  std::string digest() { return common::to_hex(hash_.finish()); }
  uint64_t bytes() const { return bytes_; }

 private:
  json::ByteSource& inner_;
  common::Sha256 hash_;
  uint64_t bytes_ = 0;
};

// The last line of `output` that begins with `prefix`, without the prefix.
std::optional<std::string_view> lastLineAfter(std::string_view output, std::string_view prefix) {
  std::optional<std::string_view> found;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = output.substr(at, end - at);
    if (line.substr(0, prefix.size()) == prefix) found = line.substr(prefix.size());
    at = end + 1;
  }
  return found;
}

// The path of an open folder as the system resolved it when it was opened.
common::Result<std::string> folderPath(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
  if (n < 0) return Error::from_errno(errno, "finding the output root's path");
  path.resize(static_cast<size_t>(n));
  return path;
}

}  // namespace

EngineResult<std::string> EngineClient::executeCommand(const EngineCommand& command) {
  if (auto checked = command.check(); !checked.ok()) return std::move(checked).error();
  return execute(command.arguments(), command.activeRunKey());
}

template <typename Report>
EngineResult<Report> EngineClient::decode(const EngineCommand& command) {
  const std::string output = TRY(executeCommand(command));
  auto decoded = decodeEngineDocument<Report>(output);
  if (!decoded.ok()) return undecodable(decoded.error(), output);
  return std::move(decoded).value();
}

template EngineResult<PhysicalDeviceInventory> EngineClient::decode(const EngineCommand&);
template EngineResult<PhysicalDevicePreflight> EngineClient::decode(const EngineCommand&);
template EngineResult<ReferenceAudioProfileReport> EngineClient::decode(const EngineCommand&);
template EngineResult<LocalJobStatusReport> EngineClient::decode(const EngineCommand&);
template EngineResult<ExtractionRunReport> EngineClient::decode(const EngineCommand&);
template EngineResult<SynthesisRunReport> EngineClient::decode(const EngineCommand&);
template EngineResult<SdkValidationRunReport> EngineClient::decode(const EngineCommand&);
template EngineResult<WatermarkedPreviewReport> EngineClient::decode(const EngineCommand&);

EngineResult<ReferenceAudioProfileReport> EngineClient::profileReferenceAudio(const std::filesystem::path& file) {
  return decode<ReferenceAudioProfileReport>(engine_commands::ProfileReferenceAudio{file});
}

EngineResult<PhysicalDeviceInventory> EngineClient::physicalDevices() {
  return decode<PhysicalDeviceInventory>(engine_commands::PhysicalDevices{});
}

EngineResult<PhysicalDevicePreflight> EngineClient::preflightPhysicalDevice(const std::string& identitySha256) {
  return decode<PhysicalDevicePreflight>(engine_commands::PhysicalDevicePreflight{identitySha256});
}

EngineResult<LocalJobStatusReport> EngineClient::createJob(const std::filesystem::path& jobsRoot,
                                                           const std::filesystem::path& source,
                                                           JobSourceKind sourceKind) {
  return decode<LocalJobStatusReport>(engine_commands::Create{jobsRoot, source, sourceKind});
}

EngineResult<LocalJobStatusReport> EngineClient::run(const std::filesystem::path& jobDirectory) {
  return decode<LocalJobStatusReport>(Job{Job::Kind::run, jobDirectory});
}

EngineResult<LocalJobStatusReport> EngineClient::status(const std::filesystem::path& jobDirectory) {
  return decode<LocalJobStatusReport>(Job{Job::Kind::status, jobDirectory});
}

EngineResult<LocalJobStatusReport> EngineClient::pause(const std::filesystem::path& jobDirectory) {
  return decode<LocalJobStatusReport>(Job{Job::Kind::pause, jobDirectory});
}

EngineResult<LocalJobStatusReport> EngineClient::resume(const std::filesystem::path& jobDirectory) {
  return decode<LocalJobStatusReport>(Job{Job::Kind::resume, jobDirectory});
}

EngineResult<LocalJobStatusReport> EngineClient::cancel(const std::filesystem::path& jobDirectory) {
  return decode<LocalJobStatusReport>(Job{Job::Kind::cancel, jobDirectory});
}

EngineResult<ExtractionRunReport> EngineClient::extractGroup(const engine_commands::ExecuteExtraction& command) {
  return decode<ExtractionRunReport>(command);
}

EngineResult<SynthesisRunOutcome> EngineClient::synthesizeGroupVideoOnly(
    const engine_commands::ExecuteSynthesis& command) {
  const EngineCommand engineCommand(command);
  if (auto checked = engineCommand.check(); !checked.ok()) return std::move(checked).error();
  // The root is held from before the run, so the report is looked for in the
  // folder the engine was given even if the path is changed meanwhile.
  const int rootFd = ::open(command.outputRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return Error::from_errno(errno, "opening the output root " + command.outputRoot.string());
  const platform::UniqueFd root(rootFd);
  const std::string rootPath = TRY(folderPath(root.get()));

  const std::string output = TRY(execute(engineCommand.arguments(), engineCommand.activeRunKey()));
  const std::string name = runReportName(command.names);
  // The engine names the report it wrote by the canonical path of the root it
  // resolved.
  const std::string expected = json::lossy_utf8(rootPath + "/" + name);
  const auto named = lastLineAfter(output, "Report: ");
  if (!named || *named != expected) {
    return EngineClientError::invalidJSON("the synthesis run did not name its report " + expected + "; " +
                                          json::lossy_utf8(std::string_view(output).substr(0, decodingExcerptBytes)));
  }

  // No link, no FIFO, a regular file within the report's ceiling, inside the
  // held root.
  const platform::DocumentRules rules{"synthesis run report", synthesisRunReportLimit, false, {}};
  platform::OpenDocument document = TRY(platform::open_document_at(root.get(), name, rules));
  platform::DocumentBytes bytes(document.fd.get(), static_cast<uint64_t>(document.status.st_size));
  HashingSource hashed(bytes);
  auto report = decodeEngineDocument<SynthesisRunReport>(hashed);
  if (bytes.failure()) {
    Error failure = *bytes.failure();
    return std::move(failure).context("reading the synthesis run report " + expected);
  }
  if (!report.ok()) return EngineClientError::invalidJSON(report.error().text());
  return SynthesisRunOutcome{std::move(report).value(), std::filesystem::path(rootPath) / name, hashed.digest()};
}

EngineResult<SdkHelper> EngineClient::chosenSdkHelper() {
  const EngineDescriptor verified = TRY(descriptor());
  return verified.sdkHelper(installedVersion_());
}

EngineResult<SdkValidationRunReport> EngineClient::validateGroupWithSdk(engine_commands::ExecuteSdkValidation command) {
  const SdkHelper helper = TRY(chosenSdkHelper());
  command.sdkHelper = helper.program.executable;
  command.sdkHelperSha256 = helper.program.sha256;
  command.expectedSdkVersion = helper.version;
  return decode<SdkValidationRunReport>(command);
}

EngineResult<WatermarkedPreviewReport> EngineClient::renderWatermarkedPreview(
    engine_commands::RenderWatermarkedPreview command) {
  const SdkHelper helper = TRY(chosenSdkHelper());
  command.sdkHelper = helper.program.executable;
  return decode<WatermarkedPreviewReport>(command);
}

EngineResult<DiagnosisReportSummary> EngineClient::diagnosisSummary(const LocalJobResultArtifact& artifact) {
  if (artifact.sizeBytes > diagnosisReportLimit) return EngineClientError::outputTooLarge();
  // Non-blocking and judged on the open descriptor: a FIFO or a device named by
  // the record neither holds the client up nor reads without end.
  const platform::DocumentRules rules{"diagnosis report", UINT64_MAX, true, {}};
  platform::OpenDocument document = TRY(platform::open_document(artifact.canonicalPath, rules));
  if (static_cast<uint64_t>(document.status.st_size) > diagnosisReportLimit) return EngineClientError::outputTooLarge();
  // Decoded as it is read and hashed, never held whole (a long recording's report runs to
  // gigabytes): this thread reads and hashes, the decoder's thread filters and decodes, so the
  // two costs overlap. One byte past the record shows a file that grew after it; the rest of a
  // report the decoder gave up on is still read and hashed, so that a changed file is told as
  // such first.
  platform::DocumentBytes bytes(document.fd.get(), artifact.sizeBytes + 1);
  HashingSource hashed(bytes);
  StreamedOutput<DiagnosisReportSummary> decoding(readDiagnosisReport);
  const auto decoderInput = decoding.consumer();
  std::vector<uint8_t> piece(diagnosisReadPieceBytes);
  while (true) {
    const auto got = hashed.read(piece);
    if (!got.ok() || *got == 0) break;
    decoderInput(std::string_view(reinterpret_cast<const char*>(piece.data()), *got));
  }
  auto summary = decoding.finish();
  if (bytes.failure()) {
    Error failure = *bytes.failure();
    return std::move(failure).context("reading the diagnosis report " + artifact.canonicalPath);
  }
  if (hashed.bytes() != artifact.sizeBytes)
    return EngineClientError::invalidJSON("result size differs from the job status");
  const std::string actual = hashed.digest();
  if (actual != artifact.sha256) return EngineClientError::artifactHashMismatch(artifact.sha256, actual);
  if (!summary.ok()) return EngineClientError::invalidJSON(summary.error().text());
  return std::move(summary).value();
}

}  // namespace app
