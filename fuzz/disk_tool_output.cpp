// What the application reads that another program or an earlier run left on disk: the disk
// tool's output file, of which the last complaint is taken, and a preview cache entry (its
// manifest and first picture). The first byte chooses the reader; the rest is split at the
// first NUL into manifest and picture for the cache.
#include <sys/mman.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/records/previews/preview_cache.h"
#include "app/clients/disks/disk_control.h"
#include "common/sha256.h"
#include "fuzz/support/fuzz_target.h"

namespace {

// The reader takes a descriptor, so the bytes go into an anonymous memory file. It is handed over
// as the write left it, with its offset at the end of the data.
void complaint(std::string_view bytes) {
  const int fd = ::memfd_create("disk-tool-output", MFD_CLOEXEC);
  if (fd < 0) return;
  // After a short write the reader would see other bytes than the input, so the run ends without a
  // verdict.
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ::close(fd);
    return;
  }
  const QString reason = app::DiskControl::lastComplaint(fd, QStringLiteral("eject"));
  ::close(fd);
  // This check comes first because front() and back() below need a non-empty string.
  if (reason.isEmpty()) fuzz::fail("an empty reason");
  if (reason.contains(u'\n')) fuzz::fail("a reason of more than one line");
  if (reason.front() == u'\t' || reason.back() == u'\t') fuzz::fail("a reason not stripped");
  // size() counts UTF-16 units, not visible characters, hence the wide bound of 9600.
  if (reason.size() > 300 * 32) fuzz::fail("a reason far past 300 characters");
}

void cacheEntry(std::string_view bytes) {
  // Made once per process; later inputs overwrite the same two files. mkdtemp writes the final
  // name into the array itself.
  static const std::filesystem::path root = [] {
    char folder[] = "/tmp/fuzz-preview-cache-XXXXXX";
    return std::filesystem::path(::mkdtemp(folder) ? folder : "/tmp");
  }();
  const std::string key(64, 'a');
  const auto entry = root / key;
  std::filesystem::create_directories(entry);
  // Without a NUL, everything is manifest and the picture is empty. Later NULs stay in the
  // picture.
  const size_t cut = bytes.find('\0');
  const std::string_view manifest = bytes.substr(0, cut);
  const std::string_view picture = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  // Each temporary stream closes at the end of its statement, so both files are complete before
  // the load.
  std::ofstream(entry / "manifest.json", std::ios::binary | std::ios::trunc) << manifest;
  std::ofstream(entry / "sample-0.png", std::ios::binary | std::ios::trunc) << picture;
  const auto loaded = app::PreviewCache::load(root, key);
  // A load can succeed and still hold no entry; only a returned entry is checked.
  if (loaded.ok() && loaded.value()) {
    if (loaded.value()->empty() || loaded.value()->size() > app::PreviewCache::maximumPictures)
      fuzz::fail("an accepted entry of no or too many pictures");
    for (const QImage& image : *loaded.value())
      if (image.width() > 960 || image.height() > 960) fuzz::fail("an accepted picture over 960 pixels");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Qt keeps references to argc and argv for the application's lifetime, so they are static.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = [] {
    // The platform is read during construction, so it must be set first; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)application;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    cacheEntry(rest);
  else
    complaint(rest);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("complaint", std::string(1, '\0') + "Unmounted /dev/sdb1.\n\tError unmounting /dev/sdb2: target is busy \n\n");
  // The key repeats the one cacheEntry uses, and the listed digest is that of zero bytes, matching
  // the empty picture after the final NUL.
  const std::string manifest = std::string("{\"schemaVersion\":1,\"key\":\"") + std::string(64, 'a') +
                               "\",\"templateSha256\":\"" + std::string(64, 'b') + "\",\"framePackSha256\":\"" +
                               std::string(64, 'c') + "\",\"images\":[\"" + common::sha256_hex("") + "\"]}";
  seeds.add("cache", std::string(1, '\1') + manifest + std::string(1, '\0'));
}
