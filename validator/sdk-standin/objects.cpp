/*
 * Implements the framework's objects over the clip index and the bitstream reader, with one worker
 * thread for each codec. The codec owns what is made through it: children_ keeps clips, frames,
 * images and jobs until their last release, blocks_ keeps buffers until ReleaseResource. A caller
 * reads a frame into a buffer, turns the frame into a frame state, then decodes and processes with
 * that state; jobs pass through queue_ and report to the callback on the worker. lock_ guards the
 * queue, both registries and the flags, and is let go before a job runs.
 */
#include "validator/sdk-standin/objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace raw_standin {

using namespace raw_sdk;

namespace {

// Atomic because objects are made and ended both on callers' threads and on the workers of several
// codecs.
std::atomic<uint64_t> g_live_objects{0};
std::atomic<uint64_t> g_live_resources{0};

// Marks a buffer that PopulateFrameStateBuffer has filled, so that read_frame_state can refuse
// others.
constexpr uint8_t kFrameStateMagic[4] = {'d', 'v', 'f', 's'};
// Threads that decode one picture's slices, the worker included.
constexpr unsigned kMaxDecodeThreads = 8;

// Hands out `iface` for `self` with one more reference.
template <class I>
HRESULT hand_out(I* iface, Child& self, void** out) {
  self.add_ref();
  *out = iface;
  return S_OK;
}

bool is_cpu_buffer(ResourceType type) { return type == ResourceType::BufferCPU; }

// Frame state fields are stored in the machine's own byte order, unlike the big-endian bitstream;
// they are written and read within one process.
void put_u32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t get_u32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

uint64_t live_objects() { return g_live_objects.load(); }
uint64_t live_resources() { return g_live_resources.load(); }

Object::Object() { ++g_live_objects; }
Object::~Object() { --g_live_objects; }

// Takes over bytes that came from calloc, which is why the destructor uses free.
Block::Block(uint8_t* bytes, uint32_t size_bytes) : data(bytes), size(size_bytes) { ++g_live_resources; }
Block::~Block() {
  std::free(data);
  --g_live_resources;
}

// destroy may end this very object, so the count to return is kept in a local and no member is
// touched afterwards.
uint32_t Child::release() {
  const uint32_t left = refs_.fetch_sub(1) - 1;
  if (left == 0) codec_.destroy(*this);
  return left;
}

// ---------------------------------------------------------------------------------------
// Frames, processed images, clip attributes, jobs

HRESULT Frame::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRawFrame) return hand_out<IBlackmagicRawFrame>(this, *this, out);
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT Frame::GetSensorRate(float* rate) {
  if (rate == nullptr) return E_POINTER;
  // A rate that is present came from read_sensor_rate, which gives none with a zero denominator,
  // so the division below has a divisor.
  if (!sensor_rate) return E_FAIL;
  *rate = static_cast<float>(static_cast<double>(sensor_rate->numerator) / sensor_rate->denominator);
  return S_OK;
}

HRESULT Frame::SetResourceFormat(ResourceFormat format) {
  // One pixel format exists here, so the choice is checked but not stored.
  return format == ResourceFormat::RGBAU8 ? S_OK : E_INVALIDARG;
}

HRESULT ProcessedImage::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRawProcessedImage) {
    return hand_out<IBlackmagicRawProcessedImage>(this, *this, out);
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT ProcessedImage::GetWidth(uint32_t* width) {
  if (width == nullptr) return E_POINTER;
  *width = width_;
  return S_OK;
}

HRESULT ProcessedImage::GetHeight(uint32_t* height) {
  if (height == nullptr) return E_POINTER;
  *height = height_;
  return S_OK;
}

HRESULT ProcessedImage::GetResourceSizeBytes(uint32_t* size_bytes) {
  // The product fits 32 bits because read_frame_state limits both dimensions to 16,384: the
  // largest picture takes 1,073,741,824 bytes.
  if (size_bytes == nullptr) return E_POINTER;
  *size_bytes = 4 * width_ * height_;
  return S_OK;
}

HRESULT ProcessedImage::GetResource(void** resource) {
  // The pointer is lent, not counted: the caller must not free it, and should hold the image while
  // using it.
  if (resource == nullptr) return E_POINTER;
  *resource = pixels_->data;
  return S_OK;
}

HRESULT ClipAttributes::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRawClipProcessingAttributes) {
    return hand_out<IBlackmagicRawClipProcessingAttributes>(this, *this, out);
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT ClipAttributes::GetPost3DLUT(IBlackmagicRawPost3DLUT** lut) {
  if (lut == nullptr) return E_POINTER;
  *lut = nullptr;  // the pictures are decoded as they are: no LUT
  return S_OK;
}

HRESULT Job::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRawJob) return hand_out<IBlackmagicRawJob>(this, *this, out);
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT Job::Submit() { return codec_.submit(*this); }

