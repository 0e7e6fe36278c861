/*
 * Builds a 48 MiB exFAT card image that holds ordinary media files, files under names a mounted
 * volume would refuse, and a JPEG that belongs to no file. The media come from ffmpeg and reach
 * the image through a loop device and a FUSE mount, which needs root. The odd names and the JPEG
 * are then put into the image file's raw bytes, so the mount must be gone and the device detached
 * first, and the JPEG must come last. The returned card records the bytes expected under each
 * name.
 */
#include "support/guided_road_card.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <thread>
#include <vector>

#include "support/exfat_image_builder.h"
#include "support/external_tool.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kCardBytes = uint64_t{48} << 20;
constexpr uint64_t kLaidOffset = uint64_t{44} << 20;  // in the cluster heap, past what the files take

// The exFAT name hash of an up-cased UTF-16 name.
uint16_t nameHash(const std::u16string& name) {
  uint16_t hash = 0;
  for (const char16_t unit : name) {
    const char16_t upper = unit >= u'a' && unit <= u'z' ? char16_t(unit - 32) : unit;
    // Each step turns the hash right by one bit and adds a byte, the unit's low byte first, with
    // the carry dropped. The name "a" counts as 0x41 and 0x00, so the hash goes 0, 0x0041, 0x8020.
    for (const uint8_t byte : {uint8_t(upper & 0xff), uint8_t(upper >> 8)})
      hash = uint16_t(((hash & 1) ? 0x8000 : 0) + (hash >> 1) + byte);
  }
  return hash;
}

// Renames the in-use entry set named `from` to `to` (both of at most 15 units, the same length)
// in place; false when no such set is found.
bool renameEntrySet(std::string& image, const std::u16string& from, const std::u16string& to) {
  for (size_t at = 0; at + 96 <= image.size(); at += 32) {
    auto* set = reinterpret_cast<uint8_t*>(image.data() + at);
    // 0x85, 0xC0 and 0xC1 mark an exFAT file entry, its stream extension and its name entry, all
    // in use; byte 35 is the name's length in units. The scan runs over file contents too, so
    // length and name must match as well. Fifteen units end at byte 95, the last of the three
    // entries.
    if (set[0] != 0x85 || set[32] != 0xC0 || set[64] != 0xC1 || set[32 + 3] != from.size()) continue;
    bool same = true;
    for (size_t i = 0; i < from.size() && same; ++i)
      same = (set[66 + 2 * i] | set[67 + 2 * i] << 8) == from[i];
    if (!same) continue;
    for (size_t i = 0; i < to.size(); ++i) {
      set[66 + 2 * i] = uint8_t(to[i] & 0xff);
      set[67 + 2 * i] = uint8_t(to[i] >> 8);
    }
    // The stream extension stores the name's hash, which has to follow the new name, as a lookup
    // may compare hashes first.
    const uint16_t hash = nameHash(to);
    set[32 + 4] = uint8_t(hash & 0xff);
    set[32 + 5] = uint8_t(hash >> 8);
    // Done last, because the checksum covers the name and the hash just written. set[1] counts the
    // entries after the first: 2 gives 96 bytes.
    exfat_test::refresh_set_checksum(std::span<uint8_t>(set, 32 * (size_t{set[1]} + 1)));
    return true;
  }
  return false;
}

bool ffmpeg(const fs::path& out, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"ffmpeg", "-v", "error", "-y"});
  arguments.push_back(out.string());
  return run_tool(arguments).has_value();
}

}  // namespace

