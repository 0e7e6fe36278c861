// The preflight policy of the programs: the trusted owner root, the walk up to "/", and the
// vendor key of this build tree (vendor_public_key.h is made with the key pair, in the build
// tree only).
#pragma once

#include <string>

#include "validator/preflight/sdk_preflight.h"
#include "vendor_public_key.h"

namespace sdk_preflight {

inline Policy vendor_policy(std::string compiled_header_version) {
  Policy policy;
  policy.trusted_owner = 0;
  policy.walk_stop = "/";
  policy.vendor_key = kVendorPublicKey;
  policy.compiled_header_version = std::move(compiled_header_version);
  policy.default_library_folder = raw_sdk::kDefaultLibraryFolder;
  return policy;
}

}  // namespace sdk_preflight
