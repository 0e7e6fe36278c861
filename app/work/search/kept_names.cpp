/*
 * Keeps a small JSON record per disk that says where a catalog's names lie, and hands it back only
 * while it still applies. keptNamesPath picks the file from the disk identity, writeKeptNames
 * stores the record, and readKeptNames loads the text and leaves the decision to
 * keptNamesFromText. A record is tied to one boot and one disk, so the caller supplies both when
 * reading.
 */
#include "app/work/search/kept_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/base/core/documents.h"
#include "app/records/sessions/recovery_session.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/json_record.h"
#include "platform/document_file.h"
#include "platform/file_system.h"

namespace app {

static constexpr auto json_record(json::tag<KeptNames>) {
  using R = KeptNames;
  return json::record<R>("KeptNames", json::required("bootId", &R::bootId),
                         json::required("catalogId", &R::catalogId), json::required("catalogPath", &R::catalogPath),
                         json::required("physicalDeviceIdentitySha256", &R::physicalDeviceIdentitySha256),
                         json::required("schemaVersion", &R::schemaVersion))
      .objects_only();
}

std::string keptNamesText(const KeptNames& names) { return documentText(names); }

std::optional<std::filesystem::path> keptNamesPath(const std::optional<QUrl>& workspace,
                                                   const std::optional<QString>& identity) {
  // The identity becomes a file name, so it must pass isSessionIdentity before it is joined to the
  // path.
  if (!workspace || !identity || !isSessionIdentity(*identity)) return std::nullopt;
  return std::filesystem::path(workspace->toLocalFile().toStdString()) / "found-names" /
         (identity->toStdString() + ".json");
}

std::optional<std::string> currentBootId() {
  // A file of the proc file system tells no size: read a few bytes, as many as it gives.
  const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // A boot id is a 36-character UUID and a newline, 37 bytes, so one read into this buffer takes
  // it whole.
  char bytes[64];
  ssize_t got = 0;
  do got = ::read(fd, bytes, sizeof bytes);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0) return std::nullopt;
  // The trailing newline is stripped because boot ids are compared exactly; left in, it would make
  // equal ids differ.
  std::string id(bytes, size_t(got));
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  if (id.empty()) return std::nullopt;
  return id;
}

common::Status writeKeptNames(const std::filesystem::path& path, const KeptNames& names) {
  // The folder must exist before the save; if it cannot be made, that error is returned and
  // nothing is written.
  TRY(platform::create_own_folders(path.parent_path().string()));
  return SceneAnalysisIO::save(names, path);
}

std::optional<KeptNames> readKeptNames(const std::filesystem::path& path, std::string_view identity,
                                       std::string_view bootId) {
  const platform::DocumentRules rules{"kept names", keptNamesByteLimit, false, {}};
  const auto text = platform::read_document(path.string(), rules);
  // An unreadable file gives the same empty result as a record that no longer applies, so callers
  // cannot tell the two apart.
  if (!text) return std::nullopt;
  return keptNamesFromText(*text, identity, bootId);
}

std::optional<KeptNames> keptNamesFromText(std::string_view text, std::string_view identity, std::string_view bootId) {
  auto names = readDocument<KeptNames>(text);
  // The parse result is tested first, as the other checks dereference it. A record written under
  // boot "a" and read under boot "b" is refused, even for the same disk.
  if (!names || names->schemaVersion != KeptNames::currentSchemaVersion || names->bootId != bootId ||
      names->physicalDeviceIdentitySha256 != identity || names->catalogId.empty() ||
      !std::filesystem::path(names->catalogPath).is_absolute())
    return std::nullopt;
  return std::move(*names);
}

}  // namespace app
