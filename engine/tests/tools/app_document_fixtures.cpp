// Makes the pieces of the application's document fixtures that the engine cannot make alone
// (app/tests/data/engine_documents/make_fixtures.sh runs it):
//
//   app-document-fixtures silent-clip FILE
//       a BRAW clip of the movie builder without a sound track
//   app-document-fixtures usb-disk DOVRIN OUTDIR
//       as root: a 4 MiB loop card presented as an external USB disk in a mount namespace of
//       its own; writes what `physical-devices` and `physical-device-preflight` of its identity
//       print to OUTDIR/devices.json and OUTDIR/preflight.json
//   app-document-fixtures recovery-chain DOVRIN SDK_DOUBLE OUTDIR
//       the advanced recovery chain on a builder card: a local job diagnoses it, then
//       execute-extraction, execute-synthesis, execute-sdk-validation and
//       render-watermarked-preview run on its last group (the validator's double answers); their
//       printed reports go to OUTDIR/{extraction,synthesis,sdk_validation,preview}.json, the
//       preview folder stays at OUTDIR/work/outputs/PREVIEW; then synthesize-video-only and
//       synthesize-with-sound print to OUTDIR/{video_only,with_sound}.json, and the double's
//       batch answer of three frames to OUTDIR/batch.json
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>

#include "common/json.h"
#include "common/sha256.h"
#include "support/braw_builder.h"
#include "support/helper_report.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"

