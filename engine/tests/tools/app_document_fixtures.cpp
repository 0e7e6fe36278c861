// Makes the pieces of the application's document fixtures that the engine cannot make alone
// (app/tests/data/engine_documents/make_fixtures.sh runs it):
//
//   app-document-fixtures silent-clip FILE
//       a BRAW clip of the movie builder without a sound track
//   app-document-fixtures usb-disk DOVRIN OUTDIR
//       as root: a 4 MiB loop card presented as an external USB disk in a mount namespace of
//       its own; writes what `physical-devices` and `physical-device-preflight` of its identity
//       print to OUTDIR/devices.json and OUTDIR/preflight.json
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>

#include "common/json.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// In a forked child: the namespace, the disk and the engine's two answers.
int discover(const std::string& dovrin, const std::string& loop, const std::string& outdir) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=16m") != 0) return 91;
  test_support::UsbDiskLook look;
  std::string why;
  test_support::presentAsUsbDisk(loop, look, why);
  if (!why.empty()) {
    std::cerr << why << "\n";
    return 92;
  }
  const auto devices = run_tool({dovrin, "physical-devices", "--format", "json"});
  if (!devices || !writeFile(outdir + "/devices.json", *devices)) return 93;
  auto inventory = json::parse(*devices);
  const json::Value* list = inventory.ok() ? inventory.value().find("devices") : nullptr;
  if (!list || !list->as_array() || list->as_array()->size() != 1) return 94;
  const std::string identity = *list->as_array()->front().find("identity_sha256")->as_string();
  const auto preflight = run_tool({dovrin, "physical-device-preflight", identity, "--format", "json"});
  if (!preflight || !writeFile(outdir + "/preflight.json", *preflight)) return 95;
  return 0;
}

int usbDisk(const std::string& dovrin, const std::string& outdir) {
  if (::geteuid() != 0) {
    std::cerr << "a loop device and a mount namespace need root\n";
    return 1;
  }
  const auto bytes = test_support::pattern_bytes(4u << 20);
  const std::string image = outdir + "/card.img";
  if (!writeFile(image, std::string(bytes.begin(), bytes.end()))) return 1;
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why);
  if (!loop) {
    std::cerr << why << "\n";
    return 1;
  }
  const pid_t child = ::fork();
  if (child == 0) ::_exit(discover(dovrin, loop->path(), outdir));
  int status = 0;
  ::waitpid(child, &status, 0);
  std::remove(image.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "discovery failed at step " << WEXITSTATUS(status) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "silent-clip" && argc == 3) {
    const auto movie = movie_builder::braw_movie(movie_builder::BrawMovieSpec{});
    return writeFile(argv[2], std::string(movie.bytes.begin(), movie.bytes.end())) ? 0 : 1;
  }
  if (command == "usb-disk" && argc == 4) return usbDisk(argv[2], argv[3]);
  std::cerr << "usage: app-document-fixtures silent-clip FILE | usb-disk DOVRIN OUTDIR\n";
  return 2;
}
