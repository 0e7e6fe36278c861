// The objects of the stand-in framework behind validator/sdk/raw_sdk.h.
//
// A codec keeps every object and resource made through it in its registry, keyed by the
// pointer it handed out, so that a pointer given back to it is looked up rather than
// trusted: an unknown or released pointer is E_INVALIDARG, never a wild access. Jobs hold
// the clip data and the resource blocks they work on by shared ownership, so releasing a
// buffer or a clip while a job that uses it waits cannot free memory under the job.
//
// Thread safety: the registry, the job queue and the callback are guarded by the codec's
// lock; jobs run on the codec's one worker thread, and the callback is called from it
// without the lock held, so a callback may create, submit and release freely.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "common/slice_coding.h"
#include "validator/sdk-standin/bitstream.h"
#include "validator/sdk-standin/clip_index.h"
#include "validator/sdk-standin/counters.h"
#include "validator/sdk-standin/slice_pool.h"
#include "validator/sdk/raw_sdk.h"

namespace raw_standin {

using raw_sdk::HRESULT;

// Process-wide counts of live objects and resources (IStandinCounters).
uint64_t live_objects();
uint64_t live_resources();

// Everything the framework makes is counted while it lives.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
};

// One resource: a zero-filled CPU buffer.
struct Block {
  Block(uint8_t* bytes, uint32_t size_bytes);
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  uint8_t* data = nullptr;
  uint32_t size = 0;
};
using BlockRef = std::shared_ptr<Block>;

class Codec;

// An object made through a codec, with its own reference count; at 0 the codec destroys it.
class Child : public Object {
 public:
  explicit Child(Codec& codec) : codec_(codec) {}
  uint32_t add_ref() { return refs_.fetch_add(1) + 1; }
  uint32_t release();
  // The pointer handed out for this object: its key in the codec's registry.
  const void* handle = nullptr;

 protected:
  Codec& codec_;

 private:
  std::atomic<uint32_t> refs_{1};
};

template <class... Interfaces>
class ChildOf : public Interfaces..., public Child {
 public:
  using Child::Child;
  uint32_t AddRef() override { return add_ref(); }
  uint32_t Release() override { return release(); }
};

// What populating a frame state writes into the caller's buffer, and what decode and process
// jobs read back from it (checked again each time: the buffer is the caller's).
inline constexpr uint32_t kFrameStateBytes = 64;
struct FrameState {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t sensor_numerator = 0;
  uint32_t sensor_denominator = 0;
  // 4 x width x height: the decoded and the processed picture.
  uint32_t picture_bytes() const { return 4 * width * height; }
};

class Frame final : public ChildOf<raw_sdk::IBlackmagicRawFrame> {
 public:
  Frame(Codec& codec, std::optional<SensorRate> rate, std::optional<PictureLayout> layout)
      : ChildOf(codec), sensor_rate(rate), picture(std::move(layout)) {}
  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  HRESULT GetSensorRate(float* sensor_rate) override;
  HRESULT SetResourceFormat(raw_sdk::ResourceFormat format) override;

  std::optional<SensorRate> sensor_rate;
  std::optional<PictureLayout> picture;
};

class ProcessedImage final : public ChildOf<raw_sdk::IBlackmagicRawProcessedImage> {
 public:
  ProcessedImage(Codec& codec, uint32_t width, uint32_t height, BlockRef pixels)
      : ChildOf(codec), width_(width), height_(height), pixels_(std::move(pixels)) {}
  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  HRESULT GetWidth(uint32_t* width) override;
  HRESULT GetHeight(uint32_t* height) override;
  HRESULT GetResourceSizeBytes(uint32_t* size_bytes) override;
  HRESULT GetResource(void** resource) override;

 private:
  uint32_t width_;
  uint32_t height_;
  BlockRef pixels_;
};

class ClipAttributes final : public ChildOf<raw_sdk::IBlackmagicRawClipProcessingAttributes> {
 public:
  using ChildOf::ChildOf;
  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  HRESULT GetPost3DLUT(raw_sdk::IBlackmagicRawPost3DLUT** lut) override;
};

class Clip final : public ChildOf<raw_sdk::IBlackmagicRawClip, raw_sdk::IBlackmagicRawClipEx> {
 public:
  Clip(Codec& codec, std::shared_ptr<const ClipData> data) : ChildOf(codec), data_(std::move(data)) {}
  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  HRESULT CloneClipProcessingAttributes(raw_sdk::IBlackmagicRawClipProcessingAttributes** attributes) override;
  HRESULT GetFrameCount(uint64_t* frame_count) override;
  HRESULT GetWidth(uint32_t* width) override;
  HRESULT GetHeight(uint32_t* height) override;
  HRESULT GetFrameRate(float* frame_rate) override;
  HRESULT GetBitstreamSizeBytes(uint64_t frame_index, uint32_t* size_bytes) override;
  HRESULT CreateJobReadFrame(uint64_t frame_index, void* bitstream, uint32_t bitstream_size_bytes,
                             raw_sdk::IBlackmagicRawJob** job) override;

 private:
  std::shared_ptr<const ClipData> data_;
};

class Job final : public ChildOf<raw_sdk::IBlackmagicRawJob> {
 public:
  enum class Kind { read, decode, process };
  Job(Codec& codec, Kind k) : ChildOf(codec), kind(k) {}
  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  HRESULT Submit() override;

