// Reading the documents the engine and the validators print, as the application reads every one
// of them: all or nothing, into a plain value record that owns everything it holds.
//
// A record of such a document is declared with engineRecord (below) rather than json::record:
// its keys are the record's member names in lowerCamelCase, and each key of the document is
// converted from snake_case before it is matched (lowerCamelCaseKey), so "schema_version" and
// "schemaVersion" both fill `schemaVersion` (both in one object are refused as a repeated key).
// Keys that match no member are skipped without being built. A required member must be present
// and not null; an optional one (a std::optional) that is missing or null has no value.
// Integer members take only whole numbers within their width, judged exactly from the number's
// text (5.0 and 1e3 are whole, 5.5 is not); double members take any number; every element of a
// list must decode. The first failure fails the whole document, and no part of it is kept.
//
// The failure is a common::Error of kind invalid_data whose text names the record, the path of
// keys as the document wrote them and the line and column:
//   "decoding DiagnosisReportSummary: reading `catalog` of DiagnosisReportSummary: reading
//    `groups` of DiagnosisCatalog: ...: invalid value: integer `256`, expected u8 at line 40
//    column 27"
//
// Decoding reads from a stream of bytes and keeps only what the record names, so a document
// that grows with the recording costs memory for what is kept, never for a tree of itself.
// Every function here may be called from any thread; records are values, safe to hand between
// threads.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace app {

// The key conversion of engine documents: a key without "_" is used unchanged; otherwise the
// underscores at its start and end are kept aside, the rest is split at each "_", the first part
// is lower-cased, every later part gets an upper-case first letter and lower-case rest, and the
// parts are joined between the kept underscores ("processed_fnv1a64" -> "processedFnv1a64",
// "SCHEMA_VERSION" -> "schemaVersion", "_private_key_" -> "_privateKey_"). Letters are ASCII;
// other bytes pass unchanged. Returns `key` itself or the converted text, held in `scratch`.
std::string_view lowerCamelCaseKey(std::string_view key, std::string& scratch);

// The declaration of an engine document's record: json::record with the engine documents'
// reading rules (objects only, converted keys, whole numbers, failures naming their path).
template <typename R, typename... Fields>
constexpr auto engineRecord(std::string_view name, Fields... fields) {
  return json::record<R>(name, fields...)
      .objects_only()
      .match_keys_by(&lowerCamelCaseKey)
      .whole_number_integers()
      .naming_failures();
}

// Decodes one whole document of record type R from a stream of bytes; only white space may
// follow it. The source's own failure is passed on with the decoding context.
template <typename R>
common::Result<R> decodeEngineDocument(json::ByteSource& bytes);

// The same from a text held by the caller.
template <typename R>
common::Result<R> decodeEngineDocument(std::string_view text) {
  json::TextByteSource bytes(text);
  return decodeEngineDocument<R>(bytes);
}

namespace detail {
common::Error decodingFailure(common::Error error, std::string_view recordName);
}

template <typename R>
common::Result<R> decodeEngineDocument(json::ByteSource& bytes) {
  static constexpr auto kDeclaration = json::declaration<R>();
  json::StreamReader in(bytes);
  R out{};
  common::Status status = json::read(in, out);
  if (status.ok()) status = in.finish();
  if (!status.ok()) return detail::decodingFailure(std::move(status).error(), kDeclaration.name);
  return out;
}

}  // namespace app
