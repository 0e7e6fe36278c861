/*
 * Draws labelled slideshow frames, encodes them as an H.264 file and keeps the result as a folder
 * holding the movie and its receipt. create first asks load for a stored movie; failing that it
 * builds both files in a staging folder, feeding render's frames to the writer in order, and
 * renames that folder to the key. load decides whether a folder counts, both in that first lookup
 * and when the rename finds the name taken, so whatever create writes has to pass load's tests.
 * Apart from the font family, looked up once per process, no state is held in memory between
 * calls.
 */
#include "app/work/previews/preview_movie.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <mutex>

#include "app/base/media/h264_writer.h"
#include "app/records/previews/preview_cache.h"
#include "app/records/previews/preview_folders.h"
#include "common/json.h"
#include "helper-protocol/installation.h"
#include "platform/document_file.h"
#include "platform/logger.h"
#include "platform/new_file.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr int kMaximumSide = 960;
// Bounds both the picture list in create and the sampleCount that load accepts, so lowering it
// also makes stored movies with more pictures count as not found.
constexpr size_t kMaximumPictures = 9;
// The watermark's shadow: black at 0.42 under text drawn at 0.34.
constexpr double kWatermarkAlpha = 0.34;
// Multiplied by the text's own alpha in shadow(): 0.42 * 0.34 = 0.1428, so a fully covered spot
// darkens by about 14 percent.
constexpr double kShadowAlpha = 0.42;

// "Helvetica-Bold" as Debian has it: Nimbus Sans Bold of the URW base fonts, loaded from its
// file once; a bold sans-serif where the package is missing.
QFont boldFont(int pixels) {
  static QString family;
  // The first caller fills family while others wait; after that the string is only read, so frames
  // may be drawn on several threads. The fallback is settled here too, which is why a missing font
  // is logged once and not per frame.
  static std::once_flag once;
  std::call_once(once, [] {
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
      platform::standard_error_logger().log(platform::LogLevel::error, "preview movie",
                                            "Nimbus Sans Bold (fonts-urw-base35) is missing; a bold sans-serif stands in");
      family = QStringLiteral("sans-serif");
    } else {
      family = families.first();
    }
  });
  QFont font(family);
  font.setBold(true);
  // Pixels rather than points, so the text keeps its size in the fixed 960 x 540 frame whatever
  // resolution the paint device reports.
  font.setPixelSize(pixels);
  // Hinting fits glyphs to the pixel grid, which does not suit text that is turned and moves by
  // fractions of a pixel: 42 / 30 = 1.4 pixels sideways per frame.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// The blurred shadow of the watermark under the frame: `mask` holds the text's coverage;
// it is blurred (binomial 5 taps each way, about the blur of radius 2) and darkens the frame one
// pixel right and one down.
void shadow(QImage& frame, const QImage& mask) {
  // The mask must be as large as the frame, because its width and height also bound the writes to
  // the frame.
  const int w = mask.width(), h = mask.height();
  std::vector<uint16_t> across(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const auto at = [&](int i) -> int { return i < 0 || i >= w ? 0 : row[i]; };
      // The weights 1, 4, 6, 4, 1 add up to 16, so a sum is at most 16 * 255 = 4080 and fits 16
      // bits. It stays undivided so that nothing is rounded before the vertical pass. Pixels
      // beyond the edge count as empty.
      across[size_t(y) * w + x] = uint16_t(at(x - 2) + 4 * at(x - 1) + 6 * row[x] + 4 * at(x + 1) + at(x + 2));
    }
  }
  // 16 * 16 * 255 is full coverage; the shadow's alpha scales it.
  const uint32_t scale = uint32_t(std::lround(kShadowAlpha * kWatermarkAlpha * 65536.0));
  // Rows and columns start at 1 because the shadow comes from one pixel up and left: frame pixel
  // (10, 10) reads the blur around mask pixel (9, 9), and row 0 and column 0 have no such source.
  for (int y = 1; y < h; ++y) {
    auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
    const int sy = y - 1;
    const auto at = [&](int yy, int x) -> uint32_t { return yy < 0 || yy >= h ? 0 : across[size_t(yy) * w + x]; };
    for (int x = 1; x < w; ++x) {
      const int sx = x - 1;
      const uint32_t sum = at(sy - 2, sx) + 4 * at(sy - 1, sx) + 6 * at(sy, sx) + 4 * at(sy + 1, sx) + at(sy + 2, sx);
      if (sum == 0) continue;
      // alpha in 1/65536: coverage (sum / 65280) times the scale.
      const uint64_t alpha = uint64_t(sum) * scale / 65280u;
      // Full coverage gives sum 65280 and alpha 9359, which leaves keep at 56177 and takes a white
      // channel from 255 to 218. alpha cannot exceed scale, so the subtraction does not wrap.
      const uint64_t keep = 65536u - alpha;
      const QRgb p = out[x];
      out[x] = qRgb(int(qRed(p) * keep >> 16), int(qGreen(p) * keep >> 16), int(qBlue(p) * keep >> 16));
    }
  }
}

