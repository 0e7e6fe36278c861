// Declared records against the hand-written form they replace: a page of 1,000,000 recording
// groups, streamed to a file and read back element by element, once through the declaration
// (json::write, json::read with a streamed list) and once through hand-written code in the
// style of the engine's writers and readers (PrettyWriter key/value calls, json::read_record
// with a switch per member). Both must give the same bytes and the same groups. Each side's
// best time of three runs is compared; the declared one may take at most 1.15 times as long,
// and neither may hold the document: the peak resident size may grow by at most 64 MiB.
//
//   json_record_bench [groups, default 1000000] [folder, default /var/tmp]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "support/limit_check.h"

namespace {

// Applied to writing and reading separately, each as declared time over hand-written time, so a
// gain in one cannot offset a loss in the other.
constexpr double kTimeRatioLimit = 1.15;
constexpr uint64_t kPeakGrowthBytes = 64ull << 20;

// The defaulted comparison takes in every member and compares the frame rate exactly, so a group
// passes check_read only if its double survives the trip through text unchanged.
struct Group {
  uint64_t group_id = 0;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;
  uint64_t frame_count = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  std::string start_reason;
  std::string physical_layout;
  bool hypothesis_only = false;
  std::optional<double> sensor_frames_per_second;
  bool operator==(const Group&) const = default;
};

// Names and order must stay in step with write_by_hand and with the table in read_group_by_hand. A
// member moved or renamed here alone makes the two files differ in same_bytes.
constexpr auto json_record(json::tag<Group>) {
  using R = Group;
  return json::record<R>("Group", json::required("group_id", &R::group_id),
                         json::required("first_candidate_index", &R::first_candidate_index),
                         json::required("last_candidate_index", &R::last_candidate_index),
                         json::required("frame_count", &R::frame_count),
                         json::required("start_offset", &R::start_offset),
                         json::required("end_offset_exclusive", &R::end_offset_exclusive),
                         json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes),
                         json::required("intervening_bytes", &R::intervening_bytes),
                         json::required("start_reason", &R::start_reason),
                         json::required("physical_layout", &R::physical_layout),
                         json::required("hypothesis_only", &R::hypothesis_only),
                         json::optional("sensor_frames_per_second", &R::sensor_frames_per_second));
}

// The list holds no groups: write_file sets its `produce` callback and check_read its `consume`
// callback, and groups pass through one at a time. As group_count comes after the list, a reader
// can compare it only once the whole page has been read.
struct Page {
  uint32_t schema_version = 1;
  json::StreamedList<Group> groups;
  uint64_t group_count = 0;
};

constexpr auto json_record(json::tag<Page>) {
  using R = Page;
  return json::record<R>("Page", json::required("schema_version", &R::schema_version),
                         json::required("groups", &R::groups), json::required("group_count", &R::group_count));
}

// Depends on k alone, so the writers and the checking reader can each make the same group again
// without keeping a list. For k = 1: id 2, candidates 50 to 99, offsets 52,428,800 to 104,857,599.
// Frame bytes and intervening bytes add up to 52,428,799, the distance between the two offsets.
Group group_at(uint64_t k) {
  Group g;
  g.group_id = k + 1;
  g.first_candidate_index = k * 50;
  g.last_candidate_index = k * 50 + 49;
  g.frame_count = 45;
  g.start_offset = k * 52'428'800;
  g.end_offset_exclusive = g.start_offset + 52'428'799;
  g.total_validated_frame_bytes = 47'185'875;
  g.intervening_bytes = 5'242'924;
  g.start_reason = "physical_gap_exceeds_limit";
  g.physical_layout = "intervening_bytes_between_validated_frames";
  g.hypothesis_only = k % 3 == 0;
  // Every fourth group, from k = 0, has no rate, so both the null and the number path are run.
  // 24000/1001 has no finite decimal form, which makes it a real test of number formatting.
  if (k % 4 != 0) g.sensor_frames_per_second = 24000.0 / 1001.0;
  return g;
}

// --- the hand-written form

void member(json::PrettyWriter& w, std::string_view key, const json::Value& v) {
  w.key(key);
  w.value(v);
}

// Returns no status: write_file takes the outcome from the writer's finish().
void write_by_hand(json::PrettyWriter& w, uint64_t count) {
  w.begin_object();
  member(w, "schema_version", 1u);
  w.key("groups");
  w.begin_array();
  for (uint64_t k = 0; k < count; ++k) {
    // Built inside the loop, as the declared side's `produce` does, so both times include the cost
    // of making the groups and one group is alive at a time.
    const Group g = group_at(k);
    w.begin_object();
    member(w, "group_id", g.group_id);
    member(w, "first_candidate_index", g.first_candidate_index);
    member(w, "last_candidate_index", g.last_candidate_index);
    member(w, "frame_count", g.frame_count);
    member(w, "start_offset", g.start_offset);
    member(w, "end_offset_exclusive", g.end_offset_exclusive);
    member(w, "total_validated_frame_bytes", g.total_validated_frame_bytes);
    member(w, "intervening_bytes", g.intervening_bytes);
    member(w, "start_reason", g.start_reason);
    member(w, "physical_layout", g.physical_layout);
    member(w, "hypothesis_only", g.hypothesis_only);
    // An empty rate is written as null rather than left out. The declared form has to do the same
    // for the bytes to match.
    member(w, "sensor_frames_per_second",
           g.sensor_frames_per_second ? json::Value(*g.sensor_frames_per_second) : json::Value(nullptr));
    w.end_object();
  }
  w.end_array();
  member(w, "group_count", count);
  w.end_object();
}

