/*
 * Keeps sets of small pictures as folders on disk and gives them back only while they still match
 * their manifest. save fills a staging folder with the pictures, then the manifest carrying their
 * digests, moves it to the key's name and calls trim. load goes the other way: manifest first,
 * then each picture against its digest, its stated size and the decoder. What save accepts must
 * stay within what load accepts, or an entry would be written that never loads. The state is on
 * disk alone and no lock is taken, so trim allows for entries that vanish while it runs.
 */
#include "app/records/previews/preview_cache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <string>

#include "app/base/core/localization.h"
#include "app/records/previews/preview_folders.h"
#include "common/json.h"
#include "common/sha256.h"
#include "helper-protocol/installation.h"
#include "platform/document_file.h"
#include "platform/new_file.h"
#include "platform/folder_descriptors.h"
#include "platform/secure_removal.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

using Pictures = std::vector<QImage>;
using Loaded = common::Result<std::optional<Pictures>>;

// An absent member and one that is not a text look the same to the caller; load refuses the entry
// for either.
std::optional<std::string> text(const json::Value& object, std::string_view key) {
  const json::Value* member = object.find(key);
  if (member == nullptr || member->as_string() == nullptr) return std::nullopt;
  return *member->as_string();
}

// The width and height a PNG's header states: the signature, then the IHDR chunk first.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(std::string_view bytes) {
  static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
  // The width and height end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of "IHDR",
  // then 4 for each side.
  if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  // PNG numbers are big-endian: 00 00 03 C0 gives 3 × 256 + 192 = 960. The cast to uint8_t keeps
  // bytes from 0x80 up from spreading their sign into the higher bits.
  const auto be32 = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  return std::make_pair(be32(16), be32(20));
}

// The picture in `bytes` when they are a PNG whose header states 1 to 960 pixels each way (so
// nothing larger is ever decoded) and that decodes.
std::optional<QImage> picture(const std::string& bytes) {
  const auto size = pngSize(bytes);
  const auto allowed = [](uint32_t side) { return side >= 1 && side <= uint32_t(PreviewCache::pictureSideLimit); };
  if (!size || !allowed(size->first) || !allowed(size->second)) return std::nullopt;
  // The length fits an int because load refuses picture files above pictureLimit before it calls
  // this.
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG");
  if (image.isNull()) return std::nullopt;
  return image;
}

// The same side limits as picture() applies when loading, so save refuses pictures that load would
// not give back.
bool validPicture(const QImage& image) {
  return !image.isNull() && image.width() >= 1 && image.height() >= 1 &&
         image.width() <= PreviewCache::pictureSideLimit && image.height() <= PreviewCache::pictureSideLimit;
}

