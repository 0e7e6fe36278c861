// What the loaders of catalog.json and carve.json make of the bytes themselves: a document that
// grows while it is read is read as it was when opened, and text that is not UTF-8 fails the
// whole document, while the engine's own replacement character is an ordinary name.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "common/output_naming.h"
#include "platform/unique_fd.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace recovery_document_bytes_cases {

const std::string kCatalogEntry =
    R"({"file_id":7,"directory_path":"/DCIM/100CANON","file_name":"A001.MOV","extension":"MOV",)"
    R"("category":"video","entry_state":"active","hypothesis_only":false,"valid_data_length_bytes":4096,)"
    R"("extractable":true,"signature_status":"matches","extent_method":"active_fat_chain"})";
const std::string kCarvedFile =
    R"({"carve_id":42,"format":"mov","category":"video","suggested_extension":"mov","start_offset":4096,)"
    R"("length_bytes":10,"complete":false,"directory_entry_known":false,"extractable":true})";

// Appends `tail` to the file at `path` the moment a reader first reads it, and notes whether the
// reader went on reading after that (inotify: its reads queued after the append). Not at its
// open: an append landing between the reader's open and its look at the size is a document that
// was already longer when the reader took its measure.
class GrowsOnceRead {
 public:
  GrowsOnceRead(const std::string& path, std::string tail) : tail_(std::move(tail)) {
    notify_ = platform::UniqueFd(::inotify_init1(IN_CLOEXEC));
    watched_ = notify_.valid() && ::inotify_add_watch(notify_.get(), path.c_str(),
                                                      IN_ACCESS | IN_MODIFY | IN_CLOSE_NOWRITE) >= 0;
    if (watched_) watcher_ = std::thread([this, path] { watch(path); });
  }
  ~GrowsOnceRead() {
    if (watcher_.joinable()) watcher_.join();
  }
  bool watched() const { return watched_; }
  // After the reader closed the file.
  bool readAfterGrowth() {
    if (watcher_.joinable()) watcher_.join();
    return readsAfterGrowth_ > 0;
  }

 private:
  void watch(const std::string& path) {
    bool grown = false, modified = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd p{notify_.get(), POLLIN, 0};
      if (::poll(&p, 1, 20'000) <= 0) return;  // no reader came: readAfterGrowth() stays false
      const ssize_t n = ::read(notify_.get(), buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_ACCESS) && !grown) {
          grown = true;
          std::ofstream(path, std::ios::binary | std::ios::app) << tail_;
        }
        if (event->mask & IN_MODIFY) modified = true;
        if ((event->mask & IN_ACCESS) && modified) ++readsAfterGrowth_;
        // The reader's close; the append closes after writing.
        if (event->mask & IN_CLOSE_NOWRITE) return;
      }
    }
  }

  std::string tail_;
  platform::UniqueFd notify_;
  bool watched_ = false;
  int readsAfterGrowth_ = 0;
  std::thread watcher_;
};

// The load of a document of `head`, padded with `padding` bytes of blanks, to which `tail` is
// appended while it is read; nothing when the growth never landed while the reader read.
template <typename Document>
std::optional<RecoveryDocumentResult<Document>> loadGrowing(const std::string& head, size_t padding,
                                                            const std::string& tail) {
  test_support::ScratchDir dir;
  const std::string path = dir.write("document.json", head + std::string(padding, ' '));
  GrowsOnceRead grows(path, tail);
  EXPECT_TRUE(grows.watched());
  auto loaded = Document::load(path);
  if (!grows.readAfterGrowth()) return std::nullopt;
  return loaded;
}

// The first load that the growth met while it read, trying longer documents (a busy machine
// may be slow to append).
template <typename Document>
RecoveryDocumentResult<Document> grownWhileRead(const std::string& head, const std::string& tail) {
  for (size_t padding = 4u << 20; padding <= (64u << 20); padding *= 4)
    if (auto loaded = loadGrowing<Document>(head, padding, tail)) return std::move(*loaded);
  ADD_FAILURE() << "the document never grew while it was read";
  return RecoveryDocumentError::invalidJSON("never grew");
}

