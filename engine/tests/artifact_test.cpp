/*
 * Exercises the functions that put a report on disk, in real scratch folders, and checks the
 * returned path or exact error text, the bytes written and the names left in the folder. The
 * create-new, streamed, bounded and atomic-replace writers share one path: check the name, write a
 * temporary beside the destination, flush it, then rename it into place. Many tests therefore end
 * with a folder listing, which shows a forgotten temporary as an extra name. Where a failure or an
 * order of calls has to be forced or seen, a TestFileSystem is passed in, whose hooks, error
 * numbers and counters stand between the writer and the system. The last groups cover the
 * temporary names, the sweep that removes those of ended processes, and the checks made before a
 * run starts.
 */
#include "engine/sources/artifact.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/inotify.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/unique_fd.h"
#include "support/scratch_dir.h"

namespace {
namespace artifact_cases {

namespace fs = std::filesystem;
using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;

// Keys keep the order in which they are added, and the exact-text test below depends on
// schema_version coming first. Different values of n give documents that a comparison can tell
// apart.
json::Value doc(int n) {
  json::Value v = json::Value::object();
  v.add("schema_version", json::Value(1));
  v.add("count", json::Value(n));
  return v;
}

// Rebuilds the name a writer in this process gives its temporary, for example
// ".second.json.partial-4711" when our process id is 4711. It holds for short final names only,
// because long ones are shortened by temporary_name_for.
std::string partial_name(const std::string& name) {
  return "." + name + ".partial-" + std::to_string(::getpid());
}

// Runs in a folder and returns to the previous one.
struct InDirectory {
  // The default initializer runs before the constructor body, so this records the old folder
  // before current_path is changed. The working folder belongs to the whole process, so relative
  // paths in other threads would move with it.
  fs::path previous = fs::current_path();
  explicit InDirectory(const fs::path& dir) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(previous); }
};

// Runs both the check alone and a full write against each occupied path, and expects the same text
// from both. A link to nothing counts as occupied: a test that follows links would call that path
// free.
TEST(Artifact, OccupiedPathsAreRefusedBeforeAnythingIsCreated) {
  ScratchDir dir;
  dir.write("file.json", "old");
  fs::create_directory(dir.path() / "folder.json");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.json");
  for (const char* name : {"file.json", "folder.json", "dangling.json"}) {
    const std::string final_path = dir.file(name);
    const std::string expected = std::string("refusing to overwrite existing report: ") + final_path;
    auto ensured = artifact::ensure_new_path(final_path, "report");
    ASSERT_FALSE(ensured.ok());
    EXPECT_EQ(ensured.error().text(), expected);
    EXPECT_EQ(ensured.error().kind, common::ErrorKind::already_exists);
    auto written = artifact::write_new_json(final_path, doc(1), "report");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().text(), expected);
  }
  // The refusals came before any side effect: the old content is intact and the listing holds the
  // three original names and no temporary.
  EXPECT_EQ(read_file(dir.file("file.json")), "old");
  EXPECT_EQ(list_dir(dir.path()),
            (std::vector<std::string>{"dangling.json", "file.json", "folder.json"}));
}

TEST(Artifact, PathsThatNameNoFile) {
  // A path that ends in a separator, "." or ".." leaves no file name. "out/.." gets the same
  // message as the empty path, not a complaint about resolving a folder, so the name is judged
  // first.
  for (const char* path : {"", "/", ".", "./", "out/..", "/tmp/.."}) {
    auto r = artifact::ensure_new_path(path, "device scan report");
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.error().text(), "device scan report path must name a file") << path;
  }
}

TEST(Artifact, FinalPathIsTheCanonicalParentWithTheName) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "real");
  fs::create_symlink(dir.path() / "real", dir.path() / "link");
  // The scratch folder may itself be reached through a symbolic link, so expected paths are built
  // from its resolved form and not from dir.path().
  const std::string canonical = fs::canonical(dir.path()).string();

  // The parent is resolved on disk and the file name is then appended. "link/a.json" becomes
  // "real/a.json" because link points at real; "real//b.json/." loses the doubled slash and the
  // trailing "/."; "real/../c.json" climbs back to the scratch folder.
  struct Case {
    std::string requested;
    std::string final_path;
  } cases[] = {
      {dir.file("link/a.json"), canonical + "/real/a.json"},
      {dir.file("real//b.json/."), canonical + "/real/b.json"},
      {dir.file("real/../c.json"), canonical + "/c.json"},
  };
  for (const Case& c : cases) {
    auto r = artifact::write_new_json(c.requested, doc(2), "report");
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(*r, c.final_path);
    EXPECT_EQ(read_file(c.final_path), json::write_pretty(doc(2)));
  }

  // A bare name has no parent part, so the working folder stands in for it. This object is
  // declared after dir and so is destroyed first, which puts the old working folder back before
  // dir's destructor runs.
  InDirectory here(dir.path() / "real");
  auto bare = artifact::write_new_json("bare.json", doc(3), "report");
  ASSERT_TRUE(bare.ok()) << bare.error().text();
  EXPECT_EQ(*bare, canonical + "/real/bare.json");
}

