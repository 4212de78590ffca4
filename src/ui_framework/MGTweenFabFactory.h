#pragma once
// Makes the instance of a tween fab template under the object it animates.

namespace eng {
class Transform;
}

namespace MGGUI {

class MGTweenFab;

class MGTweenFabFactory {
public:
    // A copy of the template's object (its components and fields, and its children) under `parent`,
    // named like the template; the copy's entries point at the copy's own tweeners. Null on failure.
    static MGTweenFab* Instantiate(const MGTweenFab& templ, eng::Transform* parent);
};

}  // namespace MGGUI