// Shared by the mask and the visible text, so that both are rasterised with the same hints and the
// shadow matches its letters.
void setUpPainter(QPainter& painter) {
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

// The transform of the watermark: the frame's centre, turned 18 degrees clockwise on screen.
QTransform watermarkTransform() {
  QTransform transform;
  // Qt applies the later call to a point first: it is turned about (0, 0) and then moved, so the
  // origin lands on the frame's centre, (480, 270). Swapping the two calls would swing the centre
  // away.
  transform.translate(PreviewMovie::frameWidth / 2.0, PreviewMovie::frameHeight / 2.0);
  transform.rotate(18.0);
  return transform;
}

bool validPicture(const QImage& image) {
  return !image.isNull() && image.width() >= 1 && image.height() >= 1 && image.width() <= kMaximumSide &&
         image.height() <= kMaximumSide;
}

std::optional<std::string> member(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  // A missing member and one that is not a string give the same answer, which lets parse refuse
  // both with one test.
  if (value == nullptr || value->as_string() == nullptr) return std::nullopt;
  return *value->as_string();
}

}  // namespace

bool PreviewMovie::validKey(std::string_view key) { return PreviewCache::validKey(key); }

bool PreviewMovie::regular(const fs::path& file, uint64_t maximum) {
  const auto status = preview_folders::statusOf(file);
  if (!status || !S_ISREG(status->st_mode)) return false;
  // Sizes below 1 are refused first, so the cast to unsigned never sees a negative number.
  if (status->st_size < 1 || static_cast<uint64_t>(status->st_size) > maximum) return false;
  const auto folder = preview_folders::statusOf(file.parent_path());
  return !folder || !S_ISLNK(folder->st_mode);
}

std::string PreviewMovie::Receipt::text() const {
  json::Value r = json::Value::object();
  r.add("schemaVersion", json::Value(schemaVersion));
  r.add("key", json::Value(key));
  r.add("sampleCount", json::Value(sampleCount));
  r.add("sha256", json::Value(sha256));
  r.add("kind", json::Value(kind));
  r.add("watermark", json::Value(watermark));
  r.add("watermarkLayout", json::Value(watermarkLayout));
  return json::to_compact_text(r);
}

// Judges shape and types only: a receipt with sampleCount 500 or another kind still parses, and
// load decides whether the values are acceptable.
std::optional<PreviewMovie::Receipt> PreviewMovie::Receipt::parse(std::string_view text) {
  const auto parsed = json::parse(text);
  if (!parsed.ok() || !parsed.value().is_object()) return std::nullopt;
  const json::Value& r = parsed.value();
  const json::Value* schema = r.find("schemaVersion");
  const json::Value* count = r.find("sampleCount");
  Receipt receipt;
  const auto key = member(r, "key"), sha = member(r, "sha256"), kind = member(r, "kind"),
             watermark = member(r, "watermark"), layout = member(r, "watermarkLayout");
  if (!schema || !schema->as_i64() || !count || !count->as_i64() || !key || !sha || !kind || !watermark || !layout)
    return std::nullopt;
  receipt.schemaVersion = *schema->as_i64();
  receipt.key = *key;
  receipt.sampleCount = *count->as_i64();
  receipt.sha256 = *sha;
  receipt.kind = *kind;
  receipt.watermark = *watermark;
  receipt.watermarkLayout = *layout;
  return receipt;
}

