// The identity of the decoding behind saved frame pictures: the decoder's generation and the
// RAW SDK version that decoded them. Group folders end in it and prepared records carry it;
// saved work is reused only under the same identity. SDK versions known to give the same
// pictures share one identity.
#pragma once

#include <string>
#include <string_view>

namespace app {

struct SceneDecodeContract {
  // The generation of scene preparation's decoding, part of every identity.
  static constexpr int generation = 3;
  // The version whose pictures `sdkVersion` reproduces exactly, or `sdkVersion` itself.
  static std::string_view samePicturesAs(std::string_view sdkVersion);
  // "decode-v3-sdk-" + the version (after the table, compared exactly as given) reduced to its
  // letters, digits and ".", at most 24 characters; "unknown" when nothing is left. Safe as part
  // of a folder name: never a "/" nor a blank.
  static std::string identity(std::string_view sdkVersion);
};

}  // namespace app
