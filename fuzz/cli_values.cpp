// The command line's value parsers, each given the input as an option's value: byte sizes, frame
// rates, frame ranges, counts and signed counts. What a parser accepts keeps the promises its
// type makes, and every refusal is a usage error.
#include <string>

#include "engine/cli/value_parsers.h"
#include "fuzz/support/fuzz_target.h"

namespace {

template <typename T>
void expect_usage_error(const common::Result<T>& result, const char* parser) {
  if (!result.ok() && result.error().kind != common::ErrorKind::invalid_input)
    fuzz::fail(std::string(parser) + " refused a value with an error that is no usage error: " +
               result.error().text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view value = fuzz::text_of(data, size);
  const auto bytes = cli::parse_byte_size(value);
  expect_usage_error(bytes, "parse_byte_size");
  const auto rate = cli::parse_frame_rate(value);
  expect_usage_error(rate, "parse_frame_rate");
  if (rate.ok() && (rate->numerator == 0 || rate->denominator == 0)) fuzz::fail("a frame rate with a zero term");
  const auto range = cli::parse_frame_range(value);
  expect_usage_error(range, "parse_frame_range");
  if (range.ok() && range->end <= range->start) fuzz::fail("a frame range that ends before it starts");
  const auto count = cli::parse_count(value, 4'294'967'295u);
  expect_usage_error(count, "parse_count");
  if (count.ok() && *count > 4'294'967'295u) fuzz::fail("a count above its maximum");
  expect_usage_error(cli::parse_signed_count(value), "parse_signed_count");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const char* value : {"8MiB", "64 mib", "0x1000", "4096", "1gb", "24000/1001", "25", "23.976", "0:10",
                            "+5", "-3", "18446744073709551615", "\xc2\xa0" "12kb\xe3\x80\x80"})
    seeds.add(std::string("value-") + std::to_string(seeds.count()), std::string_view(value));
}
