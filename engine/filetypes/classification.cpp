/*
 * Classifies a file by its name and, when the caller has them, the first bytes of its content. The
 * extension picks a category from one table and a signature test from another, and the test's
 * outcome becomes the status beside the category. classify_named_file runs both lookups, then
 * corrects the answer for two kinds of name whose extension misleads. Lookups compare exactly
 * against lower-case entries, so an extension should first pass through extension_of. Nothing here
 * keeps state between calls.
 */
#include "engine/filetypes/classification.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace file_catalog {

namespace {

using Bytes = std::span<const uint8_t>;

struct ExtensionCategory {
  std::string_view extension;
  FileCategory category;
};

constexpr FileCategory V = FileCategory::video;
constexpr FileCategory I = FileCategory::image;
constexpr FileCategory A = FileCategory::audio;
constexpr FileCategory D = FileCategory::document;

// Entries are lower case without the dot, and the first match wins. An extension may stand here
// without a row in kTests: "wmv", "insv", "aac" and "aaf" get a category, but their status with a
// sample is no_known_signature.
constexpr ExtensionCategory kCategories[] = {
    {"mov", V},   {"mp4", V},    {"m4v", V},    {"mxf", V},     {"r3d", V},     {"avi", V},
    {"mkv", V},   {"mts", V},    {"mpg", V},    {"wmv", V},     {"3gp", V},     {"crm", V},
    {"ari", V},   {"arx", V},    {"nev", V},    {"braw", V},    {"m2ts", V},    {"mpeg", V},
    {"webm", V},  {"insv", V},   {"prores", V},
    {"jpg", I},   {"png", I},    {"gif", I},    {"tif", I},     {"dng", I},     {"cr2", I},
    {"cr3", I},   {"nef", I},    {"arw", I},    {"raf", I},     {"orf", I},     {"rw2", I},
    {"bmp", I},   {"psd", I},    {"jpeg", I},   {"heic", I},    {"heif", I},    {"tiff", I},
    {"webp", I},
    {"wav", A},   {"mp3", A},    {"aif", A},    {"m4a", A},     {"aac", A},     {"ogg", A},
    {"caf", A},   {"aiff", A},   {"flac", A},
    {"md", D},    {"pdf", D},    {"doc", D},    {"xls", D},     {"ppt", D},     {"txt", D},
    {"csv", D},   {"xml", D},    {"srt", D},    {"rtf", D},     {"key", D},     {"zip", D},
    {"drp", D},   {"xmp", D},    {"edl", D},    {"aaf", D},     {"docx", D},    {"xlsx", D},
    {"pptx", D},  {"json", D},   {"pages", D},  {"fcpxml", D},  {"numbers", D},
};

// The signature tests, one per family of extensions.
enum class Test {
  quicktime, cr3, nev, mxf, r3d, ari, arx, avi, wav, webp, matroska, transport_stream, mpeg_ps,
  jpeg, png, gif, bmp, psd, tiff, raf, orf, rw2, mp3, aiff, ogg, caf, flac, pdf, ole, rtf, zip,
  prores, text,
};

struct ExtensionTest {
  std::string_view extension;
  Test test;
};

// Several extensions share a test when their files share a container, so a match proves the
// container and not the exact format: a "docx" renamed to "xlsx" still matches.
constexpr ExtensionTest kTests[] = {
    {"mov", Test::quicktime},   {"mp4", Test::quicktime},  {"m4v", Test::quicktime},
    {"m4a", Test::quicktime},   {"3gp", Test::quicktime},  {"crm", Test::quicktime},
    {"braw", Test::quicktime},  {"heic", Test::quicktime}, {"heif", Test::quicktime},
    {"cr3", Test::cr3},         {"nev", Test::nev},        {"mxf", Test::mxf},
    {"r3d", Test::r3d},         {"ari", Test::ari},        {"arx", Test::arx},
    {"avi", Test::avi},         {"wav", Test::wav},        {"webp", Test::webp},
    {"mkv", Test::matroska},    {"webm", Test::matroska},  {"mts", Test::transport_stream},
    {"m2ts", Test::transport_stream},                      {"mpg", Test::mpeg_ps},
    {"mpeg", Test::mpeg_ps},    {"jpg", Test::jpeg},       {"jpeg", Test::jpeg},
    {"png", Test::png},         {"gif", Test::gif},        {"bmp", Test::bmp},
    {"psd", Test::psd},         {"tif", Test::tiff},       {"tiff", Test::tiff},
    {"dng", Test::tiff},        {"cr2", Test::tiff},       {"nef", Test::tiff},
    {"arw", Test::tiff},        {"raf", Test::raf},        {"orf", Test::orf},
    {"rw2", Test::rw2},         {"mp3", Test::mp3},        {"aif", Test::aiff},
    {"aiff", Test::aiff},       {"ogg", Test::ogg},        {"caf", Test::caf},
    {"flac", Test::flac},       {"pdf", Test::pdf},        {"doc", Test::ole},
    {"xls", Test::ole},         {"ppt", Test::ole},        {"rtf", Test::rtf},
    {"zip", Test::zip},         {"key", Test::zip},        {"docx", Test::zip},
    {"xlsx", Test::zip},        {"pptx", Test::zip},       {"pages", Test::zip},
    {"numbers", Test::zip},     {"prores", Test::prores},  {"md", Test::text},
    {"json", Test::text},       {"fcpxml", Test::text},    {"txt", Test::text},
    {"csv", Test::text},        {"xml", Test::text},       {"srt", Test::text},
    {"xmp", Test::text},        {"edl", Test::text},       {"drp", Test::text},
};

// Whether `bytes` holds `expected` at `at` (false when the sample is too short).
bool has_at(Bytes bytes, size_t at, std::string_view expected) {
  // The size is compared with `at` before the subtraction, because an unsigned difference would
  // wrap to a huge value for a sample shorter than `at` and let memcmp read past its end.
  return bytes.size() >= at && bytes.size() - at >= expected.size() &&
         std::memcmp(bytes.data() + at, expected.data(), expected.size()) == 0;
}

bool starts_with(Bytes bytes, std::string_view expected) { return has_at(bytes, 0, expected); }

// Neither this nor be64 and le32 below checks bounds: the caller must first know that the whole
// value, from `at` on, lies in the sample.
uint32_t be32(Bytes b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
uint64_t be64(Bytes b, size_t at) { return static_cast<uint64_t>(be32(b, at)) << 32 | be32(b, at + 4); }
uint32_t le32(Bytes b, size_t at) {
  return static_cast<uint32_t>(b[at + 3]) << 24 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 1]) << 8 | b[at];
}

