/*
 * Turns a tree of UI objects into an ordered list of graphics and, on request, into vertices,
 * indices and draw commands. Collect refreshes the list's settings, then keeps the last walk,
 * restates the parts below changed groups, or walks the tree anew. Walk carries opacity, raycast
 * blocking and clipping down the tree, and Emit appends a graphic's mesh. The seen lists and the
 * shared walk stamp record what a walk depended on, so a change that bumps no stamp must be caught
 * by comparing values.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiSystem.h"

namespace eng {

Canvas::Canvas() = default;

Canvas::~Canvas() {
    std::erase(all_, this);
    // Bumped even for a canvas disabled long ago, so holders of canvas pointers can tell from the
    // stamp that one is gone.
    MarkWalkDirty();
}

const std::vector<Canvas*>& Canvas::all() { return all_; }

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(transform())) gameObject()->ReplaceTransform<RectTransform>();
    UiSystem::Ensure();
}

void Canvas::OnEnable() {
    if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
    MarkHierarchyDirty();
}

void Canvas::OnDisable() {
    std::erase(all_, this);
    graphics_.clear();
    // The count moves with each change of graphics_, or renderers() would go on returning the
    // renderers of the old list.
    ++graphicsChanges_;
    drawList_.Clear();
    MarkHierarchyDirty();
}

// Zero, negative and NaN scales all become 1, because FitToScreen divides by this value.
void Canvas::SetScaleFactor(float s) { scaleFactor_ = s > 0.0f ? s : 1.0f; }

RectTransform* Canvas::rectTransform() const { return uicast::As<RectTransform>(transform()); }

const std::vector<CanvasRenderer*>& Canvas::renderers() const {
    // renderersAt_ starts at the largest 64-bit value and graphicsChanges_ at 0, so the first call
    // fills the list.
    if (renderersAt_ != graphicsChanges_) {
        renderers_.clear();
        for (Graphic* g : graphics_) renderers_.push_back(g->canvasRenderer());
        renderersAt_ = graphicsChanges_;
    }
    return renderers_;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // The climb goes on past the first canvas found: the topmost enabled one wins, and disabled
    // ones do not count.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

void Canvas::FitToScreen(int width, int height) {
    if (renderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float s = scaleFactor_;
    if (rt == fitted_.rect && rt->setStamp() == fitted_.setStamp && width == fitted_.width &&
        height == fitted_.height && std::memcmp(&s, &fitted_.scale, sizeof s) == 0)
        return;
    // A 1920 x 1080 screen at scale 2 gives a size of 960 x 540 units, centred at (960, 540) and
    // scaled by 2, which covers the screen in pixels.
    const Vector2 size(float(width) / s, float(height) / s), at(float(width) * 0.5f, float(height) * 0.5f);
    // Fitted already (most frames): every set below would find its value in place and do nothing.
    if (rt->anchorMin() == Vector2(0.0f) && rt->anchorMax() == Vector2(0.0f) && rt->pivot() == Vector2(0.5f) &&
        rt->sizeDelta() == size && rt->anchoredPosition() == at && rt->localScale() == Vector3(s, s, 1.0f) &&
        rt->localRotation() == Quaternion(1, 0, 0, 0)) {
        // Only a fit found in place is recorded, so the call after a real change compares the
        // fields once more before the early exit above can hold.
        fitted_ = {rt, rt->setStamp(), width, height, s};
        return;
    }
    rt->SetAnchors(Vector2(0.0f), Vector2(0.0f));
    rt->SetPivot(Vector2(0.5f));
    rt->SetSizeDelta(Vector2(float(width) / s, float(height) / s));
    rt->SetAnchoredPosition(Vector2(float(width) * 0.5f, float(height) * 0.5f));
    if (rt->localScale() != Vector3(s, s, 1.0f)) rt->SetLocalScale(Vector3(s, s, 1.0f));
    if (rt->localRotation() != Quaternion(1, 0, 0, 0)) rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
}

bool Canvas::TakeChanges() {
    // Both fields are public and written without a setter, so a change shows only against the
    // values seen last. Reading it also clears it.
    bool changed = overrideSorting != seenOverrideSorting_ || renderMode != seenRenderMode_;
    seenOverrideSorting_ = overrideSorting;
    seenRenderMode_ = renderMode;
    return changed;
}

bool Canvas::LastWalkHolds() const {
    if (walkedStamp_ != walkStamp_) return false;
    for (const SeenOrder& o : seenOrders_) {
        const Transform* t = o.node.Get();
        if (!t || t->children() != o.children) return false;
    }
    // Clip rectangles follow their transforms, which move without telling the canvas.
    for (const SeenClip& c : seenClips_) {
        Rect now = c.rect->worldRect();
        if (std::memcmp(&now, &c.world, sizeof now) != 0) return false;
    }
    return true;
}

int Canvas::GroupPlace(const CanvasGroup& group) const {
    const Transform* node = group.transform();
    for (const SeenGroup& g : seenGroups_)
        if (g.node == node) return g.nested ? -1 : 1;
    return 0;
}

bool Canvas::RestateGroups(const std::vector<CanvasGroup*>& changed) {
    // In walk order: a group inside another restated one is restated again from its new entry.
    for (size_t e = 0; e < seenGroups_.size(); ++e) {
        const SeenGroup g = seenGroups_[e];
        if (std::none_of(changed.begin(), changed.end(), [&](const CanvasGroup* c) { return c->transform() == g.node; }))
            continue;
        if (g.nested) return false;
        // Restating starts from the values recorded on the way into the object, so the group's new
        // fields replace the old ones instead of piling up. With 0.5 coming in, a group alpha
        // changed from 1 to 0.4 gives 0.2 below it.
        Restating r{g.firstGraphic, e, true};
        restating_ = &r;
        Walk(const_cast<Transform*>(g.node), g.alpha, g.blocks, g.clip, false, g.node == transform());
        restating_ = nullptr;
        // Graphics restated before the mismatch need no undoing: false makes Collect walk the
        // whole tree, which sets their states again.
        if (!r.ok) return false;
    }
    return true;
}

// A full walk appends the state as it was before the group's own fields apply. A restating walk
// instead checks that it met the same object at the same graphic position, then overwrites the
// entry; a mismatch clears ok and the walk unwinds.
size_t Canvas::EnterGroup(const Transform* t, float alpha, bool blocks, const UiClipRect& clip) {
    if (!restating_) {
        seenGroups_.push_back({t, alpha, blocks, clip, graphics_.size(), false});
        return seenGroups_.size() - 1;
    }
    const size_t e = restating_->group++;
    if (e >= seenGroups_.size() || seenGroups_[e].node != t || seenGroups_[e].firstGraphic != restating_->graphic) {
        restating_->ok = false;
        return SIZE_MAX;
    }
    SeenGroup& g = seenGroups_[e];
    g.alpha = alpha;
    g.blocks = blocks;
    g.clip = clip;
    return e;
}

void Canvas::Collect(bool build, const std::vector<CanvasGroup*>& changedGroups) {
    // Emptied even when the walk is then skipped, so the list holds geometry only after a call
    // with build set.
    drawList_.Clear();
    Transform* parent = transform()->parent();
    // Render mode, camera and plane distance come from the root canvas; the sorting order stays
    // this canvas's own.
    Canvas* root = parent ? rootCanvas() : this;
    drawList_.renderMode = root->renderMode;
    drawList_.sortingOrder = sortingOrder;
    // Set only when it differs: a copy moves the handle's shared count each frame.
    if (!(drawList_.worldCamera == root->worldCamera)) drawList_.worldCamera = root->worldCamera;
    drawList_.planeDistance = root->planeDistance;
    if (!gameObject()->activeInHierarchy()) {
        graphics_.clear();
        ++graphicsChanges_;
        // walkStamp_ starts at 1, so 0 marks the last walk as void and the next Collect on an
        // active object walks again.
        walkedStamp_ = 0;
        return;
    }
    // The graphics' order and draw states from the last walk still stand.
    if (!build && LastWalkHolds() && (changedGroups.empty() || RestateGroups(changedGroups))) return;
    // The lists are cleared together because seenGroups_ stores positions in graphics_.
    graphics_.clear();
    ++graphicsChanges_;
    seenClips_.clear();
    seenOrders_.clear();
    seenGroups_.clear();
    // A nested canvas with its own sorting still takes the groups above it.
    float alpha = 1.0f;
    bool blocks = true;
    if (parent) {
        alpha = CanvasGroup::CombinedAlpha(parent->gameObject());
        blocks = CanvasGroup::AllowsRaycasts(parent->gameObject());
    }
    Walk(transform(), alpha, blocks, UiClipRect{}, build, true);
    // Taken after the walk, so a mark made during it does not by itself cause another one.
    walkedStamp_ = walkStamp_;
}

namespace {
UiClipRect Intersect(const UiClipRect& a, const Rect& r) {
    UiClipRect c;
    c.enabled = true;
    c.xMin = r.xMin();
    c.yMin = r.yMin();
    c.xMax = r.xMax();
    c.yMax = r.yMax();
    if (a.enabled) {
        c.xMin = std::max(c.xMin, a.xMin);
        c.yMin = std::max(c.yMin, a.yMin);
        c.xMax = std::min(c.xMax, a.xMax);
        c.yMax = std::min(c.yMax, a.yMax);
    }
    // Rectangles that do not meet collapse to zero size instead of turning inside out: x 0..100
    // cut by 150..200 gives 150..100, and xMax is raised to 150.
    if (c.xMax < c.xMin) c.xMax = c.xMin;
    if (c.yMax < c.yMin) c.yMax = c.yMin;
    return c;
}
}  // namespace

namespace {
// Whether a component plays a part in the walk below; most (transforms, buttons, layouts) do not.
std::ptrdiff_t RolesOf(Component* c) {
    // Walk asks through CachedPerType, so the answer must rest on the component's type alone and
    // not on its fields.
    return dynamic_cast<Canvas*>(c) || dynamic_cast<CanvasGroup*>(c) || dynamic_cast<Graphic*>(c) ||
           dynamic_cast<RectMask2D*>(c) || dynamic_cast<Mask*>(c);
}
}  // namespace

// An object's graphic comes before those of its children, and children go in order, which gives
// the drawing order. Opacity, blocking and clip are passed by value, so one branch cannot affect
// its siblings.
void Canvas::Walk(Transform* t, float alpha, bool blocks, UiClipRect clip, bool build, bool isRoot) {
    SceneObject* o = t->gameObject();
    if (!o->activeSelf()) return;
    if (restating_ && !restating_->ok) return;
    // What comes into the object, kept for its groups.
    const float alphaIn = alpha;
    const bool blocksIn = blocks;
    const UiClipRect clipIn = clip;
    // nestedMet_ only counts up, so a different value on leaving means a nested canvas was met at
    // or below this object.
    const unsigned nestedBefore = nestedMet_;
    size_t entry = SIZE_MAX;
    auto leave = [&] {
        if (entry != SIZE_MAX) seenGroups_[entry].nested = nestedMet_ != nestedBefore;
    };
    Graphic* graphic = nullptr;
    bool clips = false, showGraphic = true;
    for (auto& c : o->components()) {
        Component* comp = c.get();
        if (!comp->enabled() || CachedPerType<RolesOf>(comp) == 0) continue;
        if (!isRoot && comp != t) {
            if (auto* nested = uicast::As<Canvas>(comp); nested && nested->overrideSorting) {
                // This subtree is left to the nested canvas's own walk. The count tells the groups
                // above that their changes reach beyond this one.
                ++nestedMet_;
                return leave();
            }
        }
        if (auto* g = uicast::As<CanvasGroup>(comp)) {
            // Several groups on one object share one entry, taken before the first of them
            // applies.
            if (entry == SIZE_MAX) {
                entry = EnterGroup(t, alphaIn, blocksIn, clipIn);
                if (restating_ && !restating_->ok) return;
            }
            // Nested groups of 0.5 and 0.5 give 0.25; when the inner one ignores its parents it
            // gives 0.5.
            if (g->ignoreParentGroups) {
                alpha = g->alpha;
                blocks = g->blocksRaycasts;
            } else {
                alpha *= g->alpha;
                blocks = blocks && g->blocksRaycasts;
            }
        } else if (auto* gr = uicast::As<Graphic>(comp)) {
            if (!graphic) {
                graphic = gr;
            } else if (build) {
                // Only one graphic per object is drawn; say so once for each such object's name.
                static std::unordered_set<std::string> warned;
                if (warned.insert(o->name()).second)
                    Log::Warnf("Canvas", "'{}' has more than one graphic; only the first is drawn", o->name());
            }
        } else if (uicast::As<RectMask2D>(comp)) {
            clips = true;
        } else if (auto* m = uicast::As<Mask>(comp)) {
            clips = true;
            showGraphic = showGraphic && m->showMaskGraphic;
        }
    }
    if (graphic) {
        if (restating_) {
            // The same graphic at the same place as the last walk, with the new group values.
            const size_t at = restating_->graphic++;
            if (at >= graphics_.size() || graphics_[at] != graphic) {
                restating_->ok = false;
                return;
            }
            graphic->SetDrawState(this, static_cast<int>(at), alpha, clip, blocks);
        } else {
            graphic->SetDrawState(this, static_cast<int>(graphics_.size()), alpha, clip, blocks);
            graphics_.push_back(graphic);
            ++graphicsChanges_;
            // A hidden mask graphic keeps its place in graphics_ and its draw state; only its
            // geometry is left out.
            if (build && showGraphic) Emit(*graphic, alpha, clip);
        }
    }
    // Clip rectangles are screen rectangles: a world-space canvas draws and hits unclipped.
    if (clips && drawList_.renderMode != RenderMode::WorldSpace)
        if (auto* rt = uicast::As<RectTransform>(t)) {
            // Narrowed after the object's own graphic took its state, so the clip applies to the
            // children and not to that graphic.
            Rect world = rt->worldRect();
            // A restating walk adds nothing here, since LastWalkHolds has just found the recorded
            // rectangles unchanged.
            if (!restating_) seenClips_.push_back({rt, world});
            clip = Intersect(clip, world);
        }
    const auto& children = t->children();
    if (!restating_ && children.size() > 1 && !uicast::As<RectTransform>(t))
        seenOrders_.push_back({Ref<Transform>(t), children});
    for (Transform* child : children) Walk(child, alpha, blocks, clip, build, false);
    leave();
}

void Canvas::Emit(Graphic& g, float alpha, const UiClipRect& clip) {
    CanvasRenderer* cr = g.canvasRenderer();
    if (cr->cull) return;
    float a = alpha * cr->GetAlpha();
    Color tint = cr->GetColor();
    // A graphic that cannot show adds no vertices and does not split a run of commands.
    if (a * tint.a <= 0.0f || g.color().a <= 0.0f) return;
    const VertexHelper& vh = g.mesh();
    if (vh.currentIndexCount() == 0) return;
    const UiMaterial* mat = g.material().get();
    std::shared_ptr<Texture2D> tex = mat && mat->texture ? mat->texture : g.mainTexture();
    if (!tex) tex = Texture2D::White();

    UiDrawList& dl = drawList_;
    // Only the last command can be extended: joining an earlier one would draw this graphic
    // beneath those in between. Textures A, B, A therefore make three commands.
    if (dl.commands.empty() || dl.commands.back().texture != tex.get() || dl.commands.back().material != mat ||
        !(dl.commands.back().clip == clip)) {
        UiDrawCommand cmd;
        cmd.texture = tex.get();
        cmd.material = mat;
        cmd.clip = clip;
        cmd.firstIndex = static_cast<uint32_t>(dl.indices.size());
        dl.commands.push_back(cmd);
        // The command holds a bare pointer; the shared one kept here holds the texture alive along
        // with the list.
        if (dl.textures.empty() || dl.textures.back() != tex) dl.textures.push_back(tex);
    }
    Matrix4x4 m = g.transform()->localToWorldMatrix();
    const auto& verts = vh.vertices();
    const auto& inds = vh.indices();
    size_t base = dl.vertices.size(), firstIndex = dl.indices.size();
    // The lists keep their room from frame to frame: growing them in place, not per push.
    dl.vertices.resize(base + verts.size());
    dl.indices.resize(firstIndex + inds.size());
    UiDrawVertex* out = dl.vertices.data() + base;
    for (const UIVertex& v : verts) {
        // Positions are stored already transformed, so graphics with different transforms can
        // share a command.
        out->position = Vector3(m * Vector4(v.position, 1.0f));
        out->uv = v.uv0;
        Color c = v.color.ToColor() * tint;
        // A vertex alpha of 1, a tint alpha of 0.5 and a combined opacity of 0.5 end as 0.25.
        c.a *= a;
        out->color = c;
        ++out;
    }
    uint32_t* idx = dl.indices.data() + firstIndex;
    // Mesh indices count from the mesh's own first vertex: with 8 vertices already in the list, 0
    // 1 2 becomes 8 9 10.
    for (uint32_t i : inds) *idx++ = static_cast<uint32_t>(base) + i;
    dl.commands.back().indexCount += static_cast<uint32_t>(inds.size());
}

// Switching a mask changes the clip of what lies below without moving a rectangle, so the stamp
// has to void the last walk.
void RectMask2D::OnEnable() { Canvas::MarkHierarchyDirty(); }
void RectMask2D::OnDisable() { Canvas::MarkHierarchyDirty(); }
void Mask::OnEnable() { Canvas::MarkHierarchyDirty(); }
void Mask::OnDisable() { Canvas::MarkHierarchyDirty(); }

// scaleFactor is bound through its setter, so values written by reflection get the same fallback
// to 1.
ENG_REFLECT {
    Reflection::Enum<RenderMode>("RenderMode", rttr::value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay),
                                 rttr::value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera),
                                 rttr::value("WorldSpace", RenderMode::WorldSpace));
    Reflect<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
    Reflect<RectMask2D>("RectMask2D");
    Reflect<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
}

}  // namespace eng