  const Kind kind;
  bool submitted = false;  // guarded by the codec's lock
  // Read: the clip and the sample.
  std::shared_ptr<const ClipData> clip;
  uint64_t frame_index = 0;
  // The buffers and the sizes the caller gave; each size is at most its block's.
  BlockRef frame_state;
  BlockRef bitstream;
  uint32_t bitstream_size = 0;
  BlockRef decoded;
  uint32_t decoded_size = 0;
  BlockRef processed;
  uint32_t processed_size = 0;
};

class Codec final : public raw_sdk::IBlackmagicRaw,
                    public raw_sdk::IBlackmagicRawConfigurationEx,
                    public raw_sdk::IBlackmagicRawResourceManager,
                    public raw_sdk::IBlackmagicRawManualDecoderFlow1,
                    public Object {
 public:
  Codec();

  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  HRESULT OpenClip(const char* path, raw_sdk::IBlackmagicRawClip** clip) override;
  HRESULT SetCallback(raw_sdk::IBlackmagicRawCallback* callback) override;
  HRESULT FlushJobs() override;

  HRESULT GetResourceManager(raw_sdk::IBlackmagicRawResourceManager** manager) override;

  HRESULT CreateResource(uint32_t size_bytes, raw_sdk::ResourceType type, raw_sdk::ResourceUsage usage,
                         void** resource) override;
  HRESULT ReleaseResource(void* resource, raw_sdk::ResourceType type) override;
  HRESULT GetResourceHostPointer(void* resource, raw_sdk::ResourceType type, void** host_pointer) override;

  HRESULT GetFrameStateSizeBytes(uint32_t* size_bytes) override;
  HRESULT PopulateFrameStateBuffer(raw_sdk::IBlackmagicRawFrame* frame,
                                   raw_sdk::IBlackmagicRawClipProcessingAttributes* clip_attributes,
                                   void* frame_state, uint32_t frame_state_size_bytes) override;
  HRESULT GetDecodedSizeBytes(void* frame_state, uint32_t* size_bytes) override;
  HRESULT CreateJobDecode(void* frame_state, void* bitstream, uint32_t bitstream_size_bytes, void* decoded,
                          uint32_t decoded_size_bytes, raw_sdk::IBlackmagicRawJob** job) override;
  HRESULT GetProcessedSizeBytes(void* frame_state, uint32_t* size_bytes) override;
  HRESULT CreateJobProcess(void* frame_state, void* decoded, uint32_t decoded_size_bytes, void* processed,
                           uint32_t processed_size_bytes, void* post_3d_lut, raw_sdk::IBlackmagicRawJob** job) override;

  // Registers `child` under `handle` (the pointer handed out for it) and returns it; null
  // when it could not be registered.
  template <class T>
  T* adopt(std::unique_ptr<T> child, const void* handle) {
    T* raw = child.get();
    raw->handle = handle;
    std::lock_guard<std::mutex> hold(lock_);
    children_.emplace(handle, std::move(child));
    return raw;
  }
  // The live child of type T handed out as `handle`, or null.
  template <class T>
  T* find(const void* handle) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = children_.find(handle);
    return it == children_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }
  // Called by a child whose count reached 0.
  void destroy(Child& child);
  // The live CPU buffer whose resource (and host pointer) is `resource`, or null.
  BlockRef find_block(const void* resource);
  HRESULT submit(Job& job);

 private:
  ~Codec() override;
  bool on_worker() const { return std::this_thread::get_id() == worker_id_; }
  void work();
  void run(Job& job, raw_sdk::IBlackmagicRawCallback* callback);
  // Decodes the picture in the job's bitstream into its decoded buffer: S_OK or E_FAIL.
  HRESULT decode(const Job& job);
  // The frame state in `block`, when it is one this codec wrote and still sound.
  std::optional<FrameState> read_frame_state(const BlockRef& block) const;
  // Looks up a buffer argument: E_POINTER for null, E_INVALIDARG when unknown or smaller
  // than `size_bytes`.
  HRESULT buffer_argument(void* resource, uint32_t size_bytes, BlockRef& block);

  std::atomic<uint32_t> refs_{1};
  std::mutex lock_;
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  std::unordered_map<const void*, std::unique_ptr<Child>> children_;
  std::unordered_map<const void*, BlockRef> blocks_;
  std::deque<Job*> queue_;
  raw_sdk::IBlackmagicRawCallback* callback_ = nullptr;
  bool running_job_ = false;
  bool stopping_ = false;
  // The last reference went from a completion call: the worker ends the codec when the call
  // returns, since it cannot wait for itself.
  bool orphaned_ = false;
  slice_coding::SliceDecoder decoder_;  // the worker's
  // Decodes the slices of a picture on several cores; made by the worker at its first decode.
  std::unique_ptr<SlicePool> pool_;
  std::thread worker_;
  std::thread::id worker_id_;
};

class Factory final : public raw_sdk::IBlackmagicRawFactory, public IStandinCounters, public Object {
 public:
  HRESULT QueryInterface(const raw_sdk::InterfaceId& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT CreateCodec(raw_sdk::IBlackmagicRaw** codec) override;
  uint64_t LiveObjects() override { return live_objects(); }
  uint64_t LiveResources() override { return live_resources(); }

 private:
  ~Factory() override = default;
  std::atomic<uint32_t> refs_{1};
};

}  // namespace raw_standin
