// Category and signature verdicts from a file's name, extension and first bytes.
#include "engine/filetypes/classification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace file_classification_cases {

using file_catalog::ContentSample;
using file_catalog::FileCategory;
using file_catalog::FileClassification;
using file_catalog::SignatureStatus;
using Bytes = std::vector<uint8_t>;

// A bare literal converts to string_view through its terminator, so it would end at its first zero
// byte. Rows holding zeros therefore pass std::string(literal, count): "{\"a\":\0}" with count 7
// keeps the zero and the closing brace.
Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A 512-byte text sample that ends with the first `kept` bytes of the UTF-8 character `c`.
Bytes text_cut_inside(std::string_view c, size_t kept) {
  // The filler shrinks by `kept` so the total stays 512: text_cut_inside(three, 2) gives 510
  // letters, then E4 B8, with the last byte AD missing. `kept` must not exceed the character's
  // length, or the insert reads past its end.
  Bytes b(512 - kept, 'a');
  b.insert(b.end(), c.begin(), c.begin() + static_cast<std::ptrdiff_t>(kept));
  return b;
}

// The table uses sizes 26 and 20. Both hold the whole eight-byte header, so their different
// verdicts depend on length alone.
Bytes apple_double(size_t size) {
  static constexpr uint8_t kHeader[] = {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00};
  Bytes b(size, 0);
  // The minimum keeps the copy inside the buffer when `size` is below eight; bytes after the
  // header stay zero.
  std::copy_n(kHeader, std::min(size, sizeof kHeader), b.begin());
  return b;
}

