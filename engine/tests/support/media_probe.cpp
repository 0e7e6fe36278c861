/*
 * Runs ffmpeg and ffprobe and turns their text into values that tests can compare. Packet hashes
 * and frame counts are parsed from ffprobe's CSV lines, while probe parses its JSON into a
 * Streams, whose accessors look fields up on demand and give null or an empty string for what is
 * absent.
 */
#include "support/media_probe.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

#include "support/external_tool.h"

namespace test_support {

bool ffmpeg_present() { return tool_available("ffmpeg") && tool_available("ffprobe"); }

std::string decoder_complaints(const std::vector<std::string>& paths) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
  for (const std::string& p : paths) argv.insert(argv.end(), {"-i", p});
  // Without a -map for each input, ffmpeg would pick streams by type across all of them and leave
  // others undecoded; "-map 1" takes every stream of the second file.
  for (size_t k = 0; k < paths.size(); ++k) argv.insert(argv.end(), {"-map", std::to_string(k)});
  argv.insert(argv.end(), {"-f", "null", "-"});
  auto out = run_tool(argv, true);
  return out ? *out : "failed";
}

std::string decoder_complaints(const std::string& path) { return decoder_complaints(std::vector{path}); }

namespace {

std::string hashes_line(const std::string& path, const std::string& stream, const std::string& entries) {
  auto out = run_tool({"ffprobe", "-v", "error", "-select_streams", stream, "-show_data_hash", "SHA256",
                       "-show_entries", entries, "-of", "csv=p=0", path});
  EXPECT_TRUE(out) << path;
  return out ? *out : "";
}

}  // namespace

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

std::vector<std::pair<int64_t, std::string>> packet_hashes(const std::string& path, const std::string& key,
                                                         const std::string& stream) {
  std::vector<std::pair<int64_t, std::string>> out;
  for (const std::string& line : lines_of(hashes_line(path, stream, "packet=" + key + ",data_hash"))) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    std::string first = line.substr(0, comma), second = line.substr(comma + 1);
    // ffprobe prints its fields in an order of its own.
    if (first.rfind("SHA256:", 0) == 0) std::swap(first, second);
    // A missing value becomes -1. stoll stops at a decimal point, so key should name a
    // whole-number field: "0.04" would give 0.
    out.push_back({first == "N/A" ? -1 : std::stoll(first), second});
  }
  return out;
}

uint64_t frames_read(const std::string& path, const std::string& stream) {
  auto out = run_tool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", stream, "-show_entries",
                       "stream=nb_read_frames", "-of", "csv=p=0", path});
  // A file ffprobe opens without finding the stream prints nothing (or "N/A"): no pictures.
  uint64_t frames = 0;
  // from_chars reads the leading digits and ignores what follows, so "50" and a newline give 50;
  // "N/A" has no digits and gives 0.
  if (!out || std::from_chars(out->data(), out->data() + out->size(), frames).ec != std::errc()) return 0;
  return frames;
}

const json::Value* Streams::stream(std::string_view type, size_t n) const {
  for (const json::Value* s : all()) {
    const json::Value* t = s->find("codec_type");
    // n counts down only on streams of the right type: with n = 1 the first match takes it to 0
    // and the second is returned.
    if (t && t->as_string() && *t->as_string() == type && n-- == 0) return s;
  }
  return nullptr;
}

// The pointers refer into doc, so the Streams must outlive them.
std::vector<const json::Value*> Streams::all() const {
  std::vector<const json::Value*> out;
  const json::Value* streams = doc.find("streams");
  if (streams && streams->as_array())
    for (const json::Value& s : *streams->as_array()) out.push_back(&s);
  return out;
}

// ffprobe writes some numbers as JSON strings and others as plain numbers; both come back as text.
// A null v gives "", so the result of stream() can be passed in unchecked.
std::string Streams::text(const json::Value* v, std::string_view key) {
  const json::Value* f = v ? v->find(key) : nullptr;
  if (f && f->as_string()) return *f->as_string();
  if (f && f->as_u64()) return std::to_string(*f->as_u64());
  return "";
}

std::string Streams::tag(const json::Value* v, std::string_view key) { return text(v ? v->find("tags") : nullptr, key); }

std::string Streams::duration() const { return text(doc.find("format"), "duration"); }

Streams probe(const std::string& path) {
  auto out = run_tool({"ffprobe", "-v", "error", "-show_entries",
                       "stream=codec_name,codec_type,codec_tag_string,nb_frames,sample_rate,channels,r_frame_rate:"
                       "stream_tags=timecode:format=duration",
                       "-of", "json", path});
  EXPECT_TRUE(out) << "ffprobe failed on " << path;
  // After a failed run an empty object is parsed instead, so the test fails on the expectation
  // above and the accessors still have a document to search.
  auto doc = json::parse(out ? *out : "{}");
  EXPECT_TRUE(doc.ok());
  return {doc.ok() ? *doc : json::Value()};
}

}  // namespace test_support