TEST(Artifact, MissingParentIsRefusedAndNothingIsCreated) {
  ScratchDir dir;
  // Writers do not make parent folders. The empty listing below would show a "missing" folder if
  // one had been created on the way.
  auto r = artifact::write_new_json(dir.file("missing/report.json"), doc(1), "report");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(),
            "cannot resolve report parent directory: No such file or directory (os error 2)");
  EXPECT_TRUE(list_dir(dir.path()).empty());
}

TEST(Artifact, DocumentTextAndPermissions) {
  ScratchDir dir;
  auto r = artifact::write_new_json(dir.file("r.json"), doc(5), "report");
  ASSERT_TRUE(r.ok());
  // Pins the exact layout: two-space indent, one space after each colon, no comma after the last
  // member and one final newline. Other tests compare against write_pretty, so this literal is
  // what anchors that form.
  EXPECT_EQ(read_file(*r), "{\n  \"schema_version\": 1,\n  \"count\": 5\n}\n");
  struct stat st {};
  ASSERT_EQ(::stat(r->c_str(), &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
  // gives 0666 & ~022 = 0644, which shows that the published file has ordinary permissions and not
  // the narrow ones often used for temporaries.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"r.json"}));
}

// A streamed document is the same text as the whole one; a producer that fails leaves nothing.
TEST(Artifact, StreamedDocumentCreateNew) {
  ScratchDir dir;
  // The producer drives the writer piece by piece and returns a status. The resulting bytes must
  // equal what write_pretty makes from the tree doc(5).
  auto r = artifact::write_new_json_stream(dir.file("s.json"), "report", [](json::DocumentWriter& w) {
    w.begin_object();
    w.key("schema_version");
    w.unsigned_integer(1);
    w.key("count");
    w.unsigned_integer(5);
    w.end_object();
    return common::ok();
  });
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(read_file(*r), json::write_pretty(doc(5)));

  // The array is left open when the producer gives up. Its error comes back as it was, with no
  // prefix added, and the unfinished text is never published.
  auto failed = artifact::write_new_json_stream(dir.file("f.json"), "report", [](json::DocumentWriter& w) {
    w.begin_array();
    return common::Status(common::Error("the producer gave up"));
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "the producer gave up");
  // *r names the file published above, so the stream form must refuse an occupied path just as the
  // tree form does.
  auto taken = artifact::write_new_json_stream(*r, "report", [](json::DocumentWriter&) { return common::ok(); });
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().kind, common::ErrorKind::already_exists);
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"s.json"}));
}

TEST(Artifact, DestinationThatAppearsBeforePublicationIsLeftAlone) {
  ScratchDir dir;
  const std::string final_path = dir.file("report.json");
  platform::TestFileSystem system;
  // The hook fires after the temporary has been created, when the first check has already found
  // the destination free. Writing the destination here makes another writer win the race in that
  // gap. The ".partial-" filter ties the hook to the temporary's creation.
  system.after_create_exclusive = [&](const std::string& path) {
    if (path.find(".partial-") != std::string::npos) dir.write("report.json", "theirs");
  };
  // Only the final rename can notice the newcomer, so the error is the publish error with EEXIST
  // and not the "refusing to overwrite" text. The other writer's content survives and our
  // temporary is cleaned up.
  auto r = artifact::write_new_json(final_path, doc(1), "report", system);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(),
            "cannot publish create-new report at " + final_path + ": File exists (os error 17)");
  EXPECT_EQ(read_file(final_path), "theirs");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"report.json"}));
}

