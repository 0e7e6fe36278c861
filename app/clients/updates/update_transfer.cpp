/*
 * Fetches a body over https into memory or onto disk, with every request going through `get`,
 * which blocks the calling thread in its own event loop. `get` hands arriving pieces to a
 * callback: `fetchBounded` gathers them under a cap, while `downloadRelease` writes and hashes
 * them into a partial file. The first failure recorded, by a callback, a timer or a redirect, is
 * the one the caller sees. A download gets its final name only after its length and digest match
 * and its data is synced.
 */
#include "app/clients/updates/update_transfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/sha256.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

constexpr int maximumRedirects = 5;
constexpr qint64 readChunk = 1 << 20;

QNetworkRequest requestFor(const QUrl& url, const TransferSettings& settings) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(maximumRedirects);
  // An inactivity limit: it starts again whenever bytes move, so a long download that keeps moving
  // is not cut off. The total limit is the separate `deadline` in `get`.
  request.setTransferTimeout(int(settings.timeout.count()));
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!settings.extraAuthorities.isEmpty()) {
    auto authorities = tls.caCertificates();
    authorities.append(settings.extraAuthorities);
    tls.setCaCertificates(authorities);
  }
  request.setSslConfiguration(tls);
  return request;
}

// One GET in a local event loop. `body` sees each piece as it arrives and returns a failure to
// stop; the loop also ends on the token, checked every 100 ms, and on the total `deadline`.
std::optional<TransferFailure> get(const QUrl& url, const TransferSettings& settings, const CancellationToken& token,
                                   std::optional<std::chrono::milliseconds> deadline,
                                   const std::function<std::optional<TransferFailure>(const QByteArray&)>& body) {
  // Checked before a request exists, since the redirect handler sees only later hops. A first
  // address without https therefore also reports `redirected`.
  if (url.scheme() != QLatin1String("https")) return TransferFailure::redirected;
  // The loop first: it gives a worker thread the event dispatcher the manager's timers need.
  QEventLoop loop;
  QNetworkAccessManager network;
  // The unique_ptr below owns the reply; a manager that deleted it too would free it twice. Being
  // declared after `network`, the reply is also destroyed before it.
  network.setAutoDeleteReplies(false);
  std::unique_ptr<QNetworkReply> reply(network.get(requestFor(url, settings)));
  // Caps what Qt buffers at 4 MiB, so a body that is slow to write to disk does not pile up in
  // memory.
  reply->setReadBufferSize(4 * readChunk);
  std::optional<TransferFailure> failure;
  auto stop = [&](TransferFailure why) {
    // Keeps the first reason. abort() ends the reply, whose `finished` signal then quits the loop.
    if (!failure) failure = why;
    reply->abort();
  };
  QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl& target) {
    const QUrl to = url.resolved(target);
    if (to.scheme() == QLatin1String("https") && to.host() == url.host() && to.port(443) == url.port(443) &&
        to.userInfo().isEmpty())
      emit reply->redirectAllowed();
    else
      stop(TransferFailure::redirected);
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
    // Drains the buffer in pieces of at most 1 MiB, and stops once a piece is refused so that the
    // callback gets nothing after its failure.
    while (!failure && reply->bytesAvailable() > 0) {
      const QByteArray piece = reply->read(readChunk);
      if (auto why = body(piece)) stop(*why);
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (token.cancelled()) stop(TransferFailure::cancelled);
  });
  watch.start(100);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] { stop(TransferFailure::unreachable); });
  if (deadline) limit.start(*deadline);
  // A reply that has already finished has sent its signal, and exec() would then wait for a quit
  // that is past.
  if (!reply->isFinished()) loop.exec();
  if (!failure && reply->bytesAvailable() > 0) {
    // What arrived with the end.
    while (!failure && reply->bytesAvailable() > 0)
      if (auto why = body(reply->read(readChunk))) failure = why;
  }
  // Comes before the reply's own error: abort() leaves a cancellation error there, which would
  // turn `tooLarge` or `cancelled` into `unreachable`.
  if (failure) return failure;
  if (reply->error() == QNetworkReply::InsecureRedirectError || reply->error() == QNetworkReply::TooManyRedirectsError)
    return TransferFailure::redirected;
  if (reply->error() != QNetworkReply::NoError) return TransferFailure::unreachable;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Catches statuses Qt does not report as errors: 304 / 100 is 3 and gives `redirected`, while
  // 204 / 100 is 2 and passes.
  if (status.isValid() && status.toInt() / 100 != 2) {
    return status.toInt() / 100 == 3 ? TransferFailure::redirected : TransferFailure::unreachable;
  }
  return std::nullopt;
}