// The ARRI header: 8 fixed bytes, then a 32-bit little-endian value of 4096.
bool arri_header(Bytes b, std::string_view magic) {
  // The size test comes first because le32 reads bytes 8 to 11. The value 4096 is stored there as
  // 00 10 00 00.
  return b.size() >= 12 && starts_with(b, magic) && le32(b, 8) == 4096;
}

bool quicktime_atom_type(Bytes b) {
  // An atom starts with a four-byte size and then its four-byte type, so the type sits at offset 4
  // and eight bytes are needed to see it.
  if (b.size() < 8) return false;
  for (std::string_view type : {"free", "ftyp", "mdat", "moov", "pnot", "skip", "uuid", "wide"})
    if (has_at(b, 4, type)) return true;
  return false;
}

// A NEV file is a QuickTime file whose "ftyp" names the major brand "niko"; the atom may use
// the 64-bit size form.
bool nikon_raw_video(Bytes b) {
  if (!has_at(b, 4, "ftyp")) return false;
  // A 32-bit size of 1 means the real size follows in bytes 8 to 15, which moves the brand from
  // offset 8 to 16. The atom must be large enough for its header, brand and version: 8 + 8 + 4 + 4
  // = 24 bytes here, 8 + 4 + 4 = 16 in the short form.
  if (be32(b, 0) == 1) return b.size() >= 24 && be64(b, 8) > 23 && has_at(b, 16, "niko");
  return b.size() >= 16 && be32(b, 0) > 15 && has_at(b, 8, "niko");
}

// Callers rule out an empty sample first, so memchr is not handed the null pointer an empty span
// may carry.
bool has_nul(Bytes b) { return std::memchr(b.data(), 0, b.size()) != nullptr; }

SignatureStatus text_status(Bytes b, bool cut, std::string_view extension) {
  if (b.empty()) return SignatureStatus::not_checked;
  // NUL is valid UTF-8, so is_utf8_text alone would accept binary data made of small byte values;
  // the separate NUL test turns it away.
  if (!has_nul(b) && is_utf8_text(b, cut)) return SignatureStatus::plausible_text;
  // A project file of the grading application is a database, not text, and may hold NULs.
  return extension == "drp" ? SignatureStatus::no_known_signature : SignatureStatus::mismatch;
}