// A streamed document larger than the writer's buffers: every byte is in the file when it is
// flushed to storage, the flush comes before the document is published, and the published text
// is the whole document.
TEST(Artifact, StreamedDocumentReachesStorageBeforeItIsPublished) {
  // One producer feeds both an in-memory writer and the file writer, so the expected text and the
  // written text come from the same sequence of calls.
  const auto produce = [](json::DocumentWriter& w) {
    w.begin_array();
    // The largest value is 699,999 * 7919 = 5,543,292,081 and most values have ten digits. With
    // indent, comma and newline the document comes to roughly 9.6 million bytes, above the
    // 8,388,608 asserted below.
    for (uint64_t i = 0; i < 700'000; ++i) w.unsigned_integer(i * 7919);
    w.end_array();
    return common::ok();
  };
  std::string expected;
  json::PrettyWriter whole([&](std::string_view piece) {
    expected.append(piece);
    return common::ok();
  });
  ASSERT_TRUE(produce(whole).ok());
  ASSERT_TRUE(whole.finish().ok());
  ASSERT_GT(expected.size(), 8u << 20) << "the document must outgrow the writer's buffers";

  ScratchDir dir;
  platform::TestFileSystem system;
  std::vector<std::string> calls;
  // Starts at zero, so the later comparison also fails if no temporary was in the folder at the
  // time of the flush.
  uint64_t bytes_at_flush = 0;
  // Records the order of the system calls. At the full flush it measures the temporary on disk:
  // bytes still held in the writer's own buffer would make that size smaller than the whole
  // document.
  system.after_call = [&](std::string_view call, const std::string&) {
    calls.emplace_back(call);
    if (call != "full_flush") return;
    for (const std::string& name : list_dir(dir.path()))
      if (name.find(".partial-") != std::string::npos) bytes_at_flush = fs::file_size(dir.path() / name);
  };
  auto r = artifact::write_new_json_stream(dir.file("report.json"), "report", produce, system);
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(bytes_at_flush, expected.size());
  ASSERT_EQ(system.full_flushes, 1);
  // The order is compared through positions in the recorded list. If no flush had been recorded,
  // flushed would be the end of the list and could not come before published.
  const auto flushed = std::find(calls.begin(), calls.end(), "full_flush");
  const auto published = std::find(calls.begin(), calls.end(), "rename_exclusive");
  ASSERT_NE(published, calls.end());
  EXPECT_LT(flushed, published);
  // A plain comparison inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print both
  // texts of several megabytes.
  EXPECT_TRUE(read_file(*r) == expected);
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"report.json"}));
}

TEST(Artifact, BoundedWriterAtItsCeilingAndOneByteOver) {
  ScratchDir dir;
  // The ceiling is taken from the real rendering, so the test stays on the boundary if the format
  // changes. Exactly size bytes must pass and a limit of size - 1 must fail.
  const uint64_t size = json::write_pretty(doc(7)).size();
  auto exact = artifact::write_new_json_bounded(dir.file("exact.json"), doc(7), "receipt", size);
  ASSERT_TRUE(exact.ok()) << exact.error().text();
  EXPECT_EQ(read_file(*exact).size(), size);

  // The limit is passed only while the text is being produced, yet neither over.json nor its
  // temporary may remain. The message quotes the limit given, not the size that was needed.
  auto over = artifact::write_new_json_bounded(dir.file("over.json"), doc(7), "receipt", size - 1);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().text(),
            "bounded artifact exceeds authorized maximum of " + std::to_string(size - 1) + " bytes");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"exact.json"}));

  // A ceiling of zero is refused before the (occupied) path is even looked at.
  auto zero = artifact::write_new_json_bounded(*exact, doc(7), "receipt", 0);
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error().text(), "receipt maximum size must be greater than zero");
}

TEST(Artifact, BoundedWriterCountsEveryRequest) {
  ScratchDir dir;
  int fd = ::open(dir.file("raw").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  artifact::BufferedFile file(fd);
  // The three values are the sink, a ceiling of 10 bytes and a count of zero. Five and five bytes
  // reach 10 exactly and are accepted; one more would make 11 and is refused.
  artifact::BoundedWriter bounded{&file, 10, 0};
  EXPECT_TRUE(bounded.write("12345").ok());
  EXPECT_TRUE(bounded.write("67890").ok());
  auto over = bounded.write("x");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().text(), "bounded artifact exceeds authorized maximum of 10 bytes");
  // Forces the counter to its maximum, where adding one byte would wrap to 0 and look well within
  // the limit of 10. The sum has to be checked for overflow before it is compared, and that case
  // has its own message.
  bounded.written = UINT64_MAX;
  auto overflow = bounded.write("x");
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().text(), "bounded artifact byte count overflow");
  // BufferedFile holds bytes back until it is flushed, so the file can be compared only after
  // this. The ten accepted bytes are there and neither refused "x" is, so a refused request writes
  // nothing.
  ASSERT_TRUE(file.flush().ok());
  ::close(fd);
  EXPECT_EQ(read_file(dir.file("raw")), "1234567890");
}

