// What kind of file a name says it is, and whether the file's first bytes agree.
//
// Every reader that lists files (the volume cataloguers, the validation of copies, the carve)
// classifies through these functions, so that one file gets the same verdict wherever it is
// met. All of them are pure: nothing here reads a source.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/json_record.h"

namespace file_catalog {

enum class FileCategory { video, image, audio, document, other };

enum class SignatureStatus {
  matches,             // the first bytes carry the signature the extension calls for
  mismatch,            // they do not, or there are too few bytes for the test
  plausible_text,      // a text extension whose sample is UTF-8 without a NUL byte
  not_checked,         // no bytes were given, or a text sample was empty
  no_known_signature,  // the extension has no signature test
};

// The texts documents and text output give these values, in declaration order (the order an
// "unknown variant" refusal lists them in).
inline constexpr auto kFileCategories = json::enum_table<FileCategory>({
    {FileCategory::video, "video"},
    {FileCategory::image, "image"},
    {FileCategory::audio, "audio"},
    {FileCategory::document, "document"},
    {FileCategory::other, "other"},
});
constexpr auto json_form(json::tag<FileCategory>) { return kFileCategories; }

inline constexpr auto kSignatureStatuses = json::enum_table<SignatureStatus>({
    {SignatureStatus::matches, "matches"},
    {SignatureStatus::mismatch, "mismatch"},
    {SignatureStatus::plausible_text, "plausible_text"},
    {SignatureStatus::not_checked, "not_checked"},
    {SignatureStatus::no_known_signature, "no_known_signature"},
});
constexpr auto json_form(json::tag<SignatureStatus>) { return kSignatureStatuses; }

// Callers classify at most this many first bytes of a file.
inline constexpr uint64_t kSignatureSampleBytes = 512;

// The first bytes of a file and whether the file goes on past them. A sample cut by its
// length limit may end inside a multi-byte character, which the text test then accepts; a
// sample that holds the whole file must end on a character boundary.
struct ContentSample {
  std::span<const uint8_t> bytes;
  bool cut = false;

  // The sample of a file of `file_length_bytes` whose first bytes are `bytes`.
  static ContentSample of_file(std::span<const uint8_t> bytes, uint64_t file_length_bytes) {
    return {bytes, file_length_bytes > bytes.size()};
  }
};

struct FileClassification {
  FileCategory category = FileCategory::other;
  SignatureStatus signature_status = SignatureStatus::not_checked;
  friend bool operator==(const FileClassification&, const FileClassification&) = default;
};

// The category of a lower-case extension (compared exactly); "other" for every extension
// not listed, the empty one included.
FileCategory category_for_extension(std::string_view extension);

// The text after the name's last ".", with ASCII letters lower-cased; empty when the name has
// no "." or ends with one.
std::string extension_of(std::string_view file_name);

// The category and signature status of a file from its name, its lower-case extension and,
// when given, its first bytes. The name corrects the extension's verdict twice: an AppleDouble
// companion ("._" name) is "other", and a type-declaration text (".d.ts", ".d.mts", ".d.cts")
// is a document rather than a transport stream.
FileClassification classify_named_file(std::string_view file_name, std::string_view extension,
                                       std::optional<ContentSample> sample = std::nullopt);

// Whether `bytes` is UTF-8 as a whole; with `cut`, a well-formed but unfinished character of
// at most three bytes at the very end is accepted too.
bool is_utf8_text(std::span<const uint8_t> bytes, bool cut);

// The JSON names of the enumerations, which documents and text output share.
inline std::string_view name_of(FileCategory category) { return kFileCategories.name(category); }
inline std::string_view name_of(SignatureStatus status) { return kSignatureStatuses.name(status); }

}  // namespace file_catalog
