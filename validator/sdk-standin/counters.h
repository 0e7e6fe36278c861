// What the stand-in framework counts, for tests: every object it made that is still alive
// (factories included) and every resource not yet freed, across the process. Asked of a
// factory through QueryInterface; not part of the framework interface the validator uses.
#pragma once

#include <cstdint>

#include "validator/sdk/raw_sdk.h"

namespace raw_standin {

// 5d1e0b8a-3c52-4f0e-9a61-7b2d4c8e1f20
inline constexpr raw_sdk::InterfaceId IID_IStandinCounters = {
    {0x5d, 0x1e, 0x0b, 0x8a, 0x3c, 0x52, 0x4f, 0x0e, 0x9a, 0x61, 0x7b, 0x2d, 0x4c, 0x8e, 0x1f, 0x20}};

class IStandinCounters : public raw_sdk::IUnknown {
 public:
  virtual uint64_t LiveObjects() = 0;
  virtual uint64_t LiveResources() = 0;

 protected:
  ~IStandinCounters() = default;
};

}  // namespace raw_standin