// ---------------------------------------------------------------------------------------
// Clips

HRESULT Clip::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRawClip) return hand_out<IBlackmagicRawClip>(this, *this, out);
  if (iid == IID_IBlackmagicRawClipEx) return hand_out<IBlackmagicRawClipEx>(this, *this, out);
  // Attributes are a separate object with a count of their own, made anew for each query. If that
  // fails, the local is still null and so is the answer.
  if (iid == IID_IBlackmagicRawClipProcessingAttributes) {
    IBlackmagicRawClipProcessingAttributes* attributes = nullptr;
    const HRESULT made = CloneClipProcessingAttributes(&attributes);
    *out = attributes;
    return made;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT Clip::CloneClipProcessingAttributes(IBlackmagicRawClipProcessingAttributes** attributes) {
  if (attributes == nullptr) return E_POINTER;
  auto made = std::unique_ptr<ClipAttributes>(new (std::nothrow) ClipAttributes(codec_));
  if (!made) return E_FAIL;
  // The interface pointer is taken before the move, which leaves made empty. The other creating
  // methods keep the same order.
  IBlackmagicRawClipProcessingAttributes* iface = made.get();
  codec_.adopt(std::move(made), iface);
  *attributes = iface;
  return S_OK;
}

HRESULT Clip::GetFrameCount(uint64_t* frame_count) {
  if (frame_count == nullptr) return E_POINTER;
  *frame_count = data_->index.samples.size();
  return S_OK;
}

HRESULT Clip::GetWidth(uint32_t* width) {
  if (width == nullptr) return E_POINTER;
  *width = data_->index.width;
  return S_OK;
}

HRESULT Clip::GetHeight(uint32_t* height) {
  if (height == nullptr) return E_POINTER;
  *height = data_->index.height;
  return S_OK;
}

HRESULT Clip::GetFrameRate(float* frame_rate) {
  if (frame_rate == nullptr) return E_POINTER;
  *frame_rate = data_->index.frame_rate;
  return S_OK;
}

HRESULT Clip::GetBitstreamSizeBytes(uint64_t frame_index, uint32_t* size_bytes) {
  if (size_bytes == nullptr) return E_POINTER;
  if (frame_index >= data_->index.samples.size()) return E_INVALIDARG;
  const Sample& sample = data_->index.samples[frame_index];
  // index_clip checked just the first sample against the file, so a later one that is empty,
  // oversized or cut off is found here.
  if (!readable_sample(sample, data_->source.len())) return E_FAIL;
  *size_bytes = static_cast<uint32_t>(sample.size);
  return S_OK;
}

HRESULT Clip::CreateJobReadFrame(uint64_t frame_index, void* bitstream, uint32_t bitstream_size_bytes,
                                 IBlackmagicRawJob** job) {
  if (job == nullptr || bitstream == nullptr) return E_POINTER;
  if (frame_index >= data_->index.samples.size()) return E_INVALIDARG;
  const Sample& sample = data_->index.samples[frame_index];
  if (!readable_sample(sample, data_->source.len())) return E_FAIL;
  // The reference taken here keeps the bytes alive even if another thread releases the resource
  // during this call.
  BlockRef block = codec_.find_block(bitstream);
  // The sizes must nest: sample within the stated size, stated size within the block. For a sample
  // of 900 bytes in a block of 1,000, a stated size from 900 to 1,000 passes. The read in run
  // relies on this.
  if (!block || bitstream_size_bytes > block->size || sample.size > bitstream_size_bytes) return E_INVALIDARG;
  auto made = std::unique_ptr<Job>(new (std::nothrow) Job(codec_, Job::Kind::read));
  if (!made) return E_FAIL;
  // The job shares the clip's data, not the Clip object, so the clip may be released before the
  // job runs.
  made->clip = data_;
  made->frame_index = frame_index;
  made->bitstream = std::move(block);
  made->bitstream_size = bitstream_size_bytes;
  IBlackmagicRawJob* iface = made.get();
  codec_.adopt(std::move(made), iface);
  *job = iface;
  return S_OK;
}

// ---------------------------------------------------------------------------------------
// The codec: registry, resources and the worker

Codec::Codec() {
  // The worker may start before worker_id_ is set. It waits for a job first, and none can be
  // submitted until the constructor is done.
  worker_ = std::thread([this] { work(); });
  worker_id_ = worker_.get_id();
}

Codec::~Codec() {
  {
    // Set under the lock, because a worker that had just found nothing to do and was about to wait
    // would otherwise miss the wake-up.
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  idle_.notify_all();
  // When work ends the codec itself, it has detached the thread first, so this is skipped; a
  // thread cannot join itself.
  if (worker_.joinable()) worker_.join();
  // Jobs still queued are dropped without their completion calls; everything made through
  // the codec ends with it.
  queue_.clear();
  // The jobs, images and other children go before the registry of blocks, so a block they shared
  // is freed when the registry drops it.
  children_.clear();
  blocks_.clear();
}

HRESULT Codec::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // Each interface is a different base at its own address, so the pointer is cast to that base
  // before it becomes a void pointer. IUnknown is answered through IBlackmagicRaw every time,
  // which gives the codec one identity.
  void* iface = nullptr;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRaw) {
    iface = static_cast<IBlackmagicRaw*>(this);
  } else if (iid == IID_IBlackmagicRawConfigurationEx) {
    iface = static_cast<IBlackmagicRawConfigurationEx*>(this);
  } else if (iid == IID_IBlackmagicRawResourceManager) {
    iface = static_cast<IBlackmagicRawResourceManager*>(this);
  } else if (iid == IID_IBlackmagicRawManualDecoderFlow1) {
    iface = static_cast<IBlackmagicRawManualDecoderFlow1*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  *out = iface;
  return S_OK;
}

uint32_t Codec::AddRef() { return refs_.fetch_add(1) + 1; }

uint32_t Codec::Release() {
  const uint32_t left = refs_.fetch_sub(1) - 1;
  if (left == 0) {
    // A callback may drop the last reference while run is still using the codec. Deleting it here
    // would pull it from under that call, so the codec is just marked, and work ends it once the
    // job is over.
    if (on_worker()) {
      std::lock_guard<std::mutex> hold(lock_);
      orphaned_ = true;
    } else {
      delete this;
    }
  }
  return left;
}

HRESULT Codec::OpenClip(const char* path, IBlackmagicRawClip** clip) {
  if (clip == nullptr || path == nullptr) return E_POINTER;
  *clip = nullptr;
  std::shared_ptr<const ClipData> data;
  // Indexing a clip allocates, and a failed allocation must become a result code rather than an
  // exception that crosses the interface.
  try {
    auto opened = open_clip(path);
    if (!opened.ok()) return E_FAIL;
    data = std::move(*opened);
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
  auto made = std::unique_ptr<Clip>(new (std::nothrow) Clip(*this, std::move(data)));
  if (!made) return E_FAIL;
  IBlackmagicRawClip* iface = made.get();
  adopt(std::move(made), iface);
  *clip = iface;
  return S_OK;
}

HRESULT Codec::SetCallback(IBlackmagicRawCallback* callback) {
  std::lock_guard<std::mutex> hold(lock_);
  // No reference is added, so the caller must keep the callback alive while jobs can still report
  // to it. The worker picks the pointer up with each job: a change reaches jobs not yet started,
  // not the one running.
  callback_ = callback;
  return S_OK;
}

HRESULT Codec::FlushJobs() {
  // On the worker this would wait for the very job whose callback is calling, and that job counts
  // as running until the callback returns.
  if (on_worker()) return E_FAIL;
  std::unique_lock<std::mutex> hold(lock_);
  // Both conditions are needed, because a job leaves the queue before it runs.
  idle_.wait(hold, [this] { return (queue_.empty() && !running_job_) || stopping_; });
  return S_OK;
}

HRESULT Codec::GetResourceManager(IBlackmagicRawResourceManager** manager) {
  if (manager == nullptr) return E_POINTER;
  // The manager is the codec under another interface, so this reference keeps the whole codec
  // alive and must be released like any other.
  AddRef();
  *manager = this;
  return S_OK;
}

HRESULT Codec::CreateResource(uint32_t size_bytes, ResourceType type, ResourceUsage usage, void** resource) {
  if (resource == nullptr) return E_POINTER;
  *resource = nullptr;
  if (!is_cpu_buffer(type) || usage != ResourceUsage::ReadCPUWriteCPU || size_bytes == 0) return E_INVALIDARG;
  // Zeroed memory lacks the frame state's mark, so a fresh buffer is not taken for a frame state.
  auto* bytes = static_cast<uint8_t*>(std::calloc(size_bytes, 1));
  if (bytes == nullptr) return E_FAIL;
  BlockRef block;
  try {
    // Until the Block exists nobody owns the bytes, so the failure path below frees them by hand.
    block = std::make_shared<Block>(bytes, size_bytes);
  } catch (const std::bad_alloc&) {
    std::free(bytes);
    return E_FAIL;
  }
  std::lock_guard<std::mutex> hold(lock_);
  // The address itself is the resource's handle. Lookups need that exact address; a pointer into
  // the middle of a buffer is not found.
  blocks_.emplace(bytes, std::move(block));
  *resource = bytes;
  return S_OK;
}

HRESULT Codec::ReleaseResource(void* resource, ResourceType type) {
  if (resource == nullptr) return E_POINTER;
  if (!is_cpu_buffer(type)) return E_INVALIDARG;
  BlockRef gone;  // freed outside the lock, once no job holds it
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = blocks_.find(resource);
  if (it == blocks_.end()) return E_INVALIDARG;
  // This gives up the registry's share alone. Later calls no longer know the pointer, while jobs
  // and images that hold the block can go on using its bytes.
  gone = std::move(it->second);
  blocks_.erase(it);
  return S_OK;
}

HRESULT Codec::GetResourceHostPointer(void* resource, ResourceType type, void** host_pointer) {
  if (host_pointer == nullptr || resource == nullptr) return E_POINTER;
  if (!is_cpu_buffer(type) || !find_block(resource)) return E_INVALIDARG;
  *host_pointer = resource;
  return S_OK;
}

BlockRef Codec::find_block(const void* resource) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = blocks_.find(resource);
  return it == blocks_.end() ? nullptr : it->second;
}

// Drops the codec's ownership of a child whose count reached zero, after checking that its handle
// still stands for that same object. Locals end in reverse order, so the child declared before the
// guard is destroyed after the lock is let go; swapping the two lines would undo that.
void Codec::destroy(Child& child) {
  std::unique_ptr<Child> gone;  // destroyed outside the lock
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = children_.find(child.handle);
  if (it == children_.end() || it->second.get() != &child) return;
  gone = std::move(it->second);
  children_.erase(it);
}

// Shared check of the buffers passed in: null gives E_POINTER, while an unknown address or a size
// above the block's gives E_INVALIDARG. On success the block comes back with a reference that the
// job can keep.
HRESULT Codec::buffer_argument(void* resource, uint32_t size_bytes, BlockRef& block) {
  if (resource == nullptr) return E_POINTER;
  block = find_block(resource);
  return block && size_bytes <= block->size ? S_OK : E_INVALIDARG;
}

// ---------------------------------------------------------------------------------------
// The manual decoder flow

HRESULT Codec::GetFrameStateSizeBytes(uint32_t* size_bytes) {
  if (size_bytes == nullptr) return E_POINTER;
  *size_bytes = kFrameStateBytes;
  return S_OK;
}

HRESULT Codec::PopulateFrameStateBuffer(IBlackmagicRawFrame* frame, IBlackmagicRawClipProcessingAttributes* attributes,
                                        void* frame_state, uint32_t frame_state_size_bytes) {
  if (frame == nullptr) return E_POINTER;
  BlockRef block;
  if (const HRESULT r = buffer_argument(frame_state, frame_state_size_bytes, block); r != S_OK) return r;
  // buffer_argument compared the stated size with the block; this compares it with what is about
  // to be written.
  if (frame_state_size_bytes < kFrameStateBytes) return E_INVALIDARG;
  // The pointer is looked up among this codec's children instead of being cast, so a frame of
  // another codec, or one already gone, is refused.
  Frame* ours = find<Frame>(frame);
  if (ours == nullptr) return E_INVALIDARG;
  if (attributes != nullptr && find<ClipAttributes>(attributes) == nullptr) return E_INVALIDARG;
  // The picture header sizes what is decoded; without a sound one there is nothing to decode.
  if (!ours->picture) return E_FAIL;
  // A frame without a rate is stored as 0 over 0, which does not keep it from being decoded.
  const SensorRate rate = ours->sensor_rate.value_or(SensorRate{});
  uint8_t* p = block->data;
  std::memset(p, 0, kFrameStateBytes);
  std::memcpy(p, kFrameStateMagic, 4);
  // Fields follow the 4-byte mark at offsets 4, 8, 12 and 16. read_frame_state reads the same
  // places, so the two must change together.
  put_u32(p + 4, ours->picture->width);
  put_u32(p + 8, ours->picture->height);
  put_u32(p + 12, rate.numerator);
  put_u32(p + 16, rate.denominator);
  return S_OK;
}

// Callers can write to the buffer at any time, so its content is checked anew at every use instead
// of being remembered. Dimensions run from 1 to 16,384, which keeps the picture's size within 32
// bits.
std::optional<FrameState> Codec::read_frame_state(const BlockRef& block) const {
  if (!block || block->size < kFrameStateBytes) return std::nullopt;
  const uint8_t* p = block->data;
  if (std::memcmp(p, kFrameStateMagic, 4) != 0) return std::nullopt;
  FrameState state{get_u32(p + 4), get_u32(p + 8), get_u32(p + 12), get_u32(p + 16)};
  if (state.width == 0 || state.height == 0 || state.width > kMaxPictureDimension ||
      state.height > kMaxPictureDimension) {
    return std::nullopt;
  }
  return state;
}

HRESULT Codec::GetDecodedSizeBytes(void* frame_state, uint32_t* size_bytes) {
  if (size_bytes == nullptr) return E_POINTER;
  BlockRef block;
  if (const HRESULT r = buffer_argument(frame_state, kFrameStateBytes, block); r != S_OK) return r;
  const auto state = read_frame_state(block);
  if (!state) return E_INVALIDARG;
  *size_bytes = state->picture_bytes();
  return S_OK;
}

HRESULT Codec::GetProcessedSizeBytes(void* frame_state, uint32_t* size_bytes) {
  // The processed picture is the decoded one: same format, same size.
  return GetDecodedSizeBytes(frame_state, size_bytes);
}

HRESULT Codec::CreateJobDecode(void* frame_state, void* bitstream, uint32_t bitstream_size_bytes, void* decoded,
                               uint32_t decoded_size_bytes, IBlackmagicRawJob** job) {
  if (job == nullptr) return E_POINTER;
  BlockRef state_block, bitstream_block, decoded_block;
  // All three lookups are made before the loop starts, so with several bad buffers the first in
  // this order decides the result.
  for (const HRESULT r : {buffer_argument(frame_state, kFrameStateBytes, state_block),
                          buffer_argument(bitstream, bitstream_size_bytes, bitstream_block),
                          buffer_argument(decoded, decoded_size_bytes, decoded_block)}) {
    if (r != S_OK) return r;
  }
  const auto state = read_frame_state(state_block);
  // The bitstream's content is not looked at yet; decode reads it when the job runs.
  if (!state || decoded_size_bytes < state->picture_bytes()) return E_INVALIDARG;
  auto made = std::unique_ptr<Job>(new (std::nothrow) Job(*this, Job::Kind::decode));
  if (!made) return E_FAIL;
  // The job takes over the references, so its buffers outlive a ReleaseResource made before it
  // runs.
  made->frame_state = std::move(state_block);
  made->bitstream = std::move(bitstream_block);
  made->bitstream_size = bitstream_size_bytes;
  made->decoded = std::move(decoded_block);
  made->decoded_size = decoded_size_bytes;
  IBlackmagicRawJob* iface = made.get();
  adopt(std::move(made), iface);
  *job = iface;
  return S_OK;
}

HRESULT Codec::CreateJobProcess(void* frame_state, void* decoded, uint32_t decoded_size_bytes, void* processed,
                                uint32_t processed_size_bytes, void* post_3d_lut, IBlackmagicRawJob** job) {
  if (job == nullptr) return E_POINTER;
  // No clip of ours has a LUT, so no LUT resource can be one of ours.
  if (post_3d_lut != nullptr) return E_INVALIDARG;
  BlockRef state_block, decoded_block, processed_block;
  for (const HRESULT r : {buffer_argument(frame_state, kFrameStateBytes, state_block),
                          buffer_argument(decoded, decoded_size_bytes, decoded_block),
                          buffer_argument(processed, processed_size_bytes, processed_block)}) {
    if (r != S_OK) return r;
  }
  const auto state = read_frame_state(state_block);
  // Both buffers must hold a whole picture, since processing copies that many bytes from one to
  // the other. For 1920 x 1080 that is 8,294,400 bytes each.
  if (!state || decoded_size_bytes < state->picture_bytes() || processed_size_bytes < state->picture_bytes()) {
    return E_INVALIDARG;
  }
  auto made = std::unique_ptr<Job>(new (std::nothrow) Job(*this, Job::Kind::process));
  if (!made) return E_FAIL;
  made->frame_state = std::move(state_block);
  made->decoded = std::move(decoded_block);
  made->decoded_size = decoded_size_bytes;
  made->processed = std::move(processed_block);
  made->processed_size = processed_size_bytes;
  IBlackmagicRawJob* iface = made.get();
  adopt(std::move(made), iface);
  *job = iface;
  return S_OK;
}

// ---------------------------------------------------------------------------------------
// Jobs

HRESULT Codec::submit(Job& job) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The flag is not cleared again, so a job can run once; another pass needs a new job.
    if (job.submitted || stopping_) return E_FAIL;
    job.submitted = true;
    // The queue holds a reference until the job has run, so a caller that releases a
    // submitted job early cannot pull it from under the worker.
    job.add_ref();
    queue_.push_back(&job);
  }
  work_ready_.notify_one();
  return S_OK;
}