common::Result<std::optional<fs::path>> PreviewMovie::load(const fs::path& root, std::string_view key) {
  using Found = std::optional<fs::path>;
  // Checked before the key becomes part of a path: hexadecimal characters leave no room for a
  // slash or "..", so the folder stays directly below root.
  if (!validKey(key)) return Found();
  const fs::path folder = root / std::string(key);
  const fs::path receiptFile = folder / "movie.json", movie = folder / "preview.mp4";
  if (!regular(receiptFile, receiptLimit) || !regular(movie, movieLimit)) return Found();
  const platform::DocumentRules rules{"preview movie receipt", receiptLimit, false, {}};
  const auto text = platform::read_document(receiptFile.string(), rules);
  if (!text.ok()) return Found();
  const auto receipt = Receipt::parse(text.value());
  // A default Receipt supplies the fixed texts, so changing one of those defaults makes movies
  // stored earlier count as not found. The version is compared with a literal 2, which has to move
  // together with the default of schemaVersion, or load would refuse the receipts create writes.
  const Receipt expected;
  if (!receipt || receipt->schemaVersion != 2 || receipt->key != key || receipt->sampleCount < 1 ||
      receipt->sampleCount > int64_t(kMaximumPictures) || receipt->kind != expected.kind ||
      receipt->watermark != expected.watermark || receipt->watermarkLayout != expected.watermarkLayout)
    return Found();
  // Hashing reads the whole movie, so it waits until the receipt has passed. A failure here is
  // handed on as an error, while the defects above and a differing digest give an empty result,
  // which create takes as leave to write anew.
  const std::string digest = TRY(helper_protocol::fileSha256(movie));
  if (digest != receipt->sha256) return Found();
  return Found(movie);
}

std::array<QPointF, 99> PreviewMovie::watermarkOrigins(double time) {
  // The sideways drift wraps at 370, the column spacing, so each copy steps into its neighbour's
  // place: after 10 s, 420 becomes 50. At 1 s h is 42 and v is 19, which puts row 0, column 0 at
  // (42, 19).
  const double h = std::fmod(time * 42.0, 370.0);
  const double v = std::fmod(time * 19.0, 125.0);
  std::array<QPointF, 99> origins;
  size_t n = 0;
  // Eleven rows of nine columns fill the 99 entries exactly; a change to either range needs the
  // array's size changed with it.
  for (int r = -5; r <= 5; ++r) {
    const double y = v + 125.0 * r;
    // Odd rows are shifted by half a column. The test is against 0 and not 1 because -5 % 2 is -1
    // in C++.
    const double d = (r % 2 != 0) ? 185.0 : 0.0;
    for (int c = -4; c <= 4; ++c) origins[n++] = QPointF(d + h + 370.0 * c, y);
  }
  return origins;
}

