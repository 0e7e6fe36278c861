// Declared records (common/json_record.h) read from any text, leniently, strictly and as objects
// only: the tree reader and the streaming reader (in pieces and whole) accept and refuse every
// valid JSON text alike, with the same message and position, and never accept what does not
// parse. What they accept is written by the tree writer and both stream writers to the same
// text, which reads back to a record that writes that text again.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"
#include "fuzz/support/stream_text.h"

namespace records {

enum class Kind { regular_file, forensic_image, physical_device };
inline constexpr auto kKinds = json::enum_table<Kind>({
    {Kind::regular_file, "regular_file"},
    {Kind::forensic_image, "forensic_image"},
    {Kind::physical_device, "physical_device"},
});
constexpr auto json_form(json::tag<Kind>) { return kKinds; }

struct Point {
  uint64_t offset = 0;
  double bits_per_byte = 0;
  std::optional<int32_t> delta;
};
constexpr auto json_record(json::tag<Point>) {
  using R = Point;
  return json::record<R>("Point", json::required("offset", &R::offset),
                         json::required("bits_per_byte_bits", &R::bits_per_byte, json::as_bits),
                         json::omittable("delta", &R::delta));
}

struct Sample {
  uint32_t schema_version = 1;
  std::string path;
  Kind kind = Kind::regular_file;
  uint8_t small = 0;
  bool flag = false;
  double ratio = 0;
  std::optional<uint64_t> count;
  std::vector<uint64_t> hits;
  std::array<uint16_t, 2> pair{};
  std::vector<uint8_t> bytes;
  std::optional<Point> minimum;
  std::vector<Point> points;
  std::vector<std::optional<Kind>> kinds;
  json::Value extra;
};
constexpr auto json_record(json::tag<Sample>) {
  using R = Sample;
  return json::record<R>("Sample", json::required("schema_version", &R::schema_version),
                         json::required("path", &R::path, json::as_path), json::required("kind", &R::kind),
                         json::required("small", &R::small), json::defaulted("flag", &R::flag),
                         json::defaulted("ratio", &R::ratio), json::optional("count", &R::count),
                         json::defaulted("hits", &R::hits), json::defaulted("pair", &R::pair),
                         json::defaulted("bytes", &R::bytes, json::as_hex), json::optional("minimum", &R::minimum),
                         json::defaulted("points", &R::points), json::defaulted("kinds", &R::kinds),
                         json::defaulted("extra", &R::extra));
}

}  // namespace records

namespace {

using records::Sample;

template <typename Form>
std::string read_by_tree(const json::Value& tree, const Form& form, Sample& out) {
  return fuzz::outcome(json::read(tree, out, form));
}

template <typename Form>
std::string read_by_stream(std::string_view text, size_t piece, size_t buffer, const Form& form, Sample& out) {
  json::TextByteSource bytes(text, piece);
  json::StreamReader in(bytes, buffer);
  common::Status st = json::read(in, out, form);
  if (st.ok()) st = in.finish();
  return fuzz::outcome(st);
}

std::string streamed(const Sample& s, bool pretty, size_t piece) {
  return fuzz::stream_text(pretty, piece, [&](json::DocumentWriter& w) { return json::write(w, s); });
}

// The written forms of an accepted record agree, and the text reads back to itself.
void check_written(const Sample& s, size_t piece) {
  const std::string pretty = json::write_pretty(json::to_json(s));
  if (streamed(s, true, piece) != pretty) fuzz::fail("the pretty stream writer differs from the tree writer");
  if (streamed(s, false, piece) != json::write_compact(json::to_json(s)))
    fuzz::fail("the compact stream writer differs from the tree writer");
  auto tree = json::parse(pretty);
  if (!tree.ok()) fuzz::fail("a written record does not parse: " + tree.error().text());
  Sample again;
  const std::string read = fuzz::outcome(json::read(*tree, again));
  if (read != "ok") fuzz::fail("a written record does not read back: " + read);
  if (json::write_pretty(json::to_json(again)) != pretty) fuzz::fail("a written record reads back as another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto tree = json::parse(text);
  const size_t piece = 1 + size % 5;
  const size_t buffer = 1 + (size / 5) % 7;
  static constexpr auto lenient = json::declaration<Sample>();
  static constexpr auto strict = lenient.strict();
  static constexpr auto objects_only = lenient.objects_only();

  auto check = [&](const auto& form, const char* policy) {
    Sample by_stream;
    const std::string streamed_outcome = read_by_stream(text, piece, buffer, form, by_stream);
    // Read again with the whole text in the buffer, where the reader takes values straight from
    // it: the same outcome, and the same record.
    Sample whole;
    const std::string whole_outcome = read_by_stream(text, SIZE_MAX, 65'536, form, whole);
    if (whole_outcome != streamed_outcome)
      fuzz::fail(std::string(policy) + ": the stream reader says [" + streamed_outcome + "] in pieces and [" +
                 whole_outcome + "] read whole");
    if (whole_outcome == "ok" &&
        json::write_compact(json::to_json(whole)) != json::write_compact(json::to_json(by_stream)))
      fuzz::fail(std::string(policy) + ": the stream reader reads another record whole than in pieces");
    if (!tree.ok()) {
      // A later syntax error may come after a fault of the record; the stream reader then names
      // the record's fault, but it never accepts the text.
      if (streamed_outcome == "ok") fuzz::fail(std::string(policy) + ": the stream reader accepts what does not parse");
      return;
    }
    Sample by_tree;
    const std::string tree_outcome = read_by_tree(*tree, form, by_tree);
    if (tree_outcome != streamed_outcome)
      fuzz::fail(std::string(policy) + ": tree reader says [" + tree_outcome + "], stream reader says [" +
                 streamed_outcome + "]");
    if (tree_outcome != "ok") return;
    if (json::write_pretty(json::to_json(by_tree)) != json::write_pretty(json::to_json(by_stream)))
      fuzz::fail(std::string(policy) + ": the two readers read different records");
    check_written(by_tree, piece);
  };
  check(lenient, "lenient");
  check(strict, "strict");
  check(objects_only, "objects only");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_json_seeds(seeds);
  Sample s;
  s.path = "/dev/disk4";
  s.kind = records::Kind::forensic_image;
  s.small = 255;
  s.flag = true;
  s.ratio = 0.1;
  s.count = 18'446'744'073'709'551'615ull;
  s.hits = {0, 512};
  s.pair = {1, 65'535};
  s.bytes = {0x00, 0xab};
  s.minimum = records::Point{4096, 8.0, -1};
  s.points = {records::Point{1, 0.5, std::nullopt}};
  s.kinds = {std::nullopt, records::Kind::physical_device};
  s.extra = json::Value::object();
  s.extra.add("k", json::Value::array().push(1));
  seeds.add("sample-pretty.json", json::write_pretty(json::to_json(s)));
  seeds.add("sample-compact.json", json::write_compact(json::to_json(s)));
  seeds.add("sample-array.json", std::string_view("[1, \"/dev/sdb\", \"regular_file\", 7]"));
  seeds.add("sample-faults.json",
            std::string_view("{\"schema_version\": 1, \"path\": \"p\", \"kind\": \"mov\", \"small\": 256, \"x\": 1}"));
}
