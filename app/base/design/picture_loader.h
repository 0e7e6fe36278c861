// The application's one loader of picture files for views: a painter asks for a file's picture
// at the size it draws; what is cached comes back at once, anything else comes back empty while
// a worker reads and scales the file, and `ready` announces it once it is there. So no view ever
// opens, reads or decodes a file on the GUI thread.
//
// The cache holds at most `cacheBytes` of scaled pictures, least recently used dropped first,
// each kept under the file's path, size and modification time as the worker found them and the
// size asked for. A file that cannot be read is remembered as unreadable (the view keeps its
// placeholder) under the same key. A picture handed out is looked at again on a worker at most
// once every `recheckInterval`; when the file's size or modification time changed the entry is
// dropped and `ready` asks the views to draw again, which loads the new picture.
//
// GUI thread, except the reader, which runs on the loader's own workers (at most two at once).
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace app {

class PictureLoader final : public QObject {
  Q_OBJECT

 public:
  static constexpr int64_t cacheBytes = 64 * 1024 * 1024;
  static constexpr std::chrono::milliseconds recheckInterval{2'000};

  // What a file looks like on disk: its size and modification time (nanoseconds).
  struct Stamp {
    int64_t size = 0;
    int64_t modified = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  // A worker's read: the file's stamp (none when it cannot be looked at) and its picture
  // scaled to fit in the size asked for (null when it cannot be read).
  struct Read {
    std::optional<Stamp> stamp;
    QImage picture;
  };
  using Reader = std::function<Read(const QString& file, QSize fit)>;
  using Stamper = std::function<std::optional<Stamp>(const QString& file)>;

  // With the system's reader and stamper (lstat). The reader takes a regular file of at most
  // 64 MiB without following a link, bounds a PNG's chunks, and decodes with QImageReader,
  // scaled while decoding.
  explicit PictureLoader(QObject* parent = nullptr);
  PictureLoader(Reader reader, Stamper stamper, QObject* parent = nullptr);
  ~PictureLoader() override;

  // The one every view shares, made on first use on the GUI thread.
  static PictureLoader& shared();

  // The picture of `file` fitted into `fit` when it is cached; a null image otherwise (still
  // loading, or unreadable). Starts the load of an uncached file once.
  QImage picture(const QString& file, QSize fit);
  // Whether the file was read and found unreadable (the placeholder is final for now).
  bool unreadable(const QString& file, QSize fit) const;

  int64_t cachedBytes() const { return bytes_; }
  // Ends when every load started so far has landed (for tests and benches).
  void waitForWorkers();

 signals:
  // A picture of `file` arrived, became unreadable or was dropped because the file changed.
  void ready(const QString& file);

 private:
  using Request = std::tuple<QString, int, int>;  // path, fit width, fit height
  struct Entry {
    Stamp stamp;
    QImage picture;  // null: unreadable
    std::chrono::steady_clock::time_point checked;
    std::list<Request>::iterator use;
  };
  void landed(const Request& request, const Read& read);
  void rechecked(const Request& request, std::optional<Stamp> stamp);
  void evict();

  Reader reader_;
  Stamper stamper_;
  std::shared_ptr<QThreadPool> pool_;
  std::map<Request, Entry> entries_;
  std::list<Request> uses_;  // most recent first
  std::set<Request> loading_;
  std::set<Request> checking_;
  int64_t bytes_ = 0;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace app
