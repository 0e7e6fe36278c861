// An engine bundle of the real engine whose 5.1 frame validator is the real program at
// `validator`, both listed in its SHA256SUMS, and an engine client that runs them with the
// Blackmagic RAW runtime said to be 5.1. The validator finds its SDK only where the stand-in was
// installed (support/installed_sdk.h).
//
// Header-only: the including program links the application's test support and engine client.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/clients/engine/engine_client.h"
#include "support/bundle_builders.h"

namespace app_test {

inline EngineBundle realValidatorBundle(const std::filesystem::path& root, const std::filesystem::path& validator) {
  EngineBundle bundle = engineBundle(root, "Resources", realEngine());
  const std::filesystem::path installed = bundle.validator("5.1");
  std::filesystem::copy_file(validator, installed, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(installed, std::filesystem::perms(0755));
  std::ofstream(bundle.manifest(), std::ios::binary | std::ios::trunc)
      << sha256sums(bundle.programs, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"});
  return bundle;
}

inline std::shared_ptr<app::EngineClient> realValidatorClient(const EngineBundle& bundle) {
  return std::make_shared<app::EngineClient>(
      app::MainBundle::of(bundle.tree.executable), [] { return app::BlackmagicRuntime::statusOf(std::string("5.1")); },
      [] { return std::optional<std::string>("5.1"); });
}

}  // namespace app_test