// The tree form and the streamed form, which compares its pieces with the file as they come.
TEST(Artifact, IdenticalOrNew) {
  using Write = std::function<common::Result<std::string>(const std::string&, std::string_view)>;
  // Both forms are wrapped in one function type so that the same cases run against each. The
  // streamed one emits the whole tree as a single value, which must give identical bytes.
  const std::vector<std::pair<const char*, Write>> forms = {
      {"tree", [](const std::string& path, std::string_view label) {
         return artifact::write_new_json_or_same(path, doc(4), label);
       }},
      {"streamed", [](const std::string& path, std::string_view label) {
         return artifact::write_new_json_stream_or_same(
             path, label, [](json::DocumentWriter& w) { w.value(doc(4)); return common::ok(); });
       }},
  };
  for (const auto& [form, write] : forms) {
    SCOPED_TRACE(form);
    // A new folder for each form, because new.json and the other fixtures of one pass would be in
    // the way of the next.
    ScratchDir dir;
    const std::string text = json::write_pretty(doc(4));
    const std::string same = dir.write("same.json", text);
    // Sets the modification time to a fixed moment long past. Rewriting the file, even with the
    // same bytes, would move it to the present, so the time tells "left alone" apart from "written
    // again".
    struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, same.c_str(), old_times, 0), 0);
    auto r = write(same, "signature candidate report");
    ASSERT_TRUE(r.ok()) << r.error().text();
    struct stat st {};
    ASSERT_EQ(::stat(same.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "an identical file is not written again";

    // The file ends one byte before the document does. With longer.json below, which only has a
    // newline too many, it shows that the comparison must reach the end of both sides: a check of
    // the common part alone would accept either file.
    const std::string no_final_lf = dir.write("nolf.json", text.substr(0, text.size() - 1));
    const std::string longer = dir.write("longer.json", text + "\n");
    // The link leads to a file with exactly the right content and is still refused. Only a regular
    // file standing at the path itself can count as the same.
    fs::create_symlink(same, dir.path() / "link.json");
    const std::string other = dir.write("other.json", json::write_pretty(doc(5)));
    fs::create_directory(dir.path() / "folder.json");
    for (const std::string& path :
         {no_final_lf, longer, dir.file("link.json"), other, dir.file("folder.json")}) {
      auto refused = write(path, "signature candidate report");
      ASSERT_FALSE(refused.ok()) << path;
      EXPECT_EQ(refused.error().text(),
                "refusing to overwrite existing signature candidate report that differs from what "
                "was found: " + path);
    }

    // With nothing at the path, the call behaves as a plain create-new write.
    auto fresh = write(dir.file("new.json"), "report");
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(read_file(*fresh), text);
  }
}

TEST(Artifact, AtomicReplaceCreatesAndReplacesWhole) {
  ScratchDir dir;
  platform::TestFileSystem system;
  const std::string path = dir.file("progress.json");
  auto first = artifact::write_json_atomic_replace(path, doc(1), "device scan progress", system);
  ASSERT_TRUE(first.ok()) << first.error().text();
  EXPECT_EQ(read_file(path), json::write_pretty(doc(1)));
  auto second = artifact::write_json_atomic_replace(path, doc(2), "device scan progress", system);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(read_file(path), json::write_pretty(doc(2)));
  // Each replacement makes one full flush, one ordinary rename and one folder sync, and this holds
  // for the first call too, when there was no file to replace. An ordinary rename fits here
  // because it puts the new file over an old one in a single step.
  EXPECT_EQ(system.ordinary_renames, 2);
  EXPECT_EQ(system.directory_syncs, 2);
  EXPECT_EQ(system.full_flushes, 2);
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"progress.json"}));
}

