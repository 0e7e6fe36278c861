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
//       a wrong command line or a file that cannot be opened. Also extraction-run, synthesis-run,
//       sdk-validation-run and synthesis-summary (the records only).
//   app-probe report preview FILE --group N --sha256 HEX [--helper-extraction]
//       decodes a watermarked preview report and applies its acceptance rule (the job road, or
//       with --helper-extraction the road that does not test the schema version) for group N and
//       the rebuilt file's SHA-256 HEX: prints "accepted" (exit 0), or "rejected" with the step
//       that refused on standard error (exit 1); a picture that cannot be read prints
//       "unreadable" and its error (exit 1).
//   app-probe export ARTIFACT DESTINATION [--rebuild [--bundle FOLDER] [--reference FILE...]]
//       copies the files of an extraction artifact into DESTINATION with every location
//       accepted; prints each counter of the result ("copied 4"), one "failure: ..." line per
//       failed file, one "stopping: ..." line per rebuilt movie that stops early and one
//       "note: ..." line per note (control characters escaped). With --rebuild, damaged
//       recordings are rebuilt by the engine of the bundle FOLDER (default: the build's
//       Reelkeep.app beside this program's folder) with the FILEs as the user's references, and
//       every rebuilt movie is played through. Exit status 1 when the export refused the
//       artifact or a file failed.
//   app-probe preview-movie ROOT KEY CAPTION PICTURE...
//       finds or writes the watermarked preview movie of the PICTURE files (1 to 9) under the
//       movies folder ROOT and prints its path; a failure's description on standard error, exit
//       status 1.
//   app-probe verify-frames CLIP COUNT WIDTH HEIGHT WORKDIR [--engine ENGINE]
//       checks every frame of the BRAW clip CLIP (COUNT frames of WIDTH x HEIGHT) through the
//       frame validator of the installed RAW SDK, as the guided restore does, with WORKDIR as the
//       working folder; the engine and validators are those beside ENGINE (named "dovrin", with
//       their SHA256SUMS), else beside app-probe. Prints the record (exit 0), or the path of the
//       interruption note and the error (exit 1).
//   app-probe timing-line FOLDER
//       appends a fresh, unfinished timing record of a prepared group (group 0, no frames) to
//       FOLDER/timings.jsonl as scene preparation does, and prints its line; the log's own rules
//       may drop it without a word (a link, another owner, the size cap).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/reference_audio.h"
#include "app/clients/engine/phase_labels.h"
#include "app/clients/engine/preview_acceptance.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/base/core/main_bundle.h"
#include "app/records/fragments/stage_timings.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/export/engine_rebuilds.h"
#include "app/work/export/original_file_export.h"
#include "app/base/media/playback_check.h"
#include "app/model/app_model.h"
#include "app/work/previews/preview_movie.h"
#include "app/work/previews/verify_all_frames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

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
               "       app-probe report preview FILE --group N --sha256 HEX [--helper-extraction]\n"
               "       app-probe export ARTIFACT DESTINATION [--rebuild [--bundle FOLDER] [--reference FILE...]]\n"
               "       app-probe preview-movie ROOT KEY CAPTION PICTURE...\n"
               "       app-probe verify-frames CLIP COUNT WIDTH HEIGHT WORKDIR [--engine ENGINE]\n"
               "       app-probe timing-line FOLDER\n"
               "KIND: physical-devices, physical-device-preflight, local-job-status, "
               "reference-audio-profile, diagnosis-report, extraction-run, synthesis-run, sdk-validation-run, "
               "synthesis-summary\n";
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