TEST(RecoveryDocumentBytes, AGrowingDocumentIsReadAsItWasOpened) {
  const std::string catalog = R"({"schema_version":1,"files":[)" + kCatalogEntry;
  const std::string carve = R"({"schema_version":1,"files":[)" + kCarvedFile;
  const std::string moreEntries = "," + kCatalogEntry + "]}";
  const std::string moreFiles = "," + kCarvedFile + "]}";

  // Whole when opened, then followed by what is not white space: loaded as it was.
  auto catalogWhole = grownWhileRead<FileCatalogDocument>(catalog + "]}", "garbage");
  ASSERT_TRUE(catalogWhole.ok()) << catalogWhole.error().message();
  EXPECT_EQ(catalogWhole->files.size(), 1u);
  auto carveWhole = grownWhileRead<CarveReportDocument>(carve + "]}", "garbage");
  ASSERT_TRUE(carveWhole.ok()) << carveWhole.error().message();
  EXPECT_EQ(carveWhole->files.size(), 1u);

  // Cut short when opened and completed while read: the cut document, which fails whole.
  for (const auto& failure : {grownWhileRead<FileCatalogDocument>(catalog, moreEntries).error(),
                              grownWhileRead<CarveReportDocument>(carve, moreFiles).error()}) {
    EXPECT_EQ(failure.kind(), RecoveryDocumentError::Case::passedOn);
    EXPECT_NE(failure.message().find("EOF while parsing"), std::string::npos) << failure.message();
  }
}

// A catalog of one entry whose name is `name`, and a carve report of one file whose format is.
std::string catalogNamed(const std::string& name) {
  std::string entry = kCatalogEntry;
  entry.replace(entry.find("A001.MOV"), 8, name);
  return R"({"schema_version":1,"files":[)" + entry + "]}";
}

std::string carveOfFormat(const std::string& format) {
  std::string file = kCarvedFile;
  file.replace(file.find(R"("mov")"), 5, "\"" + format + "\"");
  return R"({"schema_version":1,"files":[)" + file + "]}";
}

TEST(RecoveryDocumentBytes, TextMustBeUtf8) {
  const struct {
    const char* what;
    std::string bytes;
  } broken[] = {
      {"a byte that begins nothing", "A\xff.MOV"},
      {"an overlong slash", "..\xc0\xaf" "etc"},
      {"a surrogate", "A\xed\xa0\x80.MOV"},
      {"a sequence cut by the quote", "A\xe2\x82"},
      {"a code point past U+10FFFF", "A\xf4\x90\x80\x80"},
  };
  test_support::ScratchDir dir;
  for (const auto& c : broken) {
    SCOPED_TRACE(c.what);
    auto catalog = FileCatalogDocument::load(dir.write("catalog.json", catalogNamed(c.bytes)));
    ASSERT_FALSE(catalog.ok());
    EXPECT_EQ(catalog.error().kind(), RecoveryDocumentError::Case::passedOn);
    EXPECT_NE(catalog.error().message().find("invalid unicode code point"), std::string::npos)
        << catalog.error().message();
    auto carve = CarveReportDocument::load(dir.write("carve.json", carveOfFormat(c.bytes)));
    ASSERT_FALSE(carve.ok());
    EXPECT_NE(carve.error().message().find("invalid unicode code point"), std::string::npos) << carve.error().message();
  }

  // The engine writes a name it could not read as UTF-8 with U+FFFD in place of each bad
  // sequence: an ordinary name, staged where the extraction writes it.
  const std::string replaced = "A\xef\xbf\xbd.MOV";
  auto catalog = FileCatalogDocument::load(dir.write("catalog.json", catalogNamed(replaced)));
  ASSERT_TRUE(catalog.ok()) << catalog.error().message();
  EXPECT_EQ(catalog->files.at(0).fileName, replaced);
  EXPECT_EQ("/out/" + catalog->files.at(0).stagedRelativePath(),
            file_catalog::output_path_for("/out", "/DCIM/100CANON", replaced));
}

}  // namespace recovery_document_bytes_cases
}  // namespace
}  // namespace app