TEST(Artifact, AtomicReplaceIsReadWholeWhileItChanges) {
  ScratchDir dir;
  const std::string path = dir.file("progress.json");
  // Versions of very different sizes, so that a torn read would show.
  auto version = [](int i) {
    json::Value v = doc(i);
    // Padding runs from 0 to 18,000 bytes: version 6 has 6 * 3000 and version 7 has none. Both
    // growing and shrinking files are met, so old bytes left behind a shorter text would show as
    // well.
    v.add("padding", json::Value(std::string(static_cast<size_t>(i % 7) * 3000, 'p')));
    return v;
  };
  // The first version is in place before the reader starts, so the reader has no moment in which
  // the file is legitimately absent.
  ASSERT_TRUE(artifact::write_json_atomic_replace(path, version(0), "progress").ok());
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  std::thread reader([&] {
    while (!done) {
      std::string text = read_file(path);
      ++reads;
      auto parsed = json::parse(text);
      if (!parsed.ok()) {
        ++torn;
        continue;
      }
      const json::Value* count = parsed->find("count");
      // The count says which version was read. Rendering that version again and comparing the
      // whole text catches a mixture that still parses as valid JSON.
      if (!count || text != json::write_pretty(version(static_cast<int>(*count->as_u64()))))
        ++torn;
    }
  });
  for (int i = 1; i <= 200; ++i) {
    auto r = artifact::write_json_atomic_replace(path, version(i), "progress");
    // A fatal assertion would return from the test while the reader is still running, and
    // destroying a joinable std::thread ends the process. Recording the failure and leaving the
    // loop lets the join below happen.
    if (!r.ok()) {
      ADD_FAILURE() << r.error().text();
      break;
    }
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  // Without at least one read, zero torn reads would prove nothing.
  EXPECT_GT(reads.load(), 0);
}

TEST(Artifact, AtomicReplaceFailures) {
  ScratchDir dir;
  const std::string path = dir.write("progress.json", "previous");
  platform::TestFileSystem flush_fails;
  // The flush comes before the rename, so its failure must leave the previous content in place.
  // The error text nests from the outside in: the operation, the step with the temporary's path,
  // then the system's reason.
  flush_fails.full_flush_errno = EIO;
  auto r = artifact::write_json_atomic_replace(path, doc(1), "device scan progress", flush_fails);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(),
            "cannot atomically replace device scan progress: writing device scan progress temporary file " +
                dir.file(".progress.json.partial-" + std::to_string(::getpid())) + ": Input/output error (os error 5)");
  EXPECT_EQ(read_file(path), "previous");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"progress.json"}));

  // The folder flush failing after the rename: the new version is in place, the call still fails.
  platform::TestFileSystem sync_fails;
  sync_fails.sync_directory_errno = EIO;
  r = artifact::write_json_atomic_replace(path, doc(2), "device scan progress", sync_fails);
  ASSERT_FALSE(r.ok());
  // The first message is the outermost context. Only that is compared here, while the content
  // check below shows that an error from this call does not mean the old version is still there.
  EXPECT_EQ(r.error().messages.front(), "cannot atomically replace device scan progress");
  EXPECT_EQ(read_file(path), json::write_pretty(doc(2)));

  // The byte 0xff never occurs in valid UTF-8. The escape ends before the dot because a dot is not
  // a hexadecimal digit.
  auto bad_name = artifact::write_json_atomic_replace(dir.file("bad\xff.json"), doc(1), "progress");
  ASSERT_FALSE(bad_name.ok());
  EXPECT_EQ(bad_name.error().text(), "progress filename is not valid UTF-8");
}

TEST(Artifact, PublishingWithoutExclusiveRename) {
  ScratchDir dir;
  platform::TestFileSystem system;
  // Stands for a file system that lacks a rename which fails on an existing target. The counters
  // below show the exclusive rename tried once and then one ordinary rename as the fallback.
  system.exclusive_rename_supported = false;
  auto ok = artifact::write_new_json(dir.file("a.json"), doc(1), "report", system);
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(read_file(*ok), json::write_pretty(doc(1)));
  EXPECT_EQ(system.exclusive_renames, 1);
  EXPECT_EQ(system.ordinary_renames, 1);

}

TEST(Artifact, LeftoverTemporaryFiles) {
  ScratchDir dir;
  // Another process's leftover does not stand in the way.
  dir.write(".report.json.partial-999999999", "stale");
  ASSERT_TRUE(artifact::write_new_json(dir.file("report.json"), doc(1), "report").ok());

  // A leftover with our own process id fails one attempt, is removed, and the next succeeds.
  dir.write(partial_name("second.json"), "stale");
  auto failed = artifact::write_new_json(dir.file("second.json"), doc(1), "report");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "cannot create report temporary file " + dir.file(partial_name("second.json")) +
                                       ": File exists (os error 17)");
  // The failed attempt removed the file it collided with. That is what lets the identical call
  // below succeed.
  EXPECT_FALSE(fs::exists(dir.path() / partial_name("second.json")));
  EXPECT_TRUE(artifact::write_new_json(dir.file("second.json"), doc(1), "report").ok());
}

