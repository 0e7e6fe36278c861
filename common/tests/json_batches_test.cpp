#include "common/json_batches.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace json_batches_cases {

struct Item {
  uint64_t index = 0;
  std::string name;
  std::optional<double> rate;
  std::vector<uint64_t> hits;
  bool flagged = false;

  friend bool operator==(const Item&, const Item&) = default;
};

constexpr auto json_record(json::tag<Item>) {
  return json::record<Item>("Item", json::required("index", &Item::index), json::required("name", &Item::name),
                            json::optional("rate", &Item::rate), json::required("hits", &Item::hits),
                            json::required("flagged", &Item::flagged));
}

// The same list held in batches, and as a plain list for the reference text.
struct Batched {
  std::string label;
  std::vector<Item> items;
  uint64_t count = 0;
};

template <json::BatchPlan Plan>
constexpr auto batched_record() {
  return json::record<Batched>("Batched", json::required("label", &Batched::label),
                               json::required("items", &Batched::items, json::InBatches{Plan}),
                               json::required("count", &Batched::count));
}

constexpr auto plain_record() {
  return json::record<Batched>("Batched", json::required("label", &Batched::label),
                               json::required("items", &Batched::items), json::required("count", &Batched::count));
}

// Texts that need escaping (quotes, a slash, a control byte, bytes that are not UTF-8) and
// nested lists make each element's text differ in length, so a batch put in at the wrong
// place or depth shows.
Batched sample(size_t n) {
  Batched b;
  b.label = "a/b";
  for (size_t i = 0; i < n; ++i) {
    Item item;
    item.index = i;
    item.name = i % 7 == 0 ? "quote \" slash / tab \t bad \xff" : "item-" + std::to_string(i);
    if (i % 3 == 0) item.rate = 1.0 / static_cast<double>(i + 1);
    for (size_t h = 0; h < i % 4; ++h) item.hits.push_back(i * 10 + h);
    item.flagged = i % 2 == 1;
    b.items.push_back(item);
  }
  b.count = n;
  return b;
}

template <typename Decl>
std::string written(const Batched& b, const Decl& decl, json::DocumentWriter::Layout layout, size_t piece,
                    json::TextForm form) {
  std::string text;
  const auto sink = [&](std::string_view p) {
    text.append(p);
    return common::ok();
  };
  std::optional<json::DocumentWriter> w;
  w.emplace(sink, layout, piece);
  w->set_form(form);
  // The record nested two levels down, behind an element, as a report holds its sections.
  w->begin_object();
  w->key("sections");
  w->begin_array();
  w->unsigned_integer(1);
  EXPECT_TRUE(json::write(*w, b, decl).ok());
  w->end_array();
  w->end_object();
  EXPECT_TRUE(w->finish().ok());
  return text;
}

// The list of the record inside the text `written` makes, read by the stream reader.
template <typename Decl>
std::vector<Item> streamed_items(const std::string& text, const Decl& decl) {
  json::TextByteSource bytes(text, 13);
  json::StreamReader in(bytes);
  Batched out;
  std::string key;
  EXPECT_TRUE(in.begin_object().ok());
  EXPECT_TRUE(*in.next_key(key));
  EXPECT_TRUE(in.begin_array().ok());
  EXPECT_TRUE(*in.next_element());
  EXPECT_TRUE(in.skip_value().ok());
  EXPECT_TRUE(*in.next_element());
  EXPECT_TRUE(json::read(in, out, decl).ok());
  return out.items;
}

// Whatever the batch size, the number of threads, the layout, the piece size of the writer or
// its forms, the text is the plain list's, byte for byte, and the tree writer and reader take
// the member as the plain one.
TEST(JsonBatches, SameBytesAsThePlainList) {
  using Layout = json::DocumentWriter::Layout;
  const json::TextForm escaped{json::Slash::escaped, json::WholeDoubles::without_fraction};
  for (const size_t n : {size_t{0}, size_t{1}, size_t{5}, size_t{64}, size_t{1000}, size_t{1001}}) {
    const Batched b = sample(n);
    for (const Layout layout : {Layout::pretty, Layout::compact}) {
      for (const size_t piece : {size_t{1}, size_t{700}, size_t{65'536}}) {
        for (const json::TextForm form : {json::TextForm{}, escaped}) {
          const std::string expected = written(b, plain_record(), layout, piece, form);
          const std::string where = "n=" + std::to_string(n) + " piece=" + std::to_string(piece) +
                                    (layout == Layout::pretty ? " pretty" : " compact");
          EXPECT_EQ(written(b, batched_record<json::BatchPlan{1, 4}>(), layout, piece, form), expected) << where;
          EXPECT_EQ(written(b, batched_record<json::BatchPlan{7, 3}>(), layout, piece, form), expected) << where;
          EXPECT_EQ(written(b, batched_record<json::BatchPlan{64, 2}>(), layout, piece, form), expected) << where;
          EXPECT_EQ(written(b, batched_record<json::BatchPlan{100, 1}>(), layout, piece, form), expected) << where;
        }
      }
    }
    constexpr auto batched = batched_record<json::BatchPlan{3, 4}>();
    EXPECT_EQ(json::to_json(b, batched), json::to_json(b, plain_record()));
    Batched read;
    ASSERT_TRUE(json::read(json::to_json(b, plain_record()), read, batched).ok());
    EXPECT_EQ(read.items, b.items);
    const std::string text = written(b, plain_record(), Layout::pretty, 65'536, {});
    EXPECT_EQ(streamed_items(text, batched), streamed_items(text, plain_record())) << n;
  }
}

// A batch whose formatting throws (memory refused on a worker) ends the list: the fault comes
// back on the caller's thread once every worker has stopped, whichever batch it struck.
TEST(JsonBatches, AWorkersFaultReachesTheCaller) {
  for (const uint64_t failing : {uint64_t{0}, uint64_t{5}, uint64_t{39}}) {
    std::string text;
    json::PrettyWriter w([&](std::string_view p) {
      text.append(p);
      return common::ok();
    });
    w.begin_array();
    const auto format = [&](json::DocumentWriter& to, uint64_t from, uint64_t end) {
      for (uint64_t i = from; i < end; ++i) {
        if (i == failing) throw std::runtime_error("no memory for element " + std::to_string(i));
        to.unsigned_integer(i);
      }
    };
    try {
      json::write_elements_in_batches(w, 40, json::BatchPlan{2, 4}, format);
      ADD_FAILURE() << "no fault for element " << failing;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "no memory for element " + std::to_string(failing));
    }
  }
}

}  // namespace json_batches_cases
}  // namespace
