// A fake RAW SDK of our own, one small class per interface, for driving the frame run to every
// failure stage and every odd answer an SDK may give (a huge width, a short resource, no
// image). Jobs queue on the codec and run on FlushJobs, on the caller's thread. Every object
// and resource it makes is counted until released, so a test can check that a run cleaned up.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "validator/sdk/raw_sdk.h"

namespace fake_sdk {

using namespace raw_sdk;

// Answers the SDK's interfaces from one Plan, which a test fills in beforehand and reads
// afterwards. Every object keeps a reference to that Plan and counts itself there, so the Plan
// must outlive them all. The Factory makes a Codec, the Codec opens a Clip, and reading, decoding
// and processing each become a Job that waits in the Codec's queue once submitted. FlushJobs runs
// the queue and reports through the callback, which must have been set by then.
enum class Lut { absent, query_fails, with_resource, without_resource };

// What the fake answers. `fail` names a call (the method's name, or "Query<Interface>" for an
// interface query, "Submit<Kind>" for a job's submission) and the status it returns instead.
struct Plan {
  // A key that is missing means S_OK, and a key that no method asks for has no effect. Clip and
  // image share method names, so the image's width and height go by "ImageGetWidth" and
  // "ImageGetHeight". Resources are numbered in the order they are requested, from
  // "CreateResource0" on.
  std::map<std::string, HRESULT> fail;
  uint64_t frame_count = 3;
  uint32_t clip_width = 8;
  uint32_t clip_height = 4;
  float frame_rate = 25;
  float sensor_rate = 24;
  HRESULT read_result = S_OK;
  // With a successful read_result this gives a read that reports success and hands over no frame.
  // Setting image to false does the same for processing.
  bool null_frame = false;
  std::vector<uint8_t> bitstream = std::vector<uint8_t>(64, 0x11);  // what a read puts in the buffer
  HRESULT decode_result = S_OK;
  HRESULT process_result = S_OK;
  Lut lut = Lut::absent;
  bool image = true;
  uint32_t image_width = 8;
  uint32_t image_height = 4;
  // Told both by the codec before processing and by the finished image. The default picture needs
  // 4 * 8 * 4 = 128 bytes; a smaller number here gives an image whose resource is too short for
  // its size.
  std::optional<uint32_t> resource_size;  // default 4 x W x H
  // What new resources hold before anyone writes them.
  std::vector<uint8_t> garbage = {0xee};
  // Kinds of job ("Read", "Decode", "Process") that end without calling back.
  std::set<std::string> silent;
  // Seen by the fake: the bitstream buffer as the decode job got it, the LUT handed to the
  // process job.
  std::vector<uint8_t> decoded_bitstream;
  // Noted when the job is created and not when it runs, so it is set even if the submission then
  // fails. The decoded bitstream is noted only at the run.
  void* process_lut = nullptr;
  // Counts of live objects and resources.
  int live_objects = 0;
  // Holds addresses rather than a count, so that ReleaseResource can tell a block it handed out
  // from one that is unknown or already released.
  std::set<void*> live_resources;

  // Methods that make an object ask this first and, on failure, leave the out pointer unwritten.
  // The plain getters store their value and then return the answer, so there a failure comes with
  // a value that looks good.
  HRESULT answer(const std::string& call) const {
    const auto it = fail.find(call);
    return it == fail.end() ? S_OK : it->second;
  }
};

class Counted {
 public:
  explicit Counted(Plan& plan) : plan_(plan) { ++plan_.live_objects; }
  // Virtual because drop deletes through this class: the complete object with its other bases has
  // to be destroyed.
  virtual ~Counted() { --plan_.live_objects; }
  uint32_t add() { return ++refs_; }
  // The new count is kept in a local, since refs_ is gone once the object has deleted itself.
  uint32_t drop() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  Plan& plan_;

