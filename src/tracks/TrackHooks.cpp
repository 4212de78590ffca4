/*
 * Holds one process-wide table of callbacks and fills it with neutral defaults, so a caller such
 * as Piece can invoke a hook without first testing that it is set.
 */
#include "tracks/TrackHooks.h"

#include "app/Constants.h"

namespace {
TrackHooks StandIns() {
    TrackHooks h;
    h.levelManagerExists = [] { return false; };
    h.isLevelEditor = [] { return false; };
    h.isLevelEditorTesting = [] { return false; };
    h.isLowEndDevice = [] { return false; };
    h.levelEditorBounds = [] {
        auto r = Constants::C_LEVELEDITOR_BOUNDS();
        return eng::Rect(r.x, r.y, r.width, r.height);
    };
    h.levelEditorCamera = []() -> eng::Transform* { return nullptr; };
    h.showManipulator = [](bool) {};
    h.setEditorCamera = [](eng::Camera*, float) {};
    h.startEditorTest = [] {};
    h.loadMainMenuScene = [](bool, bool, bool) {};
    h.prepareEditorWorldChooser = [](MGGUI::MGViewController*) { return false; };
    return h;
}
}  // namespace

TrackHooks& TrackHooks::Get() {
    static TrackHooks hooks = StandIns();
    return hooks;
}

// Assigns into the same object, so references from Get() stay valid while hooks installed earlier
// are replaced.
void TrackHooks::Reset() { Get() = StandIns(); }
