// Our own interface to a BRAW decoding framework ("the RAW SDK"): the objects and calls the
// frame validator makes to open a BRAW movie, read a frame's bitstream, decode and process it.
// The framework is a shared library in a folder "BlackmagicRawAPI.framework" beside its
// Resources/Info.json; it exports one symbol, `kFactoryEntrySymbol`, and everything else is
// reached through the abstract interfaces below, so a caller and a framework built apart
// agree only on this header.
//
// Conventions, as in COM:
// - Every interface derives from `IUnknown`. `QueryInterface` answers an interface id with
//   the object's interface of that id (counted as one more reference), E_NOINTERFACE for an
//   id it does not offer, and E_POINTER for a null out-pointer. `AddRef` and `Release` count
//   references; the object ends when the count reaches 0. Interface pointers are never
//   deleted by the caller.
// - Calls return an HRESULT; results come back through out-pointers, which must not be null
//   (E_POINTER). An object handed out through an out-pointer carries one reference for the
//   caller.
// - The codec owns everything made through it: clips, attributes, jobs, frames, processed
//   images and resources. Its last `Release` ends them all, whether or not the caller
//   released them, so pointers to them must not be used afterwards.
// - Resources are memory blocks made by the resource manager. A CPU buffer's resource is
//   also its host pointer; it stays valid until it is released or its codec ends.
// - Jobs run one after another, in the order submitted, on one worker thread of their codec;
//   the callback's completion calls come from that thread, and each completion call owns
//   the job it is given and ends by releasing it. A frame or processed image handed to a
//   completion call is valid during the call (longer only when the callback adds a
//   reference). `FlushJobs` returns when no submitted job is left to run.
#pragma once

#include <cstdint>
#include <cstring>

namespace raw_sdk {

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80000003u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80000004u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80000005u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80000008u);

// A 128-bit interface id, in the byte order of its text form.
struct InterfaceId {
  uint8_t bytes[16];
};
inline bool operator==(const InterfaceId& a, const InterfaceId& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// 00000000-0000-0000-C000-000000000046
inline constexpr InterfaceId IID_IUnknown = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// 5d1e0b8a-3c52-4f0e-9a61-7b2d4c8e1f01 and so on: ids of our own, one per interface.
inline constexpr InterfaceId IID_IBlackmagicRawFactory = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x01}};
inline constexpr InterfaceId IID_IBlackmagicRaw = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x02}};
inline constexpr InterfaceId IID_IBlackmagicRawConfigurationEx = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x03}};
inline constexpr InterfaceId IID_IBlackmagicRawResourceManager = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x04}};
inline constexpr InterfaceId IID_IBlackmagicRawClip = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x05}};
inline constexpr InterfaceId IID_IBlackmagicRawClipProcessingAttributes = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x06}};
inline constexpr InterfaceId IID_IBlackmagicRawPost3DLUT = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x07}};
inline constexpr InterfaceId IID_IBlackmagicRawClipEx = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x08}};
inline constexpr InterfaceId IID_IBlackmagicRawJob = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x09}};
inline constexpr InterfaceId IID_IBlackmagicRawFrame = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x0a}};
inline constexpr InterfaceId IID_IBlackmagicRawManualDecoderFlow1 = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x0b}};
inline constexpr InterfaceId IID_IBlackmagicRawProcessedImage = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x0c}};
inline constexpr InterfaceId IID_IBlackmagicRawCallback = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x0d}};