// Temporary names fit the file-name limit whatever the final name, so that a legal name is
// never refused only when its output is published.
TEST(ArtifactTemporary, NamesFitTheLimitOnACharacterBoundaryWithAUniqueTag) {
  // A short name is kept whole between the leading dot and the suffix. The path form changes only
  // the last component, so the temporary is in the same folder as the final file and the rename
  // stays within one file system.
  EXPECT_EQ(artifact::temporary_name_for("report.json", 4711), ".report.json.partial-4711");
  EXPECT_EQ(artifact::temporary_path_for("/out/report.json", 4711), "/out/.report.json.partial-4711");
  std::string e_acute;
  for (int i = 0; i < 127; ++i) e_acute += "\xc3\xa9";  // 254 bytes
  const std::string long_a = std::string(200, 'a') + "-first.json";
  const std::string long_b = std::string(200, 'a') + "-other.json";
  // A 255-byte name with its dot and ".partial-7" would need 1 + 255 + 10 = 266 bytes, beyond the
  // usual limit of 255, so it has to be shortened. The two-byte characters of e_acute test where
  // the cut falls.
  for (const std::string& name : {std::string(255, 'n'), std::string(230, 'n'), e_acute, long_a}) {
    SCOPED_TRACE(name.size());
    // The suffix takes 10 bytes for process id 7 and 16 bytes for 4194304, so the room left for
    // the name differs between the two.
    for (uint32_t pid : {7u, 4'194'304u}) {
      const std::string t = artifact::temporary_name_for(name, pid);
      EXPECT_LE(t.size(), artifact::kMaxFileNameBytes);
      EXPECT_EQ(t.front(), '.');
      const std::string suffix = ".partial-" + std::to_string(pid);
      // The suffix has to survive shortening intact, because the sweep reads the writer's process
      // id from it.
      EXPECT_EQ(t.substr(t.size() - suffix.size()), suffix);
      EXPECT_EQ(json::lossy_utf8(t), t);  // no character cut in two
    }
  }
  // The two names agree in their first 200 characters. Their temporaries must still differ, or one
  // process writing both files would collide with itself.
  EXPECT_NE(artifact::temporary_name_for(long_a, 7), artifact::temporary_name_for(long_b, 7));

  // A 255-byte name is published, and nothing else is left beside it.
  ScratchDir dir;
  const std::string name(255, 'n');
  auto r = artifact::write_new_json(dir.file(name), doc(1), "report");
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{name}));
  auto replaced = artifact::write_json_atomic_replace(dir.file(e_acute), doc(2), "device scan progress");
  ASSERT_TRUE(replaced.ok()) << replaced.error().text();
  // Two entries, the 255-byte name and the 254-byte one, mean that neither writer left a
  // temporary.
  EXPECT_EQ(list_dir(dir.path()).size(), 2u);
}