PreviewWriteResult<QImage> PreviewMovie::render(const QImage& picture, const QString& caption, int index, int count,
                                                double time) {
  QImage frame(frameWidth, frameHeight, QImage::Format_RGB32);
  QImage mask(frameWidth, frameHeight, QImage::Format_Alpha8);
  if (frame.isNull() || mask.isNull()) return PreviewWriteError::unknown;
  frame.fill(Qt::black);
  mask.fill(0);
  // The frame's own coordinates have y growing downwards: a baseline at height y above the
  // bottom edge is drawn at frameHeight - y, and a watermark row at y in the turned frame at -y.
  const auto down = [](double y) { return frameHeight - y; };
  {
    // Scoped so that this painter has ended before shadow() writes to the frame's pixels directly.
    QPainter painter(&frame);
    if (!painter.isActive()) return PreviewWriteError::unknown;
    setUpPainter(painter);
    if (!picture.isNull()) {
      // The smaller ratio fits the whole picture and leaves black at the sides or above and below:
      // 960 x 960 gives s = 0.5625, so 540 x 540 drawn from x = 210.
      const double s = std::min(double(frameWidth) / picture.width(), double(frameHeight) / picture.height());
      const double w = s * picture.width(), h = s * picture.height();
      painter.drawImage(QRectF((frameWidth - w) * 0.5, (frameHeight - h) * 0.5, w, h), picture);
    }
  }
  const QFont watermarkFont = boldFont(30);
  const QString mark = QStringLiteral("REELKEEP");
  // Computed once for both passes, since the mask and the white text need the same positions for
  // the shadows to sit beside their letters.
  const auto origins = watermarkOrigins(time);
  {
    QPainter painter(&mask);
    if (!painter.isActive()) return PreviewWriteError::unknown;
    setUpPainter(painter);
    painter.setTransform(watermarkTransform());
    painter.setFont(watermarkFont);
    // Opaque, so the mask records plain coverage; the shadow's strength is applied in shadow().
    painter.setPen(QColor(0, 0, 0, 255));
    for (const QPointF& origin : origins) painter.drawText(QPointF(origin.x(), -origin.y()), mark);
  }
  shadow(frame, mask);
  QPainter painter(&frame);
  if (!painter.isActive()) return PreviewWriteError::unknown;
  setUpPainter(painter);
  painter.save();
  painter.setTransform(watermarkTransform());
  painter.setFont(watermarkFont);
  painter.setPen(QColor::fromRgbF(1, 1, 1, kWatermarkAlpha));
  for (const QPointF& origin : origins) painter.drawText(QPointF(origin.x(), -origin.y()), mark);
  // Drops the turned transform, so the bars and labels that follow are upright. Being drawn last,
  // they lie over the watermark.
  painter.restore();

  const QColor bar = QColor::fromRgbF(0, 0, 0, 0.75);
  // down(64) is 476, so this bar covers rows 476 to 539. The badge below starts at down(522) = 18
  // and ends at 60, with its text on the baseline down(494) = 46.
  painter.fillRect(QRectF(0, down(64), 960, 64), bar);
  painter.fillRect(QRectF(18, down(480 + 42), 240, 42), bar);
  painter.setPen(Qt::white);
  painter.setFont(boldFont(23));
  painter.drawText(QPointF(30, down(494)), mark);
  painter.setFont(boldFont(19));
  painter.drawText(QPointF(24, down(32)), caption);
  painter.setFont(boldFont(15));
  painter.drawText(QPointF(24, down(10)), QStringLiteral("%1 / %2").arg(index + 1).arg(count));
  // Ended before the image goes into the result, so no painter is active on it while it is copied.
  painter.end();
  return frame;
}

PreviewWriteResult<fs::path> PreviewMovie::create(const std::vector<QImage>& images, const fs::path& root,
                                                  std::string_view key, const QString& caption,
                                                  const CancellationToken& token) {
  return create(images, root, key, caption, token, platform::linux_file_system());
}