// Four-character codes, the first character in the highest byte.
constexpr uint32_t four_cc(const char (&code)[5]) {
  return (uint32_t{static_cast<uint8_t>(code[0])} << 24) | (uint32_t{static_cast<uint8_t>(code[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(code[2])} << 8) | uint32_t{static_cast<uint8_t>(code[3])};
}

enum class ResourceType : uint32_t { BufferCPU = four_cc("cpub") };
enum class ResourceUsage : uint32_t { ReadCPUWriteCPU = four_cc("rcwc") };
// Decoded and processed pictures: red, green, blue, alpha, 8 bits each, rows top first.
enum class ResourceFormat : uint32_t { RGBAU8 = four_cc("rgba") };

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const InterfaceId& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IBlackmagicRaw;
class IBlackmagicRawCallback;
class IBlackmagicRawClip;
class IBlackmagicRawClipProcessingAttributes;
class IBlackmagicRawFrame;
class IBlackmagicRawJob;
class IBlackmagicRawPost3DLUT;
class IBlackmagicRawProcessedImage;
class IBlackmagicRawResourceManager;

class IBlackmagicRawFactory : public IUnknown {
 public:
  virtual HRESULT CreateCodec(IBlackmagicRaw** codec) = 0;

 protected:
  ~IBlackmagicRawFactory() = default;
};

// The codec. Also answers IID_IBlackmagicRawConfigurationEx and
// IID_IBlackmagicRawManualDecoderFlow1.
class IBlackmagicRaw : public IUnknown {
 public:
  // Opens the movie at `path` (UTF-8) read-only.
  virtual HRESULT OpenClip(const char* path, IBlackmagicRawClip** clip) = 0;
  // The callback of every later job's completion; null removes it. The codec does not count
  // a reference on it: the caller keeps it alive until the codec ends. A job that runs
  // without a callback ends once it has run.
  virtual HRESULT SetCallback(IBlackmagicRawCallback* callback) = 0;
  // Waits until every submitted job has run and its completion call has returned, jobs
  // submitted by completion calls included. From a completion call it cannot wait: E_FAIL.
  virtual HRESULT FlushJobs() = 0;

 protected:
  ~IBlackmagicRaw() = default;
};

class IBlackmagicRawConfigurationEx : public IUnknown {
 public:
  virtual HRESULT GetResourceManager(IBlackmagicRawResourceManager** manager) = 0;

 protected:
  ~IBlackmagicRawConfigurationEx() = default;
};

class IBlackmagicRawResourceManager : public IUnknown {
 public:
  // A new zero-filled buffer of `size_bytes` (not 0).
  virtual HRESULT CreateResource(uint32_t size_bytes, ResourceType type, ResourceUsage usage, void** resource) = 0;
  virtual HRESULT ReleaseResource(void* resource, ResourceType type) = 0;
  virtual HRESULT GetResourceHostPointer(void* resource, ResourceType type, void** host_pointer) = 0;

 protected:
  ~IBlackmagicRawResourceManager() = default;
};

// An open movie. Also answers IID_IBlackmagicRawClipProcessingAttributes (its attributes)
// and IID_IBlackmagicRawClipEx.
class IBlackmagicRawClip : public IUnknown {
 public:
  // A new attributes object with the clip's processing attributes.
  virtual HRESULT CloneClipProcessingAttributes(IBlackmagicRawClipProcessingAttributes** attributes) = 0;
  virtual HRESULT GetFrameCount(uint64_t* frame_count) = 0;
  virtual HRESULT GetWidth(uint32_t* width) = 0;
  virtual HRESULT GetHeight(uint32_t* height) = 0;
  // Frames per second; 0 when the movie does not say.
  virtual HRESULT GetFrameRate(float* frame_rate) = 0;

 protected:
  ~IBlackmagicRawClip() = default;
};

class IBlackmagicRawClipProcessingAttributes : public IUnknown {
 public:
  // S_OK with null when the clip has no post-3D LUT.
  virtual HRESULT GetPost3DLUT(IBlackmagicRawPost3DLUT** lut) = 0;

 protected:
  ~IBlackmagicRawClipProcessingAttributes() = default;
};

class IBlackmagicRawPost3DLUT : public IUnknown {
 public:
  virtual HRESULT GetResourceCPU(void** resource) = 0;

 protected:
  ~IBlackmagicRawPost3DLUT() = default;
};

class IBlackmagicRawClipEx : public IUnknown {
 public:
  // The size of frame `frame_index`'s bitstream (its sample in the movie).
  virtual HRESULT GetBitstreamSizeBytes(uint64_t frame_index, uint32_t* size_bytes) = 0;
  // A job that reads the frame's bitstream into the first bytes of the CPU buffer
  // `bitstream` of `bitstream_size_bytes`; its completion is ReadComplete with the frame.
  virtual HRESULT CreateJobReadFrame(uint64_t frame_index, void* bitstream, uint32_t bitstream_size_bytes,
                                     IBlackmagicRawJob** job) = 0;

 protected:
  ~IBlackmagicRawClipEx() = default;
};

class IBlackmagicRawJob : public IUnknown {
 public:
  // Queues the job behind those submitted before it. A job is submitted at most once.
  virtual HRESULT Submit() = 0;

 protected:
  ~IBlackmagicRawJob() = default;
};

// A frame as read: its metadata and its picture header.
class IBlackmagicRawFrame : public IUnknown {
 public:
  // The sensor rate of the frame's metadata, frames per second.
  virtual HRESULT GetSensorRate(float* sensor_rate) = 0;
  // The format of the pictures decoded from this frame; only ResourceFormat::RGBAU8.
  virtual HRESULT SetResourceFormat(ResourceFormat format) = 0;

 protected:
  ~IBlackmagicRawFrame() = default;
};

// Decoding in steps the caller drives: a frame state taken from a read frame sizes the
// decoded and processed pictures; decode and process jobs then work on caller buffers.
class IBlackmagicRawManualDecoderFlow1 : public IUnknown {
 public:
  virtual HRESULT GetFrameStateSizeBytes(uint32_t* size_bytes) = 0;
  // Writes into the CPU buffer `frame_state` what decoding `frame` needs. The attributes
  // may be null.
  virtual HRESULT PopulateFrameStateBuffer(IBlackmagicRawFrame* frame,
                                           IBlackmagicRawClipProcessingAttributes* clip_attributes,
                                           void* frame_state, uint32_t frame_state_size_bytes) = 0;
  virtual HRESULT GetDecodedSizeBytes(void* frame_state, uint32_t* size_bytes) = 0;
  // Decodes the picture of the frame in `bitstream` as the buffer stands when the job runs.
  virtual HRESULT CreateJobDecode(void* frame_state, void* bitstream, uint32_t bitstream_size_bytes,
                                  void* decoded, uint32_t decoded_size_bytes, IBlackmagicRawJob** job) = 0;
  virtual HRESULT GetProcessedSizeBytes(void* frame_state, uint32_t* size_bytes) = 0;
  // `post_3d_lut` is the LUT's CPU resource or null.
  virtual HRESULT CreateJobProcess(void* frame_state, void* decoded, uint32_t decoded_size_bytes, void* processed,
                                   uint32_t processed_size_bytes, void* post_3d_lut, IBlackmagicRawJob** job) = 0;

 protected:
  ~IBlackmagicRawManualDecoderFlow1() = default;
};

class IBlackmagicRawProcessedImage : public IUnknown {
 public:
  virtual HRESULT GetWidth(uint32_t* width) = 0;
  virtual HRESULT GetHeight(uint32_t* height) = 0;
  virtual HRESULT GetResourceSizeBytes(uint32_t* size_bytes) = 0;
  // The CPU buffer that holds the processed picture.
  virtual HRESULT GetResource(void** resource) = 0;

 protected:
  ~IBlackmagicRawProcessedImage() = default;
};

// Implemented by the caller; its operations are called from the codec's worker thread.
class IBlackmagicRawCallback : public IUnknown {
 public:
  // `frame` is null when the read failed.
  virtual void ReadComplete(IBlackmagicRawJob* job, HRESULT result, IBlackmagicRawFrame* frame) = 0;
  virtual void DecodeComplete(IBlackmagicRawJob* job, HRESULT result) = 0;
  // `image` is null when processing failed.
  virtual void ProcessComplete(IBlackmagicRawJob* job, HRESULT result, IBlackmagicRawProcessedImage* image) = 0;
  virtual void TrimProgress(IBlackmagicRawJob* job, float progress) = 0;
  virtual void TrimComplete(IBlackmagicRawJob* job, HRESULT result) = 0;
  virtual void SidecarMetadataParseWarning(IBlackmagicRawClip* clip, const char* file_name, uint32_t line_number,
                                           const char* info) = 0;
  virtual void SidecarMetadataParseError(IBlackmagicRawClip* clip, const char* file_name, uint32_t line_number,
                                         const char* info) = 0;
  virtual void PreparePipelineComplete(void* user_data, HRESULT result) = 0;

 protected:
  ~IBlackmagicRawCallback() = default;
};

// The framework folder inside a library folder, its library and the symbol it exports.
inline constexpr char kFrameworkFolderName[] = "BlackmagicRawAPI.framework";
inline constexpr char kFrameworkLibraryName[] = "BlackmagicRawAPI.so";
inline constexpr char kFactoryEntrySymbol[] = "CreateBlackmagicRawFactoryInstance";
// The framework's bundle identifier and its vendor's team.
inline constexpr char kFrameworkIdentifier[] = "com.blackmagic-design.blackmagicraw.api";
inline constexpr char kVendorTeamIdentifier[] = "9ZGFBWLSYP";
// Where the SDK is installed on this system: the validators look here unless told otherwise,
// and the application's runtime detection reads the installed version from here.
inline constexpr char kDefaultLibraryFolder[] = "/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries";
// The exported entry: a new factory carrying one reference, or null.
using FactoryEntry = IBlackmagicRawFactory* (*)();

}  // namespace raw_sdk

// The loader: loads `library_folder`/BlackmagicRawAPI.framework/BlackmagicRawAPI.so (once
// per process; it stays loaded until the process ends) and returns a new factory from its
// entry, or null when the library cannot be loaded or has no entry.
raw_sdk::IBlackmagicRawFactory* CreateBlackmagicRawFactoryInstanceFromPath(const char* library_folder);
