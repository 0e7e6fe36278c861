// Drives the stand-in framework through its interface as the frame validator does: a codec
// with its resource manager and decoder flow, and a callback that takes a frame from read to
// decode to process, releasing what it is given. For the validator's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "validator/sdk-standin/counters.h"
#include "validator/sdk/owned_callback.h"
#include "validator/sdk/raw_sdk.h"
#include "build_paths.h"

namespace standin_test {

using namespace raw_sdk;

// Takes one frame of a clip through read, decode and process jobs and records the result of each
// step. Session holds the factory, the codec and the interfaces queried from it; its decode
// submits only the read job, and Driver's completion calls start each later job until the pixels
// are copied into a FrameRun. Session flushes the codec before it takes that result, while the
// driver and its buffers still exist. Each step starts as kNotRun, so a result still holding it
// shows that the step was not reached.
inline constexpr HRESULT kNotRun = static_cast<HRESULT>(0x7fffffff);

inline IBlackmagicRawFactory* load_factory() { return CreateBlackmagicRawFactoryInstanceFromPath(DOVRIN_RAW_SDK_LIBRARY_FOLDER); }

// The query adds a reference that the caller must release; ~Session does so, after the codec is
// gone, so the counts stay readable until then.
inline raw_standin::IStandinCounters* counters_of(IBlackmagicRawFactory* factory) {
  void* out = nullptr;
  EXPECT_EQ(factory->QueryInterface(raw_standin::IID_IStandinCounters, &out), S_OK);
  return static_cast<raw_standin::IStandinCounters*>(out);
}

// T must be the interface that `iid` names, since the void pointer is cast unchecked. The caller
// owns the returned reference. A refused query fails the test without stopping it.
template <class T>
T* query(IUnknown* object, const InterfaceId& iid) {
  void* out = nullptr;
  EXPECT_EQ(object->QueryInterface(iid, &out), S_OK);
  return static_cast<T*>(out);
}

// What one frame's way through read, decode and process gave.
struct FrameRun {
  HRESULT read = kNotRun;
  HRESULT decode_setup = kNotRun;
  HRESULT decode = kNotRun;
  HRESULT process_setup = kNotRun;
  HRESULT process = kNotRun;
  // Stays 0 if no frame reached start_decode, and becomes -1 if the frame could not give its rate.
  float sensor_rate = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t resource_size = 0;
  std::vector<uint8_t> rgba;
};

// The validator's way through the manual decoder flow, as a callback: each completion creates
// the buffers and the next job, and releases what it was given. `edit_bitstream` may change
// the read bitstream before it is decoded (a substituted picture).
class Driver final : public OwnedCallback {
 public:
  // Both pointers are borrowed without AddRef, so the session's interfaces must outlive the
  // driver.
  Driver(IBlackmagicRawResourceManager* resources, IBlackmagicRawManualDecoderFlow1* flow)
      : resources_(resources), flow_(flow) {}

  void ReadComplete(IBlackmagicRawJob* job, HRESULT result, IBlackmagicRawFrame* frame) override {
    run.read = result;
    // A failed read is passed on as the setup result, while decode keeps kNotRun. A sound read of
    // a frame with a bad picture header gives read S_OK, decode_setup E_FAIL and decode kNotRun.
    run.decode_setup = result;
    if (result == S_OK && frame != nullptr) run.decode_setup = start_decode(frame);
    job->Release();
  }
  void DecodeComplete(IBlackmagicRawJob* job, HRESULT result) override {
    run.decode = result;
    run.process_setup = result;
    if (result == S_OK) run.process_setup = start_process();
    job->Release();
  }
  void ProcessComplete(IBlackmagicRawJob* job, HRESULT result, IBlackmagicRawProcessedImage* image) override {
    run.process = result;
    void* pixels = nullptr;
    if (result == S_OK && image->GetWidth(&run.width) == S_OK && image->GetHeight(&run.height) == S_OK &&
        image->GetResourceSizeBytes(&run.resource_size) == S_OK && image->GetResource(&pixels) == S_OK) {
      const auto* p = static_cast<const uint8_t*>(pixels);
      // Copied here because the driver's buffers are released before the caller looks at the
      // pixels. A 128 x 72 RGBA picture gives 4 * 128 * 72 = 36864 bytes.
      run.rgba.assign(p, p + run.resource_size);
    }
    job->Release();
  }

  ~Driver() {
    // Includes the bitstream buffer that Session::decode created. No job may still be using these,
    // which is why the flush comes before the driver goes out of scope.
    for (void* buffer : {frame_state_, decoded_, processed_, bitstream}) {
      if (buffer != nullptr) resources_->ReleaseResource(buffer, ResourceType::BufferCPU);
    }
  }

  FrameRun run;
  void* bitstream = nullptr;
  uint32_t bitstream_size = 0;
  std::function<void(uint8_t* bitstream, uint32_t size)> edit_bitstream;

 private:
  HRESULT start_decode(IBlackmagicRawFrame* frame) {
    // A missing rate is recorded but does not stop the decode.
    if (frame->GetSensorRate(&run.sensor_rate) != S_OK) run.sensor_rate = -1;
    HRESULT r = frame->SetResourceFormat(ResourceFormat::RGBAU8);
    uint32_t state_size = 0, decoded_size = 0;
    if (r == S_OK) r = flow_->GetFrameStateSizeBytes(&state_size);
    if (r == S_OK) r = create(state_size, frame_state_);
    if (r == S_OK) r = flow_->PopulateFrameStateBuffer(frame, nullptr, frame_state_, state_size);
    // Runs after the frame state is filled, so the state still describes the picture as read. An
    // edit that changes the width from 64 to 63 therefore passes setup and fails in the decode
    // job.
    if (r == S_OK && edit_bitstream) edit_bitstream(static_cast<uint8_t*>(bitstream), bitstream_size);
    if (r == S_OK) r = flow_->GetDecodedSizeBytes(frame_state_, &decoded_size);
    if (r == S_OK) r = create(decoded_size, decoded_);
    // Kept for start_process, and set before Submit because the decode may complete at any time
    // after it.
    decoded_size_ = decoded_size;
    IBlackmagicRawJob* decode = nullptr;
    if (r == S_OK) r = flow_->CreateJobDecode(frame_state_, bitstream, bitstream_size, decoded_, decoded_size, &decode);
    if (r == S_OK) r = decode->Submit();
    // Once Submit succeeds, DecodeComplete releases the job; only a job that was not submitted is
    // released here.
    if (r != S_OK && decode != nullptr) decode->Release();
    return r;
  }

