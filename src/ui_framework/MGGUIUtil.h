/*
 * Offers static entry points for selection, scroll direction, pivots, rectangles, layers and
 * waits, plus searches through a transform tree. The component searches are templates, so their
 * bodies stand at the end of the header, where each calling source file can instantiate them.
 * Extensions has no search of its own: its overloads turn an object into its transform where
 * needed and hand over to MGGUIExtensions. The templates only read the tree and give a null
 * pointer or an empty vector for a null start.
 */
#pragma once
// Small shared helpers of the screen library: selection, child search, layers, rectangles, pivots, waits.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class ScrollRect;
}

namespace MGGUI {

// The values work as bits: Horizontal | Vertical is 1 | 2 = 3, which is Both.
enum class ScrollRectDirection : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
// Numbered row by row from the top left, three to a row: value = row * 3 + column, so BottomRight
// is 2 * 3 + 2 = 8.
enum class PivotEnum : int {
    TopLeft = 0, Top = 1, TopRight = 2, Left = 3, Center = 4, Right = 5, BottomLeft = 6, Bottom = 7, BottomRight = 8,
};
enum class RectContainResult : int { Inside = 0, Partial = 1, Outside = 2 };

// Selection in the interface's event system.
class UGUIUtil {
public:
    static void SetSelectedGameObject(eng::SceneObject* newSelection);
    static bool IsSelected(const eng::SceneObject* o);
    static bool IsAnythingSelected();
};

class ScrollRectUtil {
public:
    static ScrollRectDirection GetDirection(bool horizontal, bool vertical);
    // No scroll view scrolls nowhere.
    static ScrollRectDirection GetDirection(const eng::ScrollRect* scrollRect);
};

class PivotEnumUtil {
public:
    static PivotEnum PivotToEnum(eng::Vector2 pivot);
    static eng::Vector2 EnumToPivot(PivotEnum e);
};

class MGGUIExtensions {
public:
    // Depth first below `start` (never `start` itself); exact, case-sensitive name.
    static eng::SceneObject* FindChildWithName(const eng::Transform* start, const std::string& childName);
    template <typename T>
    static T* FindChildWithName(const eng::Transform* start, const std::string& childName);
    template <typename T>
    static std::vector<T*> FindChildrenWithComponent(const eng::Transform* start);
    template <typename T>
    static std::vector<T*> FindChildrenWithComponent(const eng::SceneObject* start) {
        // Null has to be caught here, because transform() is called on the object before the other
        // overload can do its own check.
        return start ? FindChildrenWithComponent<T>(start->transform()) : std::vector<T*>{};
    }
    static bool IsChildOf(const eng::Transform* t, const eng::Transform* parent);
    static bool IsChildOf(const eng::SceneObject* o, const eng::Transform* parent);
    static RectContainResult Contains(const eng::Rect& rect, const eng::Rect& otherRect);
};

class Extensions {
public:
    static void SetLayer(eng::SceneObject* go, int layerNumber);
    static void SetLayerRecursively(eng::SceneObject* targetObject, int layer);
    // The same depth-first search as MGGUIExtensions, from an object or a transform.
    static eng::SceneObject* FindChildWithName(const eng::SceneObject* go, const std::string& childName) {
        return go ? MGGUIExtensions::FindChildWithName(go->transform(), childName) : nullptr;
    }
    static eng::SceneObject* FindChildWithName(const eng::Transform* t, const std::string& childName) {
        return MGGUIExtensions::FindChildWithName(t, childName);
    }
    template <typename T>
    static T* FindChildWithName(const eng::SceneObject* go, const std::string& childName) {
        return go ? MGGUIExtensions::FindChildWithName<T>(go->transform(), childName) : nullptr;
    }
    template <typename T>
    static T* FindChildWithName(const eng::Transform* t, const std::string& childName) {
        return MGGUIExtensions::FindChildWithName<T>(t, childName);
    }
};

// Shared wait objects for the library's routines.
class CoroutineUtil {
public:
    static const eng::EndOfFrame& WaitForEndOfFrame();
    static const eng::NextFixedStep& WaitForFixedUpdate();
    // With both an int and a float overload, a double argument is ambiguous and does not compile:
    // write 0.5f, not 0.5.
    static const eng::WaitSeconds& WaitForSeconds(int seconds);
    static const eng::WaitSeconds& WaitForSeconds(float seconds);
    static size_t CachedWaitCount();
};

// A child with the right name but no T does not end the search: its own children are tried next,
// then its siblings. A match deep under the first child wins over a direct second child.
template <typename T>
T* MGGUIExtensions::FindChildWithName(const eng::Transform* start, const std::string& childName) {
    if (!start) return nullptr;
    for (eng::Transform* child : start->children()) {
        eng::SceneObject* go = child->gameObject();
        if (go->name() == childName)
            if (T* c = go->GetComponent<T>()) return c;
        if (T* found = FindChildWithName<T>(child, childName)) return found;
    }
    return nullptr;
}

// Parents come before their children and siblings keep their order. Each object adds at most one
// T, since GetComponent is asked once per child.
template <typename T>
std::vector<T*> MGGUIExtensions::FindChildrenWithComponent(const eng::Transform* start) {
    std::vector<T*> out;
    if (!start) return out;
    for (eng::Transform* child : start->children()) {
        if (T* c = child->gameObject()->GetComponent<T>()) out.push_back(c);
        auto sub = FindChildrenWithComponent<T>(child);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace MGGUI