// The PNG of one picture; none when no writer can be made for it.
PreviewWriteResult<void> writePng(const QImage& image, const std::filesystem::path& file) {
  // Encoded in memory first, so a picture that fails to encode leaves no partial file behind.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return PreviewWriteError::unknown;
  QImageWriter writer(&buffer, "png");
  if (!writer.canWrite()) return SimplePreviewError(localized("Voorbeeld kon niet worden gelezen."));
  if (!writer.write(image)) return PreviewWriteError::unknown;
  TRY(platform::write_new_file(file.string(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  return {};
}

// An entry of the cache as a trim sees it.
struct Counted {
  std::string name;
  uint64_t bytes = 0;
  // The entry folder's own modification time, which trim sorts by.
  timespec modified{};
};

// The bytes of the regular files directly inside the entry `name`; none when it is gone.
common::Result<std::optional<uint64_t>> entryBytes(int rootFd, const std::string& name, const std::filesystem::path& root) {
  platform::UniqueFd folder = platform::openFolderAt(rootFd, name);
  if (!folder.valid()) {
    // Gone means another trim or save removed it, which is no failure; other errors end the trim.
    if (platform::isGone(errno)) return std::optional<uint64_t>();
    return common::Error::from_errno(errno, "listing " + (root / name).string());
  }
  platform::FolderStream stream(std::move(folder));
  if (!stream.valid()) return common::Error::from_errno(errno, "listing " + (root / name).string());
  uint64_t total = 0;
  bool failed = false;
  // The loop ends the same way at the end of the folder and on a read error; `failed` tells them
  // apart, so a partial total is not taken for the full one.
  while (const auto child = stream.next(failed)) {
    const auto status = platform::lookAt(stream.fd(), std::string(*child));
    // A file whose size cannot be read, or anything but a file, counts nothing.
    if (status && S_ISREG(status->st_mode) && status->st_size > 0) total += static_cast<uint64_t>(status->st_size);
  }
  if (failed) return common::Error::from_errno(errno, "listing " + (root / name).string());
  return std::optional<uint64_t>(total);
}

// Wider than validKey, which refuses upper case: trim also clears folders save would not name that
// way. Staging folders start with ".preview-" and do not match, so a trim leaves a save in
// progress alone.
bool hexadecimalName(std::string_view name) {
  return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

std::string PreviewCache::key(const QString& text) { return common::sha256_hex(text.toStdString()); }

bool PreviewCache::validKey(std::string_view key) {
  return key.size() == 64 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string PreviewCache::Manifest::text() const {
  json::Value m = json::Value::object();
  m.add("schemaVersion", json::Value(schemaVersion));
  m.add("key", json::Value(key));
  m.add("templateSha256", json::Value(templateSha256));
  m.add("framePackSha256", json::Value(framePackSha256));
  json::Value list = json::Value::array();
  for (const std::string& digest : images) list.push(json::Value(digest));
  m.add("images", std::move(list));
  return json::to_compact_text(m);
}

PreviewWriteResult<void> PreviewCache::save(const std::filesystem::path& root, std::string_view key,
                                            const std::vector<QImage>& images, std::string_view templateHash,
                                            std::string_view framePackHash) {
  // load demands hashes of this same form, so an entry with any other would be written and then
  // count as absent.
  if (!validKey(key) || !validKey(templateHash) || !validKey(framePackHash) || images.empty() ||
      images.size() > maximumPictures || !std::all_of(images.begin(), images.end(), validPicture))
    return PreviewWriteError::invalidFileName;
  TRY(preview_folders::makePrivateFolders(root));
  // Staged inside the root itself, so that the final rename stays within one folder and needs no
  // copying.
  const std::string staging = TRY(preview_folders::makeStagingFolder(root, ".preview-", false));
  const std::filesystem::path folder = root / staging;
  // A lambda, so that every early return inside it reaches the one place below that removes the
  // staging folder.
  const auto write = [&]() -> PreviewWriteResult<void> {
    Manifest manifest{1, std::string(key), std::string(templateHash), std::string(framePackHash), {}};
    for (size_t i = 0; i < images.size(); ++i) {
      const std::filesystem::path file = folder / ("sample-" + std::to_string(i) + ".png");
      TRY(writePng(images[i], file));
      // The digest is taken from the file as written, because load hashes the file's bytes and not
      // the pixels.
      manifest.images.push_back(TRY(helper_protocol::fileSha256(file)));
    }
    TRY(platform::write_new_file((folder / "manifest.json").string(), manifest.text()));
    const std::filesystem::path entry = root / std::string(key);
    // rename cannot replace a folder that still holds files, so an earlier entry goes first. A
    // load between the two steps finds no entry.
    if (preview_folders::statusOf(entry) && !preview_folders::removeQuietly(root, std::string(key)))
      return common::Error("removing the earlier entry " + entry.string(), common::ErrorKind::io);
    if (::rename(folder.c_str(), entry.c_str()) != 0)
      return common::Error::from_errno(errno, "moving " + folder.string() + " to " + entry.string());
    return {};
  };
  // The result of the clean-up is dropped, so the caller gets the error that stopped the write.
  if (auto written = write(); !written.ok()) {
    (void)preview_folders::removeQuietly(root, staging);
    return std::move(written).error();
  }
  // A failing trim fails the save, although the new entry is already in place and can be loaded.
  TRY(trim(root, key));
  return {};
}

common::Status PreviewCache::trim(const std::filesystem::path& root, std::optional<std::string_view> keeping) {
  platform::UniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.valid()) return common::Error::from_errno(errno, "listing " + root.string());
  std::vector<Counted> entries;
  {
    // The stream takes over the descriptor it is given, so it gets a duplicate; rootFd is needed
    // again for the look-ups and removals below.
    platform::FolderStream stream(platform::UniqueFd(::dup(rootFd.get())));
    if (!stream.valid()) return common::Error::from_errno(errno, "listing " + root.string());
    bool failed = false;
    std::vector<std::string> names;
    while (const auto name = stream.next(failed))
      if (hexadecimalName(*name)) names.emplace_back(*name);
    if (failed) return common::Error::from_errno(errno, "listing " + root.string());
    for (std::string& name : names) {
      const auto status = platform::lookAt(rootFd.get(), name);
      if (!status) {
        // Removed meanwhile (by a trim running beside this one): nothing left to count.
        if (platform::isGone(errno)) continue;
        return common::Error::from_errno(errno, "reading the attributes of " + (root / name).string());
      }
      if (!S_ISDIR(status->st_mode)) continue;
      const auto bytes = TRY(entryBytes(rootFd.get(), name, root));
      if (!bytes) continue;
      entries.push_back(Counted{std::move(name), *bytes, status->st_mtim});
    }
  }
  uint64_t total = 0;
  for (const Counted& entry : entries) total += entry.bytes;
  // Seconds first, then nanoseconds; equal times keep the order in which the folder listed them.
  // Loading writes nothing into an entry, so being shown does not make it younger.
  std::stable_sort(entries.begin(), entries.end(), [](const Counted& a, const Counted& b) {
    return std::pair(a.modified.tv_sec, a.modified.tv_nsec) < std::pair(b.modified.tv_sec, b.modified.tv_nsec);
  });
  // Three entries of 60,000,000 bytes make 180,000,000, above the limit of 134,217,728. Removing
  // the oldest leaves 120,000,000 and the loop stops. Without a key to keep, the total is not
  // consulted and the loop runs to the end.
  for (const Counted& entry : entries) {
    if (keeping && total <= trimLimit) break;
    // The kept entry's bytes stay in the total, so older and newer entries alike may go to make
    // room for it.
    if (keeping && entry.name == *keeping) continue;
    if (!platform::SecureRemoval::removeEntry(rootFd.get(), entry.name).complete)
      return common::Error("removing " + (root / entry.name).string() + " left part of it", common::ErrorKind::io);
    total -= entry.bytes;
  }
  return common::ok();
}

Loaded PreviewCache::load(const std::filesystem::path& root, std::string_view key) {
  // 64 hexadecimal digits hold no slash or dot, so the path joined below cannot lead out of the
  // root.
  if (!validKey(key)) return std::optional<Pictures>();
  // The entry itself, never through a link.
  const std::filesystem::path entry = root / std::string(key);
  // Later look-ups and reads go through this descriptor, so they stay in the folder opened here
  // even if a save puts another under the same name.
  const platform::UniqueFd folder(::open(entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return std::optional<Pictures>();

  struct stat status {};
  if (::fstatat(folder.get(), "manifest.json", &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) >= manifestLimit)
    return std::optional<Pictures>();
  // The check above lets at most 16,383 bytes through, hence the 1 taken off. The limit is given
  // again because the file can change between that check and the read.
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
  // The stored key must equal the one asked for, so an entry renamed to another key is refused.
  // The two hashes are checked for form only. A schema that is not a whole number also differs
  // from 1.
  if (schema == nullptr || schema->as_i64() != 1 || !storedKey || *storedKey != key || !templateHash ||
      !validKey(*templateHash) || !packHash || !validKey(*packHash) || images == nullptr || !images->as_array())
    return std::optional<Pictures>();
  const auto& listed = *images->as_array();
  if (listed.empty() || listed.size() > maximumPictures) return std::optional<Pictures>();
  std::vector<std::string> digests;
  for (const json::Value& digest : listed) {
    // The text's form is not checked here: one that is no digest cannot equal the computed one
    // below, and the entry is refused there.
    if (digest.as_string() == nullptr) return std::optional<Pictures>();
    digests.push_back(*digest.as_string());
  }

  Pictures pictures;
  for (size_t i = 0; i < digests.size(); ++i) {
    const std::string name = "sample-" + std::to_string(i) + ".png";
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return common::Error::from_errno(errno, "reading the attributes of " + (entry / name).string());
    // A link, or anything but a file (which could hold the read up), is not the cache's.
    if (!S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) > pictureLimit)
      return std::optional<Pictures>();
    const platform::DocumentRules pictureRules{"preview picture", pictureLimit, false, {}};
    auto bytes = platform::read_document_at(folder.get(), name, pictureRules);
    if (!bytes.ok()) return std::move(bytes).error();
    // Compared before decoding, so the decoder sees only bytes the manifest lists.
    if (common::sha256_hex(bytes.value()) != digests[i]) return std::optional<Pictures>();
    std::optional<QImage> image = picture(bytes.value());
    if (!image) return std::optional<Pictures>();
    pictures.push_back(std::move(*image));
  }
  return std::optional<Pictures>(std::move(pictures));
}

}  // namespace app
