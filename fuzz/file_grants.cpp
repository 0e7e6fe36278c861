// The readers of stored file grants: the settings' list of grant records and one grant's own
// record. The first byte chooses the reader. What either accepts writes back and reads back equal.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/records/sessions/bookmark_store.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/file_grants.h"

namespace {

using Store = app::SecurityScopedBookmarkStore;

// A refusal must explain itself with a description, while an accepted list must respect maxRecords
// and survive encoding and decoding with equal records.
void storedList(std::string_view bytes) {
  // The length is passed explicitly, so zero bytes inside the input reach the decoder instead of
  // ending the text.
  const auto records = Store::decodeRecords(QByteArray(bytes.data(), qsizetype(bytes.size())));
  if (!records.ok()) {
    if (records.error().description.isEmpty()) fuzz::fail("a refusal without a description");
    return;
  }
  if (records->size() > Store::maxRecords) fuzz::fail("more records than the limit");
  const auto back = Store::decodeRecords(Store::encodeRecords(*records));
  if (!back.ok() || !(*back == *records)) fuzz::fail("an accepted list does not read back equal");
}

// A refusal needs no description here. An accepted record must hold an absolute path, and the
// fields compared below must come back unchanged after encoding.
void grantRecord(std::string_view bytes) {
  const auto record = platform::decodeGrantRecord(bytes);
  if (!record.ok()) return;
  // A zero byte is ruled out as well because a call taking a C string would stop there and act on
  // a shorter path than the one recorded.
  if (record->path.empty() || record->path[0] != '/' || record->path.find('\0') != std::string::npos)
    fuzz::fail("an accepted path is not absolute");
  const auto back = platform::decodeGrantRecord(platform::encodeGrantRecord(*record));
  if (!back.ok() || back->path != record->path || back->below != record->below ||
      back->mountPoint != record->mountPoint || back->identity != record->identity || back->inode != record->inode)
    fuzz::fail("an accepted grant does not read back equal");
}

}  // namespace

// Only the lowest bit of the first byte selects the reader: even values go to the list, odd ones
// to the single record. That byte is cut off before decoding, so a one-byte input gives the chosen
// reader empty text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) grantRecord(rest);
  else storedList(rest);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  Store::Record record;
  record.identifier = Store::identifier("/media/card/DCIM", app::BookmarkRole::workspace);
  record.bookmark = "grant bytes";
  // The selector is built with a count because "\0" taken as a C string would be empty, and the
  // list's first byte would then act as the selector. The same record appears twice, so the seed
  // also holds a duplicate.
  seeds.add("list", std::string(1, '\0') + Store::encodeRecords({record, record}).toStdString());
  platform::GrantRecord grant;
  grant.path = "/media/card/DCIM";
  grant.folder = true;
  grant.mountPoint = "/media/card";
  grant.below = "/DCIM";
  grant.fsType = "exfat";
  grant.identity = "1234-ABCD";
  grant.device = "8:17";
  grant.inode = 7;
  // The odd first byte sends this seed to grantRecord.
  seeds.add("grant", std::string(1, '\x01') + platform::encodeGrantRecord(grant));
}
