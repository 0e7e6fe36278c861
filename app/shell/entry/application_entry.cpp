#include "app/shell/entry/application_entry.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/user_data_folder.h"
#include "app/clients/helper/privileged_helper_reading.h"
#include "app/shell/entry/resource_probe.h"
#include "platform/crash_record.h"

namespace app {

std::filesystem::path applicationCrashRecordFolder() { return userDataFolder() / "DiagnosticReports"; }

int runEntry(int argc, char** argv, const EntryServices& services) {
  std::vector<std::string> arguments;
  for (int k = 1; k < argc; ++k) arguments.emplace_back(argv[k]);

  if (arguments.size() == 1 && arguments.front() == "--resource-probe") return ResourceProbe::run();

  const HelperDiagnosticsCommand::Mode mode = HelperDiagnosticsCommand::mode(arguments);
  switch (mode.kind) {
    case HelperDiagnosticsCommand::Mode::Kind::invalid:
      return HelperDiagnosticsCommand::writeInvalidArguments();
    case HelperDiagnosticsCommand::Mode::Kind::diagnostics: {
      // The modes leave nothing behind: a crash is recorded only where the folder exists.
      (void)platform::install_crash_record(applicationCrashRecordFolder(), "DovrinApp", false);
      int status = 1;
      // The queries block for up to 30 s each; they run on a thread of their own and the main
      // thread ends the process with the writer's status.
      std::thread worker([&] {
        std::unique_ptr<HelperDiagnosticsReading> reading =
            services.helperReading ? services.helperReading() : std::make_unique<PrivilegedHelperReading>();
        const HelperDiagnosticsCommand::Report report = HelperDiagnosticsCommand::collect(*reading, mode.scanId);
        status = HelperDiagnosticsCommand::write(report, 1);
      });
      worker.join();
      return status;
    }
    case HelperDiagnosticsCommand::Mode::Kind::notRequested:
      break;
  }
  (void)platform::install_crash_record(applicationCrashRecordFolder(), "DovrinApp", true);
  // Qt Multimedia's FFmpeg back end, chosen before the application object exists: the default
  // GStreamer one fails without plugins Debian does not install.
  ::setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  return services.windowInterface(argc, argv);
}

}  // namespace app
