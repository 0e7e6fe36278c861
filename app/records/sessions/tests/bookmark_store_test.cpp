// The store of granted folders and files over the scripted grants layer: its stored form, its
// limits at exactly and one over, the rules of replacing and renewing records, and stored values
// it must refuse without changing anything.
#include "app/records/sessions/bookmark_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "app/base/core/settings_store.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace bookmark_store_cases {

using Store = SecurityScopedBookmarkStore;
using Record = Store::Record;
// The tests read and write the stored value under this key directly, to see what the store really
// left behind.
constexpr const char* kKey = Store::settingsKey;

// One store over settings in memory and a scripted grants layer. Members are built in the order
// they are declared, so the settings and grants must stay above the store that is constructed from
// them.
struct Fixture {
  MemorySettingsStore settings;
  platform::ScriptedFileGrants grants;
  Store store{settings, grants};

  // Decodes the raw stored value without going through restoreAll, which could renew records on
  // the way. A missing value counts as an empty list; one that does not decode is reported as a
  // test failure and also gives an empty list, so callers must check the size before indexing.
  std::vector<Record> stored() const {
    auto records = Store::decodeRecords(settings.bytes(kKey).value_or(QByteArray("[]")));
    EXPECT_TRUE(records.ok());
    return records.ok() ? *records : std::vector<Record>{};
  }
  std::vector<QString> storedPaths() const {
    std::vector<QString> out;
    // A scripted bookmark is "grant:", the path and a line break, with filler after it where a
    // size was asked for. Taking the first line and dropping six characters turns "grant:/media/d"
    // into "/media/d".
    for (const Record& r : stored()) out.push_back(QString::fromStdString(r.bookmark.toStdString()).section('\n', 0, 0).mid(6));
    return out;
  }
};

// Builds a record as the scripted layer and the store would together: schema 1, not read-only,
// with the identifier derived from the path and role.
Record recordOf(const std::string& path, BookmarkRole role, qsizetype bookmarkBytes = 0) {
  std::string bookmark = "grant:" + path + "\n";
  // The text is lengthened but never cut, since a shorter size would destroy the path that the
  // scripted layer and storedPaths read back. The default of 0 leaves it as it is.
  if (bookmarkBytes > qsizetype(bookmark.size())) bookmark.resize(size_t(bookmarkBytes), '#');
  return Record{1, Store::identifier(path, role), role, false, QByteArray::fromStdString(bookmark)};
}

// The paths differ by their number, so that no two records share an identifier and the count is
// what a limit test really meets.
std::vector<Record> numbered(size_t count, BookmarkRole role = BookmarkRole::reference) {
  std::vector<Record> records;
  for (size_t i = 0; i < count; ++i) records.push_back(recordOf("/media/clip" + std::to_string(i), role));
  return records;
}

TEST(BookmarkStore, IdentifierIsTheRoleAndTheCleanedPath) {
  // The digest is written out instead of computed. The comparisons below would still agree if the
  // derivation changed on both sides, but identifiers already stored would no longer match.
  EXPECT_EQ(Store::identifier("/media/card/DCIM", BookmarkRole::workspace),
            "9f82aa209a518c682be072c7549b0b603aa3f7553439e22602e54ced3871be37");
  // A closing slash, "." and ".." steps and doubled slashes must all lead to the same identifier,
  // or one folder could be stored several times in one role.
  for (const char* same : {"/media/card/DCIM/", "/media/./card/x/../DCIM", "/media/card//DCIM"})
    EXPECT_EQ(Store::identifier(same, BookmarkRole::workspace), Store::identifier("/media/card/DCIM", BookmarkRole::workspace))
        << same;
  // The role is part of the identifier, which lets one folder be granted for two purposes.
  EXPECT_NE(Store::identifier("/media/card/DCIM", BookmarkRole::destination),
            Store::identifier("/media/card/DCIM", BookmarkRole::workspace));
  // Each role must come back from its own stored name. A role added to the enumeration has to be
  // added to this list by hand.
  for (BookmarkRole role : {BookmarkRole::workspace, BookmarkRole::source, BookmarkRole::reference,
                            BookmarkRole::profileFolder, BookmarkRole::destination})
    EXPECT_EQ(bookmarkRole(rawValue(role)), role);
  EXPECT_EQ(rawValue(BookmarkRole::profileFolder), "profileFolder");
  // Role names are matched by exact case.
  EXPECT_EQ(bookmarkRole("Workspace"), std::nullopt);
}