bool waitUntilNoProcessHolds(const std::string& device, std::chrono::milliseconds limit) {
  struct stat wanted {};
  if (::stat(device.c_str(), &wanted) != 0 || !S_ISBLK(wanted.st_mode)) return false;
  const auto held = [&] {
    std::error_code failed;
    for (fs::directory_iterator process("/proc", failed), end; !failed && process != end; process.increment(failed)) {
      // An entry of /proc that is no process, or a process gone meanwhile, sets this inner error
      // alone and is skipped. So is one whose descriptors may not be read, so other users'
      // processes are seen only with the rights to do so.
      std::error_code unreadable;
      for (fs::directory_iterator fd(process->path() / "fd", unreadable), last; !unreadable && fd != last;
           fd.increment(unreadable)) {
        struct stat open {};
        // stat follows the descriptor's link, and st_rdev is the number of the device itself, so a
        // holder that opened it by another path counts too.
        if (::stat(fd->path().c_str(), &open) == 0 && S_ISBLK(open.st_mode) && open.st_rdev == wanted.st_rdev)
          return true;
      }
    }
    return false;
  };
  const auto end = std::chrono::steady_clock::now() + limit;
  while (held()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::optional<GuidedRoadCard> makeGuidedRoadCard(const test_support::ScratchDir& dir, std::string& why) {
  if (::geteuid() != 0) return why = "the card is filled through a loop device: run as root", std::nullopt;
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "ffmpeg", "losetup", "dd"})
    if (!tool_available(tool)) return why = std::string(tool) + " is not installed (scripts/setup installs it)", std::nullopt;
  const fs::path media = dir.path() / "media";
  fs::create_directories(media);
  const bool made =
      ffmpeg(media / "A001.mov", {"-f", "lavfi", "-i", "testsrc=duration=2:size=640x360:rate=25", "-c:v", "prores_ks"}) &&
      ffmpeg(media / "B001.mp4", {"-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25", "-c:v", "libx264",
                                  "-pix_fmt", "yuv420p"}) &&
      ffmpeg(media / "still.jpg", {"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1"}) &&
      ffmpeg(media / "sound.wav", {"-f", "lavfi", "-i", "sine=duration=1"}) &&
      ffmpeg(media / "laid.jpg", {"-f", "lavfi", "-i", "smptebars=size=320x240", "-frames:v", "1"});
  if (!made) return why = "ffmpeg could not make the media", std::nullopt;

  GuidedRoadCard card;
  card.image = dir.file("guided-road-card.img");
  { std::ofstream(card.image, std::ios::binary).close(); }
  fs::resize_file(card.image, kCardBytes);
  if (!run_tool({"mkfs.exfat", "-L", "ROADCARD", card.image})) return why = "mkfs.exfat failed", std::nullopt;
  const auto loop = run_tool({"losetup", "-f", "--show", card.image});
  if (!loop) return why = "no loop device could be attached", std::nullopt;
  const std::string device = loop->substr(0, loop->find('\n'));
  const fs::path point = dir.path() / "mounted";
  fs::create_directories(point);
  // Nothing returns between here and the detaching of the loop device: a failed mount or unmount
  // is kept in `filled`, so the device is detached either way.
  bool filled = run_tool({"mount.exfat-fuse", device, point.string()}).has_value();
  if (filled) {
    const std::map<std::string, std::string> layout{{"/DCIM/100REEL/A001.mov", "A001.mov"},
                                                    {"/DCIM/100REEL/B001.mp4", "B001.mp4"},
                                                    {"/DCIM/101REEL/DEEP/still.jpg", "still.jpg"},
                                                    {"/AUDIO/sound.wav", "sound.wav"}};
    for (const auto& [path, source] : layout) {
      fs::create_directories((point.string() + path).substr(0, point.string().size() + path.rfind('/')));
      card.named[path] = test_support::read_file((media / source).string());
      test_support::ScratchDir::write_at(point.string() + path, card.named[path]);
    }
    // Same-length stand-ins of the names the entry sets get afterwards.
    fs::create_directories(point / "NAMES");
    // No path can name a file "a/b" or "..", so these are first written under plain names. The
    // pairs must match those of the renaming below.
    for (const auto& [plain, odd] : std::map<std::string, std::string>{{"pp", ".."}, {"a_b", "a/b"}, {"c_d", "c:d"},
                                                                        {"e_f", "e\\f"}}) {
      card.renamed[odd] = "the file once named " + plain + "\n";
      test_support::ScratchDir::write_at((point / "NAMES" / plain).string(), card.renamed[odd]);
    }
    ::sync();
    filled = ::umount2(point.c_str(), 0) == 0 || run_tool({"fusermount", "-u", point.string()}).has_value();
    // The FUSE daemon can outlive the unmount and still hold the device. The wait stands first in
    // the && so that it also happens when the unmount failed.
    filled = waitUntilNoProcessHolds(device, std::chrono::seconds(30)) && filled;
  }
  run_tool({"losetup", "-d", device});
  if (!filled) return why = "the card could not be filled through exfat-fuse", std::nullopt;

  std::string bytes = test_support::read_file(card.image);
  for (const auto& [plain, odd] : std::map<std::u16string, std::u16string>{{u"pp", u".."}, {u"a_b", u"a/b"},
                                                                           {u"c_d", u"c:d"}, {u"e_f", u"e\\f"}})
    if (!renameEntrySet(bytes, plain, odd)) return why = "an entry set to rename was not found", std::nullopt;
  test_support::ScratchDir::write_at(card.image, bytes);
  card.laid = test_support::read_file((media / "laid.jpg").string());
  card.laidOffset = kLaidOffset;
  // Block 90112 of 512 bytes is byte 46137344, which is 44 MiB. notrunc keeps the end of the card,
  // which dd would otherwise cut off. This follows the writing back of the whole image, which
  // would overwrite the JPEG.
  if (!run_tool({"dd", "if=" + (media / "laid.jpg").string(), "of=" + card.image, "bs=512",
                 "seek=" + std::to_string(kLaidOffset / 512), "conv=notrunc", "status=none"}))
    return why = "dd could not lay the JPEG", std::nullopt;
  return card;
}

}  // namespace app_test