// A killed writer's temporary is removed by the next run; a live writer's, another name's,
// or anything that is not a regular file is left.
TEST(ArtifactTemporary, AbandonedTemporariesAreRemovedAndLiveOnesKept) {
  ScratchDir dir;
  const std::string final_path = fs::canonical(dir.path()).string() + "/report.json";
  // A process that has ended.
  const pid_t dead = ::fork();
  // _exit ends the child at once, without running the test framework's exit handlers in a copy of
  // the process. The wait that follows matters too: until it is reaped, an ended child still holds
  // its process id.
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  // A process that runs for the whole test.
  const pid_t alive = ::fork();
  // The child only sleeps, so its process id stays live until the test kills and reaps it on its
  // last lines.
  if (alive == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(alive, 0);
  const std::string stale = artifact::temporary_name_for("report.json", static_cast<uint32_t>(dead));
  const std::string running = artifact::temporary_name_for("report.json", static_cast<uint32_t>(alive));
  const std::string long_name(250, 'r');
  const std::string stale_long = artifact::temporary_name_for(long_name, static_cast<uint32_t>(dead));
  dir.write(stale, "stale");
  dir.write(running, "running");
  dir.write(stale_long, "stale");
  dir.write(artifact::temporary_name_for("other.json", static_cast<uint32_t>(dead)), "not ours");
  dir.write(".report.json.partial-x", "no process id");
  // A FIFO under a temporary's name. Opening one for reading normally blocks until a writer
  // appears, so a sweep that simply opened what it found could hang.
  ASSERT_EQ(::mkfifo(dir.file(artifact::temporary_name_for("report.json", 1)).c_str(), 0600), 0);
  // Our own temporary, locked while it is written.
  auto ours = artifact::create_temporary(final_path);
  ASSERT_TRUE(ours.ok()) << ours.error().text();

  // A live writer's temporary is not even opened: it takes its flock only after creating the
  // file, and a sweep holding that flock for a moment made the writer fail.
  platform::UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_TRUE(watch.valid());
  // The watch is added after the file has been written, so only later opens are reported. It
  // covers this one file, and opening the other temporaries goes unnoticed.
  ASSERT_GE(::inotify_add_watch(watch.get(), dir.file(running).c_str(), IN_OPEN), 0);

  auto removed = artifact::remove_abandoned_temporaries(final_path);
  ASSERT_TRUE(removed.ok()) << removed.error().text();
  // Only stale qualifies: running has a live process, our own is locked, the long name and
  // other.json belong to other final files, and "x" is not a process id.
  EXPECT_EQ(*removed, 1u);
  // Room for one event with the longest possible name, aligned for the event structure. The
  // descriptor is non-blocking, so with no event waiting the read returns -1 at once instead of
  // stopping the test.
  alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
  EXPECT_LT(::read(watch.get(), event, sizeof event), 0) << "the live writer's temporary was opened";
  EXPECT_FALSE(fs::exists(dir.path() / stale));
  EXPECT_TRUE(fs::exists(dir.path() / running));
  EXPECT_TRUE(fs::exists(dir.path() / partial_name("report.json")));
  EXPECT_TRUE(fs::exists(dir.path() / ".report.json.partial-x"));
  // The temporary of a 250-byte name is shortened, so the sweep has to recognise it from the final
  // name without finding that name in full.
  EXPECT_EQ(*artifact::remove_abandoned_temporaries(dir.file(long_name)), 1u);
  EXPECT_FALSE(fs::exists(dir.path() / stale_long));

  // Once our lock is released, our own leftover goes too.
  ours->reset();
  EXPECT_EQ(*artifact::remove_abandoned_temporaries(final_path), 1u);
  EXPECT_FALSE(fs::exists(dir.path() / partial_name("report.json")));

  // A family of names: every group page's temporary of a writer that is gone.
  dir.write(artifact::temporary_name_for("page-3.json", static_cast<uint32_t>(dead)), "");
  dir.write(artifact::temporary_name_for("notes.json", static_cast<uint32_t>(dead)), "");
  // This form takes a folder and a test on the final name. page-3.json passes the "page-" test and
  // is swept, while notes.json has the same dead writer and stays.
  auto pages = artifact::remove_abandoned_temporaries(
      dir.path().string(), [](std::string_view name) { return name.rfind("page-", 0) == 0; });
  EXPECT_EQ(*pages, 1u);
  EXPECT_TRUE(fs::exists(dir.path() / artifact::temporary_name_for("notes.json", static_cast<uint32_t>(dead))));
  // A folder that does not exist has nothing to sweep, so the result is zero and not an error.
  EXPECT_EQ(*artifact::remove_abandoned_temporaries(dir.file("missing/report.json")), 0u);

  // An output folder: every temporary whose writer is gone, whatever its final name and
  // shortened or not; a live writer's, a name without a process id and a FIFO stay.
  const std::string other_long = artifact::temporary_name_for(std::string(251, 'o'), static_cast<uint32_t>(dead));
  dir.write(other_long, "stale");
  // The earlier sweeps have already taken the temporaries of report.json, the 250-byte name, our
  // own process and page-3.json, so only those of three dead writers' files remain to be counted.
  auto swept = artifact::remove_abandoned_temporaries_in(dir.path().string());
  ASSERT_TRUE(swept.ok()) << swept.error().text();
  EXPECT_EQ(*swept, 3u);  // other.json's, notes.json's and the long one
  EXPECT_FALSE(fs::exists(dir.path() / other_long));
  EXPECT_TRUE(fs::exists(dir.path() / running));
  EXPECT_TRUE(fs::exists(dir.path() / ".report.json.partial-x"));
  EXPECT_TRUE(fs::exists(dir.path() / artifact::temporary_name_for("report.json", 1)));
  EXPECT_EQ(*artifact::remove_abandoned_temporaries_in(dir.file("missing")), 0u);
  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
}

// A mutable file may only be a regular file or nothing, never another path of the run; the
// check proves its folder takes a temporary file.
TEST(ArtifactChecks, MutablePathsAndNewOutputs) {
  ScratchDir dir;
  const std::string existing = dir.write("progress.json", "old");
  const std::string input = dir.write("checkpoint.json", "{}");
  fs::create_directory(dir.path() / "folder");
  fs::create_symlink(input, dir.path() / "link.json");
  fs::create_symlink(dir.path() / "gone", dir.path() / "dangling.json");
  // A second name for the same file. Comparing path strings would miss it, so the check has to
  // compare the files themselves.
  fs::create_hard_link(input, dir.path() / "hard.json");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // /dev/null is listed as another path of the run, yet its case expects the "character device"
  // message. The file type is therefore judged before the clash with other paths, and link.json,
  // which leads to the checkpoint, shows the same order.
  const std::vector<artifact::RunPath> others = {{input, "checkpoint"}, {"/dev/null", "source device"}};
  struct Case {
    std::string path;
    std::string error;  // empty: accepted
  };
  // "sub/../checkpoint.json" fails because sub does not exist. Removing "sub/.." from the text
  // alone would have turned it into the checkpoint and given a different error.
  const Case cases[] = {
      {existing, ""},
      {dir.file("new.json"), ""},
      {dir.file("fifo"), "refusing to replace progress " + dir.file("fifo") + ": it is a FIFO, not a regular file"},
      {dir.file("folder"), "refusing to replace progress " + dir.file("folder") + ": it is a folder, not a regular file"},
      {dir.file("link.json"),
       "refusing to replace progress " + dir.file("link.json") + ": it is a symbolic link, not a regular file"},
      {dir.file("dangling.json"),
       "refusing to replace progress " + dir.file("dangling.json") + ": it is a symbolic link, not a regular file"},
      {"/dev/null", "refusing to replace progress /dev/null: it is a character device, not a regular file"},
      {input, "progress " + input + " is also the checkpoint of this run"},
      {dir.file("hard.json"), "progress " + dir.file("hard.json") + " is also the checkpoint of this run"},
      {dir.file("sub/../checkpoint.json"), "cannot resolve progress parent directory"},
      {dir.file("p\xff.json"), "progress filename is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto checked = artifact::check_mutable_path(c.path, "progress", others);
    if (c.error.empty()) {
      ASSERT_TRUE(checked.ok()) << checked.error().text();
    } else {
      ASSERT_FALSE(checked.ok());
      // Only the beginning is compared, since the case that cannot resolve its parent has further
      // text after the part listed here.
      EXPECT_EQ(checked.error().text().substr(0, c.error.size()), c.error);
    }
  }
  EXPECT_EQ(read_file(existing), "old");

  auto fresh = artifact::check_new_output(dir.file("report.json"), "report");
  ASSERT_TRUE(fresh.ok()) << fresh.error().text();
  // The check returns the path it approved but does not reserve it, so the file is still absent
  // afterwards.
  EXPECT_FALSE(fs::exists(*fresh));
  EXPECT_EQ(artifact::check_new_output(existing, "report").error().text(),
            "refusing to overwrite existing report: " + existing);
  EXPECT_EQ(artifact::check_new_output(dir.file("r\xff.json"), "report").error().text(),
            "report filename is not valid UTF-8");
  // Only what was there before is left: the proofs removed their temporaries.
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"checkpoint.json", "dangling.json", "fifo", "folder",
                                                            "hard.json", "link.json", "progress.json"}));

  // A folder the process may not write to (root may write anywhere but on a read-only mount).
  if (::geteuid() != 0) {
    fs::create_directory(dir.path() / "locked");
    // Read and search permission without write: the folder can be resolved and listed, but no
    // entry can be created in it.
    fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    auto refused = artifact::check_new_output(dir.file("locked/report.json"), "report");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "cannot create a temporary file for report in " + dir.file("locked") +
                                          ": Permission denied (os error 13)");
    fs::permissions(dir.path() / "locked", fs::perms::owner_all);
  }
}