// Pins how name and content interact. Content can overrule a name: "._clip.mov" starting with ftyp
// is video again, and "index.d.mts" is a document when it holds text but video when it starts with
// 0x47. The reverse does not hold for "clip.mts", which stays video with a mismatch even when it
// holds text.
TEST(FileClassification, NameExtensionAndFirstBytes) {
  using C = FileCategory;
  using S = SignatureStatus;
  constexpr uint64_t kWhole = UINT64_MAX;  // the file ends with the sample
  struct Case {
    const char* name;
    // Passed to the classifier as written, not derived from `name`, so upper-case names such as
    // "INDEX.D.CTS" are paired with a lower-case extension here.
    const char* extension;
    // No sample and an empty sample are different inputs. For "mov", nullopt gives not_checked; an
    // empty "a.jpg" is a mismatch, while an empty "a.txt" is still not_checked.
    std::optional<Bytes> sample;
    uint64_t file_length;  // kWhole: the sample's own length
    C category;
    S status;
  };
  // Characters of two, three and four UTF-8 bytes, so that cuts can fall after different numbers
  // of bytes.
  const std::string_view two = "\xC3\xA9", three = "\xE4\xB8\xAD", four = "\xF0\x9F\x8E\xAC";
  // Literals such as "\x14" "ftyp" are split because a hex escape takes in every hex digit that
  // follows, and f is one. The broken UTF-8 rows claim 4096 bytes so that the allowance for a cut
  // character could apply, yet must fail: C0 cannot start a character, E0 80 is overlong, ED A0 is
  // a surrogate, F4 90 lies above U+10FFFF and 80 has no lead byte. The "fty" row shows that a
  // longer file does not excuse an incomplete signature.
  const Case cases[] = {
      {"clip.MOV", "mov", std::nullopt, kWhole, C::video, S::not_checked},
      {"clip.MOV", "mov", bytes(std::string("\0\0\0\x14" "ftyp", 8)), kWhole, C::video, S::matches},
      {"clip.MOV", "mov", bytes(std::string("\0\0\0\x14" "wide", 8)), kWhole, C::video, S::matches},
      {"clip.MOV", "mov", bytes(std::string("\0\0\0\x14" "fty", 7)), 1000, C::video, S::mismatch},
      {"clip.mov", "mov", bytes(std::string("\0\0\0\x14" "jpeg", 8)), kWhole, C::video, S::mismatch},
      {"a.jpg", "jpg", Bytes{}, kWhole, C::image, S::mismatch},
      {"a.txt", "txt", Bytes{}, kWhole, C::document, S::not_checked},
      {"a.txt", "txt", bytes("plain words\n"), kWhole, C::document, S::plausible_text},
      // A character cut by the sample's limit is accepted only when the file goes on.
      {"a.txt", "txt", text_cut_inside(three, 2), kWhole, C::document, S::mismatch},
      {"a.txt", "txt", text_cut_inside(three, 2), 4096, C::document, S::plausible_text},
      {"a.txt", "txt", text_cut_inside(three, 1), 4096, C::document, S::plausible_text},
      {"a.txt", "txt", text_cut_inside(two, 1), 4096, C::document, S::plausible_text},
      {"a.txt", "txt", text_cut_inside(two, 1), kWhole, C::document, S::mismatch},
      {"a.txt", "txt", text_cut_inside(four, 3), 4096, C::document, S::plausible_text},
      {"a.txt", "txt", text_cut_inside(four, 1), 4096, C::document, S::plausible_text},
      {"a.txt", "txt", text_cut_inside(four, 3), kWhole, C::document, S::mismatch},
      // Cut or not, a broken or impossible sequence is not text.
      {"a.csv", "csv", bytes("a\xC3(b"), 4096, C::document, S::mismatch},
      {"a.csv", "csv", bytes("abc\xC0"), 4096, C::document, S::mismatch},
      {"a.csv", "csv", bytes("abc\xE0\x80"), 4096, C::document, S::mismatch},
      {"a.csv", "csv", bytes("abc\xED\xA0"), 4096, C::document, S::mismatch},
      {"a.csv", "csv", bytes("abc\xF4\x90"), 4096, C::document, S::mismatch},
      {"a.csv", "csv", bytes("abc\x80"), 4096, C::document, S::mismatch},
      {"a.md", "md", bytes("Gr\xC3\xBC\xC3\x9F " "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xAC"), kWhole, C::document,
       S::plausible_text},
      {"p.drp", "drp", bytes(std::string("SQLite\0x", 8)), kWhole, C::document, S::no_known_signature},
      {"p.json", "json", bytes(std::string("{\"a\":\0}", 7)), kWhole, C::document, S::mismatch},
      // AppleDouble companions.
      {"._clip.mov", "mov", apple_double(26), kWhole, C::other, S::matches},
      {"._clip.mov", "mov", apple_double(20), kWhole, C::other, S::mismatch},
      {"._clip.mov", "mov", std::nullopt, kWhole, C::other, S::not_checked},
      {"._clip.mov", "mov", bytes(std::string("\0\0\0\x14" "ftyp", 8)), kWhole, C::video, S::matches},
      {"._", "", apple_double(26), kWhole, C::other, S::matches},
      {"_.x", "x", apple_double(26), kWhole, C::other, S::no_known_signature},
      // Type declarations named like transport streams.
      {"types.d.ts", "ts", std::nullopt, kWhole, C::document, S::not_checked},
      {"index.d.mts", "mts", bytes("export {};\n"), kWhole, C::document, S::plausible_text},
      {"INDEX.D.CTS", "cts", bytes("export {};\n"), kWhole, C::document, S::plausible_text},
      {"index.d.mts", "mts", bytes(std::string("\x47\0\0\0", 4)), kWhole, C::video, S::matches},
      {"index.d.mts", "mts", Bytes{}, kWhole, C::video, S::mismatch},
      {".d.ts", "ts", bytes("declare const x: number;"), kWhole, C::document, S::plausible_text},
      {"clip.mts", "mts", bytes("export {};\n"), kWhole, C::video, S::mismatch},
      {"._types.d.ts", "ts", std::nullopt, kWhole, C::other, S::not_checked},
      // Extensions without a test, or without a category.
      {"a.xyz", "xyz", bytes("%PDF-1.7"), kWhole, C::other, S::no_known_signature},
      {"README", "", bytes("read me"), kWhole, C::other, S::no_known_signature},
      {"a.aac", "aac", bytes("\xFF\xF1"), kWhole, C::audio, S::no_known_signature},
  };
  for (const Case& c : cases) {
    std::optional<ContentSample> sample;
    if (c.sample) {
      // The sentinel is replaced by the real size here. The same 512 bytes ending in C3 are thus a
      // mismatch at length 512 and plausible text at length 4096.
      sample = ContentSample::of_file(*c.sample, c.file_length == kWhole ? c.sample->size() : c.file_length);
    }
    const FileClassification got = file_catalog::classify_named_file(c.name, c.extension, sample);
    std::ostringstream where;
    where << c.name << " with " << (c.sample ? std::to_string(c.sample->size()) + " bytes" : "no bytes")
          << (c.file_length == kWhole ? "" : " of a longer file");
    // Comparing names instead of enum values makes a failure readable, but it relies on name_of
    // giving each value a distinct name. EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(file_catalog::name_of(got.category), file_catalog::name_of(c.category)) << where.str();
    EXPECT_EQ(file_catalog::name_of(got.signature_status), file_catalog::name_of(c.status)) << where.str();
  }
}

