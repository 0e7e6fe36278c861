// One frame run of the validator: the SDK preflight, the candidate picture, the version check,
// then the reference frame (or the candidate placed inside it) read, decoded and processed
// through the SDK's manual decoder flow, fingerprinted, measured at its slice seams and
// written as a picture; the report goes to the output stream the caller hands in (standard
// output in single mode, a capture per frame in a batch).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "validator/frame/candidate.h"
#include "validator/frame/report.h"
#include "validator/preflight/sdk_preflight.h"
#include "validator/sdk/owned_callback.h"
#include "validator/sdk/raw_sdk.h"

namespace frameverify {

// The options of one frame run.
struct Options {
  std::string clip;
  std::string sdk_libraries = raw_sdk::kDefaultLibraryFolder;
  uint64_t reference_frame = 0;
  std::string candidate_source;
  uint64_t sample_offset = 0;
  bool custom_candidate = false;
  std::string output_ppm;              // empty: no picture
  uint32_t preview_max_dimension = 0;  // 0: no scaling, else 64 to 1920
};

// Where a processed picture goes: nowhere (empty path), a new file at the path, or a record
// on `stream_fd` naming `frame`.
struct PictureTarget {
  std::string path;
  uint32_t max_dimension = 0;
  bool to_stream = false;
  int stream_fd = 1;
  uint64_t frame = 0;
};

// The callback of one frame run. Its completion calls take the frame from read to decode to
// process on the SDK's thread; the run reads its state only after the codec's flush has
// returned, which orders every write before the report. AddRef and Release count nothing: the
// frame run owns it and deletes it after the codec has ended.
class ValidatorCallback final : public raw_sdk::OwnedCallback {
 public:
  ValidatorCallback(raw_sdk::IBlackmagicRawResourceManager* resources, raw_sdk::IBlackmagicRawManualDecoderFlow1* flow,
                    void* bitstream, uint32_t bitstream_size, const CandidatePicture* candidate,
                    PictureTarget picture, void* post_3d_lut, FrameResult& result);
  virtual ~ValidatorCallback();

  void ReadComplete(raw_sdk::IBlackmagicRawJob* job, raw_sdk::HRESULT result, raw_sdk::IBlackmagicRawFrame* frame) override;
  void DecodeComplete(raw_sdk::IBlackmagicRawJob* job, raw_sdk::HRESULT result) override;
  void ProcessComplete(raw_sdk::IBlackmagicRawJob* job, raw_sdk::HRESULT result,
                       raw_sdk::IBlackmagicRawProcessedImage* image) override;

  // Releases the frame-state, decoded and processed buffers (the bitstream buffer is the
  // run's).
  void release_buffers();

 private:
  raw_sdk::HRESULT start_decode(raw_sdk::IBlackmagicRawFrame* frame);
  raw_sdk::HRESULT start_process();
  void take_image(raw_sdk::IBlackmagicRawProcessedImage* image);
  raw_sdk::HRESULT create_zeroed(uint32_t size, void*& buffer);

  raw_sdk::IBlackmagicRawResourceManager* resources_;
  raw_sdk::IBlackmagicRawManualDecoderFlow1* flow_;
  void* bitstream_;
  uint32_t bitstream_size_;
  const CandidatePicture* candidate_;
  PictureTarget picture_;
  void* post_3d_lut_;
  FrameResult& result_;
  void* frame_state_ = nullptr;
  uint32_t frame_state_size_ = 0;
  void* decoded_ = nullptr;
  uint32_t decoded_size_ = 0;
  void* processed_ = nullptr;
  uint32_t processed_size_ = 0;
};

// Drives the SDK through one frame from `factory` (null: the factory could not be made) and
// releases every object it made, whatever happened, the factory included.
FrameResult decode_frame(raw_sdk::IBlackmagicRawFactory* factory, const Options& options,
                         const CandidatePicture* candidate, const PictureTarget& picture);

// The whole frame run after the options were parsed: preflight (a refusal report, status 2),
// candidate ("candidate error: <message>" on `err`, no report, status 2), version check (the
// ABI refusal report, status 2), then the frame report on `out`: status 0 when processed, else
// 1. Pictures go to a file, or to `picture_fd` (standard output in the program) when
// `gPicturesToStandardOutput` is set.
int run_frame(const Options& options, const sdk_preflight::Policy& policy, sdk_preflight::LoadedFramework& loaded,
              std::ostream& out, std::ostream& err, int picture_fd = 1);

}  // namespace frameverify
