/*
 * Runs one frame through the RAW SDK's manual decoder and writes its report, optionally with
 * another file's picture put in place of the frame's own. The library is checked first, then the
 * candidate is read and the runtime version compared, and only then is a factory made and the clip
 * opened. One read job is submitted; its completion starts the decode, and the decode's completion
 * starts the processing, so the later stages run inside callbacks while the driver waits in a
 * flush. Both sides record into one shared result, which must outlive the callback and is judged
 * only after the SDK objects are released.
 */
#include "validator/frame/frame_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <variant>

#include "common/bounded.h"
#include "validator/frame/measures.h"
#include "validator/frame/ppm.h"
#include "validator/runtime_version/runtime_version.h"

namespace frameverify {

using namespace raw_sdk;

// Keeps borrowed pointers and a reference to the result: the resource manager, flow, bitstream,
// candidate and LUT resource must stay alive until the last job has completed. The three buffers
// it creates later are the only SDK resources it has to give back.
ValidatorCallback::ValidatorCallback(IBlackmagicRawResourceManager* resources, IBlackmagicRawManualDecoderFlow1* flow,
                                     void* bitstream, uint32_t bitstream_size, const CandidatePicture* candidate,
                                     PictureTarget picture, void* post_3d_lut, FrameResult& result)
    : resources_(resources),
      flow_(flow),
      bitstream_(bitstream),
      bitstream_size_(bitstream_size),
      candidate_(candidate),
      picture_(std::move(picture)),
      post_3d_lut_(post_3d_lut),
      result_(result) {}

// Frees no SDK buffers. By the time the callback is destroyed the resource manager has already
// been released, so release_buffers must have run before.
ValidatorCallback::~ValidatorCallback() = default;

void ValidatorCallback::release_buffers() {
  // Works on the addresses of the members so that each is nulled once freed; a buffer never
  // created is skipped and a second call does nothing.
  for (void** buffer : {&frame_state_, &decoded_, &processed_}) {
    if (*buffer != nullptr) resources_->ReleaseResource(*buffer, ResourceType::BufferCPU);
    *buffer = nullptr;
  }
}

// Counts a success that yields no buffer as E_POINTER, so callers may use the buffer whenever this
// returns S_OK. Zeroing keeps old memory contents out of the decoder's input and output.
HRESULT ValidatorCallback::create_zeroed(uint32_t size, void*& buffer) {
  const HRESULT r = resources_->CreateResource(size, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer);
  if (r != S_OK) return r;
  if (buffer == nullptr) return E_POINTER;
  std::memset(buffer, 0, size);
  return S_OK;
}

void ValidatorCallback::ReadComplete(IBlackmagicRawJob* job, HRESULT result, IBlackmagicRawFrame* frame) {
  result_.read_result = result;
  // A failed read is copied into the setup result too, so that field explains why no decode began
  // whether the read or the setup failed.
  result_.decode_setup_result = result == S_OK ? start_decode(frame) : result;
  if (job != nullptr) job->Release();
}

HRESULT ValidatorCallback::start_decode(IBlackmagicRawFrame* frame) {
  if (frame != nullptr) {
    // The sensor rate is for the report only: its status is recorded and a failure does not stop
    // the decode.
    result_.frame_sensor_rate_result = frame->GetSensorRate(&result_.frame_sensor_rate);
    // Four 8-bit channels per pixel is the layout take_image relies on when it counts 4 bytes a
    // pixel.
    const HRESULT r = frame->SetResourceFormat(ResourceFormat::RGBAU8);
    if (r != S_OK) return r;
  }
  // Each call runs only while the status is still S_OK, so the first error falls through
  // unchanged. The size has to be asked for first, then the buffer made, then filled from the
  // reference frame.
  HRESULT r = flow_->GetFrameStateSizeBytes(&frame_state_size_);
  if (r == S_OK) r = create_zeroed(frame_state_size_, frame_state_);
  if (r == S_OK) r = flow_->PopulateFrameStateBuffer(frame, nullptr, frame_state_, frame_state_size_);
  if (r != S_OK) return r;
  if (candidate_ != nullptr) {
    const std::span<uint8_t> buffer(static_cast<uint8_t*>(bitstream_), bitstream_size_);
    result_.placement = locate_placement(buffer, candidate_->picture_size);
    // Exactly one match is required: with none there is nowhere to put the candidate, and with two
    // or more the choice would be a guess. The placement, with its count, is already in the result
    // for the report.
    if (result_.placement.match_count != 1) return E_INVALIDARG;
    result_.placement_available = true;
    // The candidate takes the place of the reference picture of its size; the reference
    // frame's metadata stays.
    std::memcpy(buffer.data() + result_.placement.offset, candidate_->bytes.data(), candidate_->bytes.size());
  }
  r = flow_->GetDecodedSizeBytes(frame_state_, &decoded_size_);
  // The decoded size is derived from the frame state, so this cannot move ahead of the populate
  // call.
  if (r == S_OK) r = create_zeroed(decoded_size_, decoded_);
  IBlackmagicRawJob* decode = nullptr;
  if (r == S_OK) r = flow_->CreateJobDecode(frame_state_, bitstream_, bitstream_size_, decoded_, decoded_size_, &decode);
  if (r == S_OK) r = decode->Submit();
  // Once submitted, the job is released by DecodeComplete. If the submit failed no completion will
  // do it, so it is released here; releasing in both cases would drop one reference too many.
  if (r != S_OK && decode != nullptr) decode->Release();
  return r;
}

void ValidatorCallback::DecodeComplete(IBlackmagicRawJob* job, HRESULT result) {
  result_.decode_result = result;
  result_.decode_callback_received = true;
  // Processing starts from inside the decode's completion, as only now does the decoded buffer
  // hold the picture. A decode error is passed on as the setup result and no process job is made.
  result_.process_setup_result = result == S_OK ? start_process() : result;
  if (job != nullptr) job->Release();
}

HRESULT ValidatorCallback::start_process() {
  HRESULT r = flow_->GetProcessedSizeBytes(frame_state_, &processed_size_);
  if (r == S_OK) r = create_zeroed(processed_size_, processed_);
  IBlackmagicRawJob* process = nullptr;
  if (r == S_OK) {
    // The LUT resource may be null, which is what drive passes when the clip has no usable LUT.
    r = flow_->CreateJobProcess(frame_state_, decoded_, decoded_size_, processed_, processed_size_, post_3d_lut_,
                                &process);
  }
  if (r == S_OK) r = process->Submit();
  if (r != S_OK && process != nullptr) process->Release();
  return r;
}

void ValidatorCallback::ProcessComplete(IBlackmagicRawJob* job, HRESULT result, IBlackmagicRawProcessedImage* image) {
  result_.process_result = result;
  result_.process_callback_received = true;
  // The image is read before the job is released, while the SDK still holds it for this callback.
  if (result == S_OK && image != nullptr) take_image(image);
  if (job != nullptr) job->Release();
}

void ValidatorCallback::take_image(IBlackmagicRawProcessedImage* image) {
  void* resource = nullptr;
  HRESULT r = image->GetWidth(&result_.processed_width);
  if (r == S_OK) r = image->GetHeight(&result_.processed_height);
  if (r == S_OK) r = image->GetResourceSizeBytes(&result_.processed_resource_size);
  if (r == S_OK) r = image->GetResource(&resource);
  if (r != S_OK) {
    // Replaces the job's own success with the getter's error, so a picture that cannot be examined
    // does not count as processed.
    result_.process_result = r;
    return;
  }
  // A null resource has no bytes to read, whatever size the SDK claims.
  if (resource == nullptr) return;
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(resource), result_.processed_resource_size);
  // The fingerprint is one long chain of dependent steps over every byte (about a quarter of a
  // frame run's time at 3840 x 2160): it runs on a thread of its own while this one measures
  // the seams and writes the picture from the same bytes, which nobody changes until the join.
  // Where no thread can be had it is taken here, first.
  std::optional<std::thread> fingerprinting;
  try {
    // The span is copied into the lambda, and the thread writes one result field that nothing else
    // here touches before the join, so no lock is needed.
    fingerprinting.emplace([this, bytes] { result_.processed_fingerprint = processed_fingerprint(bytes); });
  } catch (const std::system_error&) {
    // A failed emplace leaves the optional empty, so the join below has nothing to wait for.
    result_.processed_fingerprint = processed_fingerprint(bytes);
  }
  // Joins on every way out of the function, including the early returns below. A std::thread
  // destroyed while still joinable ends the program, and the bytes must not go away under the
  // running fingerprint. Declared after the thread, it is destroyed before it.
  struct Join {
    std::optional<std::thread>& thread;
    ~Join() {
      if (thread) thread->join();
    }
  } join{fingerprinting};
  // The width and height are the SDK's word: metrics and the picture read 4 x W x H bytes only
  // from a resource that holds them.
  const uint32_t width = result_.processed_width;
  const uint32_t height = result_.processed_height;
  // Widening to 64 bits first keeps 4 x width exact; the product with the height can still
  // overflow, hence the checked multiply. A 3840 x 2160 picture needs 33,177,600 bytes, and a
  // resource one byte shorter gets a fingerprint but no seams or picture.
  const auto needed = bounded::checked_mul(uint64_t{4} * width, height);
  if (!needed || bytes.size() < *needed) return;
  if (candidate_ != nullptr) {
    // The slice layout comes from the candidate's own header, not from the reference frame whose
    // place it took.
    const SliceGeometry geometry{candidate_->slice_columns, candidate_->slice_rows, candidate_->raw_height,
                                 candidate_->slice_height};
    result_.slice = measure_slice_seams(bytes, width, height, geometry);
  }
  const RgbaImage picture{bytes, width, height};
  // An empty path means no picture was asked for. Stream mode passes this test because the batch
  // arguments carry the text "standard output" as the path.
  if (picture_.path.empty()) return;
  if (!picture_writable(picture)) {
    result_.output_error = "the processed image's size or bytes cannot make a picture";
    return;
  }
  if (picture_.to_stream) {
    result_.output_written =
        write_picture_record(picture_.stream_fd, picture_.frame, picture, picture_.max_dimension);
    if (!result_.output_written) result_.output_error = "the picture could not be sent";
    return;
  }
  PictureFile file = write_picture_file(picture_.path, picture, picture_.max_dimension);
  result_.output_written = file.written;
  result_.output_error = std::move(file.reason);
}