namespace {

// The folder must already exist. A failed open leaves the stream in a failed state, write() then
// does nothing, and the one check at the end covers both.
bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// In a forked child: the namespace, the disk and the engine's two answers.
int discover(const std::string& dovrin, const std::string& loop, const std::string& outdir) {
  // The order matters: the namespace is split off first, so that making every mount private
  // changes only the child's copy and no later mount spreads back to the host. Each failure from
  // here on has its own number, 90 to 95, which becomes the child's exit status and is printed by
  // usbDisk.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  // An empty /run covers the host's one inside this namespace only, so whatever is put there
  // disappears with the child.
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=16m") != 0) return 91;
  test_support::UsbDiskLook look;
  std::string why;
  // Failure is reported through `why`: empty text means the disk is in place.
  test_support::presentAsUsbDisk(loop, look, why);
  if (!why.empty()) {
    std::cerr << why << "\n";
    return 92;
  }
  const auto devices = run_tool({dovrin, "physical-devices", "--format", "json"});
  if (!devices || !writeFile(outdir + "/devices.json", *devices)) return 93;
  auto inventory = json::parse(*devices);
  // `list` points into `inventory`, which has to stay alive while it is used. Exactly one device
  // is demanded: with none, front() would have nothing to return, and with two, the identity could
  // belong to another disk.
  const json::Value* list = inventory.ok() ? inventory.value().find("devices") : nullptr;
  if (!list || !list->as_array() || list->as_array()->size() != 1) return 94;
  const std::string identity = *list->as_array()->front().find("identity_sha256")->as_string();
  // The identity comes from the list printed just before, so devices.json and preflight.json
  // describe the same disk.
  const auto preflight = run_tool({dovrin, "physical-device-preflight", identity, "--format", "json"});
  if (!preflight || !writeFile(outdir + "/preflight.json", *preflight)) return 95;
  return 0;
}

// The parent owns the image and the loop device, the child does everything that touches mounts.
// The parent therefore never leaves the host's namespace and can clean up after the child has
// ended.
int usbDisk(const std::string& dovrin, const std::string& outdir) {
  if (::geteuid() != 0) {
    std::cerr << "a loop device and a mount namespace need root\n";
    return 1;
  }
  // 4u << 20 is 4,194,304 bytes, the 4 MiB of the card.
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
  // _exit ends the child without running destructors or exit handlers, so its copy of `loop` is
  // not destroyed while the parent still uses the device.
  if (child == 0) ::_exit(discover(dovrin, loop->path(), outdir));
  int status = 0;
  ::waitpid(child, &status, 0);
  // This comes before the status check, so the image goes away after a failed discovery too. Only
  // the name is removed: the attached loop device keeps the file's data until it is released.
  std::remove(image.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "discovery failed at step " << WEXITSTATUS(status) << "\n";
    return 1;
  }
  return 0;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is hashed as it lies on disk at the time of the call, so call this only after the step
// that writes the file has finished.
std::string fileSha256(const std::string& path) { return common::sha256_hex(readFile(path)); }

// A card of validated BRAW frames between filler and broken frames, as the extraction's tests
// build it: groups of the diagnosis are runs of frames close together.
std::string card() {
  braw_builder::Image image;
  braw_builder::append_filler(image, 1000, 0x11);
  uint8_t fill = 1;
  // Each call takes the next fill value, the broken frame included: the first six frames get 0x81
  // to 0x86, the broken one 0x87 and the last four 0x88 to 0x8b. A picture's origin can thus be
  // told from its bytes.
  auto frame = [&](bool broken = false) {
    braw_builder::FrameSpec spec;
    spec.picture.slice_fill = static_cast<uint8_t>(0x80 + fill++);  // no byte a text could hold
    spec.picture.slice_bytes = 1024;
    if (broken) spec.picture.magic = {'x', 'x', 'x', 'x'};
    braw_builder::append_frame(image, spec);
  };
  for (int k = 0; k < 6; ++k) frame();
  // 333 bytes are well within the --max-frame-gap of 4096 that recoveryChain passes, so filler
  // alone would not part the groups. The broken frame, which does not count as a frame, makes the
  // gap wide enough.
  braw_builder::append_filler(image, 333, 0x22);
  frame(true);
  for (int k = 0; k < 4; ++k) frame();
  braw_builder::append_filler(image, 500, 0x44);
  // The second frame of the last group lost slice 4 (column 1, row 1 of two columns of three
  // rows): its bytes are zeros, as a card's unwritten sectors read.
  const uint64_t picture = image.picture_offsets[image.picture_offsets.size() - 3];
  const std::span<const uint8_t> bytes(image.bytes.data() + picture, image.bytes.size() - picture);
  // The range is relative to the start of the picture, hence `picture` is added to both ends
  // below. `to` is one past the slice's last byte, as std::fill expects.
  const auto [from, to] = braw_builder::slice_range(bytes, 4);
  std::fill(image.bytes.begin() + static_cast<ptrdiff_t>(picture + from),
            image.bytes.begin() + static_cast<ptrdiff_t>(picture + to), uint8_t{0});
  return std::string(image.bytes.begin(), image.bytes.end());
}

// A binary PPM, three bytes a pixel, row by row. The colour is not uniform: red climbs from 40 to
// 199 and starts again at pixel 160, blue falls from 200 to 51 and starts again at pixel 150,
// green stays 90. 64 by 40 gives a 13-byte header and 7,680 bytes of pixels.
std::string solidPpm(uint64_t width, uint64_t height) {
  std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (uint64_t i = 0; i < width * height; ++i) out += {char(40 + i % 160), char(90), char(200 - i % 150)};
  return out;
}

// Gives an exit status, 0 for success. Callers must return on anything else before they
// dereference `printed`, since a failed tool leaves it empty.
int step(const char* what, const std::optional<std::string>& printed, const std::string& file) {
  if (!printed) {
    std::cerr << what << " failed\n";
    return 1;
  }
  return writeFile(file, *printed) ? 0 : 1;
}

// Every stage takes its input paths from the JSON the stage before printed, so the order is fixed
// and the first failure ends the run with status 1. The work folder is left in place either way.
int recoveryChain(const std::string& dovrin, const std::string& double_, const std::string& outdir) {
  const std::string work = outdir + "/work";
  const std::string root = work + "/workspace", outputs = work + "/outputs";
  // Parents are made as well, so OUTDIR need not exist, and folders left by an earlier run are no
  // error.
  for (const std::string& d : {work, root, outputs}) std::filesystem::create_directories(d);
  const std::string source = work + "/card.img";
  if (!writeFile(source, card())) return 1;
  // The id "job" decides the folder jobs/job below the workspace, which local-job-run is given
  // next, and is passed again as --job-id to the execute- commands.
  if (!run_tool({dovrin, "local-job-create", root, source, "--job-id", "job", "--chunk-size", "65536",
                 "--max-candidates", "10000", "--sector-size", "512", "--max-frame-gap", "4096",
                 "--min-selected-group-frames", "1", "--max-selected-groups", "4", "--max-preview-entries", "16",
                 "--max-report-bytes", "67108864"})) {
    std::cerr << "local-job-create failed\n";
    return 1;
  }
  const auto ran = run_tool({dovrin, "local-job-run", root + "/jobs/job", "--format", "json"});
  if (!ran) return std::cerr << "local-job-run failed\n", 1;
  const json::Value status = json::parse(*ran).value();
  const std::string diagnosis = *status.find("snapshot")->find("result")->find("canonical_path")->as_string();
  const json::Value report = json::parse(readFile(diagnosis)).value();
  // The last group is the run of four frames that card() ends with, the one with the zeroed slice.
  // `group` refers into `report`, which must outlive it.
  const json::Value& group = report.find("catalog")->find("groups")->as_array()->back();
  const std::string groupId = std::to_string(*group.find("group_id")->as_u64());

  const auto extraction = run_tool(
      {dovrin, "execute-extraction", source, diagnosis, outputs, "--expected-group-id", groupId, "--job-id", "job",
       "--operation-id", "extract", "--output-role", "frames", "--source-sha256", fileSha256(source),
       "--source-size-bytes", std::to_string(std::filesystem::file_size(source)), "--embedded-catalog-sha256",
       *report.find("catalog_identity")->find("sha256")->as_string(), "--format", "json"});
  if (step("execute-extraction", extraction, outdir + "/extraction.json") != 0) return 1;
  const json::Value extracted = json::parse(*extraction).value();
  const std::string pack = *extracted.find("output")->find("path")->as_string();
  const std::string manifest = *extracted.find("output")->find("report_path")->as_string();

  const auto clip = movie_builder::braw_movie(movie_builder::reference_clip({}));
  const std::string profile = work + "/profile.braw";
  if (!writeFile(profile, std::string(clip.bytes.begin(), clip.bytes.end()))) return 1;
  const auto synthesis = run_tool({dovrin, "execute-synthesis", pack, manifest, profile, outputs,
                                   "--expected-group-id", groupId, "--job-id", "job", "--operation-id", "synthesize",
                                   "--output-role", "braw", "--extraction-manifest-sha256", fileSha256(manifest),
                                   "--healthy-profile-sha256", fileSha256(profile), "--acknowledge-video-only-output",
                                   "--format", "json"});
  if (step("execute-synthesis", synthesis, outdir + "/synthesis.json") != 0) return 1;
  const json::Value synthesized = json::parse(*synthesis).value();
  const std::string braw = *synthesized.find("synthesis")->find("output")->as_string();
  const std::string synthesisReport = *synthesized.find("report_path")->as_string();
  // Both of the double's reports are made for this count, so they agree with the rebuilt file even
  // if card() gets more frames.
  const uint64_t frames = *synthesized.find("synthesis")->find("video_frames")->as_u64();

  // The double answers for the rebuilt file from the scenario beside it.
  const std::string plain = work + "/plain.json";
  writeFile(plain, test_support::HelperReport(frames).text());
  // The answer is steered by a file beside the clip; neither the clip nor the double changes, so
  // the hashes passed below stay true.
  writeFile(braw + ".scenario", "print " + plain + "\n");
  const auto validation = run_tool(
      {dovrin, "execute-sdk-validation", braw, synthesisReport, double_, outputs,
       "--acknowledge-sdk-representative-validation", "--job-id", "job", "--operation-id", "validate",
       "--output-role", "sdk", "--source-size-bytes", std::to_string(std::filesystem::file_size(braw)),
       "--source-sha256", fileSha256(braw), "--synthesis-report-sha256", fileSha256(synthesisReport),
       "--sdk-helper-sha256", fileSha256(double_), "--format", "json"});
  if (step("execute-sdk-validation", validation, outdir + "/sdk_validation.json") != 0) return 1;
  // The parsed document is a temporary that ends with this statement, so the path is copied out
  // into a string.
  const std::string validationReport = *json::parse(*validation).value().find("report_path")->as_string();

  const std::string rendered = work + "/rendered.json", ppm = work + "/frame.ppm";
  writeFile(rendered, test_support::HelperReport(frames).rendered().text());
  writeFile(ppm, solidPpm(64, 40));
  // Replaces the validation's scenario under the same name, so it may be written only after
  // execute-sdk-validation has run.
  writeFile(braw + ".scenario", "copy " + ppm + "\nprint " + rendered + "\n");
  const auto preview = run_tool({dovrin, "render-watermarked-preview", braw, synthesisReport, validationReport,
                                 double_, outputs + "/PREVIEW", "--maximum-frames", "9", "--maximum-output-bytes",
                                 "67108864", "--acknowledge-derived-watermarked-preview", "--format", "json"});
  if (step("render-watermarked-preview", preview, outdir + "/preview.json") != 0) return 1;

  const auto videoOnly = run_tool({dovrin, "synthesize-video-only", pack, "--profile-template", profile, "--output",
                                   work + "/video-only.braw", "--report", work + "/video-only.json", "--format",
                                   "json"});
  if (step("synthesize-video-only", videoOnly, outdir + "/video_only.json") != 0) return 1;
  // Sound found after the first picture: one picture's worth of in24 stereo (2,000 moments of
  // six bytes).
  const std::string soundPack = work + "/sound.bin", soundManifest = work + "/sound.json";
  writeFile(soundPack, std::string(12000, '\x10'));
  // The one gap spans the whole sound pack, offset 0 and 12,000 bytes; its length must follow the
  // size written above.
  writeFile(soundManifest, R"({"gaps":[{"after_frame":0,"length_bytes":12000,"output_offset":0}]})");
  const auto withSound = run_tool({dovrin, "synthesize-with-sound", pack, "--profile-template", profile,
                                   "--sound-pack", soundPack, "--sound-manifest", soundManifest,
                                   "--silence-when-none-found", "--output",
                                   work + "/with-sound.braw", "--report", work + "/with-sound.json", "--format",
                                   "json"});
  if (step("synthesize-with-sound", withSound, outdir + "/with_sound.json") != 0) return 1;

  const std::string batchDir = work + "/batch";
  std::filesystem::create_directories(batchDir);
  // Without this the preview's scenario would still lie beside the clip and steer the double's
  // answer to the batch call.
  std::filesystem::remove(braw + ".scenario");
  // The double is run directly, not through the engine. Frames 0, 1 and 2 exist because the group
  // was built with four.
  const auto batch = run_tool({double_, "--clip", braw, "--batch-frames", "0,1,2", "--output-directory", batchDir,
                               "--preview-max-dimension", "960"});
  return step("the double's batch", batch, outdir + "/batch.json");
}

}  // namespace

int main(int argc, char** argv) {
  // Without arguments the command is empty, matches nothing below and ends in the usage text with
  // status 2, as a wrong number of arguments does.
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "silent-clip" && argc == 3) {
    const auto movie = movie_builder::braw_movie(movie_builder::BrawMovieSpec{});
    return writeFile(argv[2], std::string(movie.bytes.begin(), movie.bytes.end())) ? 0 : 1;
  }
  if (command == "usb-disk" && argc == 4) return usbDisk(argv[2], argv[3]);
  if (command == "recovery-chain" && argc == 5) return recoveryChain(argv[2], argv[3], argv[4]);
  std::cerr << "usage: app-document-fixtures silent-clip FILE | usb-disk DOVRIN OUTDIR | recovery-chain DOVRIN "
               "SDK_DOUBLE OUTDIR\n";
  return 2;
}