TEST(FileClassification, SignatureTests) {
  struct Case {
    const char* extension;
    // The s suffix on the rows passes the literal's full length, so embedded zeros survive;
    // without it, a sample starting with a zero byte would become empty.
    std::string sample;
    bool matches;
  };
  using namespace std::string_literals;
  // The nev rows exercise the box size. 0x18 is accepted with only 20 bytes present, so the box
  // may run past the sample. A size of 1 moves the real size into the next eight bytes and the
  // brand to offset 16: 0x18 (24) passes, 0x17 (23) fails. Strictness differs by format: a bare
  // "RIFF" satisfies avi but not webp. For mp3, FF 1B fails because the second byte lacks its top
  // three bits.
  const Case cases[] = {
      {"cr3", "\0\0\0\x18" "ftypcrx "s, true},
      {"cr3", "\0\0\0\x18" "moov"s, false},
      {"nev", "\0\0\0\x18" "ftypniko"s + std::string(8, '\0'), true},
      {"nev", "\0\0\0\x0F" "ftypniko"s + std::string(8, '\0'), false},  // size below 16
      {"nev", "\0\0\0\x18" "ftypniko"s, false},                       // fewer than 16 bytes
      {"nev", "\0\0\0\x01" "ftyp"s + "\0\0\0\0\0\0\0\x18"s + "niko"s + std::string(4, '\0'), true},
      {"nev", "\0\0\0\x01" "ftyp"s + "\0\0\0\0\0\0\0\x17"s + "niko"s + std::string(4, '\0'), false},
      {"nev", "\0\0\0\x18" "ftypisom"s + std::string(8, '\0'), false},
      {"mxf", "\x06\x0E\x2B\x34\x02\x05\x01\x01"s, true},
      {"mxf", "\x06\x0E\x2B\x34\x02\x05\x01"s, false},
      {"r3d", "\0\0\0\0RED2"s, true},
      {"r3d", "\0\0\0\0RED3"s, false},
      {"ari", "ARRI\x12\x34\x56\x78\x00\x10\x00\x00"s, true},
      {"ari", "ARRI\x12\x34\x56\x78\x00\x20\x00\x00"s, false},
      {"arx", "CDXA\x12\x34\x56\x78\x00\x10\x00\x00"s, true},
      {"arx", "CDXA\x12\x34\x56\x78\x00\x10"s, false},
      {"avi", "RIFF"s, true},
      {"avi", "RIFF\0\0\0\0AVI "s, true},
      {"avi", "RIFF\0\0\0\0WAVE"s, false},
      {"wav", "RIFF\0\0\0\0WAVE"s, true},
      {"webp", "RIFF"s, false},
      {"webp", "RIFF\0\0\0\0WEBP"s, true},
      {"mkv", "\x1A\x45\xDF\xA3"s, true},
      {"webm", "\x1A\x45\xDF"s, false},
      {"m2ts", "\0\0\0\0\x47"s, true},
      {"m2ts", "\0\0\0\0"s, false},
      {"mpg", "\0\0\x01\xBA"s, true},
      {"mpeg", "\0\0\x01\xB3"s, true},
      {"mpeg", "\0\0\x01\xB5"s, false},
      {"jpeg", "\xFF\xD8\xFF\xE0"s, true},
      {"png", "\x89PNG"s, true},
      {"gif", "GIF89a"s, true},
      {"bmp", "BM"s, true},
      {"psd", "8BPS"s, true},
      {"dng", "II*\0"s, true},
      {"nef", "MM\0*"s, true},
      {"arw", "MM*\0"s, false},
      {"raf", "FUJIFILMCCD-RAW"s, true},
      {"orf", "IIRS"s, true},
      {"rw2", "IIU\0"s, true},
      {"mp3", "ID3"s, true},
      {"mp3", "\xFF\xFB"s, true},
      {"mp3", "\xFF\x1B"s, false},
      {"mp3", "\xFF"s, false},
      {"aiff", "FORM"s, true},
      {"ogg", "OggS"s, true},
      {"caf", "caff"s, true},
      {"flac", "fLaC"s, true},
      {"pdf", "%PDF-1.4"s, true},
      {"xls", "\xD0\xCF\x11\xE0"s, true},
      {"rtf", "{\\rtf1"s, true},
      {"rtf", "{\\rt"s, false},
      {"numbers", "PK\x03\x04"s, true},
      {"docx", "PK\x05\x06"s, false},
      {"prores", "\0\0\0\0icpf"s, true},
      {"prores", "\0\0\0\0icp"s, false},
      {"heif", "\0\0\0\0ftyp"s, true},
      {"m4a", "\0\0\0\0mdat"s, true},
  };
  for (const Case& c : cases) {
    const Bytes b(c.sample.begin(), c.sample.end());
    // The plain stem "f" avoids the special handling of "._" and ".d." names, leaving extension
    // and bytes to decide. The length equals the sample size, so each sample counts as a complete
    // file.
    const auto got = file_catalog::classify_named_file(std::string("f.") + c.extension, c.extension,
                                                       ContentSample::of_file(b, b.size()));
    EXPECT_EQ(got.signature_status, c.matches ? SignatureStatus::matches : SignatureStatus::mismatch)
        << c.extension << " with " << b.size() << " bytes";
  }
}