PreviewWriteResult<fs::path> PreviewMovie::create(const std::vector<QImage>& images, const fs::path& root,
                                                  std::string_view key, const QString& caption,
                                                  const CancellationToken& token, platform::FileSystem& fs) {
  // A null picture is refused here, although render would accept it and leave the frame black.
  if (!validKey(key) || images.empty() || images.size() > kMaximumPictures ||
      !std::all_of(images.begin(), images.end(), validPicture))
    return PreviewWriteError::invalidFileName;
  // A stored movie wins over the images and caption passed in, which are not compared with it; the
  // key has to change whenever they should.
  if (const auto stored = TRY(load(root, key))) return *stored;
  if (token.cancelled()) return PreviewWriteCancelled{};

  TRY(preview_folders::makePrivateFolders(root));
  // Made inside root, so the later rename stays within one directory and makes both files appear
  // under the key in one step.
  const std::string temporary = TRY(preview_folders::makeStagingFolder(root, ".movie-", true));
  const fs::path folder = root / temporary;
  const fs::path destination = root / std::string(key);
  const fs::path published = destination / "preview.mp4";
  // Everything up to the publishing; the temporary folder goes whatever the outcome.
  const auto write = [&]() -> PreviewWriteResult<std::optional<fs::path>> {
    const fs::path movie = folder / "preview.mp4";
    {
      // One encoder thread: a second one holds frames of its own, and these nine pictures are quick.
      const media::H264Settings settings{frameWidth, frameHeight, frameRate, 15, 0, bitRate, 1};
      auto writer = TRY(media::H264Writer::create(movie, settings, fs));
      int64_t f = 0;
      const int count = static_cast<int>(images.size());
      for (int i = 0; i < count; ++i) {
        // f runs on across pictures while k restarts, so the watermark keeps drifting when the
        // picture changes: the third picture starts at f = 30, time 1.0 s. Nine pictures make 135
        // frames, 4.5 s.
        for (int k = 0; k < framesPerPicture; ++k, ++f) {
          if (token.cancelled()) return PreviewWriteCancelled{};
          const QImage frame = TRY(render(images[size_t(i)], caption, i, count, double(f) / frameRate));
          if (!writer->append(frame.constBits(), frame.bytesPerLine()).ok()) return PreviewWriteError::unknown;
        }
      }
      if (!writer->finish().ok()) return PreviewWriteError::unknown;
    }
    if (token.cancelled()) return PreviewWriteCancelled{};
    // Applies the same limit as load, so a movie that could not be found again is not published.
    if (!regular(movie, movieLimit)) return PreviewWriteError::unknown;
    Receipt receipt;
    receipt.key = std::string(key);
    receipt.sampleCount = static_cast<int64_t>(images.size());
    receipt.sha256 = TRY(helper_protocol::fileSha256(movie));
    // The receipt names the movie: it, and both names in the folder, are on permanent storage
    // before the folder is published (the movie flushed itself and the folder as it finished).
    const std::string receiptFile = (folder / "movie.json").string();
    TRY(platform::write_new_file(receiptFile, receipt.text(), fs));
    {
      // Opened again only to get a descriptor to flush. O_NOFOLLOW refuses a link under that name,
      // and O_NONBLOCK keeps the open from waiting on a pipe.
      const platform::UniqueFd written(::open(receiptFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!written.valid()) return common::Error::from_errno(errno, "cannot open " + receiptFile + " to flush it");
      TRY_CTX(fs.full_flush(written.get()), "flushing " + receiptFile);
    }
    TRY(platform::sync_directory_where_possible(fs, folder.string()));

    // Publish without ever replacing what another write published meanwhile: a valid movie
    // there is the answer; an invalid one is removed and the rename tried again.
    for (int attempt = 0; attempt < 4; ++attempt) {
      // Three outcomes: renamed, not supported here, or failed. A name already taken (EEXIST or
      // ENOTEMPTY) on either kind of rename falls through to the load below; other errors end the
      // write.
      auto renamed = fs.rename_exclusive(folder.string(), destination.string());
      if (renamed.ok() && renamed.value() == platform::ExclusiveRename::not_supported) {
        // Without the exclusive rename the ordinary one still refuses a folder that holds files.
        auto replaced = fs.rename_replace(folder.string(), destination.string());
        if (replaced.ok()) {
          TRY(platform::sync_directory_where_possible(fs, root.string()));
          return std::optional<fs::path>();
        }
        if (replaced.error().os_error != ENOTEMPTY && replaced.error().os_error != EEXIST)
          return std::move(replaced).error();
      } else if (renamed.ok()) {
        TRY(platform::sync_directory_where_possible(fs, root.string()));
        return std::optional<fs::path>();
      } else if (renamed.error().os_error != EEXIST && renamed.error().os_error != ENOTEMPTY) {
        return std::move(renamed).error();
      }
      // With a damaged movie in place, the first rename fails, load finds nothing, the folder is
      // removed and the second round publishes. With a valid one, its path is returned and this
      // call's work is dropped.
      if (const auto stored = TRY(load(root, key))) return std::optional<fs::path>(*stored);
      if (!preview_folders::removeQuietly(root, std::string(key)))
        return common::Error("removing the invalid movie folder " + destination.string(), common::ErrorKind::io);
    }
    // Reached when four rounds each found the name taken by something load refuses, even though
    // each removal succeeded.
    return common::Error("publishing " + destination.string() + ": the name stayed taken", common::ErrorKind::io);
  };
  // An empty optional means this call's folder was published, a path means another write's was.
  // After a publish the staging name is already gone, so the removal that follows matters for the
  // other outcomes.
  auto written = write();
  (void)preview_folders::removeQuietly(root, temporary);
  if (!written.ok()) return std::move(written).error();
  if (written.value()) return *written.value();  // another write's valid movie
  // Runs only after this call published. A failed trim fails the call although the movie is
  // already in place.
  TRY(PreviewCache::trim(root, key));
  return published;
}

}  // namespace app
