#include "engine/braw/braw_checks.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace braw {

namespace {

// The byte that introduces a check: its rule in the low seven bits, or this value for a check
// with texts of its own; the high bit says it passed.
constexpr uint8_t kTextRule = 0x7f;
constexpr uint8_t kPassedBit = 0x80;

// How a number stands in a wording.
enum class Shown : uint8_t {
  dec,
  hex,    // 0x and lower-case digits
  magic,  // four bytes, big-endian, as "62, 72, 61, 77"
};

// A rule's name and the wording of its detail: the texts before each number it quotes and
// after the last, and how each number is shown. The detail is written from these pieces alone,
// both when a check is looked at and when it is written into a document.
struct Rule {
  std::string_view name;
  uint8_t values;
  std::array<std::string_view, CheckList::kMostValues + 1> words;
  std::array<Shown, CheckList::kMostValues> shown{};
};

using enum Shown;
// A function, so that the compile-time checks below evaluate the table afresh: g++ 12 refuses to
// read the elements the table's braces leave to their defaults in a constant expression.
constexpr std::array<Rule, kCheckRules> rule_table() {
  return {{
    {"bmdf_marker_in_source", 0, {"the complete metadata signature must remain within the source"}},
    {"bmdf_signature_matches", 0, {"the saved marker offset must still contain the BMDF signature"}},
    {"bmdf_size_prefix_present", 0, {"marker occurs before a four-byte size prefix can exist"}},
    {"bmdf_size_prefix_present", 1, {"sample candidate begins at ", ""}, {hex}},
    {"metadata_header_size_plausible", 1, {"declared metadata header size is ", " bytes"}, {dec}},
    {"metadata_header_in_source", 1, {"metadata header ends at ", ""}, {hex}},
    {"metadata_atoms_well_formed", 1, {"", " bounded metadata atom(s) consume the declared header"}, {dec}},
    {"metadata_atoms_well_formed", 1, {"", " trailing metadata byte(s) cannot form an atom"}, {dec}},
    {"metadata_atoms_well_formed", 2, {"metadata atom at ", " declares invalid size ", ""}, {hex, dec}},
    {"metadata_atoms_well_formed", 1, {"metadata atom at ", " has a non-printable type"}, {hex}},
    {"metadata_atoms_well_formed", 0, {"metadata atom end overflows u64"}},
    {"metadata_atoms_well_formed", 1, {"metadata atom at ", " extends beyond the metadata header"}, {hex}},
    {"picture_prefix_in_source", 1, {"minimum picture prefix ends at ", ""}, {hex}},
    {"braw_magic_at_candidate_offset", 1, {"observed magic bytes [", "]"}, {magic}},
    {"picture_size_contains_fixed_prefix", 1, {"declared picture size is ", " bytes"}, {dec}},
    {"picture_region_in_source", 1, {"declared picture candidate ends at ", ""}, {hex}},
    {"picture_region_in_source", 0, {"declared picture candidate end overflows u64"}},
    {"nonzero_dimensions", 2, {"picture dimensions are ", "x", ""}, {dec, dec}},
    {"nonzero_slice_raster", 3, {"slice raster is ", " column(s) x ", " row(s), height ", ""}, {dec, dec, dec}},
    {"slice_rows_cover_picture_height", 4, {"ceil(", "/", ") = ", "; declared rows = ", ""}, {dec, dec, dec, dec}},
    {"slice_width_table_before_offset_table", 1, {"slice-width table ends at picture-relative ", ""}, {hex}},
    {"slice_width_table_in_source", 1, {"slice-width table ends at source offset ", ""}, {hex}},
    {"slice_widths_sum_to_picture_width", 2, {"slice widths sum to ", "; picture width is ", ""}, {dec, dec}},
    {"slice_offset_table_in_picture", 3, {"", " entries occupy picture-relative [", ", ", ")"}, {dec, hex, hex}},
    {"slice_offset_table_in_source", 1, {"slice-offset table ends at source offset ", ""}, {hex}},
    {"slice_offsets_strictly_increasing", 1, {"checked ", " adjacent offset pair(s)"}, {dec}},
    {"slice_data_starts_after_offset_table", 2, {"first slice starts at picture-relative ", "; table ends at ", ""},
     {hex, hex}},
    {"slice_offsets_within_picture", 2, {"last slice starts at picture-relative ", "; size is ", ""}, {hex, hex}},
  }};
}
constexpr std::array<Rule, kCheckRules> kRules = rule_table();

// The widest a number is shown: twenty decimal digits, 0x and sixteen hex digits, or four
// pairs of hex digits with their separators.
constexpr size_t kNumberBytes = 20;

// The longest detail any rule words, with the widest numbers.
constexpr size_t kLongestDetail = [] {
  size_t longest = 0;
  for (const Rule& r : rule_table()) {
    size_t n = r.values * kNumberBytes;
    for (const std::string_view w : r.words) n += w.size();
    longest = std::max(longest, n);
  }
  return longest;
}();

// Every name and wording is plain, so the writer copies them without a look at their bytes,
// and a wording has a text on each side of every number it quotes.
static_assert([] {
  for (const Rule& r : rule_table()) {
    if (!json::is_plain_text(r.name) || r.values > CheckList::kMostValues) return false;
    for (size_t i = 0; i < r.words.size(); ++i)
      if (!json::is_plain_text(r.words[i]) || (i > r.values && !r.words[i].empty())) return false;
  }
  return true;
}());

// `n` as the wording shows it, at `at` (room for kNumberBytes); returns the end.
char* show(char* at, Shown shown, uint64_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  switch (shown) {
    case dec:
      return std::to_chars(at, at + kNumberBytes, n).ptr;
    case hex: {
      *at++ = '0';
      *at++ = 'x';
      // The digits from the last, as many as the highest set bit needs (one for zero).
      const int digits = n == 0 ? 1 : (67 - std::countl_zero(n)) / 4;
      for (int k = digits - 1; k >= 0; --k, n >>= 4) at[k] = kDigits[n & 15];
      return at + digits;
    }
    case magic:
      for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<uint8_t>(n >> (8 * (3 - i)));
        if (i) {
          *at++ = ',';
          *at++ = ' ';
        }
        *at++ = kDigits[b >> 4];
        *at++ = kDigits[b & 15];
      }
      return at;
  }
  return at;
}

