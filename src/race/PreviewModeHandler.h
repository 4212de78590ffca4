#pragma once
// Whether the store's 3D pack preview stage is showing, as the race sees it. The stage itself
// (PreviewModeHandler of src/economy/preview) sets the flag from its show to its hide; rides keep
// their wake sound quiet meanwhile and the level selection holds back its teasers.

namespace race {
struct PreviewModeFlag {
    static inline bool IsShowingPreviewScreen = false;
};
}  // namespace race

// Below the economy the stage is known only by its flag; the layers above include the economy's
// header instead, which declares the stage under this name.
#ifndef SLIDEPARK_PREVIEW_STAGE
using PreviewModeHandler = race::PreviewModeFlag;
#endif