 private:
  // A new object starts with its maker's reference. Methods that return a new object hand this one
  // over without another add, and the receiver must release it once.
  uint32_t refs_ = 1;
};

// Serves the classes with a single SDK interface; a macro is needed to paste the interface's name
// into its IID. The cast matters because each object also has Counted as a base, and the caller
// must get the address of the interface part. Codec and Clip answer for several interfaces and
// write this out themselves.
#define FAKE_UNKNOWN(Interface)                                                    \
  HRESULT QueryInterface(const InterfaceId& iid, void** out) override {            \
    if (out == nullptr) return E_POINTER;                                          \
    if (iid == IID_##Interface || iid == IID_IUnknown) {                           \
      *out = static_cast<Interface*>(this);                                        \
      add();                                                                       \
      return S_OK;                                                                 \
    }                                                                              \
    return E_NOINTERFACE;                                                          \
  }                                                                                \
  uint32_t AddRef() override { return add(); }                                     \
  uint32_t Release() override { return drop(); }

class Lut3D final : public IBlackmagicRawPost3DLUT, public Counted {
 public:
  using Counted::Counted;
  FAKE_UNKNOWN(IBlackmagicRawPost3DLUT)
  HRESULT GetResourceCPU(void** resource) override {
    *resource = plan_.lut == Lut::with_resource ? static_cast<void*>(table_) : nullptr;
    // Both results go together: a table with S_OK, or null with E_FAIL. The table is part of this
    // object, so the pointer is good only while the LUT is held.
    return plan_.lut == Lut::with_resource ? S_OK : E_FAIL;
  }

 private:
  uint8_t table_[16] = {};
};

class Attributes final : public IBlackmagicRawClipProcessingAttributes, public Counted {
 public:
  using Counted::Counted;
  FAKE_UNKNOWN(IBlackmagicRawClipProcessingAttributes)
  HRESULT GetPost3DLUT(IBlackmagicRawPost3DLUT** lut) override {
    // Here the out pointer stays unwritten. Lut::absent is the other case: S_OK with a null LUT,
    // which a caller must not treat as an error.
    if (plan_.lut == Lut::query_fails) return E_FAIL;
    *lut = plan_.lut == Lut::absent ? nullptr : new Lut3D(plan_);
    return S_OK;
  }
};

class Frame final : public IBlackmagicRawFrame, public Counted {
 public:
  using Counted::Counted;
  FAKE_UNKNOWN(IBlackmagicRawFrame)
  HRESULT GetSensorRate(float* rate) override {
    *rate = plan_.sensor_rate;
    return plan_.answer("GetSensorRate");
  }
  HRESULT SetResourceFormat(ResourceFormat) override { return plan_.answer("SetResourceFormat"); }
};

class Image final : public IBlackmagicRawProcessedImage, public Counted {
 public:
  // The pixels are borrowed from the resource that the process job wrote into. Releasing the image
  // does not free them, and the resource must not be released while the image is being read.
  Image(Plan& plan, void* pixels) : Counted(plan), pixels_(pixels) {}
  FAKE_UNKNOWN(IBlackmagicRawProcessedImage)
  HRESULT GetWidth(uint32_t* w) override { *w = plan_.image_width; return plan_.answer("ImageGetWidth"); }
  HRESULT GetHeight(uint32_t* h) override { *h = plan_.image_height; return plan_.answer("ImageGetHeight"); }
  HRESULT GetResourceSizeBytes(uint32_t* size) override {
    *size = plan_.resource_size.value_or(4 * plan_.image_width * plan_.image_height);
    return plan_.answer("GetResourceSizeBytes");
  }
  HRESULT GetResource(void** resource) override { *resource = pixels_; return plan_.answer("GetResource"); }

 private:
  void* pixels_;
};

class Codec;

class Job final : public IBlackmagicRawJob, public Counted {
 public:
  Job(Plan& plan, Codec& codec, std::string kind, std::function<void(IBlackmagicRawJob*)> run)
      : Counted(plan), codec_(codec), kind_(std::move(kind)), run_(std::move(run)) {}
  FAKE_UNKNOWN(IBlackmagicRawJob)
  HRESULT Submit() override;
  // The queue gives up the job here. A silent job has no callback that could release it, so it
  // releases itself; otherwise the receiver of the callback must do it, or live_objects stays
  // above zero.
  void run() {
    if (plan_.silent.count(kind_) != 0) {
      Release();
      return;
    }
    run_(this);
  }

