/*
 * Fills the preflight policy with fixed values and the vendor key; the caller supplies the version
 * of the headers it was compiled with.
 */
#include "validator/preflight/vendor_policy.h"

#include "vendor_public_key.h"

namespace sdk_preflight {

Policy vendor_policy(std::string compiled_header_version) {
  Policy policy;
  policy.trusted_owner = 0;
  policy.walk_stop = "/";
  policy.vendor_key = kVendorPublicKey;
  policy.compiled_header_version = std::move(compiled_header_version);
  policy.default_library_folder = raw_sdk::kDefaultLibraryFolder;
  return policy;
}

}  // namespace sdk_preflight