TEST(BookmarkStore, RetainWritesTheJsonArrayIntoTheSettingsFile) {
  test_support::ScratchDir scratch;
  const QString file = QString::fromStdString(scratch.file("Dovrin.ini"));
  platform::ScriptedFileGrants grants;
  {
    // The first settings object and its store live in this inner block, so both are gone before
    // the file is opened again. What is checked afterwards comes from the file and not from
    // memory.
    IniSettingsStore settings(file);
    Store store(settings, grants);
    ASSERT_TRUE(store.retain("/media/card/DCIM/", BookmarkRole::workspace, false).ok());
    ASSERT_TRUE(store.retain("/media/ref.braw", BookmarkRole::reference, true).ok());
    // The folder was retained with a closing slash, yet its access is found under the identifier
    // of the cleaned path.
    EXPECT_EQ(store.activeURLs().at(Store::identifier("/media/card/DCIM", BookmarkRole::workspace)),
              std::filesystem::path("/media/card/DCIM"));
  }
  IniSettingsStore reread(file);
  const auto bytes = reread.bytes(kKey);
  ASSERT_TRUE(bytes.has_value());
  std::cout << "stored under " << kKey << ": " << bytes->toStdString() << "\n";
  // The comparison is byte for byte, so it fixes the order of the members, the absence of blanks
  // and the base64 form of the bookmark. A change in any of them alters what existing settings
  // files contain.
  EXPECT_EQ(*bytes,
            "[{\"schemaVersion\":1,\"identifier\":\"9f82aa209a518c682be072c7549b0b603aa3f7553439e22602e54ced3871be37\","
            "\"role\":\"workspace\",\"readOnly\":false,\"bookmark\":\"" +
                QByteArray("grant:/media/card/DCIM\n").toBase64() +
                "\"},{\"schemaVersion\":1,\"identifier\":\"" +
                Store::identifier("/media/ref.braw", BookmarkRole::reference).toUtf8() +
                "\",\"role\":\"reference\",\"readOnly\":true,\"bookmark\":\"" +
                QByteArray("grant:/media/ref.braw\n").toBase64() + "\"}]");

  // A new store on the reread settings has to work from the stored bookmarks alone; the expected
  // list also shows that the order of retaining survives.
  Store again(reread, grants);
  auto restored = again.restoreAll();
  ASSERT_TRUE(restored.ok()) << restored.error().description.toStdString();
  EXPECT_EQ(*restored, (std::vector<RestoredBookmark>{{BookmarkRole::workspace, "/media/card/DCIM"},
                                                      {BookmarkRole::reference, "/media/ref.braw"}}));
  EXPECT_EQ(again.unresolved(), 0);
}

// One row per rule of the store: what is stored first, what is done, and what must follow.
struct Row {
  const char* name;
  // Runs after the fixture's store has been constructed. The rows therefore rely on the store
  // reading the settings when it is called and not when it is built.
  std::function<void(Fixture&)> arrange;
  std::function<void(Fixture&)> actAndCheck;
};

// Writes records past the store's own checks, which is how a row can begin with 257 records or a
// wrong schema version that retain would not produce.
void store(Fixture& f, const std::vector<Record>& records) { f.settings.setBytes(kKey, Store::encodeRecords(records)); }

// An `error` of nullopt is a demand and not a wildcard: the failure must then carry none of the
// store's own errors, as with decoding errors and failed grants. The ASSERT leaves this helper
// alone, so the calling row runs on after a mismatch.
void expectFailure(const BookmarkResult<void>& r, std::optional<BookmarkStoreError> error) {
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().storeError, error);
  EXPECT_FALSE(r.error().description.isEmpty());
}

