// What the engine client's tests share: calling the client from a worker as the application
// does, files as bytes, and a failure as text for the tests' messages.
#pragma once

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "support/bundle_builders.h"

namespace app_test {

// Every operation blocks, so the tests call them from a worker as the application does.
template <typename F>
auto onWorker(F function) {
  return std::async(std::launch::async, std::move(function)).get();
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The arguments the engine stand-in wrote with its "args" step, without the program's path.
inline std::vector<std::string> recordedArguments(const std::filesystem::path& argsFile) {
  std::vector<std::string> out;
  std::istringstream in(readBytes(argsFile));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  if (!out.empty()) out.erase(out.begin());
  return out;
}

inline app::MainBundle bundleOf(const EngineBundle& bundle) { return app::MainBundle::of(bundle.tree.executable); }

// The text the user sees, with a client case's message or detail after it.
inline std::string describe(const app::EngineFailure& failure) {
  std::string text = failure.description().toStdString();
  if (failure.clientError() && !failure.clientError()->message().empty())
    text += " [" + failure.clientError()->message() + "]";
  return text;
}

// TEXT as one field of an engine stand-in's scenario line.
inline std::string scenarioField(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

}  // namespace app_test