namespace {

// Leaves `out` null on every failure, so the releases at the end of the run never meet a stale
// pointer, and reports a success without an object as E_POINTER.
template <class T>
HRESULT query(IUnknown* object, const InterfaceId& iid, T*& out) {
  void* found = nullptr;
  const HRESULT r = object->QueryInterface(iid, &found);
  out = r == S_OK ? static_cast<T*>(found) : nullptr;
  return r == S_OK && out == nullptr ? E_POINTER : r;
}

// Every object of one frame run, released in order at its end whatever happened.
struct Objects {
  // Handed over by the caller of decode_frame and released here with the rest.
  IBlackmagicRawFactory* factory = nullptr;
  IBlackmagicRaw* codec = nullptr;
  IBlackmagicRawConfigurationEx* configuration = nullptr;
  IBlackmagicRawResourceManager* resources = nullptr;
  IBlackmagicRawManualDecoderFlow1* flow = nullptr;
  IBlackmagicRawClip* clip = nullptr;
  IBlackmagicRawClipProcessingAttributes* attributes = nullptr;
  IBlackmagicRawPost3DLUT* lut = nullptr;
  IBlackmagicRawClipEx* clip_ex = nullptr;
  // A plain buffer rather than a counted object: it goes back through the resource manager.
  void* bitstream = nullptr;
  std::unique_ptr<ValidatorCallback> callback;

