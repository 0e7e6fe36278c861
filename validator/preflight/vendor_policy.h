// The preflight policy of the programs: the trusted owner root, the walk up to "/", and the
// vendor key of this build tree (vendor_public_key.h is made with the key pair, in the build
// tree only, and read by vendor_policy.cpp alone: every build tree has a key of its own, so a
// source that includes it is compiled anew in every clone).
#pragma once

#include <string>

#include "validator/preflight/sdk_preflight.h"

namespace sdk_preflight {

Policy vendor_policy(std::string compiled_header_version);

}  // namespace sdk_preflight
