#include "engine/braw/braw_checks.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace braw {

namespace {

// The byte that introduces a check: its rule in the low seven bits, or this value for a check
// with texts of its own; the high bit says it passed.
constexpr uint8_t kTextRule = 0x7f;
constexpr uint8_t kPassedBit = 0x80;

struct Rule {
  std::string_view name;
  uint8_t values;
};

constexpr std::array<Rule, kCheckRules> kRules = {{
    {"bmdf_marker_in_source", 0},
    {"bmdf_signature_matches", 0},
    {"bmdf_size_prefix_present", 0},
    {"bmdf_size_prefix_present", 1},
    {"metadata_header_size_plausible", 1},
    {"metadata_header_in_source", 1},
    {"metadata_atoms_well_formed", 1},
    {"metadata_atoms_well_formed", 1},
    {"metadata_atoms_well_formed", 2},
    {"metadata_atoms_well_formed", 1},
    {"metadata_atoms_well_formed", 0},
    {"metadata_atoms_well_formed", 1},
    {"picture_prefix_in_source", 1},
    {"braw_magic_at_candidate_offset", 1},
    {"picture_size_contains_fixed_prefix", 1},
    {"picture_region_in_source", 1},
    {"picture_region_in_source", 0},
    {"nonzero_dimensions", 2},
    {"nonzero_slice_raster", 3},
    {"slice_rows_cover_picture_height", 4},
    {"slice_width_table_before_offset_table", 1},
    {"slice_width_table_in_source", 1},
    {"slice_widths_sum_to_picture_width", 2},
    {"slice_offset_table_in_picture", 3},
    {"slice_offset_table_in_source", 1},
    {"slice_offsets_strictly_increasing", 1},
    {"slice_data_starts_after_offset_table", 2},
    {"slice_offsets_within_picture", 2},
}};
constexpr size_t kMostValues = 4;

// Every name is plain, so the writer copies it without a look at its bytes; the wordings below
// are plain too (letters, digits, spaces and "()[];=/,-x" only).
static_assert([] {
  for (const Rule& r : kRules) {
    if (!json::is_plain_text(r.name) || r.values > kMostValues) return false;
  }
  return true;
}());

// Builds a detail in a caller's buffer of at least 192 bytes; the longest wording with the
// longest numbers stays well below that.
class Text {
 public:
  explicit Text(char* buffer) : begin_(buffer), end_(buffer) {}
  Text& operator<<(std::string_view s) {
    std::memcpy(end_, s.data(), s.size());
    end_ += s.size();
    return *this;
  }
  Text& dec(uint64_t n) {
    end_ = std::to_chars(end_, end_ + 20, n).ptr;
    return *this;
  }
  Text& hex(uint64_t n) {
    *end_++ = '0';
    *end_++ = 'x';
    end_ = std::to_chars(end_, end_ + 16, n, 16).ptr;
    return *this;
  }
  std::string_view text() const { return {begin_, static_cast<size_t>(end_ - begin_)}; }