// The table is static so that it is built once and not for each of the million groups, which would
// weigh on the hand-written time.
common::Status read_group_by_hand(json::StreamReader& in, Group& g) {
  static const std::vector<json::StreamField> fields = {
      {"group_id"},          {"first_candidate_index"},       {"last_candidate_index"}, {"frame_count"},
      {"start_offset"},      {"end_offset_exclusive"},        {"total_validated_frame_bytes"},
      {"intervening_bytes"}, {"start_reason"},                {"physical_layout"},
      {"hypothesis_only"},   {"sensor_frames_per_second", false}};
  return json::read_record(in, "Group", fields, [&](size_t k) -> common::Status {
    // k is the position in `fields`, so cases and table must keep the same order: "frame_count" is
    // entry 3 and is read by case 3. The default case serves entry 11, the frame rate.
    switch (k) {
      case 0: return json::read_into(in, g.group_id);
      case 1: return json::read_into(in, g.first_candidate_index);
      case 2: return json::read_into(in, g.last_candidate_index);
      case 3: return json::read_into(in, g.frame_count);
      case 4: return json::read_into(in, g.start_offset);
      case 5: return json::read_into(in, g.end_offset_exclusive);
      case 6: return json::read_into(in, g.total_validated_frame_bytes);
      case 7: return json::read_into(in, g.intervening_bytes);
      case 8: return json::read_into(in, g.start_reason);
      case 9: return json::read_into(in, g.physical_layout);
      case 10: return json::read_into(in, g.hypothesis_only);
      default: {
        json::Value v = TRY(json::read_scalar(in, "f64"));
        // Null clears the rate, so a Group that already held one would not keep the old value.
        if (v.is_null()) g.sensor_frames_per_second.reset();
        else g.sensor_frames_per_second = TRY(json::to_f64(v));
        return common::ok();
      }
    }
  });
}

// Hands each group to `take` as soon as it is read. A failure from `take` is returned through the
// list and record readers and ends the reading.
common::Status read_by_hand(json::StreamReader& in, const std::function<common::Status(Group&&)>& take) {
  uint32_t schema = 0;
  uint64_t count = 0;
  TRY(json::read_record(in, "Page", {{"schema_version"}, {"groups"}, {"group_count"}}, [&](size_t k) -> common::Status {
    if (k == 0) return json::read_into(in, schema);
    if (k == 2) return json::read_into(in, count);
    // Only index 1, "groups", gets here, as 0 and 2 have returned above.
    return json::read_list(in, [&](uint64_t) -> common::Status {
      // A fresh Group for each element, so nothing carries over from the one before and it can be
      // moved into `take`.
      Group g;
      TRY(read_group_by_hand(in, g));
      return take(std::move(g));
    });
  }));
  return in.finish();
}

// --- files

struct FileSink {
  // Borrowed: write_file opens and closes it, and must keep it open until the writer has finished.
  std::FILE* f;
  common::Status operator()(std::string_view piece) const {
    if (std::fwrite(piece.data(), 1, piece.size(), f) != piece.size()) return common::Error("short write");
    return common::ok();
  }
};

class FileSource final : public json::ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    // A count below the buffer's size is normal near the end of the file, and 0 comes back at the
    // end.
    return std::fread(buffer.data(), 1, buffer.size(), f_);
  }

 private:
  std::FILE* f_;
};

uint64_t peak_resident_bytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB. It is a high-water mark that never falls, so the difference
  // between two calls shows the highest point reached between them, even if the memory has since
  // been freed.
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

// The time covers the whole run, opening and closing the file included. A failed run ends the
// process with status 2, apart from the 1 of a missed limit.
double seconds_of(const std::function<bool()>& run) {
  const auto start = std::chrono::steady_clock::now();
  if (!run()) {
    std::fprintf(stderr, "a run failed\n");
    std::exit(2);
  }
  return bench_support::seconds_since(start);
}

