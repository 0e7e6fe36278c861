// The engine client's runs of the frame validator built for the installed RAW SDK: one frame,
// one batch, batches at once, and preview batches whose pictures are read into memory.
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "app/clients/engine/each_batch_at_once.h"
#include "app/clients/engine/engine_client.h"
#include "platform/document_file.h"

namespace app {

namespace {

using common::Error;

// The name under which a frame's picture is looked for and deleted: frame 12 is "frame-12.ppm",
// without padding. It has to agree with what the validator writes, or pictures would be neither
// found nor cleared.
std::string pictureName(int64_t frame) { return "frame-" + std::to_string(frame) + ".ppm"; }

// 1 to 9 frames, none negative, no two equal.
bool validBatch(const FrameBatch& frames) {
  if (frames.empty() || frames.size() > maximumBatchFrames) return false;
  // insert reports false for a value that is already there, so {3, 7, 3} is refused at the second
  // 3.
  std::set<int64_t> seen;
  for (const int64_t frame : frames)
    if (frame < 0 || !seen.insert(frame).second) return false;
  return true;
}

// Paths the validator takes must be absolute: a relative one could be read as an option.
common::Status absolutePath(const std::filesystem::path& path, const char* what) {
  if (path.empty() || !path.is_absolute())
    return Error(std::string(what) + " must be an absolute path: " + path.string(), common::ErrorKind::invalid_input);
  return common::ok();
}

// The batch's picture files removed from the folder; failures are of no concern.
void removePictures(const std::filesystem::path& directory, const FrameBatch& frames) {
  // The folder is opened once and each name is removed relative to it, so all removals happen in
  // the same folder even if its path is changed meanwhile. O_DIRECTORY makes the open fail on
  // anything but a folder.
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  for (const int64_t frame : frames) (void)::unlinkat(fd, pictureName(frame).c_str(), 0);
  ::close(fd);
}

}  // namespace

// Both sdkFrameCheck and sdkFrameBatch get their program here. When the runtime's status has an
// explanation, that becomes the error and no helper is chosen.
EngineResult<SdkHelper> EngineClient::gatedSdkHelper() {
  if (const auto explanation = BlackmagicRuntime::explanation(runtimeStatus()))
    return EngineClientError::blackmagicRuntimeUnavailable(*explanation);
  return chosenSdkHelper();
}

// Validates a single frame, with a picture only if a path for one is given. The paths are tested
// before the helper is looked up, so a relative one is refused without starting anything.
EngineResult<SdkHelperFrameResult> EngineClient::sdkFrameCheck(const std::filesystem::path& clip, int64_t frame,
                                                               const std::optional<std::filesystem::path>& outputPicture,
                                                               const CancellationToken& token) {
  if (auto status = absolutePath(clip, "the clip"); !status.ok()) return std::move(status).error();
  if (outputPicture) {
    if (auto status = absolutePath(*outputPicture, "the picture"); !status.ok()) return std::move(status).error();
  }
  const SdkHelper helper = TRY(gatedSdkHelper());
  std::vector<std::string> arguments{"--clip", clip.string(), "--reference-frame", std::to_string(frame)};
  // The size limit goes along with the picture. Without an output path neither option is passed.
  if (outputPicture) {
    arguments.insert(arguments.end(), {"--output-ppm", outputPicture->string(), "--preview-max-dimension",
                                       std::to_string(previewPictureSide)});
  }
  const std::string output =
      TRY(runBounded(helper.program, arguments, frameCheckTimeout, commandOutputCap, token));
  // The output is collected whole and decoded after the run, unlike the engine's reports, which
  // are decoded as they arrive.
  auto decoded = decodeEngineDocument<SdkHelperFrameResult>(output);
  if (!decoded.ok()) return EngineClientError::invalidJSON(decoded.error().text());
  // Decoding shows only that the reply has the right form, so it is also held against the frame
  // that was asked for.
  if (!meetsSdkHelperContract(*decoded, frame)) return EngineClientError::invalidJSON(sdkHelperContractText);
  return std::move(decoded).value();
}

// Runs the validator once for the whole batch and leaves its pictures in the folder. Reading or
// deleting them is up to the caller: batchThenClear deletes them, previewPictures reads them
// first.
EngineResult<SdkHelperFrameResults> EngineClient::sdkFrameBatch(const std::filesystem::path& clip,
                                                                const std::vector<int64_t>& frames,
                                                                const std::filesystem::path& directory,
                                                                int pictureSide, const CancellationToken& token) {
  if (!validBatch(frames)) return EngineClientError::invalidJSON(invalidSamplePositionsText);
  if (auto status = absolutePath(clip, "the clip"); !status.ok()) return std::move(status).error();
  if (auto status = absolutePath(directory, "the picture folder"); !status.ok()) return std::move(status).error();
  // fullPictureSide is a value of its own, accepted beside the range from smallestPictureSide to
  // 1920, both ends included.
  if (pictureSide != fullPictureSide && (pictureSide < smallestPictureSide || pictureSide > 1920))
    return Error("no picture size " + std::to_string(pictureSide), common::ErrorKind::invalid_input);
  const SdkHelper helper = TRY(gatedSdkHelper());

  std::string joined;
  // The first number finds the text empty and gets no comma, so {4, 9, 15} becomes "4,9,15".
  for (const int64_t frame : frames) joined += (joined.empty() ? "" : ",") + std::to_string(frame);
  std::vector<std::string> arguments{"--clip", clip.string(), "--batch-frames", joined, "--output-directory",
                                     directory.string()};
  // Full size is asked for by leaving the option out, so the value of fullPictureSide is not sent
  // to the validator.
  if (pictureSide != fullPictureSide)
    arguments.insert(arguments.end(), {"--preview-max-dimension", std::to_string(pictureSide)});
  const std::string output = TRY(runBounded(helper.program, arguments, frameBatchTimeout, commandOutputCap, token));
  SdkHelperFrameResults results = TRY(decodeSdkHelperFrameResults(output));
  // The results are compared with the clip and the frames that were sent, so the same values must
  // go into the request here as into the arguments above.
  if (!meetsSdkBatchContract(results, SdkFrameRequest{clip.string(), frames}))
    return EngineClientError::invalidJSON(sdkBatchContractText);
  return results;
}

// For callers that want the results and not the pictures. The batch and the folder are tested
// again before clearing, because sdkFrameBatch also fails on a request it refused, and names from
// such a request must not lead to deletions.
EngineResult<SdkHelperFrameResults> EngineClient::batchThenClear(const std::filesystem::path& clip,
                                                                 const FrameBatch& frames,
                                                                 const std::filesystem::path& directory,
                                                                 int pictureSide, const CancellationToken& token) {
  // Held as it is and not unwrapped with TRY, because a failed run must still reach the removal
  // below.
  auto results = sdkFrameBatch(clip, frames, directory, pictureSide, token);
  // The validator never replaces a picture, so one left behind would make a retry of the same
  // frames in this folder come back without pictures.
  if (validBatch(frames) && directory.is_absolute()) removePictures(directory, frames);
  return results;
}

// Starts one validator run for each batch, all with the same folder. Pictures are named by frame
// alone, so batches given together should not share a frame: one run's clearing would remove the
// other's file.
EngineResult<std::vector<SdkHelperFrameResults>> EngineClient::sdkFrameBatches(
    const std::filesystem::path& clip, const std::vector<FrameBatch>& batches,
    const std::filesystem::path& directory, const CancellationToken& token) {
  // The lambda borrows the clip, the batches and the folder by reference, so it must not be used
  // after this call has returned.
  return eachBatchAtOnce<SdkHelperFrameResults>(
      batches.size(), token, [&](size_t index, const CancellationToken& batchToken) {
        // The pictures are deleted unread, so the smallest size is enough.
        return batchThenClear(clip, batches[index], directory, smallestPictureSide, batchToken);
      });
}

// Pairs each frame's result with its picture in memory and deletes the picture files on success
// and failure alike. An invalid batch is refused before the folder is opened.
EngineResult<std::vector<PreviewPicture>> EngineClient::previewPictures(const DecodeClip& clip,
                                                                        const std::vector<int64_t>& frames,
                                                                        const std::filesystem::path& scratch,
                                                                        int64_t /*lane*/,
                                                                        const CancellationToken& token) {
  if (!validBatch(frames)) return EngineClientError::invalidJSON(invalidSamplePositionsText);
  // The folder is held before the run, so the pictures are read from and deleted in the folder
  // the validator was given.
  const int fd = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno, "opening the scratch folder " + scratch.string());
  // Closes the folder on every return below. It has to stay open until the last picture is read
  // and removed.
  const platform::UniqueFd folder(fd);
  // Uses sdkFrameBatch and not batchThenClear, which would delete the pictures before they could
  // be read.
  auto results = sdkFrameBatch(clip.named, frames, scratch, previewPictureSide, token);
  if (!results.ok()) {
    // A failed batch leaves no picture behind either (see batchThenClear).
    for (const int64_t frame : frames) (void)::unlinkat(folder.get(), pictureName(frame).c_str(), 0);
    return std::move(results).error();
  }
  std::vector<PreviewPicture> pairs;
  pairs.reserve(results->size());
  // Non-blocking, no link followed, a regular file of a picture's size: anything else is no
  // picture, as an unreadable file is.
  const platform::DocumentRules rules{"preview picture", largestPictureBytes, false, {}};
  for (SdkHelperFrameResult& result : *results) {
    const std::string name = pictureName(result.referenceFrame);
    // Stays empty when the validator wrote no picture or the file cannot be read. The frame's
    // result is returned all the same, so one bad picture does not fail the batch.
    std::optional<std::string> picture;
    if (result.outputWritten) {
      if (auto bytes = platform::read_document_at(folder.get(), name, rules); bytes.ok())
        picture = std::move(bytes).value();
    }
    (void)::unlinkat(folder.get(), name.c_str(), 0);
    // The result is moved only here, after its frame number and its outputWritten flag have been
    // used.
    pairs.push_back(PreviewPicture{std::move(result), std::move(picture)});
  }
  return pairs;
}

// Reads the previews of several batches at once, each through the method above with its own token.
// The scratch folder is shared, so the batches should hold different frames.
EngineResult<std::vector<std::vector<PreviewPicture>>> EngineClient::previewPictures(
    const DecodeClip& clip, const std::vector<FrameBatch>& batches, const std::filesystem::path& scratch,
    const CancellationToken& token) {
  // With three lanes, three batches run and four are refused before any starts. The count is made
  // signed so that it is compared with lanes() as a signed number.
  if (static_cast<int64_t>(batches.size()) > clip.lanes()) return EngineClientError::invalidJSON(tooManyStretchesText);
  return eachBatchAtOnce<std::vector<PreviewPicture>>(
      batches.size(), token, [&](size_t index, const CancellationToken& batchToken) {
        // The batch's index is handed on as its lane, a parameter this overload leaves unused.
        return previewPictures(clip, batches[index], scratch, static_cast<int64_t>(index), batchToken);
      });
}

}  // namespace app
