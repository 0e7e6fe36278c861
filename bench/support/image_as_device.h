// A regular image standing in for a device through the source's test seam, since the device
// passes open devices only.
#pragma once

#include <sys/stat.h>

#include "engine/sources/source.h"

namespace bench_support {

class ImageAsDevice : public source::SourceSystem {
 public:
  bool accepts_as_device(const struct stat&) const override { return true; }
};

}  // namespace bench_support
