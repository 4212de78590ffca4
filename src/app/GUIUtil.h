#pragma once
// Null-safe setters for objects, images and labels, localised texts, an Arabic-script test, and
// the count-up and fill animations the screens share; plus the small widget helpers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "app/VLResources.h"

namespace eng {
class SceneObject;
class Component;
class Image;
class Sprite;
class Text;
struct UiMaterial;
}  // namespace eng

class GUIUtil {
public:
    static void SetActive(eng::SceneObject* object, bool state);
    static void SetActive(const std::vector<eng::SceneObject*>& objects, bool state);
    static void SetActive(eng::Component* component, bool state);
    // The path is used as given: the type adds no folder prefix (every caller passes full paths).
    static void LoadImageSprite(eng::Image* image, const std::string& resourcePath, ResourceType type);
    static void SetImageSprite(eng::Image* image, std::shared_ptr<eng::Sprite> sprite);
    static void SetImageFillAmount(eng::Image* image, float fillAmount);
    static void SetImageColor(eng::Image* image, const eng::Color& color);
    static void SetText(eng::Text* label, const std::string& text);
    static void SetText(const std::vector<eng::Text*>& labels, const std::string& text);
    static void SetTextLocalization(eng::Text* label, const std::string& localizationKey);
    static void SetTextLocalization(const std::vector<eng::Text*>& labels, const std::string& localizationKey);
    static void SetTextFontMaterial(eng::Text* label, std::shared_ptr<eng::UiMaterial> fontMaterial);
    static void SetTextColor(eng::Text* label, const eng::Color& color);
    static void SetTextColor(const std::vector<eng::Text*>& labels, const eng::Color& color);
    // Reverses 16-bit code units, as the platform's strings hold them.
    static std::string ReverseString(const std::string& s);
    static bool HasArabicGlyphs(const std::string& text);
    // Counts a label from one number to another on real time; nothing for a missing or inactive label.
    static eng::RoutineHandle PlayTextCountAnimation(eng::Text* textComponent, float fromValue, float toValue,
                                                     float duration,
                                                     std::function<std::string(float)> toStringFunc = nullptr);
    static eng::RoutineHandle PlayFillerAnimation(eng::Image* imageComponent, float fromValue, float toValue,
                                                  float duration);
};

class FillAmountUtil {
public:
    static float OffsetFillAmount(float normalizedFillAmount, float actualMaxValue) {
        return (1.0f - actualMaxValue) + actualMaxValue * normalizedFillAmount;
    }
};

enum class PivotEnum { TopLeft = 0, Top = 1, TopRight = 2, Left = 3, Center = 4, Right = 5, BottomLeft = 6,
                       Bottom = 7, BottomRight = 8 };

class PivotEnumUtil {
public:
    static eng::Vector2 EnumToPivot(PivotEnum e);
    static PivotEnum PivotToEnum(eng::Vector2 pivot);
};