bool passes(Test test, Bytes b) {
  using namespace std::string_view_literals;
  switch (test) {
    case Test::quicktime: return quicktime_atom_type(b);
    case Test::cr3: return has_at(b, 4, "ftyp");
    case Test::nev: return nikon_raw_video(b);
    case Test::mxf: return starts_with(b, "\x06\x0E\x2B\x34\x02\x05\x01\x01"sv);
    case Test::r3d: return has_at(b, 4, "RED1") || has_at(b, 4, "RED2");
    case Test::ari: return arri_header(b, "\x41\x52\x52\x49\x12\x34\x56\x78"sv);
    case Test::arx: return arri_header(b, "\x43\x44\x58\x41\x12\x34\x56\x78"sv);
    // A RIFF sample too short to hold its form type is given the benefit of the doubt for
    // AVI and WAVE, never for WebP.
    case Test::avi: return starts_with(b, "RIFF") && (b.size() < 12 || has_at(b, 8, "AVI "));
    case Test::wav: return starts_with(b, "RIFF") && (b.size() < 12 || has_at(b, 8, "WAVE"));
    case Test::webp: return starts_with(b, "RIFF") && b.size() >= 12 && has_at(b, 8, "WEBP");
    case Test::matroska: return starts_with(b, "\x1A\x45\xDF\xA3"sv);
    // A packet starts with the sync byte 0x47. In the m2ts form a four-byte prefix precedes each
    // packet, which puts the first sync byte at offset 4.
    case Test::transport_stream: return (!b.empty() && b[0] == 0x47) || (b.size() >= 5 && b[4] == 0x47);
    // The sv suffix keeps the length of a literal that holds NULs. Without it these would end at
    // their first byte, become empty and match any sample.
    case Test::mpeg_ps: return starts_with(b, "\x00\x00\x01\xBA"sv) || starts_with(b, "\x00\x00\x01\xB3"sv);
    case Test::jpeg: return starts_with(b, "\xFF\xD8\xFF"sv);
    case Test::png: return starts_with(b, "\x89\x50\x4E\x47"sv);
    case Test::gif: return starts_with(b, "GIF8");
    case Test::bmp: return starts_with(b, "BM");
    case Test::psd: return starts_with(b, "8BPS");
    case Test::tiff: return starts_with(b, "\x49\x49\x2A\x00"sv) || starts_with(b, "\x4D\x4D\x00\x2A"sv);
    case Test::raf: return starts_with(b, "FUJIFILM");
    case Test::orf: return starts_with(b, "IIRO") || starts_with(b, "IIRS") || starts_with(b, "MMOR");
    case Test::rw2: return starts_with(b, "\x49\x49\x55\x00"sv);
    // Without an ID3 tag the file opens on a frame header, whose first 11 bits are all set: FF FB
    // passes, while the FF D8 of a JPEG does not.
    case Test::mp3: return starts_with(b, "ID3") || (b.size() >= 2 && b[0] == 0xFF && b[1] >= 0xE0);
    case Test::aiff: return starts_with(b, "FORM");
    case Test::ogg: return starts_with(b, "OggS");
    case Test::caf: return starts_with(b, "caff");
    case Test::flac: return starts_with(b, "fLaC");
    case Test::pdf: return starts_with(b, "%PDF");
    case Test::ole: return starts_with(b, "\xD0\xCF\x11\xE0"sv);
    case Test::rtf: return starts_with(b, "{\\rtf");
    case Test::zip: return starts_with(b, "\x50\x4B\x03\x04"sv);
    case Test::prores: return has_at(b, 4, "icpf");
    case Test::text: return false;  // handled by text_status
  }
  return false;
}

// Whether a table's extension is `extension`: the length and the first letter decide most
// entries without comparing the whole text, which matters at millions of files a catalog.
bool same_extension(std::string_view listed, std::string_view extension) {
  // The sizes are equal by the time the first letters are read, so testing `listed` for emptiness
  // covers both.
  return listed.size() == extension.size() && (listed.empty() || listed[0] == extension[0]) && listed == extension;
}

SignatureStatus signature_status(std::string_view extension, const ContentSample& sample) {
  for (const auto& entry : kTests) {
    if (!same_extension(entry.extension, extension)) continue;
    // Text has no fixed signature and needs the cut flag and the extension, so it must branch off
    // before passes, which answers false for it.
    if (entry.test == Test::text) return text_status(sample.bytes, sample.cut, extension);
    return passes(entry.test, sample.bytes) ? SignatureStatus::matches : SignatureStatus::mismatch;
  }
  return SignatureStatus::no_known_signature;
}

constexpr std::array<uint8_t, 8> kAppleDoubleMagic = {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00};
// A sample must reach this length even though only the first eight bytes are compared, so a
// fragment of 20 bytes with the right magic is not accepted.
constexpr size_t kAppleDoubleHeaderBytes = 26;

