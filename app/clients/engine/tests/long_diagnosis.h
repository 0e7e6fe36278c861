// A diagnosis report as long as a long recording's: the engine's own report of the test data
// (three recordings, 62 frame candidates) with its frame scan holding as many copies of its first
// candidate as asked, each as the engine wrote it (some 3 KB compact; the engine's pretty form of
// a real candidate with its checks runs to 8 KB). Everything the summary reads stays as it was.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/tests/support/gz_file.h"
#include "build_paths.h"
#include "common/json.h"
#include "support/document_edit.h"

namespace app_test {

inline std::string engineDiagnosisReport() {
  return gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/diagnosis_report.json.gz");
}

inline std::string withFrameCandidates(const std::string& report, size_t candidates) {
  auto parsed = json::parse(report);
  const json::Value* first = nullptr;
  if (parsed.ok())
    if (const json::Value* evidence = parsed->find("evidence"))
      if (const json::Value* scan = evidence->find("frame_scan"))
        if (const json::Value* list = scan->find("candidates"))
          if (const json::Array* all = list->as_array(); all && !all->empty()) first = &all->front();
  if (first == nullptr) {
    std::cerr << "long_diagnosis: the report holds no frame candidate\n";
    std::abort();
  }
  const std::string one = json::write_compact(*first);
  const std::string mark = "\"@candidates@\"";
  std::string out = withMemberText(report, {"evidence", "frame_scan", "candidates"}, mark);
  std::string list = "[";
  list.reserve(candidates * (one.size() + 1) + 2);
  for (size_t k = 0; k < candidates; ++k) {
    if (k > 0) list += ',';
    list += one;
  }
  list += ']';
  out.replace(out.find(mark), mark.size(), list);
  return out;
}

}  // namespace app_test
