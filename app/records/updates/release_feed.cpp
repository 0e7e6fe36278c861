/*
 * Turns the bytes of an update feed into a ReleaseFeed, or into an error that says which rule they
 * break, and holds the checks around it. decodeReleaseFeed first settles which members are
 * present, then their types, then their values, so later steps can dereference without testing
 * again. It does not look at a signature; that is the separate job of feedSignedBy, with a key
 * from publicKeyFromBase64. compareBuilds serves both to order builds and to validate one.
 */
#include "app/records/updates/release_feed.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <string>

#include "common/json.h"

namespace app {

namespace {

// Callers pass the rest of the sentence, such as "is not a JSON object".
common::Error feedError(std::string message) { return common::Error("the update feed " + std::move(message)); }

// At most 18 digits are taken, and 999999999999999999 fits in 64 bits, so the multiplication
// cannot overflow. Signs, spaces and digits of other scripts are refused, while leading zeros are
// allowed: "013" gives 13.
std::optional<uint64_t> number(const QString& part) {
  if (part.isEmpty() || part.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (QChar c : part) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + uint64_t(c.unicode() - '0');
  }
  return value;
}

// Two digits make one byte, in either case: "a7" gives 10 * 16 + 7 = 167. The length test keeps
// the highest index, 63, within the text.
std::optional<common::Sha256Digest> digestFromHex(const std::string& hex) {
  if (hex.size() != 64) return std::nullopt;
  common::Sha256Digest digest{};
  for (size_t i = 0; i < 32; ++i) {
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int high = nibble(hex[2 * i]), low = nibble(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = uint8_t(high * 16 + low);
  }
  return digest;
}

}  // namespace

common::Result<ReleaseFeed> decodeReleaseFeed(std::string_view bytes) {
  auto parsed = json::parse(bytes);
  if (!parsed) return feedError("is not JSON: " + parsed.error().text());
  const json::Object* object = parsed->as_object();
  if (!object) return feedError("is not a JSON object");
  static const std::array<std::string_view, 6> names = {"version", "build", "archive", "file_name", "length", "sha256"};
  // The keys view the literals in names and the values point into parsed, which outlives the map.
  std::map<std::string_view, const json::Value*> members;
  for (const auto& [key, value] : *object) {
    auto known = std::find(names.begin(), names.end(), key);
    if (known == names.end()) return feedError("has an unknown member \"" + key + "\"");
    // emplace leaves an existing entry alone and reports it, so a repeated member is an error and
    // neither value silently wins.
    if (!members.emplace(*known, &value).second) return feedError("names \"" + key + "\" twice");
  }
  // From here on each name has an entry, so members[name] below cannot insert a null pointer.
  for (auto name : names)
    if (!members.count(name)) return feedError("lacks \"" + std::string(name) + "\"");
  auto text = [&](std::string_view name) -> const std::string* { return members[name]->as_string(); };
  ReleaseFeed feed;
  // Has to precede the dereferences of text() below, which gives null for a member that is not a
  // string.
  for (auto name : {"version", "build", "archive", "file_name", "sha256"})
    if (!text(name)) return feedError("has a \"" + std::string(name) + "\" that is not text");
  feed.version = QString::fromStdString(*text("version")).trimmed();
  if (feed.version.isEmpty() || feed.version.size() > 64) return feedError("has no readable version");
  feed.build = QString::fromStdString(*text("build"));
  // Compared with itself a build never differs, so the loop reaches every part and the result is
  // none exactly when a part is not a number or there are more than 16.
  if (!compareBuilds(feed.build, feed.build)) return feedError("has a build that is not dot-separated numbers");
  const QString archiveText = QString::fromStdString(*text("archive"));
  feed.archive = QUrl(archiveText, QUrl::StrictMode);
  if (!feed.archive.isValid() || feed.archive.scheme() != QLatin1String("https") || feed.archive.host().isEmpty() ||
      !feed.archive.userInfo().isEmpty())
    return feedError("has an archive address that is not https");
  feed.fileName = QString::fromStdString(*text("file_name"));
  if (!isPlainFileName(feed.fileName)) return feedError("has a file name that is not one plain name");
  // The upper bound is inclusive: 4294967296 bytes pass, one more does not.
  auto length = members["length"]->as_u64();
  if (!length || *length == 0 || *length > ReleaseFeed::maximumArchiveLength)
    return feedError("has a length that is not between 1 byte and 4 GiB");
  feed.length = *length;
  auto digest = digestFromHex(*text("sha256"));
  if (!digest) return feedError("has a SHA-256 that is not 64 hexadecimal digits");
  feed.sha256 = *digest;
  return feed;
}

bool feedSignedBy(const signing::PublicKey& key, std::string_view feed, std::string_view signature) {
  if (signature.size() != signing::Signature{}.size()) return false;
  return signing::verify(key, feed, signature);
}

std::optional<signing::PublicKey> publicKeyFromBase64(const QString& text) {
  auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // The size is settled before the copy, since std::copy does not check the room at its
  // destination.
  if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.size() != 32) return std::nullopt;
  signing::PublicKey key{};
  std::copy(decoded.decoded.begin(), decoded.decoded.end(), key.begin());
  return key;
}

// Parts compare as numbers, not text: "1.10" against "1.9" gives 1 because 10 exceeds 9. The
// shorter list is filled up with zeros, so "2" equals "2.0.0".
std::optional<int> compareBuilds(const QString& left, const QString& right) {
  const QStringList a = left.split(QLatin1Char('.')), b = right.split(QLatin1Char('.'));
  if (a.size() > 16 || b.size() > 16) return std::nullopt;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const auto x = i < a.size() ? number(a[i]) : std::optional<uint64_t>(0);
    const auto y = i < b.size() ? number(b[i]) : std::optional<uint64_t>(0);
    if (!x || !y) return std::nullopt;
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

bool isPlainFileName(const QString& name) {
  // The limit counts UTF-8 bytes, so a name with accented letters may hold fewer than 255
  // characters.
  const QByteArray bytes = name.toUtf8();
  if (bytes.isEmpty() || bytes.size() > 255 || bytes.startsWith('.')) return false;
  for (char c : bytes)
    if (c == '/' || (unsigned char)c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace app
