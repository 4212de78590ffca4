#pragma once
// The root of a UI tree: fits its rectangle to the screen, orders graphics and builds the draw list.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class CanvasRenderer;

class CanvasGroup;
class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Nested canvases draw with their own sorting order when set; otherwise as part of their parent.
    bool overrideSorting = false;
    Ref<Component> worldCamera;
    float planeDistance = 100.0f;
    float referencePixelsPerUnit = 100.0f;

    // Screen pixels per canvas unit (set by a CanvasScaler, 1 otherwise).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s);
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform() const;
    // The order graphics draw in (and raycast in reverse): valid after the last canvas update.
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    // Internal (UiSystem): the canvas renderers of graphics(), in their order: asked of each graphic
    // again only once the list has changed (a graphic's renderer, once it has one, stays).
    const std::vector<CanvasRenderer*>& renderers() const;
    const UiDrawList& drawList() const { return drawList_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every enabled canvas, in creation order.
    static const std::vector<Canvas*>& all();
    // Something was added, removed, enabled or disabled under a canvas.
    static void MarkHierarchyDirty() {
        ++hierarchyStamp_;
        ++walkStamp_;
    }
    static unsigned hierarchyStamp() { return hierarchyStamp_; }
    // Something the canvases' walks read changed (a group, an order, a parent) but no layout is due.
    static void MarkWalkDirty() { ++walkStamp_; }
    // Bumped by both marks and by a canvas going: unchanged, every canvas of all() is still there
    // and still is or is not a root canvas.
    static unsigned walkStamp() { return walkStamp_; }

    // Internal (UiSystem): fits the rectangle of a root canvas (as UiSystem found it) to the screen.
    void FitToScreen(int width, int height);
    // Internal: walks the tree for drawing order, opacity and clipping; optionally builds the draw list.
    // Without a draw list the walk is skipped when nothing it reads changed since the last one.
    // changedGroups: groups whose own fields alone changed since the last call (nothing else did):
    // without a draw list only the graphics below them take their new states.
    void Collect(bool buildDrawList, const std::vector<CanvasGroup*>& changedGroups = {});
    // Internal (UiSystem): 1 when the last walk met the group and may restate what is below it,
    // 0 when it did not meet it, -1 when a nested canvas below it makes a new walk necessary.
    int GroupPlace(const CanvasGroup& group) const;
    // Internal (UiSystem): whether a field the walk reads changed since the last call.
    bool TakeChanges();

private:
    void Walk(Transform* t, float alpha, bool blocks, UiClipRect clip, bool build, bool isRoot);
    void Emit(Graphic& g, float alpha, const UiClipRect& clip);
    bool LastWalkHolds() const;
    float scaleFactor_ = 1.0f;
    // The last fit found in place: while the rect's fields are unset since, the same screen and
    // scale find them in place again.
    struct Fitted {
        const RectTransform* rect = nullptr;
        uint64_t setStamp = 0;
        int width = 0, height = 0;
        float scale = 0.0f;
    };
    Fitted fitted_;
    std::vector<Graphic*> graphics_;
    UiDrawList drawList_;
    // What the last walk depended on beyond the hierarchy stamp: the clipping rectangles it met.
    struct SeenClip {
        RectTransform* rect;
        Rect world;
    };
    std::vector<SeenClip> seenClips_;
    // Plain transforms with several children tell nobody of a reorder: their order as walked.
    struct SeenOrder {
        Ref<Transform> node;
        std::vector<Transform*> children;
    };
    std::vector<SeenOrder> seenOrders_;
    // The walk's state coming into each object that holds a group, in walk order: a change of the
    // group's fields alone is restated from there (the graphics below keep their places).
    struct SeenGroup {
        const Transform* node;
        float alpha;
        bool blocks;
        UiClipRect clip;
        size_t firstGraphic;
        // A nested canvas with its own sorting below: it reads the group in a walk of its own.
        bool nested;
    };
    std::vector<SeenGroup> seenGroups_;
    // While a group's part is restated: where the walk is in graphics_ and seenGroups_; ok turns
    // false when it meets something other than the last walk did.
    struct Restating {
        size_t graphic, group;
        bool ok;
    };
    Restating* restating_ = nullptr;
    unsigned nestedMet_ = 0;
    bool RestateGroups(const std::vector<CanvasGroup*>& changed);
    size_t EnterGroup(const Transform* t, float alpha, bool blocks, const UiClipRect& clip);
    unsigned walkedStamp_ = 0;
    // graphics_ changes (each clear and addition) and the list renderers_ was made at.
    uint64_t graphicsChanges_ = 0;
    mutable uint64_t renderersAt_ = ~uint64_t(0);
    mutable std::vector<CanvasRenderer*> renderers_;
    bool seenOverrideSorting_ = false;
    RenderMode seenRenderMode_ = RenderMode::ScreenSpaceOverlay;
    static inline std::vector<Canvas*> all_;
    static inline unsigned hierarchyStamp_ = 1;
    static inline unsigned walkStamp_ = 1;
};

// Clips the graphics below it to its rectangle (an axis-aligned screen rectangle).
class RectMask2D : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// Clips the graphics below it to the rectangle of the graphic on its own object; that graphic is
// drawn only when showMaskGraphic is set.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
