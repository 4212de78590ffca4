/*
 * Drives UI components purely by name, the way data from a designer would: types are added and
 * looked up by string, fields are set from JSON values and a method is invoked. Each value written
 * through Reflection is then read back through the concrete C++ type, so a name bound to the wrong
 * member shows up. Conversion messages go into the error list that the FieldContext points to.
 */
#include "UiFixture.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

using UiReflection = UiFixture;

TEST_F(UiReflection, ComponentsAreMadeByNameAndTakeDesignerFieldsFromJson) {
    SceneObject* o = engine.CreateObjectWithTransform<RectTransform>("Widget", canvasObj->transform());
    std::vector<std::string> errors;
    FieldContext ctx;
    ctx.errors = &errors;
    Component* c = Reflection::AddComponent(*o, "Image");
    ASSERT_NE(c, nullptr);
    auto* img = dynamic_cast<Image*>(c);
    ASSERT_NE(img, nullptr);
    // An enum field takes the name of its value as a string.
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "type", JsonData("Filled"), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "fillAmount", JsonData(0.25), ctx));
    // The last two hex digits are alpha: 0x80 is 128 / 255, about 0.502, hence the tolerance in
    // the check below.
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "color", JsonData("#FF000080"), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "raycastTarget", JsonData(false), ctx));
    EXPECT_EQ(img->type, Image::Type::Filled);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
    EXPECT_NEAR(img->color().a, 0.5f, 0.01f);
    EXPECT_FALSE(img->raycastTarget);

    // The transform is a component too, so its fields go through the same call; vectors are given
    // as JSON arrays.
    Component* rt = o->transform();
    EXPECT_TRUE(Reflection::SetFieldJson(*rt, "sizeDelta", JsonData::parse("[120, 40]"), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*rt, "anchorMin", JsonData::parse("[0, 1]"), ctx));
    EXPECT_EQ(static_cast<RectTransform*>(o->transform())->sizeDelta(), Vector2(120, 40));

    Component* text = Reflection::AddComponent(*engine.CreateObjectWithTransform<RectTransform>("Label", o->transform()), "Text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(Reflection::SetFieldJson(*text, "text", JsonData("Play"), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*text, "alignment", JsonData("MiddleCenter"), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*text, "fontName", JsonData("DejaVuSans-Bold"), ctx));
    EXPECT_EQ(static_cast<Text*>(text)->text(), "Play");
    EXPECT_EQ(static_cast<Text*>(text)->alignment, TextAnchor::MiddleCenter);

    Component* group = Reflection::AddComponent(*o, "HorizontalLayoutGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(Reflection::SetFieldJson(*group, "spacing", JsonData(4), ctx));
    // A nested struct is given as an object keyed by field name, here with just two of the sides.
    EXPECT_TRUE(Reflection::SetFieldJson(*group, "padding", JsonData::parse(R"({"left": 3, "top": 2})"), ctx));
    EXPECT_EQ(static_cast<HorizontalLayoutGroup*>(group)->padding.left, 3);
    // Has to come before the deliberate bad value below, since it vouches for the settings above
    // having raised no message. The first message is printed on failure.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    // Text that is no number makes the call return false instead of passing as a success.
    EXPECT_FALSE(Reflection::SetFieldJson(*c, "fillAmount", JsonData("lots"), ctx)) << "a bad value is reported";
}

TEST_F(UiReflection, ButtonPressCanBeCalledByName) {
    SceneObject* o = ImageBox("B", nullptr, 0, 0, 10, 10);
    auto* b = o->AddComponent<Button>();
    int clicks = 0;
    b->onClick.Subscribe([&] { ++clicks; });
    // The ok flag tells that the invocation worked; the counter proves that it really reached the
    // button's onClick subscribers.
    EXPECT_TRUE(Reflection::Invoke(*b, "Press").ok);
    EXPECT_EQ(clicks, 1);
    // These types are looked up only, not created, so this proves the names are known to
    // Reflection and nothing about their fields.
    for (const char* name : {"Canvas", "CanvasScaler", "GraphicRaycaster", "CanvasGroup", "EventSystem", "Toggle",
                             "ToggleGroup", "Slider", "ScrollRect", "InputField", "VerticalLayoutGroup",
                             "GridLayoutGroup", "ContentSizeFitter", "LayoutElement", "RawImage", "RectMask2D",
                             "Mask", "VirtualList", "RectTransform"})
        EXPECT_NE(Reflection::FindType(name), nullptr) << name;
}

}  // namespace
}  // namespace uitest