int previewCommand(int argc, char** argv) {
  app::PreviewExpectation expected;
  bool group = false, sha = false;
  for (int i = 4; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--helper-extraction") {
      expected.route = app::PreviewRoute::helperExtraction;
    } else if (arg == "--group" && i + 1 < argc) {
      const std::string_view text = argv[++i];
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected.groupId);
      if (ec != std::errc() || end != text.data() + text.size()) return usage();
      group = true;
    } else if (arg == "--sha256" && i + 1 < argc) {
      expected.sourceSha256 = argv[++i];
      sha = true;
    } else {
      return usage();
    }
  }
  if (!group || !sha) return usage();
  const int fd = ::open(argv[3], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::cerr << "cannot open " << argv[3] << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  FileSource source(fd);
  auto decoded = app::decodeEngineDocument<app::WatermarkedPreviewReport>(source);
  ::close(fd);
  if (!decoded.ok()) {
    std::cerr << "decoding failure: " << decoded.error().text() << "\n";
    return 1;
  }
  const auto access = app::pictureFileAccess();
  const app::PreviewVerdict verdict = app::acceptWatermarkedPreview(*decoded, expected, *access);
  switch (verdict.outcome) {
    case app::PreviewVerdict::Outcome::accepted:
      std::cout << "accepted\n";
      return 0;
    case app::PreviewVerdict::Outcome::refused:
      std::cout << "rejected\n";
      std::cerr << "refused at step " << verdict.step << "\n";
      return 1;
    case app::PreviewVerdict::Outcome::unreadable:
      std::cout << "unreadable\n";
      std::cerr << verdict.readError->text() << "\n";
      return 1;
    case app::PreviewVerdict::Outcome::cancelled:
      break;
  }
  return 1;
}

int reportCommand(int argc, char** argv) {
  if (argc >= 4 && std::string_view(argv[2]) == "preview") return previewCommand(argc, argv);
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
  } else if (kind == "extraction-run") {
    status = report<app::ExtractionRunReport>(source, [](const app::ExtractionRunReport&) {});
  } else if (kind == "synthesis-run") {
    status = report<app::SynthesisRunReport>(source, [](const app::SynthesisRunReport&) {});
  } else if (kind == "sdk-validation-run") {
    status = report<app::SdkValidationRunReport>(source, [](const app::SdkValidationRunReport&) {});
  } else if (kind == "synthesis-summary") {
    status = report<app::VideoOnlySynthesisSummary>(source, [](const app::VideoOnlySynthesisSummary&) {});
  } else {
    ::close(fd);
    return usage();
  }
  ::close(fd);
  return status;
}

