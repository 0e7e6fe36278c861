/*
 * Turns the stored bytes of a scan job into checked values and writes group pages back out. The
 * whole-buffer decoders share one path: size limit, JSON decoding, then the document's own rules,
 * with an empty optional at the first failure. Small files come in through readKeptFile, while
 * readLegacyReport streams from a byte source such as DescriptorBytes and hands over one group at
 * a time, so a large report is not held in memory. Pages written by encodeGroupPage use the keys
 * that decodeGroupPage reads. No function keeps results between calls.
 */
#include "helper/scans/scan_documents.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/value_rules.h"

namespace helper {

namespace coding = helper_protocol::coding;
namespace HelperJSON = helper_protocol::HelperJSON;

// Page 1 gives "groups-page-1.json". The number is not checked here, so -1 would give
// "groups-page--1.json"; callers have to test the range first.
std::string scan_files::groupPage(int64_t page) { return "groups-page-" + std::to_string(page) + ".json"; }

// One shared rule for the progress document and the page files, so both sources of groups accept
// the same ranges.
bool validExtractionGroup(const HelperPhysicalScanGroupSummary& group) { return group.keepsItsRanges(); }

std::optional<EngineScanProgress> decodeScanProgress(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > scan_document_limits::progressBytes) return std::nullopt;
  auto decoded = HelperJSON::decode<EngineScanProgress>(bytes);
  if (!decoded.ok()) return std::nullopt;
  EngineScanProgress& progress = decoded.value();
  if (progress.schemaVersion != 1) return std::nullopt;
  if (progress.overallBasisPoints < 0 || progress.overallBasisPoints > helper_protocol::scan_limits::maximumBasisPoints)
    return std::nullopt;
  // Either flag drops the whole document, its otherwise valid figures included.
  if (progress.sourceWritesPerformed || progress.outputMediaCreated) return std::nullopt;
  if (progress.groups) {
    // Groups are checked one by one here; a repeated id passes, unlike in decodeGroupPage.
    if (progress.groups->size() > helper_protocol::scan_limits::groupsPerPage) return std::nullopt;
    for (const auto& group : *progress.groups)
      if (!validExtractionGroup(group)) return std::nullopt;
  }
  return std::move(decoded).value();
}

std::optional<std::vector<HelperPhysicalScanGroupSummary>> decodeGroupPage(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > scan_document_limits::pageBytes) return std::nullopt;
  std::vector<HelperPhysicalScanGroupSummary> groups;
  std::set<int64_t> ids;
  // Set by the element callback, so a refusal counts even apart from the status that the reader
  // hands back.
  bool valid = true;
  auto read = HelperJSON::decodeInto(bytes, [&](json::StreamReader& in) -> common::Status {
    return json::read_list(in, [&](uint64_t) -> common::Status {
      // Counted before the element is kept: a long page is refused without being held.
      if (groups.size() == helper_protocol::scan_limits::groupsPerPage) {
        // Reached when 128 groups are held and a 129th element begins.
        valid = false;
        return common::Error("more than 128 groups on a page", common::ErrorKind::invalid_data);
      }
      EngineGroupSummary group{};
      TRY(coding::read(in, group));
      // The range test comes first, so an invalid group's id does not enter the set; insert()
      // reports false in `second` for an id already there.
      if (!validExtractionGroup(group) || !ids.insert(group.groupId).second) {
        valid = false;
        return common::Error("an invalid or repeated group", common::ErrorKind::invalid_data);
      }
      // This copies just the base part of the engine type. Nothing is lost, since
      // EngineGroupSummary adds static members but no data.
      groups.push_back(group);
      return common::ok();
    });
  });
  if (!read.ok() || !valid) return std::nullopt;
  return groups;
}

// Neither the count nor the groups are checked here: a span of 129 groups, or one with a repeated
// id, gives text that decodeGroupPage refuses.
std::string encodeGroupPage(std::span<const HelperPhysicalScanGroupSummary> groups) {
  coding::CompactWriter w(groups.size() * 400 + 2);
  w.beginArray();
  for (const auto& group : groups) {
    w.element();
    EngineGroupSummary engine{};
    // Assigning through the base reference fills the values while `engine` keeps its own
    // wireFields, which is what puts snake_case keys in the text.
    static_cast<HelperPhysicalScanGroupSummary&>(engine) = group;
    coding::writeMessage(w, engine, SIZE_MAX);
  }
  w.endArray();
  return w.take();
}

