#pragma once
// Play direction shared by tweeners, tween fabs and effects-group elements.

namespace MGGUI::AnimationOrTween {

enum class Direction : int { Reverse = -1, Toggle = 0, Forward = 1 };

}  // namespace MGGUI::AnimationOrTween
