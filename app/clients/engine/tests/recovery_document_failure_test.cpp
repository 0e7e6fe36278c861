/*
 * Drives the file catalog loader into three different failures and checks what engineFailure makes
 * of each: an engine client case, a kept message or a system error with its errno.
 */
#include <gtest/gtest.h>

#include "app/clients/engine/recovery_document_failure.h"
#include "app/records/sessions/file_catalog_model.h"

namespace app {
namespace {
namespace recovery_document_failure_cases {

TEST(RecoveryDocumentFailure, LoaderFailuresBecomeTheEngineClientsOwn) {
  // The root folder opens as a path but is no document, and that refusal arrives as
  // outputTooLarge.
  const EngineFailure folder = engineFailure(FileCatalogDocument::load("/").error());
  EXPECT_TRUE(folder.is(EngineClientError::Case::outputTooLarge));

  json::TextByteSource schema2(R"({"schema_version":2,"files":[]})");
  const EngineFailure schema = engineFailure(FileCatalogDocument::decode(schema2).error());
  ASSERT_TRUE(schema.is(EngineClientError::Case::invalidJSON));
  EXPECT_EQ(schema.clientError()->message(), "file catalog schema");

  const EngineFailure missing = engineFailure(FileCatalogDocument::load("/nonexistent/catalog.json").error());
  // Asserted, not expected: the next check dereferences this pointer.
  ASSERT_NE(missing.systemError(), nullptr);
  EXPECT_EQ(missing.systemError()->os_error, ENOENT);
}

}  // namespace recovery_document_failure_cases
}  // namespace
}  // namespace app