std::optional<PersistedPhysicalScanJob> decodeManifest(std::string_view bytes, std::string_view folderName,
                                                       uint32_t ownerUserId) {
  if (bytes.empty() || bytes.size() > scan_document_limits::manifestBytes) return std::nullopt;
  auto decoded = HelperJSON::decode<PersistedPhysicalScanJob>(bytes);
  if (!decoded.ok()) return std::nullopt;
  const auto& manifest = decoded.value();
  // Tying the id to the folder and the owner to the caller's user means a manifest copied into
  // another job's or user's folder is refused.
  if (manifest.schemaVersion != 1 || manifest.jobId != folderName || manifest.ownerUserId != ownerUserId ||
      manifest.sourceWritesPermitted || manifest.arbitraryOutputPathsPermitted)
    return std::nullopt;
  // Decoding proves the shape of the request, not its values, so its own rules run again on what
  // the disk holds.
  if (!manifest.request.validate().ok()) return std::nullopt;
  // `manifest` refers into `decoded`, so the move has to stay after its last use.
  return std::move(decoded).value();
}

// Checks the size and the decoding alone. The state text is not compared with known states, so the
// caller must handle an unfamiliar one.
std::optional<PhysicalScanOutcome> decodeOutcome(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > scan_document_limits::outcomeBytes) return std::nullopt;
  auto decoded = HelperJSON::decode<PhysicalScanOutcome>(bytes);
  if (!decoded.ok()) return std::nullopt;
  return std::move(decoded).value();
}

namespace {

struct LegacyStream {
  std::string sha256;
  static constexpr std::string_view messageName = "LegacyGroupProjection.Stream";
  static constexpr auto wireFields() {
    return std::tuple{helper_protocol::field("sha256", &LegacyStream::sha256)};
  }
};

// The older layout nests the sides and the slice grid in "profile"; project() lifts them to the
// top level of the summary.
struct LegacyProfile {
  int64_t width = 0;
  int64_t height = 0;
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;
  static constexpr std::string_view messageName = "LegacyGroupProjection.Profile";
  static constexpr auto wireFields() {
    using M = LegacyProfile;
    using helper_protocol::field;
    return std::tuple{field("width", &M::width), field("height", &M::height),
                      field("slice_columns", &M::sliceColumns), field("slice_rows", &M::sliceRows)};
  }
};

struct LegacyGroup {
  int64_t groupId = 0;
  bool hypothesisOnly = false;
  LegacyProfile profile;
  int64_t frameCount = 0;
  uint64_t startOffset = 0;
  uint64_t endOffsetExclusive = 0;
  uint64_t totalValidatedFrameBytes = 0;
  uint64_t interveningBytes = 0;
  uint64_t largestInterFrameGapBytes = 0;
  std::string physicalLayout;
  std::optional<double> sensorFramesPerSecond;
  static constexpr std::string_view messageName = "LegacyGroupProjection.Group";
  static constexpr auto wireFields() {
    using M = LegacyGroup;
    using helper_protocol::field;
    return std::tuple{field("group_id", &M::groupId),
                      field("hypothesis_only", &M::hypothesisOnly),
                      field("profile", &M::profile),
                      field("frame_count", &M::frameCount),
                      field("start_offset", &M::startOffset),
                      field("end_offset_exclusive", &M::endOffsetExclusive),
                      field("total_validated_frame_bytes", &M::totalValidatedFrameBytes),
                      field("intervening_bytes", &M::interveningBytes),
                      field("largest_inter_frame_gap_bytes", &M::largestInterFrameGapBytes),
                      field("physical_layout", &M::physicalLayout),
                      field("sensor_frames_per_second", &M::sensorFramesPerSecond)};
  }
};

// Takes the group by rvalue to move its layout text out. It copies values without testing them, so
// range checks are left to whoever receives the summary.
HelperPhysicalScanGroupSummary project(LegacyGroup&& group) {
  HelperPhysicalScanGroupSummary summary;
  summary.groupId = group.groupId;
  summary.hypothesisOnly = group.hypothesisOnly;
  summary.width = group.profile.width;
  summary.height = group.profile.height;
  summary.sliceColumns = group.profile.sliceColumns;
  summary.sliceRows = group.profile.sliceRows;
  summary.frameCount = group.frameCount;
  summary.startOffset = group.startOffset;
  summary.endOffsetExclusive = group.endOffsetExclusive;
  summary.totalValidatedFrameBytes = group.totalValidatedFrameBytes;
  summary.interveningBytes = group.interveningBytes;
  summary.largestInterFrameGapBytes = group.largestInterFrameGapBytes;
  summary.physicalLayout = std::move(group.physicalLayout);
  summary.sensorFramesPerSecond = group.sensorFramesPerSecond;
  return summary;
}

}  // namespace