// Text from the media (paths in failure lines) with its control characters escaped.
std::string printable(const QString& text) {
  std::string out;
  for (const char c : text.toStdString()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

int exportCommand(int argc, char** argv) {
  namespace ofe = app::OriginalFileExport;
  namespace fs = std::filesystem;
  if (argc < 4) return usage();
  bool rebuild = false;
  std::optional<fs::path> bundle;
  std::vector<fs::path> references;
  for (int i = 4; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--rebuild") {
      rebuild = true;
    } else if (option == "--bundle" && i + 1 < argc) {
      bundle = argv[++i];
    } else if (option == "--reference") {
      while (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") references.emplace_back(argv[++i]);
    } else {
      return usage();
    }
  }
  if (!rebuild && (bundle || !references.empty())) return usage();
  const auto acceptAll = [](const fs::path&) -> ofe::ExportStatus { return {}; };
  const app::CancellationToken token;
  ofe::CopyOptions options;
  options.token = token;
  const fs::path folder = bundle ? *bundle : app::MainBundle::current().folder / ".." / "Reelkeep.app";
  app::EngineClient client(app::MainBundle::of(fs::absolute(folder) / "Contents" / "MacOS" / "DovrinApp"));
  ofe::Rebuilds rebuilds;
  if (rebuild) rebuilds = ofe::engineRebuilds(client, acceptAll, references, token);
  const auto result = ofe::copy(argv[2], argv[3], rebuilds.references, acceptAll, rebuilds.rebuild,
                                rebuilds.rebuildPictures, rebuilds.rebuildRaw, {}, rebuilds.playback, options);
  if (!result.ok()) {
    std::cerr << printable(result.error().description()) << "\n";
    return 1;
  }
  const ofe::Result& r = *result;
  const std::pair<const char*, uint64_t> counters[] = {
      {"copied", r.copied}, {"unverifiedFormats", r.unverifiedFormats},
      {"withoutIndexedVideo", r.withoutIndexedVideo}, {"partiallyIndexed", r.partiallyIndexed},
      {"rebuilt", r.rebuilt}, {"rebuiltFrames", r.rebuiltFrames}, {"pictureRebuilt", r.pictureRebuilt},
      {"keptPictures", r.keptPictures}, {"needingReference", r.needingReference}, {"rawRebuilt", r.rawRebuilt},
      {"canonRebuilt", r.canonRebuilt}, {"canonKeptFrames", r.canonKeptFrames}, {"nikonRebuilt", r.nikonRebuilt},
      {"rawNeedingReference", r.rawNeedingReference}, {"rawNotMeasured", r.rawNotMeasured},
      {"promisedNotRebuilt", r.promisedNotRebuilt}, {"rebuiltPlaying", r.rebuiltPlaying},
      {"rebuiltUnchecked", r.rebuiltUnchecked}};
  for (const auto& [name, value] : counters) std::cout << name << " " << value << "\n";
  for (const QString& line : r.failures) std::cout << "failure: " << printable(line) << "\n";
  for (const QString& line : r.rebuiltStopping) std::cout << "stopping: " << printable(line) << "\n";
  std::vector<QString> notes = ofe::indexWarnings(r);
  for (QString& note : ofe::rebuildNotes(r, true)) notes.push_back(std::move(note));
  for (const QString& note : notes) std::cout << "note: " << printable(note) << "\n";
  return r.failures.empty() ? 0 : 1;
}

bool wholeNumber(std::string_view text, int64_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

app::Task<void> verifyInto(app::AppModel& model, std::filesystem::path clip, int64_t count,
                           app::SimpleDisplayGeometry geometry, std::filesystem::path directory, int& status) {
  const auto result = co_await app::simpleVerifyAllFrames(model, clip, count, geometry, directory, 0);
  if (result.ok()) {
    std::cout << app::verificationText(*result);
    status = 0;
  } else {
    std::cout << (directory / app::interruptionFileName).string() << "\n";
    std::cerr << printable(result.error().cancelled() ? QString("cancelled") : result.error().description()) << "\n";
    status = 1;
  }
  QCoreApplication::quit();
}

int verifyFramesCommand(int argc, char** argv) {
  if (argc != 7 && argc != 9) return usage();
  int64_t count = 0;
  app::SimpleDisplayGeometry geometry;
  if (!wholeNumber(argv[3], count) || !wholeNumber(argv[4], geometry.width) || !wholeNumber(argv[5], geometry.height))
    return usage();
  std::filesystem::path engine = std::filesystem::absolute(argv[0]).parent_path() / app::engineFileName;
  if (argc == 9) {
    if (std::string_view(argv[7]) != "--engine") return usage();
    engine = std::filesystem::absolute(argv[8]);
  }
  QCoreApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::SystemScheduler scheduler;
  app::AppModel model(app::AppModel::Services{settings, scheduler, app::MainBundle::of(engine)});
  int status = 2;
  const app::TaskHandle task =
      app::start(&model, scheduler,
                 verifyInto(model, std::filesystem::absolute(argv[2]), count, geometry,
                            std::filesystem::absolute(argv[6]), status));
  if (!task.finished()) application.exec();
  return status;
}

int previewMovieCommand(int argc, char** argv) {
  if (argc < 6) return usage();
  // Drawing text needs a platform; none with a display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  std::vector<QImage> pictures;
  for (int i = 5; i < argc; ++i) {
    QImage picture(QString::fromLocal8Bit(argv[i]));
    if (picture.isNull()) {
      std::cerr << "cannot read the picture " << argv[i] << "\n";
      return 2;
    }
    pictures.push_back(std::move(picture));
  }
  const auto movie = app::PreviewMovie::create(pictures, std::filesystem::absolute(argv[2]), argv[3],
                                               QString::fromLocal8Bit(argv[4]), app::CancellationToken());
  if (!movie.ok()) {
    std::cerr << movie.error().description().toStdString() << "\n";
    return 1;
  }
  std::cout << movie.value().string() << "\n";
  return 0;
}

}  // namespace

int timingLineCommand(int argc, char** argv) {
  if (argc != 3) return usage();
  app::StageTimings record(std::string(app::StageTimings::prepareGroupKind), 0, 0, app::StageTimingLog::build());
  const std::optional<std::string> line = record.line();
  if (!line) return 1;
  app::StageTimingLog::append(record, argv[2]);
  std::cout << *line;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  if (std::strcmp(argv[1], "playback") == 0) return playback(argc, argv);
  if (std::strcmp(argv[1], "report") == 0) return reportCommand(argc, argv);
  if (std::strcmp(argv[1], "export") == 0) return exportCommand(argc, argv);
  if (std::strcmp(argv[1], "preview-movie") == 0) return previewMovieCommand(argc, argv);
  if (std::strcmp(argv[1], "verify-frames") == 0) return verifyFramesCommand(argc, argv);
  if (std::strcmp(argv[1], "timing-line") == 0) return timingLineCommand(argc, argv);
  return usage();
}
