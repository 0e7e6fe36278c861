// The packed validation checks of a candidate (`braw::CheckList`), two ways in. The first byte's
// low bit chooses:
//  - a list built from the input: checks of any rule with any numbers (too few or too many
//    given), checks with texts of their own (any bytes), and lists appended to themselves.
//    Decoding it again gives the same checks in every way the list offers (views, records,
//    iteration, indexing, the counts of failures); what a rule words is plain text, as the writer
//    that copies it unescaped assumes; a list rebuilt from its texts equals it;
//  - a list read back from a document, in the report's and in the check lines' member order,
//    by the tree reader and the streaming reader (whole and in small pieces): both accept and
//    refuse alike, with the same message, and give the same checks.
// In both, an accepted list writes the same text through the tree writer and the stream writer,
// pretty and compact, and that text reads back to a list that writes it again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "engine/braw/braw_checks.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/stream_text.h"

namespace {

// Enough for every rule twice over; few enough to keep a run short.
constexpr size_t kMaxChecks = 64;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // 0 to 8 bytes, little-endian, their count taken from the input.
  uint64_t number() {
    const unsigned width = byte() % 9;
    uint64_t n = 0;
    for (unsigned i = 0; i < width; ++i) n |= uint64_t{byte()} << (8 * i);
    return n;
  }
  std::string_view text() {
    const size_t n = std::min<size_t>(byte(), size_ - at_);
    const std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void add_rule(braw::CheckList& list, Bytes& in) {
  const uint8_t head = in.byte();
  const auto rule = static_cast<braw::Check>(head % braw::kCheckRules);
  const bool passed = (head & 0x80) != 0;
  const uint64_t v[4] = {in.number(), in.number(), in.number(), in.number()};
  switch (in.byte() % 6) {
    case 0: list.add(rule, passed); break;
    case 1: list.add(rule, passed, {v[0]}); break;
    case 2: list.add(rule, passed, {v[0], v[1]}); break;
    case 3: list.add(rule, passed, {v[0], v[1], v[2]}); break;
    case 4: list.add(rule, passed, {v[0], v[1], v[2], v[3]}); break;
    default: list.add(rule, passed, {v[0], v[1], v[2], v[3], v[0]}); break;
  }
}

braw::CheckList built_list(Bytes& in) {
  braw::CheckList list;
  while (!in.empty() && list.size() < kMaxChecks) {
    switch (in.byte() % 4) {
      case 0:
      case 1: add_rule(list, in); break;
      case 2: {
        const bool passed = (in.byte() & 1) != 0;
        const std::string_view name = in.text();
        list.add_text(name, passed, in.text());
        break;
      }
      default:
        if (list.size() <= kMaxChecks / 2) {
          const braw::CheckList copy = list;
          list.append(copy);
        }
        break;
    }
  }
  return list;
}

// The name each rule gives its checks, as a list of one check of that rule shows it.
std::string rule_name(braw::Check rule) {
  braw::CheckList one;
  one.add(rule, false);
  return one[0].name;
}

bool valid_utf8(std::string_view text) { return json::lossy_utf8(text) == text; }

void check_decoding(const braw::CheckList& list) {
  const std::vector<braw::ValidationCheck> records = list.to_vector();
  if (records.size() != list.size()) fuzz::fail("the records are not as many as the checks");
  size_t viewed = 0;
  list.for_each([&](const braw::CheckView& c) {
    if (viewed >= records.size()) fuzz::fail("more views than checks");
    const braw::ValidationCheck& r = records[viewed++];
    if (c.name != r.name || c.passed != r.passed || c.detail != r.detail) fuzz::fail("a view differs from its record");
    if (c.plain && (!json::is_plain_text(c.name) || !json::is_plain_text(c.detail)))
      fuzz::fail("a rule's wording is not plain text: " + r.detail);
  });
  if (viewed != records.size()) fuzz::fail("fewer views than checks");
  size_t k = 0;
  for (const braw::ValidationCheck& c : list) {
    if (k >= records.size() || !(c == records[k])) fuzz::fail("iteration differs from the records");
    ++k;
  }
  if (k != records.size()) fuzz::fail("iteration ends early");
  if (!records.empty() && !(list[records.size() / 2] == records[records.size() / 2]))
    fuzz::fail("indexing differs from the records");

  size_t failed = 0;
  for (const auto& r : records) failed += r.passed ? 0 : 1;
  if (list.failed_count() != failed) fuzz::fail("the failures are miscounted");
  if (list.all_passed() != (failed == 0)) fuzz::fail("all_passed disagrees with the records");
  for (size_t rule = 0; rule < braw::kCheckRules; ++rule) {
    const std::string name = rule_name(static_cast<braw::Check>(rule));
    bool expected = false;
    for (const auto& r : records) expected = expected || (!r.passed && r.name == name);
    if (list.failed(static_cast<braw::Check>(rule)) != expected) fuzz::fail("failed(rule) disagrees: " + name);
  }
  if (!(braw::CheckList(records) == list)) fuzz::fail("a list rebuilt from its texts differs");
}

std::string streamed(const braw::CheckList& list, const braw::CheckListForm& form, bool pretty, size_t piece) {
  return fuzz::stream_text(pretty, piece, [&](json::DocumentWriter& w) {
    form.write(w, list);
    return common::ok();
  });
}

// `piece` bytes handed to a reader of `buffer` bytes at a time.
std::string read_by_stream(std::string_view text, size_t piece, size_t buffer, const braw::CheckListForm& form,
                           braw::CheckList& out) {
  json::TextByteSource bytes(text, piece);
  json::StreamReader in(bytes, buffer);
  common::Status st = json::read(in, out, form);
  if (st.ok()) st = in.finish();
  return fuzz::outcome(st);
}

// Both writers agree, and what they wrote reads back, by both readers, to a list that writes
// the same text; a list whose texts are all UTF-8 reads back equal.
void check_written(const braw::CheckList& list, const braw::CheckListForm& form, size_t piece) {
  const std::string pretty = json::write_pretty(form.to_value(list));
  if (streamed(list, form, true, piece) != pretty) fuzz::fail("the pretty stream writer differs from the tree writer");
  if (streamed(list, form, false, piece) != json::write_compact(form.to_value(list)))
    fuzz::fail("the compact stream writer differs from the tree writer");

  auto tree = json::parse(pretty);
  if (!tree.ok()) fuzz::fail("a written list does not parse: " + tree.error().text());
  braw::CheckList by_tree;
  const std::string tree_read = fuzz::outcome(json::read(*tree, by_tree, form));
  if (tree_read != "ok") fuzz::fail("a written list does not read back: " + tree_read);
  braw::CheckList by_stream;
  // A written list runs to kilobytes: read in larger pieces than the input is.
  const std::string stream_read = read_by_stream(pretty, 251 + piece, 61 + piece, form, by_stream);
  if (stream_read != "ok") fuzz::fail("a written list does not stream back: " + stream_read);
  if (!(by_tree == by_stream)) fuzz::fail("the readers read a written list differently");
  if (json::write_pretty(form.to_value(by_tree)) != pretty) fuzz::fail("a written list reads back as another");

  bool all_utf8 = true;
  list.for_each([&](const braw::CheckView& c) { all_utf8 = all_utf8 && valid_utf8(c.name) && valid_utf8(c.detail); });
  if (all_utf8 && !(by_tree == list)) fuzz::fail("a list of UTF-8 texts reads back different");
}

void check_document(std::string_view text, const braw::CheckListForm& form, size_t piece) {
  const auto tree = json::parse(text);
  braw::CheckList by_stream;
  const std::string stream_read = read_by_stream(text, piece, 1 + piece % 16, form, by_stream);
  if (!tree.ok()) {
    if (stream_read == "ok") fuzz::fail("the stream reader accepts what does not parse");
    return;
  }
  braw::CheckList by_tree;
  const std::string tree_read = fuzz::outcome(json::read(*tree, by_tree, form));
  if (tree_read != stream_read) fuzz::fail("the readers disagree: " + tree_read + " / " + stream_read);
  if (tree_read != "ok") return;
  if (!(by_tree == by_stream)) fuzz::fail("the readers read different checks");
  check_decoding(by_tree);
  check_written(by_tree, form, piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 7;
  if ((data[0] & 1) == 0) {
    Bytes in(data + 1, size - 1);
    const braw::CheckList list = built_list(in);
    check_decoding(list);
    check_written(list, braw::kCheckListForm, piece);
    check_written(list, braw::kCheckListLineForm, piece);
    return 0;
  }
  const std::string_view text = fuzz::text_of(data + 1, size - 1);
  check_document(text, braw::kCheckListForm, piece);
  check_document(text, braw::kCheckListLineForm, piece);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // Lists built from bytes: a check of every rule with small numbers, then texts of their own
  // and the list appended to itself.
  std::vector<uint8_t> program = {0};
  for (uint8_t rule = 0; rule < braw::kCheckRules; ++rule) {
    program.insert(program.end(), {0, static_cast<uint8_t>(rule | (rule % 2 ? 0x80 : 0)), 1, rule, 2, 0x10, 0x27,
                                   1, 7, 0, rule});
  }
  program.insert(program.end(), {2, 1, 4, 'n', 'a', 'm', 'e', 3, 'a', '"', 0xff, 3});
  seeds.add("every-rule.bin", program);

  // Documents: the same checks as both readers see them.
  braw::CheckList list;
  list.add(braw::Check::bmdf_size_prefix_present, true, {0x1000});
  list.add(braw::Check::slice_rows_cover_picture_height, false, {2160, 16, 135, 134});
  list.add_text("metadata_atoms_well_formed", false, "read \"as\" written\n");
  for (const auto& [name, form] : {std::pair{"report-order.json", braw::kCheckListForm},
                                   std::pair{"line-order.json", braw::kCheckListLineForm}}) {
    seeds.add(name, "\x01" + json::write_pretty(form.to_value(list)));
  }
  seeds.add("wrong-member.json", std::string_view("\x01[{\"name\":\"x\",\"passed\":1,\"detail\":\"\"}]"));
}