char* put_text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The detail of a rule's check, built in `buffer` (at least kLongestDetail bytes).
std::string_view render(Check rule, const uint64_t* v, char* buffer) {
  const Rule& r = kRules[static_cast<size_t>(rule)];
  if (r.values == 0) return r.words[0];
  char* at = put_text(buffer, r.words[0]);
  for (uint8_t i = 0; i < r.values; ++i) at = put_text(show(at, r.shown[i], v[i]), r.words[i + 1]);
  return {buffer, static_cast<size_t>(at - buffer)};
}

uint64_t take_number(const uint8_t* bytes, size_t& at) {
  uint64_t n = 0;
  for (unsigned shift = 0;; shift += 7) {
    const uint8_t b = bytes[at++];
    n |= uint64_t{b & 0x7fu} << shift;
    if ((b & 0x80) == 0) return n;
  }
}

}  // namespace

CheckList::CheckList(const CheckList& other) : count_(other.count_) { put(other.bytes_, other.size_); }

CheckList::CheckList(CheckList&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      count_(std::exchange(other.count_, 0)) {}

CheckList& CheckList::operator=(const CheckList& other) {
  if (this != &other) *this = CheckList(other);
  return *this;
}

CheckList& CheckList::operator=(CheckList&& other) noexcept {
  if (this != &other) {
    std::free(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

CheckList::~CheckList() { std::free(bytes_); }

void CheckList::put(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  if (n > UINT32_MAX - size_) throw std::length_error("validation checks exceed 4 GiB");
  const size_t wanted = size_ + n;
  if (!bytes_ || ::malloc_usable_size(bytes_) < wanted) {
    const size_t grown = std::max<size_t>({wanted, size_t{size_} * 2, 32});
    void* moved = std::realloc(bytes_, grown);
    if (!moved) throw std::bad_alloc();
    bytes_ = static_cast<uint8_t*>(moved);
  }
  std::memcpy(bytes_ + size_, bytes, n);
  size_ = static_cast<uint32_t>(wanted);
}

void CheckList::shrink() {
  if (!bytes_) return;
  if (size_ == 0) {
    std::free(std::exchange(bytes_, nullptr));
    return;
  }
  if (void* exact = std::realloc(bytes_, size_)) bytes_ = static_cast<uint8_t*>(exact);
}

CheckList::CheckList(std::initializer_list<ValidationCheck> checks) {
  for (const ValidationCheck& c : checks) add_text(c.name, c.passed, c.detail);
}

CheckList::CheckList(const std::vector<ValidationCheck>& checks) {
  for (const ValidationCheck& c : checks) add_text(c.name, c.passed, c.detail);
}

namespace {

// `n` as a variable-length integer at `out`; returns the bytes written (at most ten).
size_t encode_number(uint64_t n, uint8_t* out) {
  size_t k = 0;
  while (n >= 0x80) {
    out[k++] = static_cast<uint8_t>(n | 0x80);
    n >>= 7;
  }
  out[k++] = static_cast<uint8_t>(n);
  return k;
}

}  // namespace

void CheckList::put_number(uint64_t n) {
  uint8_t encoded[10];
  put(encoded, encode_number(n, encoded));
}

bool CheckList::add(Check rule, bool passed, std::initializer_list<uint64_t> values) {
  // One check is encoded whole, then added in one piece.
  uint8_t encoded[1 + kMostValues * 10];
  size_t k = 0;
  encoded[k++] = static_cast<uint8_t>(static_cast<uint8_t>(rule) | (passed ? kPassedBit : 0));
  // The rule's count decides how many are read back; a call with the wrong count is a fault of
  // this module, so a missing value is written as 0 rather than left to shift the next check.
  // The table holds no rule of more values (checked where it is made); bounding the count here
  // too lets the compiler see that the encoding stays inside `encoded`.
  const size_t wanted = std::min<size_t>(kRules[static_cast<size_t>(rule)].values, kMostValues);
  auto v = values.begin();
  for (size_t i = 0; i < wanted; ++i) k += encode_number(v != values.end() ? *v++ : 0, encoded + k);
  put(encoded, k);
  ++count_;
  return passed;
}

void CheckList::add_text(std::string_view name, bool passed, std::string_view detail) {
  const uint8_t head = static_cast<uint8_t>(kTextRule | (passed ? kPassedBit : 0));
  put(&head, 1);
  put_number(name.size());
  put(reinterpret_cast<const uint8_t*>(name.data()), name.size());
  put_number(detail.size());
  put(reinterpret_cast<const uint8_t*>(detail.data()), detail.size());
  ++count_;
}

void CheckList::append(const CheckList& other) {
  if (&other == this) {
    const CheckList copy(other);
    append(copy);
    return;
  }
  put(other.bytes_, other.size_);
  count_ += other.count_;
}

CheckList::Held CheckList::held(size_t& at) const {
  const uint8_t head = bytes_[at++];
  const uint8_t rule = head & ~kPassedBit;
  Held h;
  h.passed = (head & kPassedBit) != 0;
  if (rule == kTextRule) {
    const size_t name_size = take_number(bytes_, at);
    h.name = std::string_view(reinterpret_cast<const char*>(bytes_ + at), name_size);
    at += name_size;
    const size_t detail_size = take_number(bytes_, at);
    h.detail = std::string_view(reinterpret_cast<const char*>(bytes_ + at), detail_size);
    at += detail_size;
    return h;
  }
  h.has_rule = true;
  h.rule = static_cast<Check>(rule);
  for (uint8_t i = 0; i < kRules[rule].values; ++i) h.values[i] = take_number(bytes_, at);
  return h;
}

CheckView CheckList::view(size_t& at, char* buffer) const {
  static_assert(kLongestDetail <= kDetailBytes);
  const Held h = held(at);
  if (!h.has_rule) return CheckView{h.name, h.passed, h.detail, false};
  return CheckView{kRules[static_cast<size_t>(h.rule)].name, h.passed, render(h.rule, h.values, buffer), true};
}

// Every candidate asks for its outcome once it is validated: the outcome is in the heads, so
// the details, which are most of a check's cost to look at, are not rendered for it.
bool CheckList::step_over(size_t& at) const {
  const uint8_t head = bytes_[at++];
  const uint8_t rule = head & ~kPassedBit;
  if (rule == kTextRule) {
    for (int text = 0; text < 2; ++text) {  // the name, then the detail
      const size_t size = take_number(bytes_, at);
      at += size;
    }
  } else {
    for (uint8_t i = 0; i < kRules[rule].values; ++i) (void)take_number(bytes_, at);
  }
  return (head & kPassedBit) != 0;
}

bool CheckList::all_passed() const {
  for (size_t at = 0; at < size_;)
    if (!step_over(at)) return false;
  return true;
}

size_t CheckList::failed_count() const {
  size_t failed = 0;
  for (size_t at = 0; at < size_;) failed += step_over(at) ? 0 : 1;
  return failed;
}

bool CheckList::failed(Check rule) const {
  const std::string_view name = kRules[static_cast<size_t>(rule)].name;
  bool found = false;
  for_each([&](const CheckView& c) { found = found || (!c.passed && c.name == name); });
  return found;
}

std::vector<ValidationCheck> CheckList::to_vector() const {
  std::vector<ValidationCheck> out;
  out.reserve(count_);
  for_each([&](const CheckView& c) {
    out.push_back(ValidationCheck{std::string(c.name), c.passed, std::string(c.detail)});
  });
  return out;
}

ValidationCheck CheckList::operator[](size_t index) const {
  auto it = begin();
  for (size_t i = 0; i < index; ++i) ++it;
  return *it;
}

ValidationCheck CheckList::iterator::operator*() const {
  char buffer[kDetailBytes];
  size_t at = at_;
  const CheckView c = list_->view(at, buffer);
  return ValidationCheck{std::string(c.name), c.passed, std::string(c.detail)};
}

CheckList::iterator& CheckList::iterator::operator++() {
  char buffer[kDetailBytes];
  (void)list_->view(at_, buffer);
  return *this;
}

bool operator==(const CheckList& a, const CheckList& b) {
  if (a.count_ != b.count_) return false;
  if (a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.bytes_, b.bytes_, a.size_) == 0)) return true;
  char left[CheckList::kDetailBytes];
  char right[CheckList::kDetailBytes];
  for (size_t i = 0, j = 0; i < a.size_;) {
    const CheckView x = a.view(i, left);
    const CheckView y = b.view(j, right);
    if (x.name != y.name || x.passed != y.passed || x.detail != y.detail) return false;
  }
  return true;
}

json::Value CheckListForm::to_value(const CheckList& checks) const {
  const std::vector<ValidationCheck> plain = checks.to_vector();
  return line_order ? json::to_json(plain, kCheckLineOrder) : json::to_json(plain);
}

common::Status CheckListForm::from_value(const json::Value& value, CheckList& out) const {
  std::vector<ValidationCheck> plain;
  TRY(line_order ? json::read(value, plain, kCheckLineOrder) : json::read(value, plain));
  out = CheckList(plain);
  return common::ok();
}

}  // namespace braw

template <>
common::Status json::detail::read_value<braw::CheckList, braw::CheckListForm>(json::StreamReader& in,
                                                                              braw::CheckList& out,
                                                                              const braw::CheckListForm& form) {
  std::vector<braw::ValidationCheck> plain;
  TRY(form.line_order ? json::read(in, plain, braw::kCheckLineOrder) : json::read(in, plain));
  out = braw::CheckList(plain);
  return common::ok();
}

namespace braw {

namespace {

// Every rule's check, passed and failed, rendered once as a whole element of a list of checks
// in one form of a document (the order of its members, the layout, the depth of the list, how
// "/" is written), with the numbers left out: writing a check is then copying its pieces and
// showing its numbers between them. A list is written for every candidate of a card, millions
// of checks each made of the same few texts.
class Shapes {
 public:
  struct Key {
    bool line_order = false;
    bool pretty = false;
    bool escaped_slash = false;
    size_t depth = 0;  // containers open around the list's elements, the list included
    friend bool operator==(const Key&, const Key&) = default;
  };

  explicit Shapes(const Key& key) : key_(key) {
    for (size_t rule = 0; rule < kCheckRules; ++rule)
      for (const bool passed : {false, true}) render(rule, passed);
    text_.append(kBlock, '\0');
  }
  const Key& key() const { return key_; }

  // The bytes the element takes at most, with the widest numbers.
  size_t most(Check rule, bool passed) const { return shape(rule, passed).most; }

  // The element of a rule's check at `at` (room for most(), and kBlock - 1 bytes more that may
  // be written over); returns its end.
  char* write(char* at, const CheckList::Held& check) const {
    const Shape& s = shape(check.rule, check.passed);
    const Rule& r = kRules[static_cast<size_t>(check.rule)];
    const char* text = text_.data() + s.from;
    uint16_t from = 0;
    for (uint8_t i = 0; i < r.values; ++i) {
      at = put_blocks(at, text + from, s.cut[i] - from);
      at = show(at, r.shown[i], check.values[i]);
      from = s.cut[i];
    }
    return put_blocks(at, text + from, s.size - from);
  }

  // The pieces are copied in whole blocks, past their ends: what follows a piece overwrites the
  // excess, the text holds a block's bytes behind the last piece, and the writer's room has as
  // many to spare behind every element.
  static constexpr size_t kBlock = 32;
  static_assert(kBlock <= json::DocumentWriter::kSpareBytes);

 private:
  // One element's text in text_ from `from`, `size` bytes long; number i goes at cut[i].
  struct Shape {
    uint32_t from = 0;
    uint16_t size = 0;
    uint16_t most = 0;
    std::array<uint16_t, CheckList::kMostValues> cut{};
  };

  // `n` bytes from `from` at `at`, in whole blocks; returns the end of the `n`.
  static char* put_blocks(char* at, const char* from, size_t n) {
    for (size_t k = 0; k < n; k += kBlock) std::memcpy(at + k, from + k, kBlock);
    return at + n;
  }

  const Shape& shape(Check rule, bool passed) const {
    return shapes_[2 * static_cast<size_t>(rule) + (passed ? 1 : 0)];
  }

  // The element as the writer's plain_object() writes it.
  void render(size_t rule, bool passed) {
    const Rule& r = kRules[rule];
    std::string t = "{";
    std::array<uint16_t, CheckList::kMostValues> cut{};
    const auto newline = [&](size_t depth) {
      if (!key_.pretty) return;
      t += '\n';
      t.append(2 * depth, ' ');
    };
    const auto plain = [&](std::string_view text) {
      for (const char c : text) {
        if (c == '/' && key_.escaped_slash) t += '\\';
        t += c;
      }
    };
    const auto member = [&](std::string_view key, bool first) {
      if (!first) t += ',';
      newline(key_.depth + 1);
      t += '"';
      t += key;
      t += key_.pretty ? "\": " : "\":";
    };
    const auto name = [&] {
      t += '"';
      plain(r.name);
      t += '"';
    };
    const auto outcome = [&] { t += passed ? "true" : "false"; };
    const auto detail = [&] {
      t += '"';
      plain(r.words[0]);
      for (uint8_t i = 0; i < r.values; ++i) {
        cut[i] = static_cast<uint16_t>(t.size());
        plain(r.words[i + 1]);
      }
      t += '"';
    };
    if (key_.line_order) {
      member("detail", true);
      detail();
      member("name", false);
      name();
      member("passed", false);
      outcome();
    } else {
      member("name", true);
      name();
      member("passed", false);
      outcome();
      member("detail", false);
      detail();
    }
    newline(key_.depth);
    t += '}';
    // A list nested past any depth a document has would not fit the sizes held.
    if (t.size() + r.values * kNumberBytes > UINT16_MAX) throw std::length_error("list of checks nested too deep");
    Shape& s = shapes_[2 * rule + (passed ? 1 : 0)];
    s.from = static_cast<uint32_t>(text_.size());
    s.size = static_cast<uint16_t>(t.size());
    s.most = static_cast<uint16_t>(t.size() + r.values * kNumberBytes);
    s.cut = cut;
    text_ += t;
  }

  Key key_;
  std::string text_;
  std::array<Shape, 2 * kCheckRules> shapes_{};
};

// The shapes of the forms this thread writes lately: a scan's threads each write one or two
// (the report's lists, the validation-check lines), so a few are kept and made anew only when
// a thread turns to another.
const Shapes& shapes_for(const Shapes::Key& key) {
  thread_local std::array<std::unique_ptr<Shapes>, 4> kept;
  thread_local size_t next = 0;
  for (const auto& shapes : kept)
    if (shapes && shapes->key() == key) return *shapes;
  std::unique_ptr<Shapes>& slot = kept[next++ % kept.size()];
  slot = std::make_unique<Shapes>(key);
  return *slot;
}

}  // namespace

// A rule's check is written from its shape straight into the writer's text; a check with texts
// of its own, which may need escaping, member by member.
void CheckListForm::write(json::DocumentWriter& out, const CheckList& checks) const {
  out.begin_array();
  const Shapes* shapes = nullptr;
  checks.for_each_held([&](const CheckList::Held& c) {
    if (c.has_rule) {
      if (!shapes) shapes = &shapes_for({line_order, out.pretty(), out.escapes_slash(), out.depth()});
      char* at = out.element_room(shapes->most(c.rule, c.passed));
      out.element_end(shapes->write(at, c));
      return;
    }
    out.begin_object();
    if (line_order) {
      out.plain_key("detail");
      out.string(c.detail);
      out.plain_key("name");
      out.string(c.name);
      out.plain_key("passed");
      out.boolean(c.passed);
    } else {
      out.plain_key("name");
      out.string(c.name);
      out.plain_key("passed");
      out.boolean(c.passed);
      out.plain_key("detail");
      out.string(c.detail);
    }
    out.end_object();
  });
  out.end_array();
}

}  // namespace braw

namespace braw {

FrameIndices::FrameIndices(std::initializer_list<uint64_t> indices) {
  for (const uint64_t i : indices) push_back(i);
}

FrameIndices::FrameIndices(const std::vector<uint64_t>& indices) {
  for (const uint64_t i : indices) push_back(i);
}

FrameIndices::FrameIndices(const FrameIndices& other) {
  for (const uint64_t i : other) push_back(i);
}

FrameIndices::FrameIndices(FrameIndices&& other) noexcept : size_(std::exchange(other.size_, 0)) {
  if (size_ <= 1) one_ = other.one_;
  else many_ = other.many_;
  other.one_ = 0;
}

FrameIndices& FrameIndices::operator=(const FrameIndices& other) {
  if (this != &other) *this = FrameIndices(other);
  return *this;
}

FrameIndices& FrameIndices::operator=(FrameIndices&& other) noexcept {
  if (this != &other) {
    if (size_ > 1) std::free(many_);
    size_ = std::exchange(other.size_, 0);
    if (size_ <= 1) one_ = other.one_;
    else many_ = other.many_;
    other.one_ = 0;
  }
  return *this;
}

FrameIndices::~FrameIndices() {
  if (size_ > 1) std::free(many_);
}

void FrameIndices::push_back(uint64_t index) {
  if (size_ == 0) {
    one_ = index;
    size_ = 1;
    return;
  }
  if (size_ > (SIZE_MAX / sizeof(uint64_t)) - 1) throw std::length_error("too many frame indices");
  uint64_t* grown = nullptr;
  if (size_ == 1) {
    grown = static_cast<uint64_t*>(std::malloc(2 * sizeof(uint64_t)));
    if (!grown) throw std::bad_alloc();
    grown[0] = one_;
  } else {
    grown = static_cast<uint64_t*>(std::realloc(many_, (size_ + 1) * sizeof(uint64_t)));
    if (!grown) throw std::bad_alloc();
  }
  grown[size_++] = index;
  many_ = grown;
}

bool operator==(const FrameIndices& a, const FrameIndices& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

json::Value FrameIndicesForm::to_value(const FrameIndices& indices) const { return json::to_json(indices.to_vector()); }

common::Status FrameIndicesForm::from_value(const json::Value& value, FrameIndices& out) const {
  std::vector<uint64_t> plain;
  TRY(json::read(value, plain));
  out = FrameIndices(plain);
  return common::ok();
}

void FrameIndicesForm::write(json::DocumentWriter& out, const FrameIndices& indices) const {
  out.begin_array();
  for (const uint64_t i : indices) out.unsigned_integer(i);
  out.end_array();
}

}  // namespace braw

template <>
common::Status json::detail::read_value<braw::FrameIndices, braw::FrameIndicesForm>(
    json::StreamReader& in, braw::FrameIndices& out, const braw::FrameIndicesForm&) {
  std::vector<uint64_t> plain;
  TRY(json::read(in, plain));
  out = braw::FrameIndices(plain);
  return common::ok();
}