// write() may take only part of the data, so the pointer and the remaining size move by what was
// taken: 10 bytes with 4 taken leaves 6 for the next round. An interrupted call is repeated; a
// result of 0 counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

std::variant<QByteArray, TransferFailure> fetchBounded(const QUrl& url, qint64 maximumBytes,
                                                       const TransferSettings& settings,
                                                       const CancellationToken& token) {
  QByteArray bytes;
  auto failure = get(url, settings, token, settings.timeout, [&](const QByteArray& piece) -> std::optional<TransferFailure> {
    // Tested before appending, so `bytes` never passes the cap: with a maximum of 10 and 8 held, a
    // piece of 2 fits and one of 3 fails.
    if (bytes.size() + piece.size() > maximumBytes) return TransferFailure::tooLarge;
    bytes.append(piece);
    return std::nullopt;
  });
  if (failure) return *failure;
  return bytes;
}

QString candidateName(const QString& name, int attempt) {
  if (attempt <= 1) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString suffix = QStringLiteral(" (%1)").arg(attempt);
  // No dot, or only a leading one, means no extension: ".notes" becomes ".notes (2)". Otherwise
  // the last dot splits the name, so "a.tar.gz" becomes "a.tar (2).gz".
  if (dot <= 0) return name + suffix;
  return name.left(dot) + suffix + name.mid(dot);
}

std::variant<std::filesystem::path, TransferFailure> downloadRelease(const ReleaseFeed& feed,
                                                                     const std::filesystem::path& folder,
                                                                     const TransferSettings& settings,
                                                                     const CancellationToken& token) {
  if (!isPlainFileName(feed.fileName)) return TransferFailure::folderRefused;
  // The partial file, the rename and the removal all work relative to this descriptor, so they
  // stay in the same folder even if its path is renamed meanwhile.
  platform::UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return TransferFailure::folderRefused;
  // Made new: a partial file left by an earlier run that was killed is left alone, and this run
  // takes the next free partial name.
  QByteArray partName;
  int partFd = -1;
  for (int attempt = 1; attempt <= 100 && partFd < 0; ++attempt) {
    const QString suffix = attempt == 1 ? QStringLiteral(".part") : QStringLiteral("-%1.part").arg(attempt);
    partName = (QLatin1Char('.') + feed.fileName + suffix).toUtf8();
    // The limit is on the encoded UTF-8 bytes, which can outnumber the characters of the name.
    if (partName.size() > 255) return TransferFailure::folderRefused;
    // O_EXCL makes creation fail on a taken name, a link included. Only that case moves on to the
    // next attempt.
    partFd = ::openat(directory.get(), partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (partFd < 0 && errno != EEXIST) return TransferFailure::folderRefused;
  }
  platform::UniqueFd part(partFd);
  if (part.get() < 0) return TransferFailure::folderRefused;
  auto removePart = [&] { ::unlinkat(directory.get(), partName.constData(), 0); };

  common::Sha256 hash;
  uint64_t received = 0;
  auto failure = get(feed.archive, settings, token, std::nullopt, [&](const QByteArray& piece) -> std::optional<TransferFailure> {
    // Checked before the write, so the file never grows past the declared length, and the hash
    // covers the same bytes as the file.
    if (received + uint64_t(piece.size()) > feed.length) return TransferFailure::wrongLength;
    if (!writeAll(part.get(), piece.constData(), size_t(piece.size()))) return TransferFailure::folderRefused;
    hash.update(piece.constData(), size_t(piece.size()));
    received += uint64_t(piece.size());
    return std::nullopt;
  });
  // The callback refuses surplus bytes; this catches a body that ended early, before its digest
  // would be blamed.
  if (!failure && received != feed.length) failure = TransferFailure::wrongLength;
  if (!failure && hash.finish() != feed.sha256) failure = TransferFailure::wrongDigest;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (!failure && ::fdatasync(part.get()) != 0) failure = TransferFailure::folderRefused;
  if (failure) {
    removePart();
    return *failure;
  }
  // The whole, verified file takes the first free name; an existing file is never replaced.
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const QString name = candidateName(feed.fileName, attempt);
    const QByteArray encoded = name.toUtf8();
    if (encoded.size() > 255) break;
    // The kernel checks and renames in one step, so a file that appears under this name meanwhile
    // makes the call fail with EEXIST, and the next name is tried.
    if (::renameat2(directory.get(), partName.constData(), directory.get(), encoded.constData(), RENAME_NOREPLACE) == 0) {
      ::fsync(directory.get());
      return folder / std::filesystem::path(encoded.toStdString());
    }
    if (errno != EEXIST) break;
  }
  removePart();
  return TransferFailure::folderRefused;
}

}  // namespace app