  ~Objects() {
    // Buffers go first, while the resource manager that made them is still alive. A bitstream
    // exists only if `resources` was obtained, so that pointer needs no test of its own.
    if (callback) callback->release_buffers();
    if (bitstream != nullptr) resources->ReleaseResource(bitstream, ResourceType::BufferCPU);
    // The reverse of the order in which they were obtained, so that what was derived from an
    // object goes before the object. Nulls are the steps a failed run never reached.
    for (IUnknown* object : std::initializer_list<IUnknown*>{clip_ex, lut, attributes, clip, flow, resources,
                                                             configuration, codec, factory}) {
      if (object != nullptr) object->Release();
    }
    // Last, because the codec was given a bare pointer to the callback and has to be released
    // before the callback is destroyed.
    callback.reset();
  }
};

struct Step {
  FrameResult& result;
  // Records the first failing step; true when `status` is a success.
  bool operator()(HRESULT status, const char* stage) const {
    // Only the caller's immediate return makes this the first failure: a later failing step would
    // overwrite the stage.
    if (status == S_OK) return true;
    result.api_result = status;
    result.failure_stage = stage;
    return false;
  }
};

// Returns at the first failed step and leaves cleanup to the destructor of `o`, which copes with
// any partly filled set. Errors inside the decode and process callbacks are not steps; they stay
// in their own result fields.
void drive(Objects& o, FrameResult& result, const Options& options, const CandidatePicture* candidate,
           const PictureTarget& picture) {
  const Step step{result};
  if (!step(o.factory == nullptr ? E_FAIL : S_OK, "create_factory_from_path")) return;
  if (!step(o.factory->CreateCodec(&o.codec), "factory_create_codec")) return;
  // The step with E_POINTER is always false, so this line records the failure and returns; the
  // same form serves the other null checks.
  if (o.codec == nullptr && !step(E_POINTER, "factory_create_codec")) return;
  if (!step(query(o.codec, IID_IBlackmagicRawConfigurationEx, o.configuration), "query_configuration_ex")) return;
  if (!step(o.configuration->GetResourceManager(&o.resources), "get_resource_manager")) return;
  if (o.resources == nullptr && !step(E_POINTER, "get_resource_manager")) return;
  if (!step(query(o.codec, IID_IBlackmagicRawManualDecoderFlow1, o.flow), "query_manual_decoder_flow_1")) return;
  if (!step(o.codec->OpenClip(options.clip.c_str(), &o.clip), "open_clip")) return;
  if (o.clip == nullptr && !step(E_POINTER, "open_clip")) return;

  // A failed query is not recorded as an error, since cloning the attributes is the second way to
  // get them; the report names the one that worked.
  if (query(o.clip, IID_IBlackmagicRawClipProcessingAttributes, o.attributes) == S_OK) {
    result.attributes_method = "query_interface";
  } else {
    HRESULT r = o.clip->CloneClipProcessingAttributes(&o.attributes);
    if (r == S_OK && o.attributes == nullptr) r = E_POINTER;
    if (!step(r, "acquire_clip_processing_attributes")) return;
    result.attributes_method = "clone_clip_processing_attributes";
  }
  void* lut_resource = nullptr;
  // The LUT is optional: no outcome here ends the run, and in every case but `loaded` the process
  // job gets a null LUT resource.
  if (o.attributes->GetPost3DLUT(&o.lut) != S_OK) {
    o.lut = nullptr;
    result.post_3d_lut = LutStatus::unavailable_optional;
  } else if (o.lut == nullptr) {
    result.post_3d_lut = LutStatus::not_present;
  } else if (o.lut->GetResourceCPU(&lut_resource) == S_OK && lut_resource != nullptr) {
    result.post_3d_lut = LutStatus::loaded;
  } else {
    // A failed call may have left something in the pointer, and it is passed to the callback
    // below.
    lut_resource = nullptr;
    result.post_3d_lut = LutStatus::resource_unavailable_optional;
  }

  uint64_t frame_count = 0;
  if (!step(o.clip->GetFrameCount(&frame_count), "get_frame_count")) return;
  result.clip_frame_count = frame_count;
  // Frames count from zero: a clip of 100 frames accepts 0 to 99, and an empty clip refuses every
  // index.
  if (!step(options.reference_frame < frame_count ? S_OK : E_INVALIDARG, "validate_reference_frame_index")) return;
  if (!step(o.clip->GetWidth(&result.clip_width), "get_clip_width")) return;
  if (!step(o.clip->GetHeight(&result.clip_height), "get_clip_height")) return;
  if (!step(o.clip->GetFrameRate(&result.clip_frame_rate), "get_clip_frame_rate")) return;
  if (!step(query(o.clip, IID_IBlackmagicRawClipEx, o.clip_ex), "query_clip_ex")) return;
  if (!step(o.clip_ex->GetBitstreamSizeBytes(options.reference_frame, &result.indexed_bitstream_size),
            "get_bitstream_size")) {
    return;
  }
  const uint32_t indexed = result.indexed_bitstream_size;
  // Sized for the larger of the two pictures. With 500,000 indexed bytes and a candidate of
  // 620,000 the buffer is 620,000 bytes, of which the read fills the first 500,000.
  const uint32_t buffer_size = candidate != nullptr ? std::max(indexed, candidate->picture_size) : indexed;
  HRESULT r = o.resources->CreateResource(buffer_size, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU,
                                          &o.bitstream);
  if (r == S_OK && o.bitstream == nullptr) r = E_POINTER;
  if (!step(r, "create_bitstream_resource")) return;
  // The read fills only the indexed bytes, and placement scans the whole buffer: the rest must
  // not be whatever the memory held before.
  std::memset(o.bitstream, 0, buffer_size);

  o.callback = std::make_unique<ValidatorCallback>(o.resources, o.flow, o.bitstream, buffer_size, candidate, picture,
                                                   lut_resource, result);
  // The callback must be set before the read is submitted, as its completion is what starts the
  // decode.
  if (!step(o.codec->SetCallback(o.callback.get()), "set_callback")) return;
  IBlackmagicRawJob* read = nullptr;
  // Takes the indexed size, not the buffer's, which a larger candidate may have widened.
  r = o.clip_ex->CreateJobReadFrame(options.reference_frame, o.bitstream, indexed, &read);
  if (r == S_OK && read == nullptr) r = E_POINTER;
  if (!step(r, "create_job_read_frame")) return;
  r = read->Submit();
  // Without a successful submit ReadComplete never runs, so the job is released here, before the
  // step can return.
  if (r != S_OK) read->Release();
  if (!step(r, "submit_read_job")) return;
  // Waits for the whole chain, including the jobs submitted from within callbacks; the results are
  // read, and the buffers freed, only after this.
  o.codec->FlushJobs();
  // A candidate that was never put in place makes the run an API failure, with the status of
  // whatever stopped the setup, be it the read, the frame state or the placement itself.
  if (candidate != nullptr && !result.placement_available) {
    step(result.decode_setup_result, "locate_candidate_buffer_placement");
  }
}

}  // namespace