 private:
  char* begin_;
  char* end_;
};

std::string_view render(Check rule, const uint64_t* v, char* buffer) {
  Text t(buffer);
  switch (rule) {
    case Check::bmdf_marker_in_source:
      return "the complete metadata signature must remain within the source";
    case Check::bmdf_signature_matches:
      return "the saved marker offset must still contain the BMDF signature";
    case Check::bmdf_size_prefix_missing:
      return "marker occurs before a four-byte size prefix can exist";
    case Check::bmdf_size_prefix_present:
      t << "sample candidate begins at ";
      t.hex(v[0]);
      break;
    case Check::metadata_header_size_plausible:
      t << "declared metadata header size is ";
      t.dec(v[0]) << " bytes";
      break;
    case Check::metadata_header_in_source:
      t << "metadata header ends at ";
      t.hex(v[0]);
      break;
    case Check::metadata_atoms_consume_header:
      t.dec(v[0]) << " bounded metadata atom(s) consume the declared header";
      break;
    case Check::metadata_atoms_trailing_bytes:
      t.dec(v[0]) << " trailing metadata byte(s) cannot form an atom";
      break;
    case Check::metadata_atom_invalid_size:
      t << "metadata atom at ";
      t.hex(v[0]) << " declares invalid size ";
      t.dec(v[1]);
      break;
    case Check::metadata_atom_non_printable_type:
      t << "metadata atom at ";
      t.hex(v[0]) << " has a non-printable type";
      break;
    case Check::metadata_atom_end_overflows:
      return "metadata atom end overflows u64";
    case Check::metadata_atom_beyond_header:
      t << "metadata atom at ";
      t.hex(v[0]) << " extends beyond the metadata header";
      break;
    case Check::picture_prefix_in_source:
      t << "minimum picture prefix ends at ";
      t.hex(v[0]);
      break;
    case Check::braw_magic_at_candidate_offset: {
      static constexpr char kDigits[] = "0123456789abcdef";
      t << "observed magic bytes [";
      for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<uint8_t>(v[0] >> (8 * (3 - i)));
        if (i) t << ", ";
        const char pair[2] = {kDigits[b >> 4], kDigits[b & 15]};
        t << std::string_view(pair, 2);
      }
      t << "]";
      break;
    }
    case Check::picture_size_contains_fixed_prefix:
      t << "declared picture size is ";
      t.dec(v[0]) << " bytes";
      break;
    case Check::picture_region_in_source:
      t << "declared picture candidate ends at ";
      t.hex(v[0]);
      break;
    case Check::picture_region_end_overflows:
      return "declared picture candidate end overflows u64";
    case Check::nonzero_dimensions:
      t << "picture dimensions are ";
      t.dec(v[0]) << "x";
      t.dec(v[1]);
      break;
    case Check::nonzero_slice_raster:
      t << "slice raster is ";
      t.dec(v[0]) << " column(s) x ";
      t.dec(v[1]) << " row(s), height ";
      t.dec(v[2]);
      break;
    case Check::slice_rows_cover_picture_height:
      t << "ceil(";
      t.dec(v[0]) << "/";
      t.dec(v[1]) << ") = ";
      t.dec(v[2]) << "; declared rows = ";
      t.dec(v[3]);
      break;
    case Check::slice_width_table_before_offset_table:
      t << "slice-width table ends at picture-relative ";
      t.hex(v[0]);
      break;
    case Check::slice_width_table_in_source:
      t << "slice-width table ends at source offset ";
      t.hex(v[0]);
      break;
    case Check::slice_widths_sum_to_picture_width:
      t << "slice widths sum to ";
      t.dec(v[0]) << "; picture width is ";
      t.dec(v[1]);
      break;
    case Check::slice_offset_table_in_picture:
      t.dec(v[0]) << " entries occupy picture-relative [";
      t.hex(v[1]) << ", ";
      t.hex(v[2]) << ")";
      break;
    case Check::slice_offset_table_in_source:
      t << "slice-offset table ends at source offset ";
      t.hex(v[0]);
      break;
    case Check::slice_offsets_strictly_increasing:
      t << "checked ";
      t.dec(v[0]) << " adjacent offset pair(s)";
      break;
    case Check::slice_data_starts_after_offset_table:
      t << "first slice starts at picture-relative ";
      t.hex(v[0]) << "; table ends at ";
      t.hex(v[1]);
      break;
    case Check::slice_offsets_within_picture:
      t << "last slice starts at picture-relative ";
      t.hex(v[0]) << "; size is ";
      t.hex(v[1]);
      break;
  }
  return t.text();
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

CheckView CheckList::view(size_t& at, char* buffer) const {
  const uint8_t head = bytes_[at++];
  const uint8_t rule = head & ~kPassedBit;
  CheckView v;
  v.passed = (head & kPassedBit) != 0;
  if (rule == kTextRule) {
    const size_t name_size = take_number(bytes_, at);
    v.name = std::string_view(reinterpret_cast<const char*>(bytes_ + at), name_size);
    at += name_size;
    const size_t detail_size = take_number(bytes_, at);
    v.detail = std::string_view(reinterpret_cast<const char*>(bytes_ + at), detail_size);
    at += detail_size;
    return v;
  }
  uint64_t values[kMostValues] = {};
  for (uint8_t i = 0; i < kRules[rule].values; ++i) values[i] = take_number(bytes_, at);
  v.name = kRules[rule].name;
  v.detail = render(static_cast<Check>(rule), values, buffer);
  v.plain = true;
  return v;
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

// Written by hand rather than through the record of a check: a list is written for every
// candidate of a card, and its rules' names and wordings are known to need no escaping.
void CheckListForm::write(json::DocumentWriter& out, const CheckList& checks) const {
  out.begin_array();
  checks.for_each([&](const CheckView& c) {
    if (c.plain) {
      // A rule's own name and wording: the whole check goes in at once.
      using M = json::DocumentWriter::PlainMember;
      const int passed = c.passed ? 1 : 0;
      const std::array<M, 3> members =
          line_order ? std::array<M, 3>{M{"detail", c.detail}, M{"name", c.name}, M{"passed", {}, passed}}
                     : std::array<M, 3>{M{"name", c.name}, M{"passed", {}, passed}, M{"detail", c.detail}};
      out.plain_object(members);
      return;
    }
    out.begin_object();
    const auto text = [&](std::string_view s) { out.string(s); };
    if (line_order) {
      out.plain_key("detail");
      text(c.detail);
      out.plain_key("name");
      text(c.name);
      out.plain_key("passed");
      out.boolean(c.passed);
    } else {
      out.plain_key("name");
      text(c.name);
      out.plain_key("passed");
      out.boolean(c.passed);
      out.plain_key("detail");
      text(c.detail);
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
