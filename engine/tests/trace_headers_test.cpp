// Our H.264, H.265 and MPEG-2 readers against an outside parser: ffmpeg's trace_headers
// bitstream filter prints every header field it parses. For every committed clip, every
// parameter set, every slice header and every MPEG-2 picture is compared field by field.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/mpeg2/mpeg2.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/mpeg2_builder.h"
#include "support/scratch_dir.h"
#include "support/video_clips.h"

namespace {
namespace trace_headers_cases {

using h26x::Codec;
using h26x::Field;
using h26x::UnitKind;

// One structure the filter printed: its title ("Slice Header", "Sequence Parameter Set" …)
// and its fields in order.
struct Section {
  std::string title;
  // Keyed by the name as printed, index included, so "delta_pic_order_cnt[0]" and
  // "delta_pic_order_cnt[1]" stay apart. A name that is printed twice in one section keeps its
  // last value.
  std::map<std::string, int64_t> fields;

  bool has(const std::string& name) const { return fields.count(name) != 0; }
  // A header leaves out fields that earlier ones make needless, and the standards then infer a
  // value, mostly 0. `absent` is for the fields where it is another; has() tells a field sent as 0
  // from one not sent.
  int64_t get(const std::string& name, int64_t absent = 0) const {
    const auto it = fields.find(name);
    return it == fields.end() ? absent : it->second;
  }
};

// The sections of ffmpeg's trace. A field line is "<bit position> <name> <bits> = <value>";
// any other line of the filter that starts with a capital letter opens a section.
std::vector<Section> parse_trace(const std::string& text) {
  std::vector<Section> sections;
  std::istringstream lines(text);
  std::string line;
  // The tag stops before the address that ffmpeg prints after "@", since that changes from run to
  // run. The content starts after the "] " that closes it.
  const std::string tag = "[trace_headers @ ";
  while (std::getline(lines, line)) {
    const size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    const size_t close = line.find("] ", at);
    if (close == std::string::npos) continue;
    const std::string content = line.substr(close + 2);
    if (content.empty()) continue;
    if (std::isdigit(static_cast<unsigned char>(content[0]))) {
      std::istringstream f(content);
      std::string position, name, bits, equals;
      int64_t value = 0;
      // "24 profile_idc 01100100 = 100" gives the name "profile_idc" and the value 100. The bits
      // are read as text, so their length and leading zeros don't matter. A line without a decimal
      // value, or one ahead of the first section, is dropped.
      if ((f >> position >> name >> bits >> equals >> value) && equals == "=" && !sections.empty()) {
        sections.back().fields[name] = value;
      }
    } else if (std::isupper(static_cast<unsigned char>(content[0]))) {
      // "Packet: …" and "Extradata" open sections too, so that the headers of the stream's
      // extradata can be told from those of its packets.
      sections.push_back({content.rfind("Packet:", 0) == 0 ? "Packet" : content, {}});
    }
  }
  return sections;
}

// The sections ffmpeg's trace_headers filter prints for `stream`, or nothing when ffmpeg
// fails on it.
std::optional<std::vector<Section>> trace(const std::vector<uint8_t>& stream, const std::string& file_name) {
  test_support::ScratchDir dir;
  const std::string path = dir.write(file_name, stream);
  // The filter logs at trace level, and "repeat" stops ffmpeg from folding equal lines into a
  // "repeated" note, which would lose fields. "-c copy" passes the packets through the filter
  // undecoded, and the null muxer throws the output away.
  const auto out = run_tool({"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-v", "repeat+trace", "-i", path, "-c",
                             "copy", "-bsf:v", "trace_headers", "-f", "null", "-"},
                            true);
  if (!out) return std::nullopt;
  return parse_trace(*out);
}

bool have_ffmpeg() { return tool_available("ffmpeg"); }
// A macro and not a function, because GTEST_SKIP returns from the function it stands in: it has to
// be the test body itself that ends.
#define REQUIRE_FFMPEG() \
  if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed: the comparison runs its trace_headers filter"

// The pointer leads into `config` and is good only while that lives and its sets are unchanged.
// Null when no set has this id.
const h26x::SequenceSet* avc_sequence_set(const h26x::Configuration& config, int64_t id) {
  for (const auto& s : config.sequence_sets) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// Parameter sets are matched by id, so one that the stream repeats is checked at each appearance.
// Slices carry no id: the n-th "Slice Header" of the trace is held against the n-th slice unit of
// the clip, so both lists must keep stream order. A failed ASSERT leaves this function only, not
// the test that called it.
void compare_avc(const test_support::H26xClip& clip, const std::vector<Section>& sections) {
  std::vector<const test_support::Unit*> slices;
  for (const auto& u : clip.units) {
    if (h26x::unit_kind(Codec::h264, u)->kind == UnitKind::Slice) slices.push_back(&u);
  }
  size_t sequence_sets = 0;
  size_t slice = 0;
  for (const Section& s : sections) {
    if (s.title == "Sequence Parameter Set") {
      ++sequence_sets;
      const auto* ours = avc_sequence_set(clip.config, s.get("seq_parameter_set_id"));
      ASSERT_NE(ours, nullptr);
      // Only some profiles send chroma_format_idc; without it the standard infers 1 (4:2:0). The
      // has() check below makes sure that our reader still tells a sent 1 from an inferred one.
      const int64_t chroma = s.get("chroma_format_idc", 1);
      const int64_t frames_only = s.get("frame_mbs_only_flag");
      const int64_t width_mbs = s.get("pic_width_in_mbs_minus1") + 1;
      // With frame_mbs_only_flag 0 a map unit spans two macroblock rows, and the vertical crop
      // unit doubles too. For 1080 lines of interlaced 4:2:0: 33 + 1 = 34 map units make 68 rows,
      // 1088 lines; the crop unit is 2 * 2 = 4, and a bottom offset of 2 takes off 8, leaving
      // 1080.
      const int64_t height_mbs = (s.get("pic_height_in_map_units_minus1") + 1) * (2 - frames_only);
      const int64_t unit_x = chroma == 1 || chroma == 2 ? 2 : 1;
      const int64_t unit_y = (chroma == 1 ? 2 : 1) * (2 - frames_only);
      EXPECT_EQ(ours->width, 16 * width_mbs - unit_x * (s.get("frame_crop_left_offset") + s.get("frame_crop_right_offset")));
      EXPECT_EQ(ours->height,
                16 * height_mbs - unit_y * (s.get("frame_crop_top_offset") + s.get("frame_crop_bottom_offset")));
      EXPECT_EQ(ours->picture_size_mbs, width_mbs * height_mbs);
      EXPECT_EQ(ours->chroma_format_idc, chroma);
      EXPECT_EQ(ours->chroma_info_present, s.has("chroma_format_idc"));
      EXPECT_EQ(ours->bit_depth_luma_minus8, s.get("bit_depth_luma_minus8"));
      EXPECT_EQ(ours->bit_depth_chroma_minus8, s.get("bit_depth_chroma_minus8"));
      EXPECT_EQ(ours->frame_num_bits, s.get("log2_max_frame_num_minus4") + 4);
      EXPECT_EQ(ours->poc_type, s.get("pic_order_cnt_type"));
      // The width of the order count's low bits is sent for type 0 alone, so there is nothing to
      // compare for the other types.
      if (ours->poc_type == 0) {
        EXPECT_EQ(ours->poc_lsb_bits, s.get("log2_max_pic_order_cnt_lsb_minus4") + 4);
      }
      EXPECT_EQ(ours->frame_mbs_only, frames_only == 1);
      EXPECT_EQ(ours->gaps_in_frame_num_allowed, s.get("gaps_in_frame_num_allowed_flag") == 1);
    } else if (s.title == "Picture Parameter Set") {
      const auto sets = clip.config.sets_of(static_cast<uint32_t>(s.get("pic_parameter_set_id")));
      ASSERT_TRUE(sets);
      EXPECT_EQ(sets->picture->sequence_set_id, s.get("seq_parameter_set_id"));
      EXPECT_EQ(sets->picture->bottom_field_pic_order_in_frame_present,
                s.get("bottom_field_pic_order_in_frame_present_flag") == 1);
    } else if (s.title == "Slice Header") {
      ASSERT_LT(slice, slices.size());
      const auto ours = h26x::read_slice(*slices[slice], clip.config);
      ASSERT_TRUE(ours) << "slice " << slice;
      const int64_t type = s.get("nal_unit_type");
      // Types 5 to 9 mean the same as 0 to 4, with the added promise that the whole picture has
      // that type. So 7 becomes 2 (I); 2 and 4 (SI) are the intra ones.
      const int64_t slice_type = s.get("slice_type") % 5;
      // bottom_field_flag is sent only after a field_pic_flag of 1, and neither is sent when the
      // sequence holds frames only. Both then read as 0, which gives Field::frame.
      const Field field = s.get("field_pic_flag") == 0 ? Field::frame
                          : s.get("bottom_field_flag") == 1 ? Field::bottom
                                                            : Field::top;
      EXPECT_EQ(ours->nal_unit_type, type) << "slice " << slice;
      EXPECT_EQ(ours->idr, type == 5);
      EXPECT_EQ(ours->reference, s.get("nal_ref_idc") != 0) << "slice " << slice;
      EXPECT_EQ(ours->address, s.get("first_mb_in_slice")) << "slice " << slice;
      EXPECT_EQ(ours->intra, slice_type == 2 || slice_type == 4) << "slice " << slice;
      EXPECT_EQ(ours->picture_set_id, s.get("pic_parameter_set_id"));
      EXPECT_EQ(ours->frame_num, s.get("frame_num")) << "slice " << slice;
      EXPECT_EQ(ours->field, field) << "slice " << slice;
      EXPECT_EQ(ours->poc_lsb, s.get("pic_order_cnt_lsb")) << "slice " << slice;
      EXPECT_EQ(ours->delta0, s.get("delta_pic_order_cnt[0]")) << "slice " << slice;
      // One header never holds both: the bottom delta belongs to order count type 0,
      // delta_pic_order_cnt[1] to type 1. Our reader keeps either in delta1, and 0 when neither is
      // sent.
      EXPECT_EQ(ours->delta1, s.get("delta_pic_order_cnt_bottom", s.get("delta_pic_order_cnt[1]"))) << "slice " << slice;
      ++slice;
    }
  }
  // A trace without sections would pass the loop with nothing compared. These two checks rule that
  // out: at least one sequence set was seen, and no slice of the clip was left over. The ASSERT_LT
  // in the loop catches the opposite case, more traced slices than units.
  EXPECT_GT(sequence_sets, 0u);
  EXPECT_EQ(slice, slices.size());
}

void compare_hevc(const test_support::H26xClip& clip, const std::vector<Section>& sections) {
  std::vector<const test_support::Unit*> slices;
  for (const auto& u : clip.units) {
    if (h26x::unit_kind(Codec::h265, u)->kind == UnitKind::Slice) slices.push_back(&u);
  }
  size_t sequence_sets = 0;
  size_t slice = 0;
  for (const Section& s : sections) {
    if (s.title == "Sequence Parameter Set") {
      ++sequence_sets;
      const h26x::HevcSequenceSet* ours = nullptr;
      for (const auto& set : clip.config.hevc_sequence_sets) {
        if (set.id == s.get("sps_seq_parameter_set_id")) ours = &set;
      }
      ASSERT_NE(ours, nullptr);
      const int64_t chroma = s.get("chroma_format_idc");
      const int64_t width = s.get("pic_width_in_luma_samples");
      const int64_t height = s.get("pic_height_in_luma_samples");
      // Window offsets count in chroma samples: 4:2:0 halves both directions, 4:2:2 the width
      // only. A coded height of 1088 in 4:2:0 with a bottom offset of 4 gives 1088 - 2 * 4 = 1080.
      const int64_t sub_x = chroma == 1 || chroma == 2 ? 2 : 1;
      const int64_t sub_y = chroma == 1 ? 2 : 1;
      EXPECT_EQ(ours->width, width - sub_x * (s.get("conf_win_left_offset") + s.get("conf_win_right_offset")));
      EXPECT_EQ(ours->height, height - sub_y * (s.get("conf_win_top_offset") + s.get("conf_win_bottom_offset")));
      // The block size is a power of two, and blocks cut by the right or bottom edge count whole.
      // With exponents 0 + 3 + 3 it is 64, and 1920x1088 makes 30 * 17 = 510 blocks.
      const int64_t ctb = int64_t{1} << (s.get("log2_min_luma_coding_block_size_minus3") + 3 +
                                         s.get("log2_diff_max_min_luma_coding_block_size"));
      const int64_t blocks = ((width + ctb - 1) / ctb) * ((height + ctb - 1) / ctb);
      EXPECT_EQ(ours->picture_size_ctbs, blocks);
      // The address field must be wide enough to number every block: 510 blocks need 9 bits, as
      // 512 >= 510. A width larger than needed would pass here.
      EXPECT_EQ(int64_t{1} << ours->slice_address_bits >= blocks, true);
      EXPECT_EQ(ours->poc_lsb_bits, s.get("log2_max_pic_order_cnt_lsb_minus4") + 4);
      EXPECT_EQ(ours->separate_colour_plane, s.get("separate_colour_plane_flag") == 1);
    } else if (s.title == "Picture Parameter Set") {
      const h26x::HevcPictureSet* ours = nullptr;
      for (const auto& set : clip.config.hevc_picture_sets) {
        if (set.id == s.get("pps_pic_parameter_set_id")) ours = &set;
      }
      ASSERT_NE(ours, nullptr);
      EXPECT_EQ(ours->sequence_set_id, s.get("pps_seq_parameter_set_id"));
      EXPECT_EQ(ours->dependent_slice_segments_enabled, s.get("dependent_slice_segments_enabled_flag") == 1);
      EXPECT_EQ(ours->output_flag_present, s.get("output_flag_present_flag") == 1);
      EXPECT_EQ(ours->num_extra_slice_header_bits, s.get("num_extra_slice_header_bits"));
    } else if (s.title == "Slice Segment Header") {
      ASSERT_LT(slice, slices.size());
      const auto ours = h26x::read_slice(*slices[slice], clip.config);
      ASSERT_TRUE(ours) << "slice " << slice;
      const int64_t type = s.get("nal_unit_type");
      // A dependent segment's header leaves out the slice type and the order count, which it takes
      // from the slice segment before it.
      const bool dependent = s.get("dependent_slice_segment_flag") == 1;
      // Sub-layer non-reference pictures (even types below 16) and leading pictures are not
      // referenced by what follows.
      const bool reference = s.get("nuh_temporal_id_plus1") == 1 && (type >= 16 || (type % 2 == 1 && type < 6));
      EXPECT_EQ(ours->nal_unit_type, type) << "slice " << slice;
      EXPECT_EQ(ours->idr, type == 19 || type == 20);
      // At temporal id 0, types 1, 3 and 5 count as references, and so does 16 upward. Types 7 and
      // 9 are odd too but are leading pictures, hence the limit of 6. Any higher temporal id makes
      // it false.
      EXPECT_EQ(ours->reference, reference) << "slice " << slice;
      // The first segment of a picture sends no address, so the trace's missing field reads as 0,
      // which is its true address.
      EXPECT_EQ(ours->address, s.get("slice_segment_address")) << "slice " << slice;
      EXPECT_EQ(ours->picture_set_id, s.get("slice_pic_parameter_set_id"));
      EXPECT_EQ(ours->dependent, dependent);
      // Without a slice type the trace would read as 0, a B slice. Our reader reports dependent
      // segments as intra, so the flag has to be asked first.
      EXPECT_EQ(ours->intra, dependent || s.get("slice_type") == 2) << "slice " << slice;
      // IDR pictures and dependent segments don't send this field; our reader must then report 0.
      EXPECT_EQ(ours->poc_lsb, s.get("slice_pic_order_cnt_lsb")) << "slice " << slice;
      // H.265 slice headers have neither a frame number nor a field flag. The slice result is
      // shared with H.264, so these two must keep their neutral values.
      EXPECT_EQ(ours->frame_num, 0u);
      EXPECT_EQ(ours->field, Field::frame);
      ++slice;
    }
  }
  EXPECT_GT(sequence_sets, 0u);
  EXPECT_EQ(slice, slices.size());
}

// One test per clip, so that the ffmpeg runs (most of the time here) go in parallel.
class TraceHeadersH26x : public testing::TestWithParam<std::string> {};

TEST_P(TraceHeadersH26x, AgreesWithFfmpeg) {
  REQUIRE_FFMPEG();
  const auto clip = test_support::load_h26x_clip(GetParam());
  // The file's ending helps ffmpeg to recognise a raw stream, which has no container to name its
  // codec.
  const auto sections = trace(clip.stream, GetParam() + (clip.codec == Codec::h264 ? ".h264" : ".hevc"));
  ASSERT_TRUE(sections) << "ffmpeg could not trace the clip";
  if (clip.codec == Codec::h264) {
    compare_avc(clip, *sections);
  } else {
    compare_hevc(clip, *sections);
  }
}

// The clip's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Clips, TraceHeadersH26x, testing::ValuesIn(test_support::h26x_clip_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// One MPEG-2 picture as the trace shows it, with the headers in front of it.
struct TracedPicture {
  // Empty when no such header stood between the previous picture and this one.
  std::optional<Section> sequence;
  std::optional<Section> extension;
  std::optional<Section> gop;
  Section picture;
  uint32_t slices = 0;
  int64_t last_row = 0;
};

// Headers gather in `next` until a picture header closes the entry; the slices that follow are
// added to the entry just closed. Headers after the last picture are dropped.
std::vector<TracedPicture> traced_pictures(const std::vector<Section>& sections) {
  std::vector<TracedPicture> pictures;
  TracedPicture next;
  // Extradata repeats sequence headers that the packets hold as well. Its sections are passed over
  // up to the next packet, so that only headers really in front of a picture are credited to it.
  bool extradata = false;
  for (const Section& s : sections) {
    if (s.title == "Extradata") {
      extradata = true;
    } else if (s.title == "Packet") {
      extradata = false;
    } else if (extradata) {
      continue;
    } else if (s.title == "Sequence Header") {
      next.sequence = s;
    } else if (s.title == "Sequence Extension") {
      next.extension = s;
    } else if (s.title == "Group of Pictures Header") {
      next.gop = s;
    } else if (s.title == "Picture Header") {
      next.picture = s;
      pictures.push_back(next);
      // Cleared so that a picture without headers of its own doesn't inherit those of the one
      // before.
      next = {};
    } else if (s.title == "Slice Header" && !pictures.empty()) {
      ++pictures.back().slices;
      // Each slice overwrites the row, so the last one printed stays.
      pictures.back().last_row = s.get("slice_vertical_position");
    }
  }
  return pictures;
}

class TraceHeadersMpeg2 : public testing::TestWithParam<std::string> {};

TEST_P(TraceHeadersMpeg2, AgreesWithFfmpeg) {
  REQUIRE_FFMPEG();
  // Indexed by frame_rate_code: code 4 is 30000/1001. Code 0 is forbidden in the standard, and its
  // row only keeps the others at their index.
  const uint32_t rates[9][2] = {{0, 0}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
                                {30, 1}, {50, 1},       {60000, 1001}, {60, 1}};
  const std::string name = GetParam();
  const auto stream = load_gz_fixture(std::string("video/") + name + ".m2v.gz");
  const auto sections = trace(stream, name + ".m2v");
  ASSERT_TRUE(sections) << "ffmpeg could not trace the clip";
  const auto pictures = traced_pictures(*sections);
  const auto samples = test_support::mpeg2_samples(stream);
  // Picture i and sample i are compared as a pair below, so the two ways of splitting the stream
  // must agree on the count first.
  ASSERT_EQ(pictures.size(), samples.size());
  // Empty for the first sample. It takes the first sequence information that has been compared and
  // then stays the same for the later samples.
  std::optional<mpeg2::SequenceInfo> known;
  for (size_t i = 0; i < samples.size(); ++i) {
    const TracedPicture& t = pictures[i];
    const auto a = mpeg2::assess_sample(samples[i], known);
    EXPECT_EQ(a.rejected, 0u) << "picture " << i;
    EXPECT_EQ(a.temporal_reference, t.picture.get("temporal_reference")) << "picture " << i;
    // The stream counts I, P and B as 1, 2 and 3, our reader from 0, so a P picture is 1 here.
    EXPECT_EQ(a.picture_kind, t.picture.get("picture_coding_type") - 1) << "picture " << i;
    EXPECT_EQ(a.slices, t.slices) << "picture " << i;
    EXPECT_EQ(a.last_slice_row, t.last_row) << "picture " << i;
    // 0 or 1 is the closed_gop flag of the group header in front of the picture; 2 means that
    // there is no such header.
    EXPECT_EQ(a.state, t.gop ? t.gop->get("closed_gop") : 2) << "picture " << i;
    // A progressive_sequence of 2 marks a sample without sequence information. It has to agree
    // with the trace before the values are worth comparing, and the trace needs both the header
    // and its extension.
    ASSERT_EQ(a.sequence.progressive_sequence != 2, t.sequence && t.extension) << "picture " << i;
    if (t.sequence && t.extension) {
      const Section& h = *t.sequence;
      const Section& x = *t.extension;
      // The header holds the low 12 bits and the extension the bits above. A width of 5000 would
      // be sent as 904 and 1: 904 | (1 << 12) = 5000.
      EXPECT_EQ(a.sequence.horizontal_size, h.get("horizontal_size_value") | (x.get("horizontal_size_extension") << 12));
      EXPECT_EQ(a.sequence.vertical_size, h.get("vertical_size_value") | (x.get("vertical_size_extension") << 12));
      EXPECT_EQ(a.sequence.aspect_ratio_information, h.get("aspect_ratio_information"));
      const int64_t code = h.get("frame_rate_code");
      // An ASSERT, because the code is the index into `rates` on the next lines.
      ASSERT_TRUE(code >= 1 && code <= 8);
      EXPECT_EQ(a.sequence.frame_rate_numerator, rates[code][0]);
      EXPECT_EQ(a.sequence.frame_rate_denominator, rates[code][1]);
      EXPECT_EQ(a.sequence.chroma_format, x.get("chroma_format"));
      EXPECT_EQ(a.sequence.progressive_sequence, x.get("progressive_sequence"));
      if (!known) known = a.sequence;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, TraceHeadersMpeg2,
                         testing::Values("mpeg2_progressive", "mpeg2_interlaced", "mpeg2_422", "mpeg2_closed_gop",
                                         "mpeg2_open_gop"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace trace_headers_cases
}  // namespace

#undef REQUIRE_FFMPEG
