// DovrinPrivilegedHelper: the root service that opens raw disks for the application.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "helper-protocol/status.h"
#include "helper/service/daemon.h"
#include "platform/crash_record.h"
#include "platform/logger.h"
#include "platform/peer_process.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: DovrinPrivilegedHelper [--help | --version]\n"
    "\n"
    "The privileged helper of Reelkeep: the only process that opens raw disks, for the\n"
    "application. It runs as root and serves ordinary users only. systemd starts it on the\n"
    "first connection to /run/dovrin/privileged-helper.sock (com.dovrin.privileged-helper.socket);\n"
    "started by hand as root, without options, it listens there itself.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print this help and exit\n"
    "  -V, --version  Print the version and exit\n";

constexpr std::string_view kCrashRecordFolder = "/var/log/dovrin/DiagnosticReports";

void print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

int main(int argc, char** argv) {
  // Options are answered before anything of the service starts: no socket, no root needed.
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (argc == 2 && (option == "--help" || option == "-h")) {
      print(stdout, kUsage);
      return 0;
    }
    if (argc == 2 && (option == "--version" || option == "-V")) {
      print(stdout, "DovrinPrivilegedHelper " + std::string(helper_protocol::helperVersionText) + "\n");
      return 0;
    }
    print(stderr, "DovrinPrivilegedHelper: the only options are --help and --version\n");
    print(stderr, kUsage);
    return 2;
  }
  platform::Logger& logger = platform::standard_error_logger();
  // Linux keeps no record of a crash: the helper writes its own, which the application's
  // diagnostics read. The folder is made at boot (the tmpfiles entry), else here. Without root
  // the service refuses to run at all, so nothing is installed for it.
  if (::geteuid() == 0) {
    if (auto installed = platform::install_crash_record(kCrashRecordFolder, "DovrinPrivilegedHelper", true);
        !installed) {
      logger.log(platform::LogLevel::error, "crash-record", installed.error().text());
    }
  }
  return helper::helperMain(logger, platform::linux_peer_processes());
}
