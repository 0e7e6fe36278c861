// What the window interface's display test and the start-up bench share about the start-up
// probe (app_desktop_start_probe): the engine's answer that keeps a start quiet, and the reading
// of what the probe printed.
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace app_test {

// The engine stand-in's scenario line answering the disk inventory with no disks: the wizard
// lists the disks as soon as it shows, and an engine that cannot answer raises the error alert
// over the window.
inline const std::string noDisksScenario =
    "physical-devices\tprint-out\t"
    R"({"schema_version":1,"platform":"linux","supported":true,"device_count":0,"devices":[],)"
    R"("safety":{"discovery_is_read_only":true,"source_opened":false,"volumes_unmounted":false,)"
    R"("scan_started":false,"privileged_helper_required_for_scan":true}})"
    "\n";

// The "name=value" lines a probe printed.
inline std::map<std::string, std::string> probeFacts(const std::string& output) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (const size_t equals = line.find('='); equals != std::string::npos)
      facts[line.substr(0, equals)] = line.substr(equals + 1);
  return facts;
}

}  // namespace app_test