// Reads a file through `read`, checking every group against what was written.
bool check_read(const std::string& path, uint64_t count, bool declared) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  FileSource source(f);
  json::StreamReader in(source);
  uint64_t next = 0;
  bool same = true;
  auto take = [&](Group&& g) -> common::Status {
    // Groups are compared by position, so a lost or repeated one shows up as a mismatch at the
    // next group. After the first mismatch the comparisons stop but the counting goes on.
    same = same && g == group_at(next);
    ++next;
    return common::ok();
  };
  common::Status st;
  if (declared) {
    Page page;
    page.groups.consume = take;
    st = json::read(in, page);
    // json::read leaves finish() to its caller here, whereas read_by_hand calls it itself, so both
    // paths do the same work.
    if (st.ok()) st = in.finish();
    same = same && page.group_count == count;
  } else {
    st = read_by_hand(in, take);
  }
  std::fclose(f);
  if (!st.ok()) std::fprintf(stderr, "reading: %s\n", st.error().text().c_str());
  // The count catches a list that stops early: its groups would all match, yet `next` would stay
  // below `count`.
  return st.ok() && same && next == count;
}

bool write_file(const std::string& path, uint64_t count, bool declared) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  json::PrettyWriter w(FileSink{f});
  common::Status st;
  if (declared) {
    Page page;
    page.group_count = count;
    // Runs while json::write is working on the page, and stops at the first group that `visit`
    // fails to take.
    page.groups.produce = [&](const json::StreamedList<Group>::Visit& visit) -> common::Status {
      for (uint64_t k = 0; k < count; ++k) TRY(visit(group_at(k)));
      return common::ok();
    };
    st = json::write(w, page);
  } else {
    write_by_hand(w, count);
  }
  if (st.ok()) st = w.finish();
  // fclose comes first so that the file is closed even after a failed write. Its result matters
  // because fwrite buffers: a full disk may show only when the last bytes are flushed.
  return std::fclose(f) == 0 && st.ok();
}

bool same_bytes(const std::string& a, const std::string& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  std::vector<char> x(1 << 20), y(1 << 20);
  // Compares blocks of 1 MiB, so neither file is held whole; these buffers count towards the
  // measured growth. Unequal lengths give unequal counts in some block: with 10 and 12 bytes left,
  // `same` turns false. Two zero counts mean that both files ended together.
  while (same) {
    const size_t na = std::fread(x.data(), 1, x.size(), fa);
    const size_t nb = std::fread(y.data(), 1, y.size(), fb);
    same = na == nb && std::equal(x.begin(), x.begin() + na, y.begin());
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const std::filesystem::path folder = (argc > 2 ? std::filesystem::path(argv[2]) : "/var/tmp") /
                                       ("dovrin-json-record-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string by_hand = (folder / "by-hand.json").string();
  const std::string declared = (folder / "declared.json").string();

  // Taken before the first run, so that the growth covers all the runs and the comparison of the
  // files.
  const uint64_t before = peak_resident_bytes();
  double write_hand = 1e9, write_decl = 1e9, read_hand = 1e9, read_decl = 1e9;
  bool ok = true;
  for (int run = 0; run < 3 && ok; ++run) {
    // Each round writes both files before reading them, so the readers find data that was just
    // written. Each of the four times keeps its own minimum, which may come from different rounds.
    write_hand = std::min(write_hand, seconds_of([&] { return write_file(by_hand, count, false); }));
    write_decl = std::min(write_decl, seconds_of([&] { return write_file(declared, count, true); }));
    read_hand = std::min(read_hand, seconds_of([&] { return check_read(by_hand, count, false); }));
    read_decl = std::min(read_decl, seconds_of([&] { return check_read(declared, count, true); }));
  }
  // Compares the files of the last round. This and the size must come before the folder is
  // removed.
  const bool identical = same_bytes(by_hand, declared);
  const uint64_t bytes = std::filesystem::file_size(declared);
  const uint64_t growth = peak_resident_bytes() - before;
  std::filesystem::remove_all(folder);

  const double write_ratio = write_decl / write_hand;
  const double read_ratio = read_decl / read_hand;
  std::printf("groups: %llu, document: %.1f MiB, identical bytes: %s\n", static_cast<unsigned long long>(count),
              bytes / 1048576.0, identical ? "yes" : "NO");
  std::printf("write: by hand %.3f s, declared %.3f s, ratio %.3f (limit %.2f)\n", write_hand, write_decl,
              write_ratio, kTimeRatioLimit);
  std::printf("read:  by hand %.3f s, declared %.3f s, ratio %.3f (limit %.2f)\n", read_hand, read_decl, read_ratio,
              kTimeRatioLimit);
  std::printf("peak resident growth: %.1f MiB (limit %.0f MiB)\n", growth / 1048576.0, kPeakGrowthBytes / 1048576.0);
  const bool met = identical && write_ratio <= kTimeRatioLimit && read_ratio <= kTimeRatioLimit &&
                   growth <= kPeakGrowthBytes;
  std::printf("%s\n", met ? "all limits met" : "a limit was MISSED");
  return met ? 0 : 1;
}
