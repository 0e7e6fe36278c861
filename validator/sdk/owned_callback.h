// A base for callbacks whose life belongs to the code that made them rather than to their
// reference count: QueryInterface answers the callback's and IUnknown's ids with the object
// itself (E_POINTER for a null out-pointer, E_NOINTERFACE for any other id), AddRef and
// Release return 1 and count nothing, and the operations a frame decode never causes (trim,
// sidecar metadata, pipeline preparation) do nothing. A derived class implements the three
// completion calls.
#pragma once

#include "validator/sdk/raw_sdk.h"

namespace raw_sdk {

class OwnedCallback : public IBlackmagicRawCallback {
 public:
  HRESULT QueryInterface(const InterfaceId& iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IBlackmagicRawCallback || iid == IID_IUnknown) {
      *out = static_cast<IBlackmagicRawCallback*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  void TrimProgress(IBlackmagicRawJob*, float) override {}
  void TrimComplete(IBlackmagicRawJob*, HRESULT) override {}
  void SidecarMetadataParseWarning(IBlackmagicRawClip*, const char*, uint32_t, const char*) override {}
  void SidecarMetadataParseError(IBlackmagicRawClip*, const char*, uint32_t, const char*) override {}
  void PreparePipelineComplete(void*, HRESULT) override {}

 protected:
  ~OwnedCallback() = default;
};

}  // namespace raw_sdk
