// The application's readers of the engine's rebuild reports, from any text, whole and in small
// pieces: both give the same report or the same message. What they accept writes back in the
// application's own form and reads back equal.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/records/export/rebuild_reports.h"
#include "common/json.h"
#include "fuzz/support/fuzz_target.h"

namespace {

// T is named by the caller because from_json needs it. Read is called with two argument types, the
// text itself and a byte source, so it must accept both.
template <typename T, typename Read>
void check(std::string_view text, Read read) {
  const auto whole = read(text);
  // Small pieces cut keys, numbers and escapes in the middle, so a reader that loses state between
  // pieces gives another result than the whole text does.
  json::TextByteSource pieces(text, 3);
  const auto split = read(pieces);
  // This must come before the rest: once both sides are known to agree, one test of whole is
  // enough to use either error or either value.
  if (whole.ok() != split.ok()) fuzz::fail("the whole text and its pieces read differently");
  if (!whole.ok()) {
    if (whole.error().text() != split.error().text()) fuzz::fail("the whole text and its pieces fail differently");
    return;
  }
  if (!(*whole == *split)) fuzz::fail("the whole text and its pieces give different reports");
  // The report is written from the values read, not from the input, so the comparison is of
  // reports. An input with other spacing can still pass.
  const auto parsed = json::parse(app::receiptText(*whole));
  if (!parsed.ok()) fuzz::fail("a written report does not parse");
  const auto back = json::from_json<T>(*parsed);
  if (!back.ok() || !(*back == *whole)) fuzz::fail("a written report does not read back equal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every text is read six times, twice by each of three readers, and accepted ones are written
  // and parsed again, so long inputs would slow the runs.
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same text goes to all three readers, whatever kind of report it is. The auto&& parameter
  // binds both the constant text and the byte source, which reading changes.
  check<app::ProResRebuild>(text, [](auto&& in) { return app::readProResRebuild(in); });
  check<app::PictureRebuild>(text, [](auto&& in) { return app::readPictureRebuild(in); });
  check<app::RawRebuild>(text, [](auto&& in) { return app::readRawRebuild(in); });
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add_data_file("rebuild_report/rebuilt.json");
  seeds.add_data_file("rebuild_report/needs_reference.json");
  // The numbers agree with one another: 3 found are 3 recorded, and 3 frames at 25 a second last
  // 120 ms. The adjacent literals join into one line of JSON.
  seeds.add("prores", std::string_view(
      R"({"schema_version":1,"outcome":"rebuilt","output_path":"/o.mov","frame_rate":{"numerator":25,"denominator":1,)"
      R"("basis":"stated"},"frames":{"found":3,"recorded":3,"repaired":0,"beyond_repair":0,"missing_filled":0,)"
      R"("missing_not_filled":0},"output":{"size_bytes":9,"sha256":"ab","frame_count":3,"duration_ms":120},)"
      R"("other_tracks":[{"handler":"soun","codec":"lpcm","silenced_bytes":4}]})"));
  // Here 4 recorded and 1 damaged make the 5 found, and the single gap of 2 pictures accounts for
  // the 2 missing.
  seeds.add("pictures", std::string_view(
      R"({"schema_version":1,"outcome":"rebuilt","order_basis":"own_index","pictures":{"found":5,"recorded":4,)"
      R"("damaged":1,"missing":2,"dependent":3,"estimated_missing":6},"gaps":[{"pictures":2,"exact":true,"held_ms":80}]})"));
}
