#include "support/media_probe.h"

#include <gtest/gtest.h>

#include "support/external_tool.h"

namespace test_support {

bool ffmpeg_present() { return tool_available("ffmpeg") && tool_available("ffprobe"); }

std::string decoder_complaints(const std::vector<std::string>& paths) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
  for (const std::string& p : paths) argv.insert(argv.end(), {"-i", p});
  for (size_t k = 0; k < paths.size(); ++k) argv.insert(argv.end(), {"-map", std::to_string(k)});
  argv.insert(argv.end(), {"-f", "null", "-"});
  auto out = run_tool(argv, true);
  return out ? *out : "failed";
}

std::string decoder_complaints(const std::string& path) { return decoder_complaints(std::vector{path}); }

const json::Value* Streams::stream(std::string_view type, size_t n) const {
  for (const json::Value* s : all()) {
    const json::Value* t = s->find("codec_type");
    if (t && t->as_string() && *t->as_string() == type && n-- == 0) return s;
  }
  return nullptr;
}

std::vector<const json::Value*> Streams::all() const {
  std::vector<const json::Value*> out;
  const json::Value* streams = doc.find("streams");
  if (streams && streams->as_array())
    for (const json::Value& s : *streams->as_array()) out.push_back(&s);
  return out;
}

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
  auto doc = json::parse(out ? *out : "{}");
  EXPECT_TRUE(doc.ok());
  return {doc.ok() ? *doc : json::Value()};
}

}  // namespace test_support
