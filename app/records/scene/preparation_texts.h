// The status lines the preparation progress shows while a run works, as Dutch keys for
// localized(_:_:), kept in one place so that the overview, the window decoder and the run word
// their steps alike. Placeholders in the order given.
#pragma once

#include "app/base/core/localization.h"

namespace app::preparation_texts {

// The recording overview: group id, the group's place, the number of groups.
inline constexpr const char* overview = DOVRIN_TEXT("Een overzicht van je beelden maken: opname %@, %@ van %@…");
// A window of frames read through the helper: first frame, last frame, frame count, group id.
inline constexpr const char* readingFrames = DOVRIN_TEXT("Beelden %@–%@ van %@ uit opname %@ lezen…");
// A window decoded: group id, frames done, frames of the group.
inline constexpr const char* decodingFrames = DOVRIN_TEXT("Opname %@ wordt voorbereid: beeld %@ van %@…");
// A group begun: group id.
inline constexpr const char* preparingGroup = DOVRIN_TEXT("Opname %@ wordt voorbereid…");
// A group's scene analysis: group id.
inline constexpr const char* checkingScenes =
    DOVRIN_TEXT("De beelden van opname %@ worden gecontroleerd op schade en scènewissels…");
// A scene's preview movie: its place, the number of scenes, group id.
inline constexpr const char* makingPreview = DOVRIN_TEXT("Preview %@ van %@ voor opname %@ maken…");
// Too little room on a working disk to prepare a recording: the gigabytes it needs.
inline constexpr const char* roomNeeded = DOVRIN_TEXT(
    "Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en "
    "ga verder; je scan en bewaarde beelden blijven bewaard.");

}  // namespace app::preparation_texts
