#include "ui_framework/MGGUIUtil.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

namespace MGGUI {

void UGUIUtil::SetSelectedGameObject(eng::SceneObject* newSelection) {
    eng::EventSystem* es = eng::EventSystem::current();
    if (!es) {
        eng::Log::Warn("UGUIUtil", "No current event system; cannot change the selection");
        return;
    }
    es->SetSelectedGameObject(newSelection);
}

bool UGUIUtil::IsSelected(const eng::SceneObject* o) {
    eng::EventSystem* es = eng::EventSystem::current();
    return es && o && es->currentSelectedGameObject() == o;
}

bool UGUIUtil::IsAnythingSelected() {
    eng::EventSystem* es = eng::EventSystem::current();
    return es && es->currentSelectedGameObject() != nullptr;
}

ScrollRectDirection ScrollRectUtil::GetDirection(bool horizontal, bool vertical) {
    if (horizontal && vertical) return ScrollRectDirection::Both;
    if (horizontal) return ScrollRectDirection::Horizontal;
    if (vertical) return ScrollRectDirection::Vertical;
    return ScrollRectDirection::None;
}

ScrollRectDirection ScrollRectUtil::GetDirection(const eng::ScrollRect* scrollRect) {
    return scrollRect ? GetDirection(scrollRect->horizontal, scrollRect->vertical) : ScrollRectDirection::None;
}

namespace {
const eng::Vector2 kPivots[9] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
}

PivotEnum PivotEnumUtil::PivotToEnum(eng::Vector2 pivot) {
    for (int i = 0; i < 9; ++i)
        if (kPivots[i].x == pivot.x && kPivots[i].y == pivot.y) return static_cast<PivotEnum>(i);
    return PivotEnum::Center;
}

eng::Vector2 PivotEnumUtil::EnumToPivot(PivotEnum e) {
    const int i = static_cast<int>(e);
    return i >= 0 && i < 9 ? kPivots[i] : eng::Vector2(0.0f);
}

eng::SceneObject* MGGUIExtensions::FindChildWithName(const eng::Transform* start, const std::string& childName) {
    if (!start) return nullptr;
    for (eng::Transform* child : start->children()) {
        if (child->gameObject()->name() == childName) return child->gameObject();
        if (eng::SceneObject* found = FindChildWithName(child, childName)) return found;
    }
    return nullptr;
}

bool MGGUIExtensions::IsChildOf(const eng::Transform* t, const eng::Transform* parent) {
    if (!t) return false;
    if (!parent) return true;
    if (t == parent) return false;
    for (const eng::Transform* p = t->parent(); p; p = p->parent())
        if (p == parent) return true;
    return false;
}

bool MGGUIExtensions::IsChildOf(const eng::SceneObject* o, const eng::Transform* parent) {
    return o && IsChildOf(o->transform(), parent);
}

RectContainResult MGGUIExtensions::Contains(const eng::Rect& rect, const eng::Rect& other) {
    auto inX = [&](float x) { return x >= rect.xMin() && x <= rect.xMax(); };
    auto inY = [&](float y) { return y >= rect.yMin() && y <= rect.yMax(); };
    const int count = (inX(other.xMin()) ? 1 : 0) + (inX(other.xMax()) ? 1 : 0) + (inY(other.yMin()) ? 1 : 0) +
                      (inY(other.yMax()) ? 1 : 0);
    if (count == 4) return RectContainResult::Inside;
    if (count == 0) return RectContainResult::Outside;
    return RectContainResult::Partial;
}

void Extensions::SetLayer(eng::SceneObject* go, int layerNumber) {
    if (!go) return;
    go->SetLayer(layerNumber);
    for (eng::Transform* child : go->transform()->children()) SetLayer(child->gameObject(), layerNumber);
}

void Extensions::SetLayerRecursively(eng::SceneObject* targetObject, int layer) {
    if (!targetObject) return;
    targetObject->SetLayer(layer);
    for (eng::Transform* child : targetObject->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

namespace {
struct Waits {
    eng::EndOfFrame endOfFrame;
    eng::NextFixedStep fixedUpdate;
    std::unordered_map<int, eng::WaitSeconds> byInt;
    std::unordered_map<float, eng::WaitSeconds> byFloat;
};
Waits& W() {
    static Waits w;
    return w;
}
}  // namespace

const eng::EndOfFrame& CoroutineUtil::WaitForEndOfFrame() { return W().endOfFrame; }
const eng::NextFixedStep& CoroutineUtil::WaitForFixedUpdate() { return W().fixedUpdate; }

const eng::WaitSeconds& CoroutineUtil::WaitForSeconds(int seconds) {
    auto& m = W().byInt;
    auto it = m.find(seconds);
    if (it == m.end()) it = m.emplace(seconds, eng::WaitSeconds{static_cast<float>(seconds)}).first;
    return it->second;
}

const eng::WaitSeconds& CoroutineUtil::WaitForSeconds(float seconds) {
    auto& m = W().byFloat;
    auto it = m.find(seconds);
    if (it == m.end()) it = m.emplace(seconds, eng::WaitSeconds{seconds}).first;
    return it->second;
}

size_t CoroutineUtil::CachedWaitCount() { return W().byInt.size() + W().byFloat.size(); }

}  // namespace MGGUI
