// The report's text forms and the two refusal reports, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "common/json.h"
#include "validator/frame/report.h"

namespace {
namespace report_cases {

using namespace frameverify;

TEST(ReportText, StringsStatusesAndNumbers) {
  // The explicit length 9 counts the bytes a, quote, b, backslash, c, tab, d, 0x01, e. The literal
  // is split before the e because a hex escape takes in every hex digit that follows, so "\x01e"
  // would be one character.
  EXPECT_EQ(jsonString(std::string("a\"b\\c\td\x01" "e", 9)), "\"a\\\"b\\\\c\\td\\u0001e\"");
  EXPECT_EQ(jsonString("\b\f\n\r\x1f\x7f"), "\"\\b\\f\\n\\r\\u001f\x7f\"");
  EXPECT_EQ(jsonString("Kamera/Zürich ✓"), "\"Kamera/Zürich ✓\"");
  // Bytes that are not UTF-8 (a path off a damaged card) become U+FFFD: the report stays JSON.
  const std::string lossy = jsonString("clip\xff\xc3.braw");
  // Two bad bytes give two U+FFFD. 0xc3 opens a two-byte sequence, but the dot after it is no
  // continuation byte, so the dot must survive.
  EXPECT_EQ(lossy, "\"clip\xef\xbf\xbd\xef\xbf\xbd.braw\"");
  EXPECT_TRUE(json::parse(lossy).ok());

  // The value exceeds a signed 32-bit maximum, hence the unsigned literal and the cast; the text
  // shows the bit pattern, so -1 reads 0xffffffff.
  EXPECT_EQ(hresultHex(static_cast<raw_sdk::HRESULT>(0x8000000au)), "0x8000000a");
  EXPECT_EQ(hresultHex(0), "0x00000000");
  EXPECT_EQ(hresultHex(-1), "0xffffffff");

  // Six significant digits hide the float's error: 23.976f widens to about 23.975999832 and still
  // prints 23.976. By the same rule 12.345678 rounds to 12.3457, and 1e7, needing eight digits,
  // turns to exponent form.
  EXPECT_EQ(streamNumber(23.976f), "23.976");
  EXPECT_EQ(streamNumber(25.0f), "25");
  EXPECT_EQ(streamNumber(12.345678), "12.3457");
  EXPECT_EQ(streamNumber(0), "0");
  EXPECT_EQ(streamNumber(1e7), "1e+07");
}

TEST(ReportText, SignatureRefusal) {
  std::ostringstream out;
  write_signature_refusal_report(out, "/cards/A001.braw", "5.1", {"missing", -67062, ""});
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"schema_version\": 7,\n"
            "  \"clip\": \"/cards/A001.braw\",\n"
            "  \"compiled_header_sdk_version\": \"5.1\",\n"
            "  \"runtime_sdk_version\": null,\n"
            "  \"sdk_framework_path\": \"\",\n"
            "  \"sdk_vendor_signature_verified\": false,\n"
            "  \"sdk_signature_status\": -67062,\n"
            "  \"api_result\": \"0x80070005\",\n"
            "  \"failure_stage\": \"sdk_signature_preflight\",\n"
            "  \"decoded\": false,\n"
            "  \"processed\": false\n"
            "}\n");
}

TEST(ReportText, AbiRefusalWithAndWithoutARuntimeVersion) {
  // An empty runtime version must come out as a bare null, not as an empty quoted string.
  for (const auto& [runtime, written] : {std::pair{"6.0", "\"6.0\""}, std::pair{"", "null"}}) {
    std::ostringstream out;
    write_abi_refusal_report(out, "c.braw", "5.1", runtime);
    EXPECT_EQ(out.str(), std::string("{\n"
                                     "  \"schema_version\": 7,\n"
                                     "  \"clip\": \"c.braw\",\n"
                                     "  \"compiled_header_sdk_version\": \"5.1\",\n"
                                     "  \"runtime_sdk_version\": ") +
                             written +
                             ",\n"
                             "  \"api_result\": \"0x80000003\",\n"
                             "  \"failure_stage\": \"sdk_abi_preflight\",\n"
                             "  \"decoded\": false,\n"
                             "  \"processed\": false\n"
                             "}\n");
  }
}

TEST(ReportText, NonFiniteRatesAreNeverPrinted) {
  FrameResult result;
  result.clip_frame_rate = NAN;
  // Zero is the success code, so the null expected below is tied to the infinite rate and not to a
  // failed read.
  result.frame_sensor_rate_result = 0;
  result.frame_sensor_rate = INFINITY;
  std::ostringstream out;
  write_frame_report(out, {}, result);
  // JSON has no NaN or infinity, so the clip rate falls back to 0 and the frame's rate to null.
  // The comma and newline in the needle pin the whole value: 0.5 would not match.
  EXPECT_NE(out.str().find("\"clip_frame_rate\": 0,\n"), std::string::npos);
  EXPECT_NE(out.str().find("\"frame_sensor_rate\": null,\n"), std::string::npos);
  EXPECT_TRUE(json::parse(out.str()).ok());
}

}  // namespace report_cases
}  // namespace