FrameResult decode_frame(IBlackmagicRawFactory* factory, const Options& options, const CandidatePicture* candidate,
                         const PictureTarget& picture) {
  FrameResult result;
  {
    // The inner scope releases the callback and all SDK objects while `result`, which the callback
    // refers to, still exists.
    Objects objects;
    objects.factory = factory;
    drive(objects, result, options, candidate, picture);
  }
  // The received flags keep a callback that never came from passing for a success. Processed
  // implies decoded, so a failure at any earlier stage clears both.
  result.decoded = result.api_result == S_OK && result.decode_callback_received && result.decode_result == S_OK;
  result.processed = result.decoded && result.process_callback_received && result.process_result == S_OK;
  return result;
}

int run_frame(const Options& options, const sdk_preflight::Policy& policy, sdk_preflight::LoadedFramework& loaded,
              std::ostream& out, std::ostream& err, int picture_fd) {
  // Runs before anything is loaded for this frame. `loaded` belongs to the caller and is handed to
  // each frame of a batch in turn.
  auto checked = sdk_preflight::preflight(policy, options.sdk_libraries, loaded);
  if (const auto* refusal = std::get_if<sdk_preflight::Refusal>(&checked)) {
    write_signature_refusal_report(out, options.clip, policy.compiled_header_version, *refusal);
    err << sdk_preflight::signature_refusal_line(*refusal);
    return 2;
  }
  auto& framework = std::get<sdk_preflight::Checked>(checked);

  std::optional<CandidatePicture> candidate;
  if (options.custom_candidate) {
    auto read = read_candidate(options.candidate_source, options.sample_offset);
    if (const auto* error = std::get_if<CandidateError>(&read)) {
      // Goes to `err` alone, with no report on `out`; in a batch that empty capture is what stops
      // the remaining frames. The two SDK refusals do write a report.
      err << "candidate error: " << error->message << "\n";
      return 2;
    }
    candidate = std::move(std::get<CandidatePicture>(read));
  }

  const std::string runtime_version = sdk_runtime::read_runtime_version(framework.library_folder);
  // The strings must be equal: a version that differs in any way is refused before a factory is
  // created.
  if (runtime_version != policy.compiled_header_version) {
    write_abi_refusal_report(out, options.clip, policy.compiled_header_version, runtime_version);
    err << sdk_preflight::abi_refusal_line(policy.compiled_header_version, runtime_version);
    return 2;
  }

  PictureTarget picture;
  picture.path = options.output_ppm;
  picture.max_dimension = options.preview_max_dimension;
  // The stream flag and frame number are globals that run_entry sets before a batch frame, because
  // the options carry neither.
  picture.to_stream = gPicturesToStandardOutput;
  picture.stream_fd = picture_fd;
  picture.frame = gPictureFrame;
  // A null factory is not tested here: drive turns it into the failed stage
  // "create_factory_from_path", so the report is still written.
  raw_sdk::IBlackmagicRawFactory* factory = sdk_preflight::create_factory(framework, options.sdk_libraries, loaded);
  // Points into the local optional, which outlives both the decode and the report that use it.
  const CandidatePicture* given = candidate ? &*candidate : nullptr;
  const FrameResult result = decode_frame(factory, options, given, picture);

  FrameReportContext context;
  context.clip = options.clip;
  context.compiled_header_version = policy.compiled_header_version;
  context.runtime_version = runtime_version;
  context.framework_path = framework.framework_path;
  context.reference_frame = options.reference_frame;
  context.custom_candidate = options.custom_candidate;
  context.candidate_source = options.candidate_source;
  context.candidate_sample_offset = options.sample_offset;
  context.candidate = given;
  context.output_ppm = options.output_ppm;
  write_frame_report(out, context, result);
  out.flush();
  // Follows the processing alone; whether the picture was written is told by the result's output
  // fields.
  return result.processed ? 0 : 1;
}

}  // namespace frameverify
