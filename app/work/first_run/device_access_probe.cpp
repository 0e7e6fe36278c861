/*
 * Asks systemctl for four properties of the helper's service and turns the text into a yes or no.
 * The call operator launches, drains and reaps the child, then passes complete output to
 * deviceAccessGranted, which needs no process and can be used on any text. Every doubtful step
 * answers false.
 */
#include "app/work/first_run/device_access_probe.h"

#include <fcntl.h>

#include <optional>
#include <vector>

#include "platform/child_process.h"
#include "platform/helper_registration.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

constexpr size_t kOutputCap = 64 * 1024;

// The views point into the caller's text, which must outlive them. "a\n\nb" gives "a", "" and "b";
// the empty line is later refused for lacking '='.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "block-* r", "block-* rw", "block-* rwm": read on every block device.
bool grantsBlockRead(std::string_view entry) {
  const size_t space = entry.find(' ');
  if (space == std::string_view::npos) return false;
  // The device part must match exactly: "block-* rw" passes, "block-sd rw" and "block-* w" do not.
  return entry.substr(0, space) == "block-*" && entry.substr(space + 1).find('r') != std::string_view::npos;
}

}  // namespace

bool deviceAccessGranted(std::string_view showOutput) {
  if (showOutput.size() > kOutputCap) return false;
  // The last line ends with a newline; a final line without one was cut short.
  if (showOutput.empty() || showOutput.back() != '\n') return false;
  // An optional tells a property not seen from one with an empty value, which makes repeats
  // detectable.
  std::optional<std::string_view> loaded, privateDevices, policy;
  std::vector<std::string_view> allowed;
  for (const std::string_view line : linesOf(showOutput.substr(0, showOutput.size() - 1))) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "DeviceAllow") {
      // DeviceAllow may occur several times, unlike the others; an empty value means no entry.
      if (!value.empty()) allowed.push_back(value);
      continue;
    }
    std::optional<std::string_view>* slot = key == "LoadState"        ? &loaded
                                            : key == "PrivateDevices" ? &privateDevices
                                            : key == "DevicePolicy"   ? &policy
                                                                      : nullptr;
    if (slot == nullptr) return false;  // an answer to a question not asked
    if (slot->has_value()) return false;
    *slot = value;
  }
  // An unset optional equals no string, so a missing property is refused here too.
  if (loaded != "loaded" || privateDevices != "no") return false;
  if (policy != "auto" && policy != "closed" && policy != "strict") return false;
  for (const std::string_view entry : allowed)
    if (grantsBlockRead(entry)) return true;
  // Under "auto", systemd restricts devices once any entry exists, so a lone "/dev/null rw" means
  // refusal.
  return policy == "auto" && allowed.empty();
}

DeviceAccessProbe::DeviceAccessProbe() : parts_{.service = std::string(platform::helperServiceFileName())} {}

bool DeviceAccessProbe::operator()() const {
  // O_PATH gives a handle on the file without opening it for reading; it has to stay open until
  // launchChild has used it.
  const platform::UniqueFd executable(::open(parts_.systemctl.c_str(), O_PATH | O_CLOEXEC));
  if (!executable.valid()) return false;
  platform::ChildLaunch launch;
  launch.executable = executable.get();
  launch.arguments = {parts_.systemctl.string(), "show", "--property=LoadState,PrivateDevices,DevicePolicy,DeviceAllow",
                      "--", parts_.service};
  auto child = platform::launchChild(launch);
  if (!child.ok()) return false;
  // One byte over the cap, so that 65537 bytes can be told from 65536, which is still accepted.
  const platform::CapturedOutput output = platform::drainChild(
      *child, kOutputCap + 1, std::chrono::steady_clock::now() + parts_.timeout, /*stopAtCap=*/true);
  // Reaped before any result is judged, so a refusal below does not skip waiting for the child.
  const auto exit = platform::reapChild(child->pidfd.get());
  if (!exit.ok() || !exit->succeeded() || output.timedOut || output.outputTruncated) return false;
  return deviceAccessGranted(output.output);
}

}  // namespace app
