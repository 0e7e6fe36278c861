/*
 * Turns one request on a whole disk into a list of tool runs and carries them out one after
 * another. run() checks the request and the disk name, picks the volumes concerned, and launches
 * each run as a child whose output goes to a shared file. endedBefore() waits for the child
 * against a deadline common to all runs; a child that ends is reaped at once, and one that does
 * not is handed to stopInBackground(). When a run fails, lastComplaint() reads the reason back
 * from the file, and the runs after it are skipped.
 */
#include "app/clients/disks/disk_control.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/localization.h"
#include "platform/child_process.h"
#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
using Arguments = std::vector<std::string>;

// Matched exactly, case included. An admitted request also becomes part of the output file's name
// and of the failure reason, so a new entry must suit both.
constexpr std::array<const char*, 3> kRequests = {"eject", "unmountDisk", "mountDisk"};
// The end of the output file that is read for a complaint: a tool stuck in a loop can write far
// more in the time it is given.
constexpr off_t kComplaintTail = 65'536;
constexpr int kComplaintCharacters = 300;

DiskControl::Refusal refusal(const char* reason) { return {QString::fromLatin1(reason)}; }
DiskControl::Refusal failed(const QString& request) {
  return {QStringLiteral("diskutil_") + request + QStringLiteral("_failed")};
}

bool admitted(const QString& request) {
  return std::any_of(kRequests.begin(), kRequests.end(), [&](const char* r) { return request == QLatin1String(r); });
}

