// app-probe: the application's libraries driven from the command line, for tests and reviewers
// (not installed).
//
//   app-probe playback REBUILT EXPECTED [WHOLE...]
//       judges whether REBUILT plays and prints the verdict: "plays 100", "stops 56 240",
//       "unchecked 0 240".
//   app-probe report KIND FILE
//       KIND is one of physical-devices, physical-device-preflight, local-job-status,
//       reference-audio-profile, diagnosis-report. Prints the decoded record's fields as JSON
//       (keys as the application names them), then for a job its state and phase with their
//       labels; or the decoding failure on standard error, with exit status 1. Exit status 2 for
//       a wrong command line or a file that cannot be opened.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_client/documents/diagnosis_report.h"
#include "app/engine_client/documents/local_jobs.h"
#include "app/engine_client/documents/physical_devices.h"
#include "app/engine_client/documents/reference_audio.h"
#include "app/engine_client/phase_labels.h"
#include "app/media/playback_check.h"

namespace {

class FileSource final : public json::ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    while (true) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return common::Error::from_errno(errno, "reading the document");
    }
  }

 private:
  int fd_;
};

int usage() {
  std::cerr << "usage: app-probe playback REBUILT EXPECTED [WHOLE...]\n"
               "       app-probe report KIND FILE\n"
               "KIND: physical-devices, physical-device-preflight, local-job-status, "
               "reference-audio-profile, diagnosis-report\n";
  return 2;
}

template <typename R, typename Extra>
int report(json::ByteSource& source, Extra extra) {
  auto decoded = app::decodeEngineDocument<R>(source);
  if (!decoded.ok()) {
    std::cerr << "decoding failure: " << decoded.error().text() << "\n";
    return 1;
  }
  std::cout << json::write_pretty(json::to_json(*decoded));
  extra(*decoded);
  return 0;
}


int playback(int argc, char** argv) {
  if (argc < 4) return usage();
  int64_t expected = 0;
  const std::string_view text = argv[3];
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
  if (ec != std::errc() || end != text.data() + text.size()) return usage();
  std::vector<std::filesystem::path> whole;
  for (int i = 4; i < argc; ++i) whole.emplace_back(argv[i]);
  const auto check = app::PlaybackCheck::judge(argv[2], expected, whole, app::CancellationToken());
  if (!check) {
    std::fprintf(stderr, "app-probe: %s\n", check.error().text().c_str());
    return 1;
  }
  std::printf("%s\n", check->text().c_str());
  return 0;
}

int reportCommand(int argc, char** argv) {
  if (argc != 4) return usage();
  const std::string_view kind = argv[2];
  const int fd = ::open(argv[3], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::cerr << "cannot open " << argv[3] << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  FileSource source(fd);
  int status = 2;
  if (kind == "physical-devices") {
    status = report<app::PhysicalDeviceInventory>(source, [](const app::PhysicalDeviceInventory& inventory) {
      std::cout << "accepted: " << (app::acceptsInventory(inventory) ? "yes" : "no") << "\n";
    });
  } else if (kind == "physical-device-preflight") {
    status = report<app::PhysicalDevicePreflight>(source, [](const app::PhysicalDevicePreflight& preflight) {
      std::cout << "accepted: " << (app::acceptsPreflight(preflight) ? "yes" : "no") << "\n";
    });
  } else if (kind == "local-job-status") {
    status = report<app::LocalJobStatusReport>(source, [](const app::LocalJobStatusReport& job) {
      const auto& snapshot = job.snapshot;
      std::cout << "id: " << job.id() << "\n"
                << "state: " << app::rawValue(snapshot.state) << " (" << app::label(snapshot.state).toStdString()
                << ")\n"
                << "phase: " << app::rawValue(snapshot.progress.phase) << " ("
                << app::label(snapshot.progress.phase).toStdString() << ")\n";
    });
  } else if (kind == "reference-audio-profile") {
    status = report<app::ReferenceAudioProfileReport>(source, [](const app::ReferenceAudioProfileReport& profile) {
      std::cout << "accepted: " << (app::acceptsReferenceAudioProfile(profile) ? "yes" : "no") << "\n";
    });
  } else if (kind == "diagnosis-report") {
    status = report<app::DiagnosisReportSummary>(source, [](const app::DiagnosisReportSummary&) {});
  } else {
    ::close(fd);
    return usage();
  }
  ::close(fd);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  if (std::strcmp(argv[1], "playback") == 0) return playback(argc, argv);
  if (std::strcmp(argv[1], "report") == 0) return reportCommand(argc, argv);
  return usage();
}