// Groups reach the callback before the rest of the report has been read. If the text breaks after
// group 300, the callback has already seen 300 groups, so its results count only once this
// function returns a header.
common::Result<LegacyReportHeader> readLegacyReport(
    json::ByteSource& bytes, const std::function<common::Status(const HelperPhysicalScanGroupSummary&)>& group) {
  json::StreamReader in(bytes);
  LegacyReportHeader header;
  TRY(coding::requireObject(in, "LegacyGroupProjection"));
  // The callback's `k` is a position in this list, 0 for "stream_analysis" and 1 for "grouping";
  // reordering the list means changing the test on `k`.
  static const std::vector<json::StreamField> top = {{"stream_analysis"}, {"grouping"}};
  static const std::vector<json::StreamField> grouping = {{"groups"}};
  TRY(json::read_record(in, "LegacyGroupProjection", top, [&](size_t k) -> common::Status {
    if (k == 0) {
      LegacyStream stream;
      TRY(coding::read(in, stream));
      header.sourceSha256 = std::move(stream.sha256);
      return common::ok();
    }
    TRY(coding::requireObject(in, "LegacyGroupProjection.Grouping"));
    return json::read_record(in, "LegacyGroupProjection.Grouping", grouping, [&](size_t) -> common::Status {
      return json::read_list(in, [&](uint64_t) -> common::Status {
        LegacyGroup one;
        TRY(coding::read(in, one));
        ++header.groups;
        return group(project(std::move(one)));
      });
    });
  }));
  TRY(in.finish());
  return header;
}

// With 10 bytes left and a buffer of 4, calls on a long enough file can give 4, 4, 2 and then 0.
// An early end of file also gives 0.
common::Result<size_t> DescriptorBytes::read(std::span<uint8_t> buffer) {
  const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), remaining_));
  if (want == 0) return size_t{0};
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), want);
    // A signal interrupted the call before any byte arrived, so it is simply made again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return common::Error::from_errno(errno, "reading a scan document");
    // `n` is at most `want`, which is at most `remaining_`, so the subtraction cannot wrap.
    remaining_ -= static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
  }
}

// Equal groups compare false both ways, as the standard sorts require. With distinct ids no two
// groups tie, so the order, and with it the page each group falls on, does not depend on the input
// order.
bool legacyGroupBefore(const HelperPhysicalScanGroupSummary& a, const HelperPhysicalScanGroupSummary& b) {
  if (a.frameCount != b.frameCount) return a.frameCount > b.frameCount;
  if (a.totalValidatedFrameBytes != b.totalValidatedFrameBytes)
    return a.totalValidatedFrameBytes > b.totalValidatedFrameBytes;
  return a.groupId < b.groupId;
}

std::optional<std::string> readKeptFile(const std::string& path, uint64_t maximum, uid_t owner,
                                        struct stat* status) {
  // O_NONBLOCK: a FIFO in a file's place must not hold a status poll.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // Closes the descriptor on each return path below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // The checks look at the opened descriptor and not the path, so swapping the file after the open
  // cannot change what was checked.
  if (::fstat(fd, &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) || st.st_uid != owner || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return std::nullopt;
  if (st.st_size < 1 || static_cast<uint64_t>(st.st_size) > maximum) return std::nullopt;
  // Filled before the reading, so its st_size may exceed the length of the returned text if the
  // file shrinks meanwhile.
  if (status) *status = st;
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  // read() may return less than asked for, so the loop goes on from `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that shrank under the read is taken as it now stands; one that grew keeps its first
  // `maximum` bytes out of the decoder's reach by the size test above.
  bytes.resize(done);
  // The file passed the size test but was cut to nothing before the first read.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace helper