 private:
  Codec& codec_;
  std::string kind_;
  std::function<void(IBlackmagicRawJob*)> run_;
};

class Clip final : public IBlackmagicRawClip, public IBlackmagicRawClipEx, public Counted {
 public:
  // The codec is kept as a plain reference and not counted, so it has to be alive whenever the
  // clip creates a job.
  Clip(Plan& plan, Codec& codec) : Counted(plan), codec_(codec) {}
  HRESULT QueryInterface(const InterfaceId& iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IBlackmagicRawClipProcessingAttributes) {
      // Attributes are a separate object with a count of its own, made anew for each query. That
      // is why this branch returns before the add below, which counts the clip itself.
      if (plan_.answer("QueryAttributes") != S_OK) return plan_.answer("QueryAttributes");
      *out = static_cast<IBlackmagicRawClipProcessingAttributes*>(new Attributes(plan_));
      return S_OK;
    }
    if (iid == IID_IBlackmagicRawClipEx) {
      if (plan_.answer("QueryClipEx") != S_OK) return plan_.answer("QueryClipEx");
      *out = static_cast<IBlackmagicRawClipEx*>(this);
    } else if (iid == IID_IBlackmagicRawClip || iid == IID_IUnknown) {
      *out = static_cast<IBlackmagicRawClip*>(this);
    } else {
      return E_NOINTERFACE;
    }
    add();
    return S_OK;
  }
  uint32_t AddRef() override { return add(); }
  uint32_t Release() override { return drop(); }
  // Nothing is copied from earlier attributes: a clone reads its LUT answer from the Plan, just as
  // queried ones do.
  HRESULT CloneClipProcessingAttributes(IBlackmagicRawClipProcessingAttributes** attributes) override {
    if (plan_.answer("CloneClipProcessingAttributes") != S_OK) return plan_.answer("CloneClipProcessingAttributes");
    *attributes = new Attributes(plan_);
    return S_OK;
  }
  HRESULT GetFrameCount(uint64_t* count) override { *count = plan_.frame_count; return plan_.answer("GetFrameCount"); }
  HRESULT GetWidth(uint32_t* w) override { *w = plan_.clip_width; return plan_.answer("GetWidth"); }
  HRESULT GetHeight(uint32_t* h) override { *h = plan_.clip_height; return plan_.answer("GetHeight"); }
  HRESULT GetFrameRate(float* rate) override { *rate = plan_.frame_rate; return plan_.answer("GetFrameRate"); }
  HRESULT GetBitstreamSizeBytes(uint64_t, uint32_t* size) override {
    *size = static_cast<uint32_t>(plan_.bitstream.size());
    return plan_.answer("GetBitstreamSizeBytes");
  }
  HRESULT CreateJobReadFrame(uint64_t, void* bitstream, uint32_t size, IBlackmagicRawJob** job) override;

 private:
  Codec& codec_;
};

