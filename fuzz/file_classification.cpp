// The classification of a named file by its first bytes, and exFAT time stamps, both of which
// the cataloguers take straight from the media. The first input byte picks a name, the next six
// are a time stamp, its increment and its offset, and the rest is the sample. Checks: a sample
// cut by its limit is never judged worse as text than the same bytes as a whole file; the
// category is the extension's unless the name corrects it; a time text has its fixed shape.
#include <cstring>
#include <string>

#include "engine/catalog/exfat_time.h"
#include "engine/filetypes/classification.h"
#include "fuzz/support/fuzz_target.h"

namespace {

const char* const kNames[] = {
    "clip.mov", "A001.braw", "x.nev",  "x.cr3",   "x.mxf",       "x.r3d",         "x.ari",
    "x.arx",    "x.avi",     "x.wav",  "x.webp",  "x.mkv",       "x.m2ts",        "x.mpg",
    "x.jpg",    "x.png",     "x.tif",  "x.orf",   "x.mp3",       "x.rtf",         "x.docx",
    "x.prores", "notes.txt", "p.drp",  "a.json",  "._clip.mov",  "types.d.ts",    "index.d.mts",
    "._",       "README",    "x.xyz",  "X.D.CTS", "._notes.txt", "archive.tar.GZ",
};

bool shaped_time(const std::string& t) {
  if (t.size() != 19 && t.size() != 25) return false;
  const char* shape = "dddd-dd-ddTdd:dd:dd";
  for (size_t k = 0; k < 19; ++k) {
    if (shape[k] == 'd' ? (t[k] < '0' || t[k] > '9') : t[k] != shape[k]) return false;
  }
  return t.size() == 19 || ((t[19] == '+' || t[19] == '-') && t[22] == ':');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const std::string name = kNames[data[0] % std::size(kNames)];
  uint32_t stamp = 0;
  std::memcpy(&stamp, data + 1, 4);
  if (auto t = file_catalog::decode_exfat_timestamp(stamp, data[5], data[6]); t && !shaped_time(*t))
    fuzz::fail("time text out of shape: " + *t);

  using file_catalog::ContentSample;
  using file_catalog::SignatureStatus;
  const std::span<const uint8_t> sample(data + 7, std::min<size_t>(size - 7, 512));
  const std::string extension = file_catalog::extension_of(name);
  const auto whole = file_catalog::classify_named_file(name, extension, ContentSample{sample, false});
  const auto cut = file_catalog::classify_named_file(name, extension, ContentSample{sample, true});
  if (whole.signature_status == SignatureStatus::plausible_text && cut.signature_status != whole.signature_status)
    fuzz::fail("a cut sample is judged worse than the whole file");
  const bool renamed = name.rfind("._", 0) == 0 || name.find(".d.") != std::string::npos ||
                       name.find(".D.") != std::string::npos;
  if (!renamed && whole.category != file_catalog::category_for_extension(extension))
    fuzz::fail("the category is not the extension's");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto with = [](uint8_t name, std::string_view sample) {
    std::string input(1, static_cast<char>(name));
    input += std::string("\x00\x00\x21\x00\x00\xEC", 6);
    input += sample;
    return input;
  };
  seeds.add("mov.bin", with(0, std::string("\0\0\0\x14" "ftypqt  ", 12)));
  seeds.add("text.bin", with(22, std::string(509, 'a') + "\xE4\xB8"));
  seeds.add("apple-double.bin", with(25, std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8) + std::string(18, '\0')));
  seeds.add("declaration.bin", with(27, "export {};\n"));
  seeds.add("nev.bin", with(2, std::string("\0\0\0\x01" "ftyp\0\0\0\0\0\0\0\x18niko\0\0\0\0", 24)));
}