// The worker's loop: takes jobs one at a time in the order of submission, so their completion
// calls follow that order and do not overlap.
void Codec::work() {
  while (true) {
    Job* job = nullptr;
    IBlackmagicRawCallback* callback = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      work_ready_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = queue_.front();
      queue_.pop_front();
      // Set in the same locked step that empties the queue. Otherwise FlushJobs could look in
      // between, see neither a queued nor a running job, and return too early.
      running_job_ = true;
      callback = callback_;
    }
    // Run without the lock, because a callback may submit jobs or create resources, which take
    // this non-recursive mutex themselves.
    run(*job, callback);
    bool orphaned = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      running_job_ = false;
      // Copied under the lock, since the last Release may have come from the callback that has
      // just run.
      orphaned = orphaned_;
    }
    idle_.notify_all();
    if (orphaned) {
      // Nothing can flush or submit any more: end the codec from here, touching nothing of
      // it afterwards.
      worker_.detach();
      delete this;
      return;
    }
  }
}

// Carries out one job and makes its completion call, on failure too, with a null frame or image in
// that case. The job must not be touched once its references are dropped at the end.
void Codec::run(Job& job, IBlackmagicRawCallback* callback) {
  HRESULT result = E_FAIL;
  switch (job.kind) {
    case Job::Kind::read: {
      Frame* frame = nullptr;
      const Sample& sample = job.clip->index.samples[job.frame_index];
      const std::span<uint8_t> bytes(job.bitstream->data, static_cast<size_t>(sample.size));
      if (job.clip->source.read_exact_at(sample.offset, bytes).ok()) {
        try {
          auto made = std::make_unique<Frame>(*this, read_sensor_rate(bytes), std::nullopt);
          // A frame whose picture header is refused still completes as read, but without a layout;
          // PopulateFrameStateBuffer later fails for it.
          if (auto layout = read_picture_layout(bytes); layout.ok()) made->picture = std::move(*layout);
          IBlackmagicRawFrame* iface = made.get();
          frame = adopt(std::move(made), iface);
          result = S_OK;
        } catch (const std::bad_alloc&) {
          result = E_FAIL;
        }
      }
      if (callback != nullptr) callback->ReadComplete(&job, result, frame);
      // Drops the worker's own reference. A callback that wants the frame beyond its call must
      // have added one; the same holds for the processed image.
      if (frame != nullptr) frame->release();
      break;
    }
    case Job::Kind::decode: {
      result = decode(job);
      if (callback != nullptr) callback->DecodeComplete(&job, result);
      break;
    }
    case Job::Kind::process: {
      ProcessedImage* image = nullptr;
      const auto state = read_frame_state(job.frame_state);
      // The frame state may have been rewritten since the job was created, so the sizes are
      // compared again before the copy.
      if (state && job.decoded_size >= state->picture_bytes() && job.processed_size >= state->picture_bytes()) {
        // memmove, because nothing stops a caller from passing one buffer as both decoded and
        // processed.
        std::memmove(job.processed->data, job.decoded->data, state->picture_bytes());
        // The image shares the processed block instead of copying it, so later writes to that
        // buffer show in the image.
        auto made = std::unique_ptr<ProcessedImage>(
            new (std::nothrow) ProcessedImage(*this, state->width, state->height, job.processed));
        if (made) {
          IBlackmagicRawProcessedImage* iface = made.get();
          image = adopt(std::move(made), iface);
          result = S_OK;
        }
      }
      if (callback != nullptr) callback->ProcessComplete(&job, result, image);
      if (image != nullptr) image->release();
      break;
    }
  }
  // The queue's reference; without a callback nobody else takes the caller's either.
  if (callback == nullptr) job.release();
  job.release();
}

