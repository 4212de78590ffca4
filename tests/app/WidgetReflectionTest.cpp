// The widgets and debug components as scene files name them: made by type name, fields from JSON.

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "app/ButtonColliderUtil.h"
#include "app/ContentSwitch.h"
#include "app/FitToChild.h"
#include "app/ImageNumberTimer.h"
#include "app/UnderLine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

namespace {

using eng::JsonData;

class WidgetReflection : public WidgetFixture {
protected:
    // Reference fields in JSON are written as object paths. findObject turns such a path into a
    // scene object, from which a field of a component type gets its component. The context points
    // at the fixture's errors list, which therefore gathers the problems of all calls made with
    // it.
    eng::FieldContext Context() {
        eng::FieldContext ctx;
        ctx.errors = &errors;
        ctx.findObject = [this](std::string_view path) { return engine->Find(std::string(path)); };
        return ctx;
    }
    std::vector<std::string> errors;
};

TEST_F(WidgetReflection, EveryComponentIsMadeByName) {
    for (const char* name : {"NumberImage", "ImageNumberTimer", "UnderLine", "FitToChild", "ContentSwitch",
                             "ButtonColliderUtil", "ImageAlphaRaycast", "TestCameras", "QuintoRewardTester",
                             "IngameVeloraConsoleCommands"}) {
        // A separate object for each name keeps the components from meeting on one object.
        eng::SceneObject* o = Box(name, 0, 0, 10, 10);
        EXPECT_NE(eng::Reflection::AddComponent(*o, name), nullptr) << name;
    }
}

TEST_F(WidgetReflection, DesignerFieldsFromJson) {
    // The targets are made before any field is set, and the references are read right afterwards
    // with no frame in between.
    eng::SceneObject* digit = Box("Digit", 0, 0, 10, 10);
    digit->AddComponent<NumberImage>();
    eng::SceneObject* buttonObj = Box("Button", 0, 0, 10, 10);
    buttonObj->AddComponent<eng::Button>();
    // Made at the root, so its path is the bare name, while the Box objects sit under Canvas and
    // need that prefix.
    eng::SceneObject* world = engine->CreateObject("WorldOneProps");
    auto ctx = Context();

    eng::SceneObject* o = Box("Widgets", 0, 0, 10, 10);
    auto* timer = static_cast<ImageNumberTimer*>(eng::Reflection::AddComponent(*o, "ImageNumberTimer"));
    ASSERT_NE(timer, nullptr);
    // An array of JSON objects fills a vector of structs; the null sprite is accepted and adds no
    // error.
    EXPECT_TRUE(eng::Reflection::SetFieldJson(
        *timer, "spriteNumbers", JsonData::parse(R"([{"sprite": null, "layoutWidth": 21.5, "number": 7}])"), ctx));
    // The path names only the object; the field's type picks the NumberImage on it.
    EXPECT_TRUE(eng::Reflection::SetFieldJson(*timer, "timerImages", JsonData::parse(R"(["Canvas/Digit"])"), ctx));
    ASSERT_EQ(timer->spriteNumbers.size(), 1u);
    EXPECT_FLOAT_EQ(timer->spriteNumbers[0].layoutWidth, 21.5f);
    EXPECT_EQ(timer->spriteNumbers[0].number, 7);
    ASSERT_EQ(timer->timerImages.size(), 1u);
    EXPECT_EQ(timer->timerImages[0].Get(), digit->GetComponent<NumberImage>());

    auto* sw = static_cast<ContentSwitch*>(eng::Reflection::AddComponent(*o, "ContentSwitch"));
    // The null entry is a missing object and must not be reported as an error.
    EXPECT_TRUE(eng::Reflection::SetFieldJson(
        *sw, "ContentGroups", JsonData::parse(R"([{"Name": "World 1", "Contents": ["WorldOneProps", null]}])"), ctx));
    ASSERT_EQ(sw->ContentGroups.size(), 1u);
    EXPECT_EQ(sw->ContentGroups[0].Contents[0].Get(), world);

    auto* fit = static_cast<FitToChild*>(eng::Reflection::AddComponent(*o, "FitToChild"));
    EXPECT_TRUE(eng::Reflection::SetFieldJson(*fit, "pivotTwo", JsonData::parse("[0.5, 1]"), ctx));
    EXPECT_EQ(fit->pivotTwo, eng::Vector2(0.5f, 1.0f));

    auto* area = static_cast<ButtonColliderUtil*>(eng::Reflection::AddComponent(*Box("Area", 0, 0, 5, 5), "ButtonColliderUtil"));
    EXPECT_TRUE(eng::Reflection::SetFieldJson(*area, "owningButton", JsonData("Canvas/Button"), ctx));
    EXPECT_EQ(area->owningButton.Get(), buttonObj->GetComponent<eng::Button>());

    auto* line = static_cast<UnderLine*>(eng::Reflection::AddComponent(*Box("Label", 0, 0, 5, 5), "UnderLine"));
    EXPECT_TRUE(eng::Reflection::SetFieldJson(*line, "Underline", JsonData(true), ctx));
    // An integer in the JSON is accepted for a float field.
    EXPECT_TRUE(eng::Reflection::SetFieldJson(*line, "heightDivisionFactor", JsonData(8), ctx));
    EXPECT_TRUE(line->Underline);
    EXPECT_FLOAT_EQ(line->heightDivisionFactor, 8.0f);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