// Only `name` is folded, and only its ASCII letters, so `suffix` must be given in lower case.
bool ends_with_lower(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t k = 0; k < tail.size(); ++k) {
    char c = tail[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[k]) return false;
  }
  return true;
}

// The continuation bytes allowed in the second position after a lead byte: the narrowed
// ranges exclude overlong forms, surrogates and code points above U+10FFFF.
struct LeadRule {
  size_t length = 0;  // 0: not a lead byte
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
};

// Length 0 covers stray continuation bytes (80 to BF), C0 and C1, which could only start overlong
// forms, and F5 upwards, which would pass U+10FFFF.
LeadRule lead_rule(uint8_t c) {
  if (c < 0x80) return {1};
  if (c >= 0xC2 && c <= 0xDF) return {2};
  if (c == 0xE0) return {3, 0xA0, 0xBF};
  // Must stay ahead of the E1 to EF test, which includes ED and would let surrogates through.
  if (c == 0xED) return {3, 0x80, 0x9F};
  if (c >= 0xE1 && c <= 0xEF) return {3};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c >= 0xF1 && c <= 0xF3) return {4};
  if (c == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

}  // namespace

FileCategory category_for_extension(std::string_view extension) {
  for (const auto& entry : kCategories)
    if (same_extension(entry.extension, extension)) return entry.category;
  return FileCategory::other;
}

// Takes what follows the last dot, with ASCII letters lowered: "A.tar.GZ" gives "gz" and
// ".profile" gives "profile". A name without a dot, or ending in one, gives an empty text.
std::string extension_of(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string out(file_name.substr(dot + 1));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_utf8_text(std::span<const uint8_t> bytes, bool cut) {
  size_t k = 0;
  while (k < bytes.size()) {
    const LeadRule rule = lead_rule(bytes[k]);
    if (rule.length == 0) return false;
    // Limits the check to bytes that exist. With E2 82 at the end, length is 3 and available is 2:
    // 82 is checked, then the answer is `cut`. E2 41 fails whatever `cut` says.
    const size_t available = std::min(rule.length, bytes.size() - k);
    for (size_t n = 1; n < available; ++n) {
      const uint8_t c = bytes[k + n];
      const uint8_t low = n == 1 ? rule.second_low : 0x80;
      const uint8_t high = n == 1 ? rule.second_high : 0xBF;
      if (c < low || c > high) return false;
    }
    // A character the end of the sample cut short: its bytes so far are sound, and only a
    // sample that stops before the file does may end that way.
    if (available < rule.length) return cut;
    k += rule.length;
  }
  // An empty input also arrives here, so callers that want actual text must test for emptiness
  // themselves.
  return true;
}

FileClassification classify_named_file(std::string_view file_name, std::string_view extension,
                                       std::optional<ContentSample> sample) {
  // Step 1: the extension's category and, with bytes, its signature test.
  FileClassification result{category_for_extension(extension), SignatureStatus::not_checked};
  // Without a sample the status stays not_checked, which is distinct from a sample that failed its
  // test.
  if (sample) result.signature_status = signature_status(extension, *sample);

  // Step 2: AppleDouble companions ("._name") hold the resource fork and attributes of the
  // file they accompany, not its content.
  if (file_name.size() >= 2 && file_name.substr(0, 2) == "._") {
    // Without a sample this is empty and fails the header size test below, so the name alone
    // decides.
    const Bytes b = sample ? sample->bytes : Bytes{};
    if (b.size() >= kAppleDoubleHeaderBytes &&
        std::memcmp(b.data(), kAppleDoubleMagic.data(), kAppleDoubleMagic.size()) == 0)
      return {FileCategory::other, SignatureStatus::matches};
    // Content that matches its extension outweighs the "._" prefix: a real movie named
    // "._clip.mov" stays a video. Anything else becomes other but keeps its status, including
    // plausible_text.
    if (result.signature_status != SignatureStatus::matches) return {FileCategory::other, result.signature_status};
  }

  // Step 3: type declarations of web projects share the transport stream's extensions.
  if (ends_with_lower(file_name, ".d.mts") || ends_with_lower(file_name, ".d.cts") ||
      ends_with_lower(file_name, ".d.ts")) {
    if (!sample) return {FileCategory::document, SignatureStatus::not_checked};
    const Bytes b = sample->bytes;
    // 0x47 is also the letter G, so source text with a G at offset 0 or 4 passes the transport
    // stream test; this check overrides that result. An empty or non-text sample keeps the answer
    // of step 1.
    if (!b.empty() && !has_nul(b) && is_utf8_text(b, sample->cut))
      return {FileCategory::document, SignatureStatus::plausible_text};
  }
  return result;
}

}  // namespace file_catalog
