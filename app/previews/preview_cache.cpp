/*
 * Reads a cached set of pictures back from disk, checking from the outside in: the key's form, the
 * folder, the manifest, then picture by picture the file's kind, size, digest and decoded form.
 * The manifest's digest list fixes how many pictures are read and in what order. A check that does
 * not hold ends the load with an empty optional, an unreadable listed picture ends it with an
 * error, and either way the pictures gathered so far are dropped.
 */
#include "app/previews/preview_cache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "common/json.h"
#include "common/sha256.h"
#include "platform/document_file.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

using Pictures = std::vector<QImage>;
using Loaded = common::Result<std::optional<Pictures>>;

std::optional<std::string> text(const json::Value& object, std::string_view key) {
  const json::Value* member = object.find(key);
  if (member == nullptr || member->as_string() == nullptr) return std::nullopt;
  return *member->as_string();
}

// The picture in `bytes` when it is one of 1 to 960 pixels each way that decodes.
std::optional<QImage> picture(const std::string& bytes) {
  // The array only points into `bytes`, so `bytes` has to outlive the buffer and the reader.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // The size is tested before the pixels are decoded, so a small file that declares a huge picture
  // is turned away first: 960 by 960 passes, 961 by 4 does not.
  if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > PreviewCache::pictureSideLimit ||
      size.height() > PreviewCache::pictureSideLimit)
    return std::nullopt;
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  image.detach();  // the bytes it may share go away with this call
  return image;
}

}  // namespace

std::string PreviewCache::key(const QString& text) { return common::sha256_hex(text.toStdString()); }

bool PreviewCache::validKey(std::string_view key) {
  // The key becomes a folder name under the root, and these characters leave no separator or dot
  // with which it could point elsewhere.
  return key.size() == 64 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Loaded PreviewCache::load(const std::filesystem::path& root, std::string_view key) {
  if (!validKey(key)) return std::optional<Pictures>();
  // The entry itself, never through a link.
  const std::filesystem::path entry = root / std::string(key);
  // O_NOFOLLOW covers the last path component, so the root itself may be reached through a link.
  // The reads below go through this descriptor and stay in one folder even if its name changes
  // hands meanwhile.
  const platform::UniqueFd folder(::open(entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return std::optional<Pictures>();

  struct stat status {};
  if (::fstatat(folder.get(), "manifest.json", &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) >= manifestLimit)
    return std::optional<Pictures>();
  const platform::DocumentRules manifestRules{"preview manifest", manifestLimit - 1, false, {}};
  const auto manifestText = platform::read_document_at(folder.get(), "manifest.json", manifestRules);
  if (!manifestText.ok()) return std::optional<Pictures>();
  const auto manifest = json::parse(manifestText.value());
  if (!manifest.ok() || !manifest.value().is_object()) return std::optional<Pictures>();
  const json::Value& m = manifest.value();
  const json::Value* schema = m.find("schemaVersion");
  const json::Value* images = m.find("images");
  const auto storedKey = text(m, "key");
  const auto templateHash = text(m, "templateSha256");
  const auto packHash = text(m, "framePackSha256");
  // Comparing the stored key catches a folder renamed to another key; the two other hashes are
  // checked for form only.
  if (schema == nullptr || schema->as_i64() != 1 || !storedKey || *storedKey != key || !templateHash ||
      !validKey(*templateHash) || !packHash || !validKey(*packHash) || images == nullptr || !images->as_array())
    return std::optional<Pictures>();
  const auto& listed = *images->as_array();
  if (listed.empty() || listed.size() > maximumPictures) return std::optional<Pictures>();
  // The whole list is checked before a picture is touched, so a malformed one counts as absent
  // even when a picture file is missing too.
  std::vector<std::string> digests;
  for (const json::Value& digest : listed) {
    if (digest.as_string() == nullptr) return std::optional<Pictures>();
    digests.push_back(*digest.as_string());
  }

  Pictures pictures;
  for (size_t i = 0; i < digests.size(); ++i) {
    const std::string name = "sample-" + std::to_string(i) + ".png";
    // The manifest lists this file, so its absence is an error, unlike that of the manifest
    // itself.
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return common::Error::from_errno(errno, "reading the attributes of " + (entry / name).string());
    // A link, or anything but a file (which could hold the read up), is not the cache's.
    if (!S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) > pictureLimit)
      return std::optional<Pictures>();
    const platform::DocumentRules pictureRules{"preview picture", pictureLimit, false, {}};
    auto bytes = platform::read_document_at(folder.get(), name, pictureRules);
    if (!bytes.ok()) return std::move(bytes).error();
    // The digest is compared before decoding, so the decoder is given only bytes that the manifest
    // binds.
    if (common::sha256_hex(bytes.value()) != digests[i]) return std::optional<Pictures>();
    std::optional<QImage> image = picture(bytes.value());
    if (!image) return std::optional<Pictures>();
    pictures.push_back(std::move(*image));
  }
  return std::optional<Pictures>(std::move(pictures));
}

}  // namespace app
