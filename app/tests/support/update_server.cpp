#include "update_server.h"

#include <QFile>
#include <QStandardPaths>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace app_test {

namespace {

QByteArray header(const QByteArray& status, const QByteArray& extra) {
  // `extra` is whole header lines, each with its own \r\n; the last \r\n here is the blank line
  // that ends the header.
  return "HTTP/1.0 " + status + "\r\nConnection: close\r\n" + extra + "\r\n";
}

void writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.constData(), bytes.size());
}

}  // namespace

UpdateServer::UpdateServer(const std::filesystem::path& root) : root_(root) {
  std::filesystem::create_directories(root_ / "www");
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (openssl.isEmpty()) {
    problem_ = QStringLiteral("openssl is not installed");
    return;
  }
  opensslFound_ = true;
  const QString key = QString::fromStdString((root_ / "key.pem").string());
  const QString cert = QString::fromStdString((root_ / "cert.pem").string());
  QProcess make;
  // -nodes leaves the key without a passphrase, which s_server would otherwise ask for. The
  // address stands in subjectAltName because clients check an IP address there.
  make.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-keyout", key,
                       "-out", cert, "-days", "2", "-nodes", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1"});
  if (!make.waitForFinished(30000) || make.exitCode() != 0) {
    problem_ = QStringLiteral("openssl req failed: ") + QString::fromLocal8Bit(make.readAllStandardError());
    return;
  }
  const auto certificates = QSslCertificate::fromPath(cert);
  if (certificates.isEmpty()) {
    problem_ = QStringLiteral("the test certificate does not read");
    return;
  }
  certificate_ = certificates.front();
  process_ = std::make_unique<QProcess>();
  // s_server looks names up from its working folder. The key and certificate paths are resolved
  // from there too, so `root` has to be absolute.
  process_->setWorkingDirectory(QString::fromStdString((root_ / "www").string()));
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // Port 0 lets the system pick a free port, so servers of tests running at once do not collide.
  process_->start(openssl, {"s_server", "-HTTP", "-accept", "127.0.0.1:0", "-cert", cert, "-key", key});
  QByteArray said;
  while (process_->waitForReadyRead(10000)) {
    said += process_->readAll();
    const qsizetype at = said.indexOf("ACCEPT 127.0.0.1:");
    const qsizetype end = at < 0 ? -1 : said.indexOf('\n', at);
    if (end > 0) {
      port_ = quint16(said.mid(at + 17, end - at - 17).trimmed().toUInt());
      break;
    }
  }
  if (port_ == 0) problem_ = QStringLiteral("openssl s_server did not start: ") + QString::fromLocal8Bit(said);
}

UpdateServer::~UpdateServer() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

QUrl UpdateServer::url(const QString& name) const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(port_).arg(name));
}

std::filesystem::path UpdateServer::fileOf(const QString& name) const { return root_ / "www" / name.toStdString(); }

void UpdateServer::serve(const QString& name, const QByteArray& body) {
  writeFile(fileOf(name), header("200 OK", "Content-Type: application/octet-stream\r\nContent-Length: " +
                                               QByteArray::number(body.size()) + "\r\n") +
                              body);
}

void UpdateServer::redirect(const QString& name, const QString& location) {
  writeFile(fileOf(name), header("302 Found", "Location: " + location.toUtf8() + "\r\nContent-Length: 0\r\n"));
}

// Writes the body in pieces, so its length is not bound by memory. The digest covers the body
// alone, without the header; the same length and seed give the same bytes.
common::Sha256Digest UpdateServer::serveGenerated(const QString& name, uint64_t length, uint32_t seed) {
  std::ofstream out(fileOf(name), std::ios::binary | std::ios::trunc);
  const QByteArray head = header("200 OK", "Content-Type: application/octet-stream\r\nContent-Length: " +
                                               QByteArray::number(qulonglong(length)) + "\r\n");
  out.write(head.constData(), head.size());
  std::mt19937_64 random(seed);
  std::vector<uint64_t> piece(1 << 17);  // 1 MiB
  common::Sha256 hash;
  for (uint64_t left = length; left > 0;) {
    for (auto& word : piece) word = random();
    // The last piece is cut to what is left: 1.5 MiB is written as 1 MiB and then 512 KiB.
    const size_t n = size_t(std::min<uint64_t>(left, piece.size() * sizeof(uint64_t)));
    out.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(n));
    hash.update(piece.data(), n);
    left -= n;
  }
  return hash.finish();
}

}  // namespace app_test