HRESULT Codec::decode(const Job& job) {
  const auto state = read_frame_state(job.frame_state);
  if (!state || job.decoded_size < state->picture_bytes()) return E_FAIL;
  const std::span<const uint8_t> bytes(job.bitstream->data, job.bitstream_size);
  try {
    auto layout = read_picture_layout(bytes);
    // The picture is read again as the buffer stands now: a picture put in after the frame
    // state was made must have the frame state's dimensions.
    if (!layout.ok() || layout->width != state->width || layout->height != state->height) return E_FAIL;
    // Made at the first decode and kept for the next ones. Decoding happens on the worker alone,
    // so no lock is needed.
    if (!pool_) {
      const unsigned cores = std::thread::hardware_concurrency();
      // Counts the helpers beside the worker: 16 cores give 8 - 1 = 7, 4 give 3 and 1 gives 0. An
      // unknown count is reported as 0 and gives 0 - 0, where a plain minus 1 would wrap.
      pool_ = std::make_unique<SlicePool>(std::min(cores, kMaxDecodeThreads) - std::min(cores, 1u));
    }
    // Cut to the picture's exact size, as the caller's buffer may be larger and decode_picture
    // aborts on any other length.
    const std::span<uint8_t> rgba(job.decoded->data, state->picture_bytes());
    const size_t parts = pool_->parts();
    const bool decoded = pool_->run(decoder_, [&](size_t part, slice_coding::SliceDecoder& decoder) {
      // Each part takes the slices whose index leaves its number, so no two threads decode the
      // same slice. The count of damaged slices is not used: such a picture still completes, with
      // damage patterns in their place.
      decode_picture(bytes, *layout, rgba, decoder, part, parts);
    });
    return decoded ? S_OK : E_FAIL;
  } catch (const std::exception&) {  // no memory for the layout or the pool
    return E_FAIL;
  }
}

// ---------------------------------------------------------------------------------------
// The factory

HRESULT Factory::QueryInterface(const InterfaceId& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  void* iface = nullptr;
  if (iid == IID_IUnknown || iid == IID_IBlackmagicRawFactory) {
    iface = static_cast<IBlackmagicRawFactory*>(this);
  } else if (iid == IID_IStandinCounters) {
    iface = static_cast<IStandinCounters*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  *out = iface;
  return S_OK;
}

uint32_t Factory::AddRef() { return refs_.fetch_add(1) + 1; }

uint32_t Factory::Release() {
  // Kept in a local because the object is gone after the delete.
  const uint32_t left = refs_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT Factory::CreateCodec(IBlackmagicRaw** codec) {
  if (codec == nullptr) return E_POINTER;
  *codec = nullptr;
  // A thread that cannot start throws std::system_error, so catching bad_alloc alone would not do.
  // The result stays null then, as the assignment is not reached.
  try {
    *codec = new Codec();
  } catch (const std::exception&) {  // no memory, or no thread for its worker
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace raw_standin