TEST(FileClassification, CategoriesOfEveryListedExtension) {
  // The last list holds near misses: "MOV" shows that the lookup expects lower case, "jpg2" and
  // "mov.bak" that the whole string must match. Plain "ts" has no category of its own, although
  // "types.d.ts" is classified as a document by its name.
  const std::pair<FileCategory, std::string> lists[] = {
      {FileCategory::video,
       "mov mp4 m4v mxf r3d avi mkv mts mpg wmv 3gp crm ari arx nev braw m2ts mpeg webm insv prores"},
      {FileCategory::image, "jpg png gif tif dng cr2 cr3 nef arw raf orf rw2 bmp psd jpeg heic heif tiff webp"},
      {FileCategory::audio, "wav mp3 aif m4a aac ogg caf aiff flac"},
      {FileCategory::document,
       "md pdf doc xls ppt txt csv xml srt rtf key zip drp xmp edl aaf docx xlsx pptx json pages fcpxml numbers"},
      {FileCategory::other, "ts MOV jpg2 mov.bak exe"},
  };
  for (const auto& [category, list] : lists) {
    std::istringstream words(list);
    for (std::string ext; words >> ext;)
      EXPECT_EQ(file_catalog::category_for_extension(ext), category) << ext;
  }
  // Splitting on whitespace never yields an empty word, so the empty extension needs its own
  // check.
  EXPECT_EQ(file_catalog::category_for_extension(""), FileCategory::other);
}

TEST(FileClassification, ExtensionOfName) {
  // The extension is what follows the last dot, even a leading one, and is empty when nothing
  // follows. Only ASCII letters are lowered: in the last row X becomes x while the bytes C3 89
  // stay unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"archive.tar.GZ", "gz"}, {"README", ""},     {"clip.", ""},
      {".hidden", "hidden"},    {"A001.BRAW", "braw"}, {"caf\xC3\xA9.\xC3\x89X", "\xC3\x89x"},
  };
  for (const auto& [name, ext] : cases) EXPECT_EQ(file_catalog::extension_of(name), ext) << name;
}

}  // namespace file_classification_cases
}  // namespace
