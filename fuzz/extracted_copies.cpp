// The check of an extracted copy, whose bytes come from the media, and the naming of its path
// from the media's folder and file names. The first input byte picks a name, the second how the
// expected size differs from the copy's, the rest is the copy (also split into a folder path and
// a name for the naming). Checks: the verdict agrees with its conditions; the size condition
// follows the sizes; every path stays inside its root, one level per folder piece; a fitted
// name stays within 255 bytes without cutting a character; text for a terminal holds no
// control character; a catalogued path piece holds no "/".
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "common/output_naming.h"
#include "engine/catalog/quicktime_check.h"
#include "engine/catalog/validation.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/unique_fd.h"

namespace {

const char* const kNames[] = {
    "A001.mxf", "A001.R3D", "clip.prores", "F.ari",      "F.arx",      "clip.mov", "._clip.mxf",
    "n.txt",    "blob.xyz", "photo.jpg",   "picture.png", "doc.pdf",   "tone.wav", "._F.ari",
};

void check_naming(std::string_view bytes) {
  const size_t half = bytes.size() / 2;
  const std::string_view directory = bytes.substr(0, half), name = bytes.substr(half);
  const std::string component = file_catalog::sanitize_component(name);
  if (component.empty() || component == "." || component == ".." || component.find('/') != std::string::npos ||
      component.find('\0') != std::string::npos)
    fuzz::fail("an unsafe path component: " + component);
  const std::string path = file_catalog::output_path_for("root", directory, name);
  if (path.rfind("root/", 0) != 0) fuzz::fail("a path outside its root: " + path);
  size_t pieces = 0;
  for (size_t k = 0; k < directory.size(); ++k)
    if (directory[k] != '/' && (k == 0 || directory[k - 1] == '/')) ++pieces;
  size_t slashes = 0;
  for (char c : path) slashes += c == '/';
  if (slashes != pieces + 1) fuzz::fail("a path at the wrong depth: " + path);

  for (const bool taken : {false, true}) {
    const std::string fitted = file_catalog::fitted_file_name(component, 123, taken);
    if (fitted.size() > 255) fuzz::fail("a fitted name over 255 bytes");
    if (!taken && component.size() <= 255 && fitted != component) fuzz::fail("a name that fits was changed");
    if (taken && fitted.find(" (file 123)") == std::string::npos) fuzz::fail("a taken name without its file id");
  }
  const std::string shown = file_catalog::printable_name(name);
  for (size_t k = 0; k < shown.size(); ++k) {
    const auto c = static_cast<unsigned char>(shown[k]);
    if (c < 0x20 || c == 0x7F) fuzz::fail("a control character in terminal text");
    if (c == 0xC2 && k + 1 < shown.size() && static_cast<unsigned char>(shown[k + 1]) >= 0x80 &&
        static_cast<unsigned char>(shown[k + 1]) <= 0x9F)
      fuzz::fail("a C1 control character in terminal text");
  }
  if (file_catalog::catalog_path_piece(name).find('/') != std::string::npos) fuzz::fail("a slash in a path piece");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string name = kNames[data[0] % std::size(kNames)];
  const std::string_view copy(reinterpret_cast<const char*>(data + 2), size - 2);
  check_naming(copy);

  platform::UniqueFd fd(::memfd_create("copy", MFD_CLOEXEC));
  if (fd.get() < 0 || ::write(fd.get(), copy.data(), copy.size()) != static_cast<ssize_t>(copy.size())) return 0;
  const uint64_t expected = data[1] < 128 ? copy.size() : copy.size() + (data[1] - 128);
  auto v = file_catalog::validate_named_output(file_catalog::extension_of(name), expected,
                                               "/proc/self/fd/" + std::to_string(fd.get()), name);
  if (!v) fuzz::fail("a readable copy failed its check: " + v.error().text());
  // The container check's notes follow the failed conditions and fail nothing.
  static constexpr std::string_view kNotes[] = {"trailing_zero_padding", "sample_tables_not_inspected",
                                                "sample_table_issues", "no_media_tracks",
                                                "auxiliary_samples_outside_media_data"};
  const bool only_notes = std::all_of(v->conditions.begin(), v->conditions.end(), [](const std::string& c) {
    return std::find(std::begin(kNotes), std::end(kNotes), c) != std::end(kNotes);
  });
  if (v->passed != only_notes) fuzz::fail("passed disagrees with the conditions");
  if (v->passed != !v->failure_reason.has_value()) fuzz::fail("a failure reason on a passed copy, or none");
  if (v->failure_reason && *v->failure_reason != v->conditions.front()) fuzz::fail("the reason is not the first");
  if (v->size_matches_valid_data_length != (expected == copy.size())) fuzz::fail("the size verdict is wrong");
  if ((expected != copy.size()) != (!v->conditions.empty() && v->conditions.front() == "size_mismatch"))
    fuzz::fail("size_mismatch is not the first condition of a wrong size");
  // A measured structure counts one issue at most; an atom tree counts its parser's issues and
  // is whole only with a moov and an mdat besides.
  const bool atoms = file_catalog::quicktime_family_extension(file_catalog::extension_of(name));
  if (atoms ? v->container_complete && (!v->container_parsed || v->container_issue_count != 0)
            : v->container_issue_count > 1 ||
                  v->container_complete != (v->container_parsed && v->container_issue_count == 0))
    fuzz::fail("container counts disagree");
  if (v->playback_verified) fuzz::fail("a copy claimed to play");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto with = [&](uint8_t name, uint8_t expected, std::string_view bytes) {
    std::string input{static_cast<char>(name), static_cast<char>(expected)};
    input += bytes;
    return input;
  };
  seeds.add("ari.bin", with(3, 0, std::string("ARRI\x12\x34\x56\x78\x00\x10\x00\x00", 12) + std::string(100, 'x')));
  seeds.add("apple-double.bin", with(6, 0, std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8) + std::string(30, '\0')));
  seeds.add("text.bin", with(7, 130, "/DCIM/../a:b/\\clip.mov"));
  seeds.add("mxf.bin", with(0, 0, std::string("\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x02\x04\x00\x83"
                                              "\x00\x00\x10", 20) + std::string(16, '\0')));
}