  HRESULT start_process() {
    uint32_t processed_size = 0;
    // The size comes from the frame state, so that buffer must live on after the decode.
    HRESULT r = flow_->GetProcessedSizeBytes(frame_state_, &processed_size);
    if (r == S_OK) r = create(processed_size, processed_);
    IBlackmagicRawJob* process = nullptr;
    if (r == S_OK) {
      r = flow_->CreateJobProcess(frame_state_, decoded_, decoded_size_, processed_, processed_size, nullptr, &process);
    }
    if (r == S_OK) r = process->Submit();
    if (r != S_OK && process != nullptr) process->Release();
    return r;
  }

  HRESULT create(uint32_t size, void*& buffer) {
    return resources_->CreateResource(size, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer);
  }

  IBlackmagicRawResourceManager* resources_;
  IBlackmagicRawManualDecoderFlow1* flow_;
  void* frame_state_ = nullptr;
  void* decoded_ = nullptr;
  void* processed_ = nullptr;
  uint32_t decoded_size_ = 0;
};

// A factory and a codec with its configuration, resource manager and decoder flow, released
// in the validator's order at the end.
struct Session {
  IBlackmagicRawFactory* factory = load_factory();
  raw_standin::IStandinCounters* counters = nullptr;
  IBlackmagicRaw* codec = nullptr;
  IBlackmagicRawConfigurationEx* configuration = nullptr;
  IBlackmagicRawResourceManager* resources = nullptr;
  IBlackmagicRawManualDecoderFlow1* flow = nullptr;

  Session() {
    // Leaves every other pointer null, so a test can check `factory` and stop, and the destructor
    // has nothing to release.
    if (factory == nullptr) return;
    counters = counters_of(factory);
    EXPECT_EQ(factory->CreateCodec(&codec), S_OK);
    configuration = query<IBlackmagicRawConfigurationEx>(codec, IID_IBlackmagicRawConfigurationEx);
    EXPECT_EQ(configuration->GetResourceManager(&resources), S_OK);
    flow = query<IBlackmagicRawManualDecoderFlow1>(codec, IID_IBlackmagicRawManualDecoderFlow1);
  }
  ~Session() { end_codec(); if (counters) counters->Release(); if (factory) factory->Release(); }

  void end_codec() {
    for (IUnknown* object : std::initializer_list<IUnknown*>{flow, resources, configuration, codec}) {
      if (object != nullptr) object->Release();
    }
    // Nulling the pointers lets the destructor call this again after a test has already ended the
    // codec.
    flow = nullptr;
    resources = nullptr;
    configuration = nullptr;
    codec = nullptr;
  }

  // Releases the codec and checks that it took everything it made with it.
  void expect_nothing_left_but_the_factory() {
    end_codec();
    // The one object left is the factory, which `counters` also refers to; a clip or job still
    // alive would raise the count.
    EXPECT_EQ(counters->LiveObjects(), 1u);
    EXPECT_EQ(counters->LiveResources(), 0u);
  }

  // Opens `path`, reads frame `index` and decodes and processes it, releasing what it made.
  FrameRun decode(const std::string& path, uint64_t index,
                  std::function<void(uint8_t*, uint32_t)> edit_bitstream = {}) {
    FrameRun failed;
    IBlackmagicRawClip* clip = nullptr;
    if ((failed.read = codec->OpenClip(path.c_str(), &clip)) != S_OK) return failed;
    auto* clip_ex = query<IBlackmagicRawClipEx>(clip, IID_IBlackmagicRawClipEx);
    FrameRun run;
    {
      // The inner scope destroys the driver, and with it the buffers, before the clip is released.
      Driver driver(resources, flow);
      driver.edit_bitstream = std::move(edit_bitstream);
      IBlackmagicRawJob* read = nullptr;
      HRESULT r = clip_ex->GetBitstreamSizeBytes(index, &driver.bitstream_size);
      if (r == S_OK) {
        // Stored in the driver at once, so its destructor frees the buffer even if a later step
        // fails.
        r = resources->CreateResource(driver.bitstream_size, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU,
                                      &driver.bitstream);
      }
      if (r == S_OK) r = codec->SetCallback(&driver);
      if (r == S_OK) r = clip_ex->CreateJobReadFrame(index, driver.bitstream, driver.bitstream_size, &read);
      if (r == S_OK) r = read->Submit();
      if (r != S_OK && read != nullptr) read->Release();
      // Waits for the whole chain, including the jobs submitted from completion calls; without it
      // `run` could be copied half filled.
      EXPECT_EQ(codec->FlushJobs(), S_OK);
      // The codec must let go of the driver before it is destroyed at the end of this scope.
      codec->SetCallback(nullptr);
      run = driver.run;
      // If the read was never submitted, ReadComplete did not run, so the error that stopped it is
      // reported as the read result.
      if (r != S_OK) run.read = r;
    }
    clip_ex->Release();
    clip->Release();
    return run;
  }
};

}  // namespace standin_test