// Tab and the Unicode space separators.
bool strippable(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// A line of nothing but spaces gives an empty string. A carriage return is a control character,
// not a separator, and stays.
QString stripped(const QString& line) {
  qsizetype first = 0;
  qsizetype end = line.size();
  while (first < end && strippable(line[first])) ++first;
  while (end > first && strippable(line[end - 1])) --end;
  return line.mid(first, end - first);
}

// The first `count` user-perceived characters.
QString firstCharacters(const QString& text, int count) {
  // A letter with its combining accents counts as one and is not split, so the result can hold
  // more than `count` QChars. For "abc" and 2 the boundaries are 1 and 2, giving "ab"; for 5 the
  // fourth step returns -1 and the whole text is kept.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype cut = 0;
  for (int i = 0; i < count; ++i) {
    const qsizetype next = graphemes.toNextBoundary();
    if (next < 0) return text;
    cut = next;
  }
  return text.left(cut);
}

// Ends a run that outlived the deadline the way every child is ended, on a thread of its own, so
// that the caller has its answer at once: SIGTERM, then SIGKILL after `grace`, then reaped.
void stopInBackground(platform::UniqueFd pidfd, std::chrono::milliseconds grace) {
  (void)platform::signalChild(pidfd.get(), SIGTERM);
  std::thread([pidfd = std::move(pidfd), grace]() mutable {
    pollfd ended{pidfd.get(), POLLIN, 0};
    int ready = 0;
    do {
      ready = ::poll(&ended, 1, static_cast<int>(grace.count()));
    } while (ready < 0 && errno == EINTR);
    // A pidfd becomes readable when its process ends, so a positive result means that SIGTERM was
    // enough. A timeout or a failed poll leads to SIGKILL.
    if (ready <= 0) (void)platform::signalChild(pidfd.get(), SIGKILL);
    (void)platform::reapChild(pidfd.get());
  }).detach();
}

// Waits until the child behind `pidfd` ended (true) or `deadline` passed (false).
bool endedBefore(int pidfd, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return platform::childEnded(pidfd);
    pollfd ended{pidfd, POLLIN, 0};
    // The cast above rounds down, so one millisecond is added to keep poll from waking just short
    // of the deadline: 1.7 ms left becomes 1, and the wait is 2. Waits are capped at a minute;
    // with 90 seconds left, the loop comes round again for the rest.
    const int ready = ::poll(&ended, 1, static_cast<int>(std::min<int64_t>(left.count() + 1, 60'000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return platform::childEnded(pidfd);
  }
}

}  // namespace

DiskControl::DiskControl(Parts parts) : parts_(std::move(parts)) {}

DiskControl DiskControl::system() {
  Parts parts;
  parts.disks = std::make_shared<const platform::LinuxDiskTool>();
  return DiskControl(std::move(parts));
}

DiskControl::Outcome DiskControl::run(const QString& request, const QString& disk) const {
  const std::string name = disk.toStdString();
  if (!admitted(request) || !platform::is_disk_name(name) || !platform::check_whole_disk_name(name, parts_.sysRoot).ok())
    return refusal("unsupported_request");
  // Set once, before the disks are listed, so every step draws on the same time: if listing and
  // unmounting take 80 of 90 seconds, the power-off has 10.
  const Clock::time_point deadline = Clock::now() + parts_.deadline;

  // What the request runs, in order.
  std::vector<Arguments> runs;
  platform::ListedDisk listed;
  // Without a disk tool, or when the disk is not in its list, `listed` stays empty: an eject is
  // then the power-off alone, and the other requests have nothing to run.
  if (parts_.disks) {
    const auto list = parts_.disks->list_physical();
    if (!list.ok()) return failed(request);
    for (const platform::ListedDisk& d : list.value().disks)
      if (d.device_identifier == name) listed = d;
  }
  const auto blockDevice = [](const std::string& verb, const std::string& device) {
    return Arguments{verb, "--block-device", platform::disk_device_path(device), "--no-user-interaction"};
  };
  // With sdb1 mounted and sdb2 unmounted but carrying a UUID, "unmountDisk" unmounts sdb1,
  // "mountDisk" mounts sdb2, and "eject" unmounts sdb1 before powering off sdb.
  for (const platform::ListedVolume& volume : listed.volumes) {
    if (!platform::is_disk_name(volume.device_identifier)) continue;
    // The second case is a file system written straight onto the disk without partitions: there
    // the disk is its own volume, and known content is enough. A partition needs a UUID.
    const bool fileSystem = volume.volume_uuid || (volume.device_identifier == name && volume.content);
    if (request == QLatin1String("mountDisk")) {
      if (!volume.mount_point && fileSystem) runs.push_back(blockDevice("mount", volume.device_identifier));
    } else if (volume.mount_point) {
      runs.push_back(blockDevice("unmount", volume.device_identifier));
    }
  }
  // Stays last: the loop below stops at the first failure, so a volume that will not unmount keeps
  // the disk powered.
  if (request == QLatin1String("eject")) runs.push_back(blockDevice("power-off", name));
  // Nothing to do is a success, for instance unmounting a disk that has no mounted volume.
  if (runs.empty()) return {};

  const std::filesystem::path folder =
      parts_.temporaryFolder.empty() ? std::filesystem::path(QDir::tempPath().toStdString()) : parts_.temporaryFolder;
  const std::filesystem::path file =
      folder / (QStringLiteral("reelkeep-diskutil-%1-%2.txt")
                    .arg(request, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                    .toStdString());
  // Opened for reading as well, because lastComplaint() reads through the same descriptor.
  platform::UniqueFd output(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  const bool made = output.valid();
  // Without a file the runs still go ahead, but a failing one can only give the general reason.
  if (!made) output = platform::UniqueFd(::open("/dev/null", O_WRONLY | O_CLOEXEC));

  const auto one = [&](const Arguments& arguments) -> Outcome {
    // The child writes at the offset it shares with this descriptor. If the first run wrote 40
    // bytes and only the size were reset, the next would start at byte 40, behind 40 zero bytes.
    if (made) {
      // Each run's complaint is its own.
      if (::ftruncate(output.get(), 0) == 0) (void)::lseek(output.get(), 0, SEEK_SET);
    }
    const platform::UniqueFd tool(::open(parts_.tool.c_str(), O_RDONLY | O_CLOEXEC));
    if (!tool.valid()) return refusal("diskutil_start_failed");
    platform::ChildLaunch launch;
    launch.executable = tool.get();
    launch.arguments = {parts_.tool.string()};
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    if (output.valid()) launch.output = output.get();
    auto child = platform::launchChild(launch);
    if (!child.ok()) return refusal("diskutil_start_failed");
    if (!endedBefore(child.value().pidfd.get(), deadline)) {
      stopInBackground(std::move(child.value().pidfd), parts_.stopGrace);
      return refusal("diskutil_timeout");
    }
    // endedBefore() only sees that the child ended; reaping it gives the exit status and keeps it
    // from staying a zombie.
    const auto exit = platform::reapChild(child.value().pidfd.get());
    if (exit.ok() && exit.value().succeeded()) return {};
    return Refusal{made ? lastComplaint(output.get(), request) : failed(request).reason};
  };
  Outcome outcome;
  for (const Arguments& arguments : runs) {
    outcome = one(arguments);
    if (!outcome.ok()) break;
  }
  // A run that timed out may still be writing. Only the name goes now; the file itself goes when
  // its last descriptor is closed.
  if (made) ::unlink(file.c_str());
  return outcome;
}

QString DiskControl::ejectFailureMessage(const Refusal& refusal) {
  return localized("Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.") +
         QStringLiteral(" [") + refusal.reason + QStringLiteral("]");
}

QString DiskControl::lastComplaint(int outputFd, const QString& request) {
  struct stat status {};
  // The size decides how much is read, and pread needs a file that can seek, so a pipe or device
  // gets the general reason.
  if (::fstat(outputFd, &status) != 0 || !S_ISREG(status.st_mode)) return failed(request).reason;
  // A file of 70,000 bytes is read from byte 4,464; one within the limit is read from its start.
  const off_t start = std::max<off_t>(0, status.st_size - kComplaintTail);
  std::string bytes(static_cast<size_t>(status.st_size - start), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(outputFd, bytes.data() + got, bytes.size() - got, start + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(request).reason;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  // A tail that begins inside a character skips what is left of it.
  size_t from = 0;
  // Continuation bytes have the form 10xxxxxx, at most three to a character. At the true start of
  // the file they are left in place and count as a decoding error.
  if (start > 0)
    while (from < bytes.size() && from < 3 && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80) ++from;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(QByteArrayView(bytes.data() + from, static_cast<qsizetype>(bytes.size() - from)));
  if (utf8.hasError()) return failed(request).reason;
  const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
  // Searched from the end: after "Error: busy" and a line of spaces, the spaces strip to nothing
  // and "Error: busy" is returned.
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    const QString kept = stripped(*line);
    if (!kept.isEmpty()) return firstCharacters(kept, kComplaintCharacters);
  }
  return failed(request).reason;
}

}  // namespace app
