// Seeds for the JSON readers: the syntax in all its forms, each a small document.
#pragma once

#include <string>

#include "common/json.h"
#include "fuzz/support/fuzz_target.h"

namespace fuzz {

inline void add_json_seeds(Seeds& seeds) {
  json::Value record = json::Value::object();
  record.add("schema_version", 1);
  record.add("source_path", "/dev/sdb");
  // The largest unsigned 64-bit value; the next line holds the smallest signed one, written as a
  // subtraction because its magnitude does not fit a signed literal.
  record.add("size_bytes", 18446744073709551615ull);
  record.add("offset", -9223372036854775807ll - 1);
  record.add("ratio", 0.1);
  record.add("tiny", 2.5e-300);
  record.add("flag", true);
  record.add("nothing", nullptr);
  json::Value list = json::Value::array();
  list.push(json::Value::object());
  list.push(json::Value::array());
  list.push("caf\xc3\xa9 \xf0\x9f\x98\x80");
  record.add("list", list);
  seeds.add("record-pretty.json", json::write_pretty(record));
  seeds.add("record-compact.json", json::write_compact(record));
  seeds.add("escapes.json", std::string_view("[\"\\u00e9\\ud83d\\ude00\\n\\t\\\"\\\\\\/\\b\\f\\r\", \"\\u0000\"]"));
  // The last number is beyond 64 bits, and -0 keeps its sign only as a floating-point value.
  seeds.add("numbers.json", std::string_view("[0, -0, 1e3, 1E-3, -1.5e+10, 0.5, 123456789012345678901234567890]"));
  seeds.add("nested.json", std::string(40, '[') + std::string(40, ']'));
  seeds.add("duplicate-keys.json", std::string_view("{\"a\": 1, \"a\": {\"b\": [true, false, null]}}"));
  // Mixes LF, CRLF and a tab between tokens, which exercises line counting.
  seeds.add("lines.json", std::string_view("\n\n  {\r\n\t\"k\" :\n [ 1 ,\n 2 ] }\n"));
}

}  // namespace fuzz