// One object plays the codec, its configuration, the resource manager and the manual decoder. Each
// pointer handed out adds to the same count, so a single forgotten release of any of them keeps
// the whole codec alive.
class Codec final : public IBlackmagicRaw,
                    public IBlackmagicRawConfigurationEx,
                    public IBlackmagicRawResourceManager,
                    public IBlackmagicRawManualDecoderFlow1,
                    public Counted {
 public:
  explicit Codec(Plan& plan) : Counted(plan) {}
  HRESULT QueryInterface(const InterfaceId& iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // Every cast names its interface because the bases sit at different addresses within the
    // object. A query for IUnknown takes the IBlackmagicRaw part, so it gives the same pointer
    // whichever interface it is asked through.
    if (iid == IID_IBlackmagicRawConfigurationEx) {
      if (plan_.answer("QueryConfigurationEx") != S_OK) return plan_.answer("QueryConfigurationEx");
      *out = static_cast<IBlackmagicRawConfigurationEx*>(this);
    } else if (iid == IID_IBlackmagicRawManualDecoderFlow1) {
      if (plan_.answer("QueryManualDecoderFlow1") != S_OK) return plan_.answer("QueryManualDecoderFlow1");
      *out = static_cast<IBlackmagicRawManualDecoderFlow1*>(this);
    } else if (iid == IID_IBlackmagicRaw || iid == IID_IUnknown) {
      *out = static_cast<IBlackmagicRaw*>(this);
    } else {
      return E_NOINTERFACE;
    }
    add();
    return S_OK;
  }
  uint32_t AddRef() override { return add(); }
  uint32_t Release() override { return drop(); }

  HRESULT OpenClip(const char*, IBlackmagicRawClip** clip) override {
    if (plan_.answer("OpenClip") != S_OK) return plan_.answer("OpenClip");
    *clip = new Clip(plan_, *this);
    return S_OK;
  }
  // The callback is stored without a reference, and even when the Plan makes this call fail. It
  // must stay alive until the last FlushJobs.
  HRESULT SetCallback(IBlackmagicRawCallback* callback) override {
    callback_ = callback;
    return plan_.answer("SetCallback");
  }
  // A job leaves the queue before it runs, because running it may delete it. A callback may submit
  // further jobs; the loop looks at the queue again each time and runs those in the same flush.
  HRESULT FlushJobs() override {
    while (!queue_.empty()) {
      Job* job = queue_.front();
      queue_.pop_front();
      job->run();
    }
    return S_OK;
  }
  HRESULT GetResourceManager(IBlackmagicRawResourceManager** manager) override {
    if (plan_.answer("GetResourceManager") != S_OK) return plan_.answer("GetResourceManager");
    *manager = this;
    add();
    return S_OK;
  }
  HRESULT CreateResource(uint32_t size, ResourceType, ResourceUsage, void** resource) override {
    // The counter moves on before the answer is looked up, so a failed request uses up its number
    // too.
    const std::string call = "CreateResource" + std::to_string(created_++);
    if (plan_.answer(call) != S_OK) return plan_.answer(call);
    // Not zeroed: the caller must not rely on it.
    auto* block = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    // The pattern repeats over the block: garbage of {1, 2} fills 5 bytes with 1, 2, 1, 2, 1. It
    // must hold at least one byte, since its size is the divisor.
    for (uint32_t i = 0; i < size; ++i) block[i] = plan_.garbage[i % plan_.garbage.size()];
    plan_.live_resources.insert(block);
    *resource = block;
    return S_OK;
  }
  HRESULT ReleaseResource(void* resource, ResourceType) override {
    // The address is looked up and taken out before the block is freed, so a second release gets
    // E_INVALIDARG and does not free twice.
    if (plan_.live_resources.erase(resource) == 0) return E_INVALIDARG;
    std::free(resource);
    return S_OK;
  }
  HRESULT GetResourceHostPointer(void* resource, ResourceType, void** host) override {
    *host = resource;
    return S_OK;
  }
  HRESULT GetFrameStateSizeBytes(uint32_t* size) override { *size = 64; return plan_.answer("GetFrameStateSizeBytes"); }
  HRESULT PopulateFrameStateBuffer(IBlackmagicRawFrame* frame, IBlackmagicRawClipProcessingAttributes*, void*,
                                   uint32_t) override {
    // Tested before the Plan's answer, so a run that passes on a missing frame gets E_POINTER even
    // when no failure was planned.
    if (frame == nullptr) return E_POINTER;
    return plan_.answer("PopulateFrameStateBuffer");
  }
  HRESULT GetDecodedSizeBytes(void*, uint32_t* size) override { *size = 16; return plan_.answer("GetDecodedSizeBytes"); }
  HRESULT CreateJobDecode(void*, void* bitstream, uint32_t size, void*, uint32_t, IBlackmagicRawJob** job) override {
    if (plan_.answer("CreateJobDecode") != S_OK) return plan_.answer("CreateJobDecode");
    *job = new Job(plan_, *this, "Decode", [this, bitstream, size](IBlackmagicRawJob* self) {
      const auto* bytes = static_cast<const uint8_t*>(bitstream);
      plan_.decoded_bitstream.assign(bytes, bytes + size);
      callback_->DecodeComplete(self, plan_.decode_result);
    });
    return S_OK;
  }
  HRESULT GetProcessedSizeBytes(void*, uint32_t* size) override {
    *size = plan_.resource_size.value_or(4 * plan_.image_width * plan_.image_height);
    return plan_.answer("GetProcessedSizeBytes");
  }
  HRESULT CreateJobProcess(void*, void*, uint32_t, void* processed, uint32_t size, void* lut,
                           IBlackmagicRawJob** job) override {
    if (plan_.answer("CreateJobProcess") != S_OK) return plan_.answer("CreateJobProcess");
    plan_.process_lut = lut;
    *job = new Job(plan_, *this, "Process", [this, processed, size](IBlackmagicRawJob* self) {
      auto* pixels = static_cast<uint8_t*>(processed);
      // A known pattern, so a test can work out each byte: byte 37 is 259 modulo 256, which is 3.
      // It is written even when process_result is a failure.
      for (uint32_t i = 0; i < size; ++i) pixels[i] = static_cast<uint8_t>(i * 7);
      Image* image = plan_.image && plan_.process_result == S_OK ? new Image(plan_, processed) : nullptr;
      callback_->ProcessComplete(self, plan_.process_result, image);
      // Drops the maker's reference; a callback that wants the image longer must add its own. Only
      // locals are used from here on, because the callback may have released the job and, with it,
      // the values this lambda captured.
      if (image != nullptr) image->Release();
    });
    return S_OK;
  }

  HRESULT read_job(void* bitstream, uint32_t size, IBlackmagicRawJob** job) {
    if (plan_.answer("CreateJobReadFrame") != S_OK) return plan_.answer("CreateJobReadFrame");
    *job = new Job(plan_, *this, "Read", [this, bitstream, size](IBlackmagicRawJob* self) {
      // Copies the shorter of the two lengths. A larger buffer keeps its garbage behind the
      // bitstream, and a smaller one gets only the beginning.
      std::memcpy(bitstream, plan_.bitstream.data(), std::min<size_t>(size, plan_.bitstream.size()));
      Frame* frame = plan_.read_result == S_OK && !plan_.null_frame ? new Frame(plan_) : nullptr;
      callback_->ReadComplete(self, plan_.read_result, frame);
      if (frame != nullptr) frame->Release();
    });
    return S_OK;
  }
  // The queue adds no reference, so the one given out when the job was created must last until the
  // job has run.
  void queue(Job* job) { queue_.push_back(job); }

 private:
  IBlackmagicRawCallback* callback_ = nullptr;
  std::deque<Job*> queue_;
  int created_ = 0;
};

// Looks up "Submit" and the kind, as in "SubmitDecode". A refused job never enters the queue and
// gets no callback, so the caller still has to release it. The body stands here because it needs
// the complete Codec.
inline HRESULT Job::Submit() {
  const HRESULT r = plan_.answer("Submit" + kind_);
  if (r == S_OK) codec_.queue(this);
  return r;
}

// The job is made by the codec, which has the callback and the queue. The frame number is dropped,
// so each frame reads the same planned bitstream.
inline HRESULT Clip::CreateJobReadFrame(uint64_t, void* bitstream, uint32_t size, IBlackmagicRawJob** job) {
  return codec_.read_job(bitstream, size, job);
}

class Factory final : public IBlackmagicRawFactory, public Counted {
 public:
  using Counted::Counted;
  FAKE_UNKNOWN(IBlackmagicRawFactory)
  HRESULT CreateCodec(IBlackmagicRaw** codec) override {
    if (plan_.answer("CreateCodec") != S_OK) return plan_.answer("CreateCodec");
    *codec = new Codec(plan_);
    return S_OK;
  }
};

#undef FAKE_UNKNOWN

}  // namespace fake_sdk