TEST(BookmarkStore, EdgeCases) {
  const std::vector<Row> rows = {
      {"no stored value: nothing restored, nothing written", [](Fixture&) {},
       [](Fixture& f) {
         auto r = f.store.restoreAll();
         ASSERT_TRUE(r.ok());
         EXPECT_TRUE(r->empty());
         EXPECT_EQ(f.store.unresolved(), 0);
         // Restoring from nothing must not leave an empty array behind in the settings.
         EXPECT_FALSE(f.settings.contains(kKey));
       }},
      {"a stored value of exactly the limit loads, one byte more does not",
       [](Fixture& f) {
         QByteArray bytes = Store::encodeRecords(numbered(3));
         // Blanks after the array are valid JSON, so the value still decodes and its length is the
         // one thing being tested.
         bytes.append(QByteArray(Store::maxStoredBytes - bytes.size(), ' '));
         f.settings.setBytes(kKey, bytes);
       },
       [](Fixture& f) {
         EXPECT_TRUE(f.store.restoreAll().ok());
         // A single blank more changes nothing about the records, so the refusal can come from the
         // size alone.
         QByteArray over = *f.settings.bytes(kKey) + " ";
         f.settings.setBytes(kKey, over);
         auto r = f.store.restoreAll();
         ASSERT_FALSE(r.ok());
         EXPECT_EQ(r.error().storeError, BookmarkStoreError::storageTooLarge);
         // Retaining loads the stored list first and so fails with the same error, which keeps it
         // from replacing a value it could not read.
         expectFailure(f.store.retain("/media/new", BookmarkRole::source, true), BookmarkStoreError::storageTooLarge);
         EXPECT_EQ(f.settings.bytes(kKey), over);
       }},
      {"256 records load; a new identifier is refused, the same grant or a new workspace is not",
       [](Fixture& f) {
         // 255 references and one workspace at the front make exactly 256, the most that may be
         // stored.
         auto records = numbered(255);
         records.insert(records.begin(), recordOf("/media/work", BookmarkRole::workspace));
         store(f, records);
       },
       [](Fixture& f) {
         auto restored = f.store.restoreAll();
         ASSERT_TRUE(restored.ok());
         EXPECT_EQ(restored->size(), 256u);
         const auto before = f.settings.bytes(kKey);
         // This grant would be the 257th record, as it replaces none.
         expectFailure(f.store.retain("/media/new", BookmarkRole::reference, true), BookmarkStoreError::tooManyBookmarks);
         EXPECT_EQ(f.settings.bytes(kKey), before);
         // The 256 accesses are those of restoreAll above. One more would mean that access was
         // started before the limit was checked.
         EXPECT_TRUE(f.grants.accessed.size() == 256u) << "no access started for a refused grant";
         // Neither of these two grants lengthens the list: the first has an identifier already
         // stored, and the second replaces the one workspace although its identifier is new.
         ASSERT_TRUE(f.store.retain("/media/clip7", BookmarkRole::reference, true).ok());
         ASSERT_TRUE(f.store.retain("/media/work2", BookmarkRole::workspace, false).ok());
         const auto paths = f.storedPaths();
         ASSERT_EQ(paths.size(), 256u);
         // The list began as work, clip0 to clip254. Retaining clip7 moves it to the end, and
         // work2 then removes work from the front and goes last, so clip7 stands at 254, work2 at
         // 255 and clip0 at 0.
         EXPECT_EQ(paths[254], "/media/clip7");
         EXPECT_EQ(paths[255], "/media/work2");
         EXPECT_EQ(paths[0], "/media/clip0");
       }},
      {"257 stored records are refused", [](Fixture& f) { store(f, numbered(257)); },
       [](Fixture& f) {
         // The limit on the count also holds for a list that is already stored, not just for a
         // grant being added.
         auto r = f.store.restoreAll();
         ASSERT_FALSE(r.ok());
         EXPECT_EQ(r.error().storeError, BookmarkStoreError::tooManyBookmarks);
       }},
      {"a bookmark of exactly the limit is kept, one byte more is refused",
       [](Fixture& f) {
         // The scripted layer makes its bookmark for a path as long as the size set here.
         f.grants.sizes["/media/exact"] = size_t(Store::maxBookmarkBytes);
         f.grants.sizes["/media/over"] = size_t(Store::maxBookmarkBytes) + 1;
       },
       [](Fixture& f) {
         ASSERT_TRUE(f.store.retain("/media/exact", BookmarkRole::destination, false).ok());
         EXPECT_EQ(f.stored().at(0).bookmark.size(), Store::maxBookmarkBytes);
         expectFailure(f.store.retain("/media/over", BookmarkRole::destination, false), BookmarkStoreError::bookmarkTooLarge);
         // The record kept before the refusal is still the only one.
         EXPECT_EQ(f.stored().size(), 1u);
       }},
      {"a stored record of schema 2 fails every load",
       [](Fixture& f) {
         auto records = numbered(2);
         // Just the second of two records is changed, to show that one bad record fails the whole
         // load instead of being skipped.
         records[1].schemaVersion = 2;
         store(f, records);
       },
       [](Fixture& f) {
         const auto before = f.settings.bytes(kKey);
         auto r = f.store.restoreAll();
         ASSERT_FALSE(r.ok());
         // A foreign schema version has no error of its own; it is reported with the same one as a
         // bookmark that is too large.
         EXPECT_EQ(r.error().storeError, BookmarkStoreError::bookmarkTooLarge);
         expectFailure(f.store.retain("/media/new", BookmarkRole::source, true), BookmarkStoreError::bookmarkTooLarge);
         EXPECT_EQ(f.settings.bytes(kKey), before);
       }},
      {"a role written \"Workspace\" is a decoding error",
       [](Fixture& f) {
         QByteArray bytes = Store::encodeRecords({recordOf("/media/w", BookmarkRole::workspace)});
         // The quotes are part of the search, so the role's value is replaced and nothing else.
         bytes.replace("\"workspace\"", "\"Workspace\"");
         f.settings.setBytes(kKey, bytes);
       },
       [](Fixture& f) {
         auto r = f.store.restoreAll();
         ASSERT_FALSE(r.ok());
         // A decoding failure carries no store error, so its description has to name the member at
         // fault.
         EXPECT_EQ(r.error().storeError, std::nullopt);
         EXPECT_TRUE(r.error().description.contains("role")) << r.error().description.toStdString();
       }},
      {"the same folder twice in one role leaves one record, at the end, with the latest bookmark", [](Fixture&) {},
       [](Fixture& f) {
         ASSERT_TRUE(f.store.retain("/media/ref", BookmarkRole::reference, true).ok());
         ASSERT_TRUE(f.store.retain("/media/other", BookmarkRole::reference, true).ok());
         // The second grant of the same folder gets a bookmark of 100 bytes, which tells it apart
         // from the first when the record is checked.
         f.grants.sizes["/media/ref"] = 100;
         // The closing slash makes this a different text for the same identifier, so the record
         // must be replaced and not added.
         ASSERT_TRUE(f.store.retain("/media/ref/", BookmarkRole::reference, true).ok());
         const auto records = f.stored();
         ASSERT_EQ(records.size(), 2u);
         EXPECT_EQ(records[1].identifier, Store::identifier("/media/ref", BookmarkRole::reference));
         EXPECT_EQ(records[1].bookmark.size(), 100);
         EXPECT_TRUE(records[1].readOnly);
       }},
      {"the same folder as reference and as profile folder leaves two records", [](Fixture&) {},
       [](Fixture& f) {
         ASSERT_TRUE(f.store.retain("/media/a", BookmarkRole::reference, true).ok());
         ASSERT_TRUE(f.store.retain("/media/a", BookmarkRole::profileFolder, true).ok());
         EXPECT_EQ(f.stored().size(), 2u);
       }},
      {"a second workspace replaces the first", [](Fixture&) {},
       [](Fixture& f) {
         ASSERT_TRUE(f.store.retain("/media/w1", BookmarkRole::workspace, false).ok());
         ASSERT_TRUE(f.store.retain("/media/d", BookmarkRole::destination, false).ok());
         ASSERT_TRUE(f.store.retain("/home/u/w2", BookmarkRole::workspace, false).ok());
         // The destination retained in between shows both halves of the rule: the old workspace
         // left the front, and the new one was added at the end. The other role was not touched.
         EXPECT_EQ(f.storedPaths(), (std::vector<QString>{"/media/d", "/home/u/w2"}));
       }},
      {"a failed grant stores nothing", [](Fixture& f) { f.grants.missing.insert("/media/gone"); },
       [](Fixture& f) {
         auto r = f.store.retain("/media/gone", BookmarkRole::source, true);
         // The grants layer's own failure is passed on, so there is a description but no store
         // error.
         expectFailure(r, std::nullopt);
         EXPECT_TRUE(r.error().description.contains("No such file or directory"));
         EXPECT_FALSE(f.settings.contains(kKey));
       }},
      {"a stale record is renewed in place with the new path's identifier",
       [](Fixture& f) {
         // The workspace stands in the middle so that a record moved by its renewal would be
         // noticed. Retaining puts a record at the end, while renewing keeps its place.
         store(f, {recordOf("/media/a", BookmarkRole::reference), recordOf("/media/old/w", BookmarkRole::workspace),
                   recordOf("/media/c", BookmarkRole::destination)});
         // The scripted layer now resolves the old bookmark to the new path and reports it as
         // stale.
         f.grants.moved["/media/old/w"] = "/media/new/w";
       },
       [](Fixture& f) {
         auto r = f.store.restoreAll();
         ASSERT_TRUE(r.ok());
         EXPECT_EQ(r->at(1), (RestoredBookmark{BookmarkRole::workspace, "/media/new/w"}));
         const auto records = f.stored();
         ASSERT_EQ(records.size(), 3u);
         EXPECT_EQ(records[1].identifier, Store::identifier("/media/new/w", BookmarkRole::workspace));
         EXPECT_EQ(f.storedPaths()[1], "/media/new/w");
         // Access is entered under the identifier stored before the renewal.
         EXPECT_EQ(f.store.activeURLs().at(Store::identifier("/media/old/w", BookmarkRole::workspace)),
                   std::filesystem::path("/media/new/w"));
       }},
      {"a renewal over the bookmark limit is silently not used",
       [](Fixture& f) {
         store(f, {recordOf("/media/old", BookmarkRole::destination)});
         f.grants.moved["/media/old"] = "/media/new";
         // The renewed bookmark would be one byte too long to store.
         f.grants.sizes["/media/new"] = size_t(Store::maxBookmarkBytes) + 1;
       },
       [](Fixture& f) {
         const auto before = f.settings.bytes(kKey);
         auto r = f.store.restoreAll();
         ASSERT_TRUE(r.ok());
         // The new path is still returned and usable for this run; it is only the stored record
         // that stays as it was, to be resolved again next time.
         EXPECT_EQ(*r, (std::vector<RestoredBookmark>{{BookmarkRole::destination, "/media/new"}}));
         EXPECT_EQ(f.settings.bytes(kKey), before);
       }},
      {"an unresolved record is counted, left out and still stored",
       [](Fixture& f) {
         store(f, {recordOf("/media/a", BookmarkRole::reference), recordOf("/media/offline", BookmarkRole::workspace)});
         f.grants.gone.insert("/media/offline");
       },
       [](Fixture& f) {
         const auto before = f.settings.bytes(kKey);
         // The second pass shows that the count of unresolved records starts afresh with each
         // call, as it would otherwise reach 2, and that the record is still there to be tried
         // again.
         for (int pass = 0; pass < 2; ++pass) {
           auto r = f.store.restoreAll();
           ASSERT_TRUE(r.ok());
           EXPECT_EQ(*r, (std::vector<RestoredBookmark>{{BookmarkRole::reference, "/media/a"}}));
           EXPECT_EQ(f.store.unresolved(), 1);
         }
         EXPECT_EQ(f.settings.bytes(kKey), before);
         EXPECT_EQ(f.grants.resolvePasses, 2) << "one resolution pass per call";
       }},
      {"access that cannot start still restores", [](Fixture& f) {
         store(f, {recordOf("/media/ro", BookmarkRole::destination)});
         f.grants.refused.insert("/media/ro");
       },
       [](Fixture& f) {
         auto r = f.store.restoreAll();
         ASSERT_TRUE(r.ok());
         EXPECT_EQ(r->size(), 1u);
         // Access that was refused leaves no entry among the active paths, although the restored
         // list does name the folder. Callers cannot take the one as proof of the other.
         EXPECT_TRUE(f.store.activeURLs().empty());
         // Retaining follows the same rule: the grant is stored and reported as a success without
         // any access having begun.
         ASSERT_TRUE(f.store.retain("/media/ro", BookmarkRole::workspace, false).ok());
         EXPECT_TRUE(f.store.activeURLs().empty());
       }},
      {"two destinations are restored in list order", [](Fixture& f) {
         store(f, {recordOf("/media/d1", BookmarkRole::destination), recordOf("/media/d2", BookmarkRole::destination)});
       },
       [](Fixture& f) {
         auto r = f.store.restoreAll();
         ASSERT_TRUE(r.ok());
         // Destinations do not replace one another as workspaces do, so both come back, in the
         // order stored.
         EXPECT_EQ(*r, (std::vector<RestoredBookmark>{{BookmarkRole::destination, "/media/d1"},
                                                      {BookmarkRole::destination, "/media/d2"}}));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh fixture for each row keeps the settings, scripted paths and access counts of one row
    // out of the next.
    Fixture f;
    row.arrange(f);
    row.actAndCheck(f);
  }
}

TEST(BookmarkStore, StoredValuesThatAreRefused) {
  // The bookmark "grant:/media/ab" with its line break has 16 bytes, one more than a multiple of
  // three, so its base64 text ends in "==". The case without padding needs these signs to have
  // something to remove.
  const QByteArray good = Store::encodeRecords({recordOf("/media/ab", BookmarkRole::reference)});  // padded
  // The cut is made on a copy, so the cases do not affect one another.
  const auto without = [&](const QByteArray& cut) { return QByteArray(good).replace(cut, ""); };
  // The size and count limits have errors of their own; the cases with nullopt are failures of
  // decoding.
  const std::vector<std::tuple<const char*, QByteArray, std::optional<BookmarkStoreError>>> cases = {
      {"one byte over the limit", QByteArray(Store::maxStoredBytes + 1, ' '), BookmarkStoreError::storageTooLarge},
      {"not JSON", "grant", std::nullopt},
      {"an object", "{\"schemaVersion\":1}", std::nullopt},
      {"an array of numbers", "[1]", std::nullopt},
      {"missing key", without("\"readOnly\":false,"), std::nullopt},
      {"bookmark not base64", QByteArray(good).replace("\"bookmark\":\"", "\"bookmark\":\"*"), std::nullopt},
      {"bookmark without padding", QByteArray(good).replace("=", ""), std::nullopt},
      {"readOnly not a Boolean", QByteArray(good).replace("false", "0"), std::nullopt},
      {"schemaVersion not an integer", QByteArray(good).replace("\"schemaVersion\":1", "\"schemaVersion\":1.5"),
       std::nullopt},
      {"257 records", Store::encodeRecords(numbered(257)), BookmarkStoreError::tooManyBookmarks},
  };
  for (const auto& [name, bytes, error] : cases) {
    SCOPED_TRACE(name);
    Fixture f;
    f.settings.setBytes(kKey, bytes);
    auto restored = f.store.restoreAll();
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().storeError, error);
    // Retaining must refuse for the same reason as restoring, since it would otherwise write a new
    // list over records it could not read.
    expectFailure(f.store.retain("/media/b", BookmarkRole::source, true), error);
    EXPECT_EQ(f.settings.bytes(kKey), bytes) << "the stored value is kept";
    EXPECT_TRUE(f.grants.made.empty()) << "no grant made after a failed load";
  }
  // A value that is not bytes counts as none.
  Fixture text;
  // The same valid JSON is stored here as a text setting instead of bytes, so its contents play no
  // part in the outcome.
  text.settings.set(kKey, QString::fromUtf8(good));
  auto restored = text.store.restoreAll();
  ASSERT_TRUE(restored.ok());
  EXPECT_TRUE(restored->empty());
  ASSERT_TRUE(text.store.retain("/media/b", BookmarkRole::source, true).ok());
  // The new grant is the one record now stored. The record inside the text was not taken over, and
  // the bytes replaced the text under the key.
  EXPECT_EQ(text.stored().size(), 1u);
}

TEST(BookmarkStore, TheErrorsDescriptionsAreLocalized) {
  for (auto e : {BookmarkStoreError::storageTooLarge, BookmarkStoreError::tooManyBookmarks,
                 BookmarkStoreError::bookmarkTooLarge}) {
    EXPECT_FALSE(describe(e).isEmpty());
    // A failure built from a store error alone must carry that error's description, so that a
    // caller can show it without looking the error up.
    EXPECT_EQ(BookmarkStoreFailure(e).description, describe(e));
  }
}

}  // namespace bookmark_store_cases
}  // namespace
}  // namespace app
