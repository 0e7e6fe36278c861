// Command layer of `execute-sdk-validation`: the acknowledgement and the value forms checked
// before anything is opened, the existing output root, the run, and its report printed as
// text lines or as the very document written to the output root.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/runs/recovery_sdk_validate.h"

namespace cli {

// The value forms of the run's options; each refusal names the option.
common::Status check_sdk_validation_values(const ExecuteSdkValidationArgs& args);

common::Status execute_sdk_validation_command(const ExecuteSdkValidationArgs& args,
                                              const recovery_sdk_validate::SdkValidationLimits& limits,
                                              std::string& out);

// The dispatch arm.
common::Status execute_sdk_validation_arm(const Command& command, std::string& out);

}  // namespace cli
