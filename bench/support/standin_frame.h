// What the benches of the RAW SDK stand-in share (header only: only they link the framework's
// interface and the test builders): the picture they code, as a camera's would compress, and
// the plain read, decode and process of one frame through the framework's interface.
#pragma once

#include <cstdint>

#include "support/braw_builder.h"
#include "validator/sdk/owned_callback.h"
#include "validator/sdk/raw_sdk.h"

namespace bench_support {

// Smooth gradients over `width` x `height` under a few bits of noise.
inline braw_builder::PixelFunction camera_like_pixels(uint32_t width, uint32_t height) {
  return [width, height](uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return braw_builder::Rgb{static_cast<uint8_t>(x * 255 / width + (h & 7)),
                             static_cast<uint8_t>(y * 255 / height + (h >> 3 & 7)),
                             static_cast<uint8_t>((x + y) / 24 + (h >> 6 & 7))};
  };
}

// The read, decode and process of one frame as a callback, nothing more; its buffers are made
// on first use and kept for later frames, and released with it.
class FramePass final : public raw_sdk::OwnedCallback {
 public:
  FramePass(raw_sdk::IBlackmagicRawResourceManager* resources, raw_sdk::IBlackmagicRawManualDecoderFlow1* flow)
      : resources_(resources), flow_(flow) {}
  ~FramePass() {
    for (void* buffer : {bitstream, frame_state, decoded, processed})
      if (buffer != nullptr) resources_->ReleaseResource(buffer, raw_sdk::ResourceType::BufferCPU);
  }

  void ReadComplete(raw_sdk::IBlackmagicRawJob* job, raw_sdk::HRESULT result, raw_sdk::IBlackmagicRawFrame* frame) override {
    using namespace raw_sdk;
    job->Release();
    uint32_t state_size = 0;
    if (result != S_OK || frame->SetResourceFormat(ResourceFormat::RGBAU8) != S_OK ||
        flow_->GetFrameStateSizeBytes(&state_size) != S_OK || !buffer(frame_state, state_size) ||
        flow_->PopulateFrameStateBuffer(frame, nullptr, frame_state, state_size) != S_OK ||
        flow_->GetDecodedSizeBytes(frame_state, &picture_size) != S_OK || !buffer(decoded, picture_size)) {
      return;
    }
    IBlackmagicRawJob* next = nullptr;
    if (flow_->CreateJobDecode(frame_state, bitstream, bitstream_size, decoded, picture_size, &next) == S_OK &&
        next->Submit() != S_OK)
      next->Release();
  }
  void DecodeComplete(raw_sdk::IBlackmagicRawJob* job, raw_sdk::HRESULT result) override {
    using namespace raw_sdk;
    job->Release();
    IBlackmagicRawJob* next = nullptr;
    if (result == S_OK && buffer(processed, picture_size) &&
        flow_->CreateJobProcess(frame_state, decoded, picture_size, processed, picture_size, nullptr, &next) == S_OK &&
        next->Submit() != S_OK)
      next->Release();
  }
  void ProcessComplete(raw_sdk::IBlackmagicRawJob* job, raw_sdk::HRESULT result,
                       raw_sdk::IBlackmagicRawProcessedImage*) override {
    processed_ok = result == raw_sdk::S_OK;
    job->Release();
  }

  // Made on first use, kept for the later frames.
  bool buffer(void*& slot, uint32_t size) {
    return slot != nullptr || resources_->CreateResource(size, raw_sdk::ResourceType::BufferCPU,
                                                         raw_sdk::ResourceUsage::ReadCPUWriteCPU, &slot) == raw_sdk::S_OK;
  }

  void* bitstream = nullptr;
  uint32_t bitstream_size = 0;
  void* frame_state = nullptr;
  void* decoded = nullptr;
  void* processed = nullptr;
  uint32_t picture_size = 0;
  bool processed_ok = false;

 private:
  raw_sdk::IBlackmagicRawResourceManager* resources_;
  raw_sdk::IBlackmagicRawManualDecoderFlow1* flow_;
};

}  // namespace bench_support
