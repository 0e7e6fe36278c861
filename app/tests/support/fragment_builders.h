// Builders of prepared fragments for tests and benches of the fragment records, the prepared
// group records and the catalogs made from them.
#pragma once

#include <cstdint>
#include <string>

#include "app/fragments/records/fragment_catalog.h"

namespace app_test {

// A fragment that passes every rule of RecoveryFragment::validate: `id`, its files named after
// it, `frames` frames at rateNumerator / rateDenominator, digests of 64 lower-case hex digits.
app::RecoveryFragment validFragment(const std::string& id, int64_t frames = 120, int64_t rateNumerator = 24000,
                                    int64_t rateDenominator = 1001);

}  // namespace app_test
