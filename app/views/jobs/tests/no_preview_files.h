// Preview pictures that are never there: a player over them shows its placeholder and reads
// nothing. For the tests of the job pages that hold a player.
#pragma once

#include <QImage>

#include <optional>
#include <string>

#include "app/views/jobs/watermarked_preview_player.h"

namespace app_test {

class NoPreviewFiles : public app::PreviewPictureFiles {
 public:
  std::optional<Identity> look(const std::string&) override { return std::nullopt; }
  QImage decode(const std::string&) override { return {}; }
};

}  // namespace app_test
