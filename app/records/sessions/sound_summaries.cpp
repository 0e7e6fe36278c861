/*
 * Gathers the sound of single chunks into one pack, counts rebuilt recordings by how their sound
 * came out, and reads the stated lead beside a profile. Each chunk's gaps are shifted from the
 * chunk's own frames and offsets to those of the whole, and a manifest carries such gaps as JSON
 * in both directions. The gathered byte count is both the offset for the next chunk and the
 * measure against the limit, so chunks must be added in the order of their frames, one at a time.
 */
#include "app/records/sessions/sound_summaries.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>

#include "app/base/core/localization.h"
#include "common/json.h"
#include "platform/document_file.h"

namespace app {

std::string SoundManifest::json() const {
  std::string text = json::write_compact(json::sorted(json::to_json(*this)));
  // One closing line break is taken off if the writer left one.
  if (!text.empty() && text.back() == '\n') text.pop_back();  // the object alone, byte for byte
  return text;
}

common::Result<SoundManifest> SoundManifest::fromJSON(std::string_view text) {
  json::TextByteSource bytes(text);
  json::StreamReader in(bytes);
  SoundManifest out;
  TRY(json::read(in, out));
  TRY(in.finish());
  return out;
}

common::Result<void, FragmentAppendFailure> GatheredSound::add(const ChunkSound& chunk, int64_t framesBefore) {
  return add(chunk, framesBefore, CancellationToken());
}

common::Result<void, FragmentAppendFailure> GatheredSound::add(const ChunkSound& chunk, int64_t framesBefore,
                                                               const CancellationToken& token) {
  // The limit is tested by subtraction because a sum of the two sizes could wrap around. It relies
  // on `bytes` never exceeding the limit, which this same test maintains. A chunk that fills the
  // pack exactly is still taken.
  if (chunk.sizeBytes > kLimitBytes - bytes) return {};
  if (gaps.empty()) {
    // O_EXCL turns a file already at this path into an error, so that old contents cannot shift
    // the offsets recorded below.
    const int fd = ::open(pack.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return common::Error::from_errno(errno, "cannot create sound pack " + pack);
    ::close(fd);
  }
  // The copy comes before any change to the gaps or the count, so a failed or cancelled copy
  // returns with both as they were.
  TRY(FragmentBrawExport::append(chunk.pack, pack, kLimitBytes, token));
  // With 48 frames and 1000 bytes already gathered, a gap after frame 3 at offset 20 becomes one
  // after frame 51 at offset 1020. The count may grow only after this loop, as the loop needs the
  // chunk's starting offset.
  for (const SoundGap& gap : chunk.gaps)
    gaps.push_back({gap.afterFrame + framesBefore, gap.lengthBytes, gap.outputOffset + bytes});
  bytes += chunk.sizeBytes;
  return {};
}

// A call raises exactly one of withSound and pictureOnly; silentWhereLost is a part of withSound
// and not a third group.
void BrawSoundTally::add(const std::optional<FoundSoundSummary>& sound, int64_t audioChunks) {
  if (!sound || sound->status != "rebuilt" || audioChunks <= 0) {
    ++pictureOnly;
    return;
  }
  ++withSound;
  // The rate is tested first to keep the division from a zero. At 48000 samples per second, 48000
  // silent moments count as a full second and 47999 do not.
  if (sound->profile && sound->plan && sound->profile->sampleRate > 0 &&
      static_cast<double>(sound->plan->momentsSilent) / static_cast<double>(sound->profile->sampleRate) >= 1.0)
    ++silentWhereLost;
}

// The sentences are chosen by number, singular or plural. With 3, 1 and 2 in the three counts, the
// text says that 3 have sound, that 1 of them is silent in places and that 2 are picture alone.
QString BrawSoundTally::sentence() const {
  const int64_t a = withSound, b = silentWhereLost, c = pictureOnly;
  QStringList parts;
  if (a == 1 && c == 0) parts << localized("Het geluid is mee teruggekomen.");
  if (a == 1 && c >= 1) parts << localized("%@ ervan heeft het geluid teruggekregen.", 1);
  if (a >= 2) parts << localized("%@ ervan hebben het geluid teruggekregen.", a);
  // With one recording the silent count can be no more than one, so that sentence needs no number.
  if (a >= 1 && b >= 1)
    parts << (a == 1 ? localized("Waar het geluid verloren ging, is het stil.")
                     : localized("In %@ ervan is het geluid stil waar het verloren ging.", b));
  if (a == 0 && c == 1) parts << localized("Alleen beeld: het geluid kon niet worden teruggehaald.");
  if (a == 0 && c >= 2) parts << localized("Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.");
  if (a >= 1 && c == 1)
    parts << localized("%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.", 1);
  if (a >= 1 && c >= 2)
    parts << localized("%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.", c);
  return parts.join(QLatin1Char(' '));
}

namespace ProfileSound {

namespace {
constexpr uint64_t kMaximumBytes = 65'536;

// An optional sign and one or more digits, within the signed 64-bit range.
std::optional<int64_t> decimalInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The sign is already off, so a second one as in "--5" is refused here.
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The negative side reaches one further than the positive.
  const uint64_t limit = negative ? 9'223'372'036'854'775'808ull : 9'223'372'036'854'775'807ull;
  if (magnitude > limit) return std::nullopt;
  // Subtracting in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude has
  // no positive signed counterpart.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}
}  // namespace

std::optional<int> statedLead(const std::string& profile) {
  const std::string stated = std::filesystem::path(profile).replace_extension("json").string();
  // Judged as opened: a regular file of at most 64 KiB, never waited on, read no further.
  const auto text = platform::read_document(stated, {.role = "stated sound", .maximum_bytes = kMaximumBytes,
                                                     .follow_final_link = true});
  if (!text.ok()) return std::nullopt;
  const auto value = json::parse(*text);
  if (!value.ok() || !value->is_object()) return std::nullopt;
  const json::Object& members = *value->as_object();
  if (members.empty()) return std::nullopt;
  std::optional<std::string> sound, lead;
  for (const auto& [key, member] : members) {
    // One member that is no string rejects the whole file, even if its name has no meaning here.
    if (!member.is_string()) return std::nullopt;
    if (key == "sound") sound = *member.as_string();
    if (key == "sound_lead_pictures") lead = *member.as_string();
  }
  // An absent "sound" compares unequal to the text, so it ends here as well.
  if (sound != "described" || !lead) return std::nullopt;
  const std::optional<int64_t> pictures = decimalInteger(*lead);
  // The range is judged in 64 bits, before the narrowing below.
  if (!pictures || *pictures < -2 || *pictures > 2) return std::nullopt;
  return static_cast<int>(*pictures);
}

}  // namespace ProfileSound

}  // namespace app
