// The updater's network and file work, blocking, for a worker thread: each call runs its own
// network manager in a local event loop on the calling thread. Only https is fetched; a
// redirect is followed only to https on the same host and port; every body is capped before it
// is kept.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <variant>

#include "app/base/core/task_token.h"
#include "app/records/updates/release_feed.h"

namespace app {

struct TransferSettings {
  // Trusted besides the system's authorities (tests: a certificate made for a local server).
  QList<QSslCertificate> extraAuthorities;
  // The longest a fetch of the feed takes, and the longest a download goes without a byte.
  std::chrono::milliseconds timeout{30000};
};

enum class TransferFailure {
  unreachable,    // no connection, a TLS failure, an HTTP error status or the time-out
  redirected,     // a redirect to another scheme, host or port
  tooLarge,       // more bytes than allowed
  wrongLength,    // the archive is not as long as the feed says
  wrongDigest,    // the archive's SHA-256 is not the feed's
  folderRefused,  // the download folder cannot be opened or written
  cancelled,
};

// The body at `url`, at most `maximumBytes`.
std::variant<QByteArray, TransferFailure> fetchBounded(const QUrl& url, qint64 maximumBytes,
                                                       const TransferSettings& settings,
                                                       const CancellationToken& token);

// Downloads the feed's archive into `folder` as ".<name>.part" (made new, never an existing
// file: ".<name>-2.part" and so on when one is left), hashing while it arrives and refusing a byte past the declared length, then renames
// the whole, verified file to the feed's name, or "<stem> (2).<extension>" and so on when that
// is taken, never replacing a file. On any failure the partial file is removed. Returns the
// path of the file.
std::variant<std::filesystem::path, TransferFailure> downloadRelease(const ReleaseFeed& feed,
                                                                     const std::filesystem::path& folder,
                                                                     const TransferSettings& settings,
                                                                     const CancellationToken& token);

// The names a download tries in turn: "<name>", then "<stem> (2)<.extension>", up to `attempt`.
QString candidateName(const QString& name, int attempt);

}  // namespace app
