#pragma once
// The store's 3D preview stage of a pack's characters and rides, as the race sees it: whether it is
// showing. The economy's preview screen sets the flag; rides keep their wake sound quiet meanwhile.

class PreviewModeHandler {
public:
    static inline bool IsShowingPreviewScreen = false;
};
