#include "validator/sdk-standin/clip_index.h"

namespace raw_standin {

common::Result<std::shared_ptr<const ClipData>> open_clip(const std::string& path) {
  return common::Error("opening " + path + ": not built yet", common::ErrorKind::unsupported);
}

bool readable_sample(const ClipData& clip, const Sample& sample) {
  return sample.size > 0 && sample.size <= kMaxBitstreamBytes && sample.offset <= clip.source.len() &&
         sample.size <= clip.source.len() - sample.offset;
}

}  // namespace raw_standin