// Atomic replace never renames over anything but a regular file.
TEST(Artifact, AtomicReplaceOnlyReplacesARegularFile) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo.json").c_str(), 0600), 0);
  // The link leads nowhere. The listing at the end shows that the write neither replaced the link
  // nor followed it to create elsewhere.json.
  fs::create_symlink(dir.path() / "elsewhere.json", dir.path() / "link.json");
  for (const char* name : {"fifo.json", "link.json"}) {
    auto r = artifact::write_json_atomic_replace(dir.file(name), doc(1), "device scan progress");
    ASSERT_FALSE(r.ok());
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix. "is a " fits both the FIFO and the symbolic link.
    EXPECT_EQ(r.error().text().rfind("cannot atomically replace device scan progress: " + dir.file(name) + " is a ", 0),
              0u)
        << r.error().text();
  }
  EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo.json"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.json"));
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"fifo.json", "link.json"}));
}

TEST(Artifact, StreamedOutputsAndFolderSync) {
  ScratchDir dir;
  // Takes by hand the steps that the JSON writers take inside one call: approve the path, create
  // the temporary, write, close, publish, sync the folder. The order matters, because the path
  // returned here is the base for both the temporary's name and the publication.
  auto final_path = artifact::ensure_new_path(dir.file("frames.bin"), "frame-pack output");
  ASSERT_TRUE(final_path.ok());
  auto fd = artifact::create_temporary(*final_path);
  ASSERT_TRUE(fd.ok()) << fd.error().text();
  ASSERT_TRUE(artifact::write_all(fd->get(), "frames").ok());
  // Closing can report a write error that was delayed until then, so its result is checked before
  // the file is given its final name.
  ASSERT_EQ(fd->close(), 0);
  ASSERT_TRUE(platform::publish_create_new(artifact::temporary_path_for(*final_path), *final_path,
                                           "frame-pack output")
                  .ok());
  // Syncing the folder makes the new name durable; flushing a file covers its content and not
  // necessarily its entry in the folder.
  EXPECT_TRUE(artifact::FileSync::sync_directory(dir.path().string()).ok());
  EXPECT_EQ(read_file(*final_path), "frames");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"frames.bin"}));

  auto missing = artifact::FileSync::sync_directory(dir.file("missing"));
  ASSERT_FALSE(missing.ok());
  // This low-level call returns the bare system reason. The context seen in the other messages is
  // added by its callers.
  EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");
}

}  // namespace artifact_cases
}  // namespace
