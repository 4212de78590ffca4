#pragma once
// Runs the UI each frame: fits canvases to the screen, lays out, routes input through the event
// system, runs colour fades and builds every canvas's draw list for the renderer.

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class Canvas;
class CanvasGroup;
class CanvasScaler;

class UiSystem : public EngineSystem {
public:
    UiSystem();
    ~UiSystem() override;
    static UiSystem* Get() { return current_; }
    // The UI system of the running engine, made on first call.
    static UiSystem& Ensure();

    // After input (-1000), before game updates.
    int Order() const override { return -500; }
    void OnBeforeUpdate() override;
    void OnRender() override;
    void OnShutdown() override;
    // A destroyed canvas leaves the draw order at once (the renderer may read it before the next build).
    void OnObjectDestroyed(Object* o) override;

    // Fits, lays out and orders every canvas now (the event system calls it before raycasting).
    // Layout may be skipped when last frame's placement is good enough (raycasts at frame start).
    // Without `order` (nor draw lists) the drawing order and the graphics' draw states are left as they were.
    void UpdateCanvases(bool buildDrawLists, bool layout = true, bool order = true);
    // Canvases to draw this frame, in drawing order (camera canvases first, then by sorting order).
    const std::vector<const Canvas*>& drawOrder() const { return drawOrder_; }
    // The lists of drawOrder(), for the renderer.
    std::vector<const UiDrawList*> DrawLists() const;
    // Whether a renderer draws the canvases: without one (headless) a frame lays canvases out and
    // orders their graphics for taps but builds no draw lists.
    static void SetListsDrawn(bool drawn) { listsDrawn_ = drawn; }
    static bool listsDrawn() { return listsDrawn_; }
    // Frame time of the last UpdateCanvases with draw lists, in milliseconds.
    double lastBuildMs() const { return lastBuildMs_; }

private:
    static inline UiSystem* current_ = nullptr;
    static inline bool listsDrawn_ = false;
    std::vector<const Canvas*> drawOrder_;
    double lastBuildMs_ = 0.0;
    unsigned laidOutStamp_ = 0;
    // Scratch lists of UpdateCanvases, kept with their room.
    std::vector<const Canvas*> toLayOut_;
    std::vector<CanvasGroup*> changedGroups_;
    // Every enabled canvas as the last look found it: whether it is a root canvas, and its object's
    // first scaler. Good while no canvas came, went or moved and no scaler was made or went (the
    // stamps below).
    struct CanvasEntry {
        Canvas* canvas;
        CanvasScaler* scaler;
        bool root;
    };
    std::vector<CanvasEntry> entries_;
    bool entriesValid_ = false;
    unsigned entriesWalk_ = 0, entriesScalers_ = 0;
    bool EntriesHold() const;
    static void FillEntries(std::vector<CanvasEntry>& out);
    // The entry's root and scaler, asked again of the canvas if something changed since the look.
    bool RootOf(const CanvasEntry& e, bool held) const;
    CanvasScaler* ScalerOf(const CanvasEntry& e, bool held) const;
    bool Collected(const CanvasEntry& e, bool held) const;
    bool GroupsRestated(const std::vector<CanvasEntry>& canvases, bool held,
                        const std::vector<CanvasGroup*>& groups) const;
    bool updating_ = false;
};

}  // namespace eng
