// Interface widgets: image-drawn timer, fit-to-child, content switch, alpha hit test, button hit
// area, neon material switch, count and fill animations, underline.

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "app/ButtonColliderUtil.h"
#include "app/ContentSwitch.h"
#include "app/FitToChild.h"
#include "app/GUIUtil.h"
#include "app/ImageAlphaRaycast.h"
#include "app/ImageNumberTimer.h"
#include "app/UIExtensions.h"
#include "app/UnderLine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Base of the widget tests. The statics of UIExtensions hold the remembered material and the
// loaded asset, which would carry over into the next test if they were not reset before the engine
// side is torn down.
class Widgets : public WidgetFixture {
protected:
    void TearDown() override {
        UIExtensions::ResetStatics();
        WidgetFixture::TearDown();
    }
};

// Image timer -------------------------------------------------------------------------------------

class Timer : public Widgets {
protected:
    // Builds a complete timer: ten digit sprites, two separators and eight images for minutes,
    // quote, seconds, dot and hundredths. Everything is wired between BeginConstruction and
    // EndConstruction, so the timer has its sprites and images when it first runs.
    // SeparatorsShowFromCreation depends on this, as it neither sets a time nor runs a frame.
    void SetUp() override {
        Widgets::SetUp();
        // Digit sprites 10 + d texels wide; each lays the next digit out 20 + d further on.
        for (int d = 0; d <= 9; ++d) {
            SpriteNumber n;
            // Drawn width and layout width differ for each digit, so a test can tell which of them
            // was used: 5 is 15 wide but takes up 25.
            n.sprite = SpriteOf(10 + d, 30, [](int, int) { return true; });
            n.layoutWidth = 20.0f + float(d);
            n.number = d;
            digitSprites.push_back(n);
        }
        root = Box("Timer", 0, 0, 300, 40);
        engine->BeginConstruction();
        timer = root->AddComponent<ImageNumberTimer>();
        timer->spriteNumbers = digitSprites;
        timer->quoteSprite = Separator(4.0f);
        timer->dotSprite = Separator(3.0f);
        // The index follows the left-to-right order of the images. The null entries, 2 and 5, are
        // the separators, which the loop below puts into quoteImage and dotImage instead.
        eng::Ref<NumberImage>* slots[] = {&timer->timerMinuteTenth, &timer->timerMinute, nullptr,
                                          &timer->timerSecondTenth, &timer->timerSecond, nullptr,
                                          &timer->timerMillisecondTenth, &timer->timerMillisecond};
        for (int i = 0; i < 8; ++i) {
            auto* image = Box("Digit" + std::to_string(i), 0, 0, 5, 30, root->transform())->AddComponent<NumberImage>();
            if (slots[i]) *slots[i] = image;
            else if (i == 2) timer->quoteImage = image;
            else timer->dotImage = image;
            timer->timerImages.emplace_back(image);
        }
        engine->EndConstruction();
    }
    static SpriteNumber Separator(float layoutWidth) {
        SpriteNumber s;
        s.sprite = SpriteOf(2, 30, [](int, int) { return true; });
        s.layoutWidth = layoutWidth;
        s.number = -1;
        return s;
    }
    // The digits shown by the six digit images: minute tens, units, second tens, units, hundredths.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const eng::Ref<NumberImage>* r : {&timer->timerMinuteTenth, &timer->timerMinute, &timer->timerSecondTenth,
                                               &timer->timerSecond, &timer->timerMillisecondTenth,
                                               &timer->timerMillisecond}) {
            const auto& n = (*r)->cachedSpriteNumber();
            // -99 stands for an image that has no digit; it equals neither a digit nor the -1 of a
            // separator.
            out.push_back(n ? n->number : -99);
        }
        return out;
    }
    std::vector<SpriteNumber> digitSprites;
    eng::SceneObject* root = nullptr;
    ImageNumberTimer* timer = nullptr;
};

TEST_F(Timer, SeparatorsShowFromCreation) {
    EXPECT_EQ(timer->quoteImage->sprite(), timer->quoteSprite.sprite);
    EXPECT_EQ(timer->dotImage->sprite(), timer->dotSprite.sprite);
}

TEST_F(Timer, DigitsOfTimes) {
    struct Case {
        float seconds;
        std::vector<int> digits;
    };
    // 65.25 s is 1 min, 5 s and 25 hundredths, hence 0 1 0 5 2 5; 754.5 s is 12 min 34.5 s.
    // Negative and NaN times show as zero. The cases share one timer, so their order matters: the
    // minute tens of the last case keep the 0 left by the NaN case, and right after 754.5 they
    // would keep a 1.
    const Case cases[] = {
        {65.25f, {0, 1, 0, 5, 2, 5}},
        {0.0f, {0, 0, 0, 0, 0, 0}},
        {-3.0f, {0, 0, 0, 0, 0, 0}},
        {754.5f, {1, 2, 3, 4, 5, 0}},
        {599.0f, {0, 9, 5, 9, 0, 0}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0, 0, 0}},
        {1e30f, {0, 3, 2, 0, 0, 0}},  // capped at 2e7 s: 333333 min 20 s; the minute tens keep their digit
    };
    for (const Case& c : cases) {
        timer->SetToTime(c.seconds);
        EXPECT_EQ(Shown(), c.digits) << c.seconds;
    }
}

TEST_F(Timer, MinuteTensAboveNineLeaveTheirImageAsItWas) {
    timer->SetToTime(65.0f);
    timer->SetToTime(6000.0f);  // 100 minutes: tens digit 10 has no sprite
    std::vector<int> shown = Shown();
    EXPECT_EQ(shown[0], 0);
    // The first time left a 1 here, so the 0 shows that the units of 100 minutes were drawn
    // although the tens had no sprite.
    EXPECT_EQ(shown[1], 0);
}

TEST_F(Timer, ImagesTakeTheSpriteWidthAndAreLaidOutByLayoutWidth) {
    timer->SetToTime(65.25f);  // 0 1 : 0 5 . 2 5
    // Digit d takes 20 + d, the quote 4 and the dot 3. Summed up in the loop, the images start at
    // 0, 20, 41, 45, 65, 90, 93 and 115.
    const float layout[] = {20, 21, 4, 20, 25, 3, 22, 25};
    float x = 0.0f;
    for (size_t i = 0; i < timer->timerImages.size(); ++i) {
        NumberImage* image = timer->timerImages[i].Get();
        EXPECT_FLOAT_EQ(image->rectTransform()->anchoredPosition().x, x) << i;
        EXPECT_FLOAT_EQ(image->GetLayoutWidth(), layout[i]) << i;
        x += layout[i];
    }
    // The width follows the sprite; the height stays.
    EXPECT_FLOAT_EQ(timer->timerSecond->rectTransform()->rect().width, 15.0f);
    EXPECT_FLOAT_EQ(timer->timerSecond->rectTransform()->rect().height, 30.0f);
}

TEST_F(Timer, SameSpriteWidthDifferentLayoutWidths) {
    // Two digits drawn with sprites of one width, laid out each with its own width.
    timer->spriteNumbers[1].sprite = timer->spriteNumbers[7].sprite;
    timer->SetToTime(17.0f);  // seconds 1 and 7
    float tens = timer->timerSecondTenth->rectTransform()->anchoredPosition().x;
    float units = timer->timerSecond->rectTransform()->anchoredPosition().x;
    // Both sprites are 17 texels wide now, so only the layout widths tell the digits apart: the 7
    // starts 21 after the 1, which is the layout width of the 1.
    EXPECT_FLOAT_EQ(units - tens, 21.0f);
    EXPECT_FLOAT_EQ(timer->timerSecond->GetLayoutWidth(), 27.0f);
}

// Without a digit the layout width falls back to the width of the image's own rectangle. Setting
// null is allowed and leaves the image without a digit.
TEST_F(Timer, ImageWithoutDigitReportsItsOwnWidth) {
    auto* image = Box("Lone", 0, 0, 33, 10)->AddComponent<NumberImage>();
    EXPECT_FLOAT_EQ(image->GetLayoutWidth(), 33.0f);
    image->SetSpriteNumber(nullptr);
    EXPECT_FALSE(image->cachedSpriteNumber());
}

// Fit to child ------------------------------------------------------------------------------------

TEST_F(Widgets, FitToChildTakesTheChildSizeAndMovesThePivotInPlace) {
    struct Case {
        eng::Vector2 pivotOne, pivotTwo, childSize;
        eng::Vector2 size, position;  // expected after the first run
    };
    // Two steps give the expected position. With pivotOne in place x goes to 0, y stays 70 and the
    // rectangle takes the child's size. Then the pivot moves to pivotTwo while the rectangle stays
    // put, so the position shifts by the pivot difference times the size. First case: 0.5 * 120 =
    // 60 and 70 + 0.5 * 40 = 90. Third case: (0 - 1) * 30 = -30, with y unchanged because both
    // pivots have y = 1.
    const Case cases[] = {
        // Pivot left-bottom: x set to 0, rect grows to the child; then the pivot moves to the centre.
        {{0, 0}, {0.5f, 0.5f}, {120, 40}, {120, 40}, {60, 20 + 70}},
        {{0, 0}, {0, 0}, {50, 80}, {50, 80}, {0, 70}},
        {{1, 1}, {0, 1}, {30, 10}, {30, 10}, {-30, 70}},
    };
    for (const Case& c : cases) {
        eng::SceneObject* o = Box("Fit", 200, 70, 10, 10);
        eng::SceneObject* child = Box("Child", 0, 0, c.childSize.x, c.childSize.y, o->transform());
        engine->BeginConstruction();
        auto* fit = o->AddComponent<FitToChild>();
        fit->child = Rect(child);
        fit->pivotOne = c.pivotOne;
        fit->pivotTwo = c.pivotTwo;
        engine->EndConstruction();
        engine->RunFrames(1);
        EXPECT_EQ(Rect(o)->rect().size(), c.size);
        EXPECT_EQ(Rect(o)->pivot(), c.pivotTwo);
        EXPECT_EQ(Rect(o)->anchoredPosition(), c.position);
        engine->DestroyImmediate(o);
    }
}

TEST_F(Widgets, FitToChildWithoutChildKeepsItsSize) {
    eng::SceneObject* o = Box("Fit", 50, 5, 40, 20);
    o->AddComponent<FitToChild>()->pivotTwo = {1, 0};
    engine->RunFrames(1);
    EXPECT_EQ(Rect(o)->rect().size(), eng::Vector2(40, 20));
    // Only the size is left alone: x still goes to 0 and the pivot still moves to the right edge,
    // 0 + 1 * 40 = 40, while y keeps its 5.
    EXPECT_EQ(Rect(o)->anchoredPosition(), eng::Vector2(40, 5));
}

// Content switch ----------------------------------------------------------------------------------

TEST_F(Widgets, ContentSwitchShowsTheSelectedWorldsGroup) {
    struct Case {
        bool profile;
        int world;
        int groups;
        int shownGroup;  // -1: none
    };
    // World numbers start at 1 and groups are counted from 0, so world 2 shows group 1. World 3
    // falls back to group 0 when there are two groups and shows its own group 2 when there are
    // three. World 0 shows group 0, and world 5 shows none. Nothing is shown without a profile or
    // without groups.
    const Case cases[] = {{true, 1, 2, 0}, {true, 2, 2, 1}, {true, 3, 2, 0}, {true, 5, 2, -1},
                          {true, 0, 2, 0}, {false, 1, 2, -1}, {true, 3, 0, -1}, {true, 3, 3, 2}};
    for (const Case& c : cases) {
        // The values are copied into the hooks, which outlive this pass of the loop and must not
        // refer to its variables.
        AppServices::Get().playerDataLoaded = [p = c.profile] { return p; };
        AppServices::Get().selectedWorldIndex = [w = c.world] { return w; };
        eng::SceneObject* host = engine->CreateObject("Switch");
        std::vector<std::vector<eng::SceneObject*>> objects(static_cast<size_t>(c.groups));
        engine->BeginConstruction();
        auto* sw = host->AddComponent<ContentSwitch>();
        for (int g = 0; g < c.groups; ++g) {
            ContentSwitch::Group group;
            for (int k = 0; k < 2; ++k) {
                eng::SceneObject* o = engine->CreateObject("G" + std::to_string(g) + "_" + std::to_string(k));
                // Inactive at the start, so an active object can only be the work of the switch.
                o->SetActive(false);
                objects[static_cast<size_t>(g)].push_back(o);
                group.Contents.emplace_back(o);
            }
            sw->ContentGroups.push_back(group);
        }
        engine->EndConstruction();
        // Objects are activated one per frame, so five frames are more than enough for the two in
        // a group.
        engine->RunFrames(5);
        for (int g = 0; g < c.groups; ++g)
            for (eng::SceneObject* o : objects[static_cast<size_t>(g)])
                EXPECT_EQ(o->activeSelf(), g == c.shownGroup) << "world " << c.world << " " << o->name();
        engine->DestroyImmediate(host);
        for (auto& list : objects)
            for (eng::SceneObject* o : list) engine->DestroyImmediate(o);
    }
}

TEST_F(Widgets, ContentSwitchActivatesOneObjectPerFrameSkippingMissingOnes) {
    AppServices::Get().playerDataLoaded = [] { return true; };
    AppServices::Get().selectedWorldIndex = [] { return 1; };
    std::vector<eng::SceneObject*> objs;
    ContentSwitch::Group group;
    for (int i = 0; i < 3; ++i) {
        objs.push_back(engine->CreateObject("C" + std::to_string(i)));
        objs.back()->SetActive(false);
        group.Contents.emplace_back(objs.back());
        if (i == 0) group.Contents.emplace_back(nullptr);
    }
    eng::SceneObject* host = engine->CreateObject("Switch");
    engine->BeginConstruction();
    host->AddComponent<ContentSwitch>()->ContentGroups.push_back(group);
    engine->EndConstruction();
    std::vector<int> activeCounts;
    for (int f = 0; f < 4; ++f) {
        engine->RunFrames(1);
        int n = 0;
        for (auto* o : objs) n += o->activeSelf() ? 1 : 0;
        activeCounts.push_back(n);
    }
    // The list is C0, null, C1, C2. The second frame already shows two objects, so the null entry
    // costs no frame of its own; the fourth frame finds nothing left to do.
    EXPECT_EQ(activeCounts, (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(Widgets, ContentSwitchNamesGroupsByWorld) {
    auto* sw = engine->CreateObject("Switch")->AddComponent<ContentSwitch>();
    sw->ContentGroups.resize(3);
    sw->NameGroups();
    EXPECT_EQ(sw->ContentGroups[0].Name, "World 1");
    EXPECT_EQ(sw->ContentGroups[2].Name, "World 3");
}

// Alpha hit test and button hit area -------------------------------------------------------------

TEST_F(Widgets, AlphaRaycastHitsOnlyOpaqueParts) {
    // 4 x 2 texels: the left half transparent, the right half opaque; drawn over 200 x 100.
    eng::SceneObject* o = Box("Shape", 100, 100, 200, 100);
    auto* image = o->AddComponent<ImageAlphaRaycast>();
    image->SetSprite(SpriteOf(4, 2, [](int x, int) { return x >= 2; }));
    engine->RunFrames(1);
    // Screen x becomes u = (x - 100) / 200, and alpha is blended between the two texels nearest to
    // u * 4 - 0.5. For 180 that is 1.1, so 10% of the opaque texel 2. For 200 it is 1.5, and
    // exactly half is still a miss. 350 lies right of the rectangle, which ends at 300.
    struct Case {
        float x;
        bool hit;
    };
    // u = 0.4 reads 10% of an opaque texel, 0.5 exactly half (not above), 0.75 fully opaque.
    const Case cases[] = {{110, false}, {180, false}, {200, false}, {250, true}, {290, true}, {350, false}};
    for (const Case& c : cases) EXPECT_EQ(image->Raycast({c.x, 150}), c.hit) << c.x;
}

TEST_F(Widgets, AlphaRaycastLetsTouchesOverTransparentPartsThrough) {
    eng::SceneObject* below = Box("Below", 0, 0, 400, 400);
    auto* belowButton = below->AddComponent<eng::Button>();
    below->AddComponent<eng::Image>();
    // Same rectangle as Below but created after it, so it lies on top and would take both taps if
    // alpha were ignored.
    eng::SceneObject* shape = Box("Shape", 0, 0, 400, 400);
    auto* shapeButton = shape->AddComponent<eng::Button>();
    shape->AddComponent<ImageAlphaRaycast>()->SetSprite(SpriteOf(2, 2, [](int x, int y) { return x == 1 && y == 1; }));
    int belowClicks = 0, shapeClicks = 0;
    belowButton->onClick.Subscribe([&] { ++belowClicks; });
    shapeButton->onClick.Subscribe([&] { ++shapeClicks; });
    engine->RunFrames(1);
    Tap({20, 20});  // transparent corner
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(shapeClicks, 0);
    Tap({380, 380});  // opaque corner
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(shapeClicks, 1);
}

// With no sprite there is no alpha to read and the rectangle alone decides: 25 lies inside its 50
// units, 75 outside.
TEST_F(Widgets, AlphaRaycastWithoutSpriteIsAPlainRectangle) {
    auto* image = Box("Plain", 0, 0, 50, 50)->AddComponent<ImageAlphaRaycast>();
    engine->RunFrames(1);
    EXPECT_TRUE(image->Raycast({25, 25}));
    EXPECT_FALSE(image->Raycast({75, 25}));
}

TEST_F(Widgets, ButtonColliderDrawsNothingAndClicksItsButton) {
    eng::SceneObject* buttonObj = Box("Button", 0, 0, 50, 50);
    buttonObj->AddComponent<eng::Image>();
    auto* button = buttonObj->AddComponent<eng::Button>();
    // The hit area covers x from 100 to 300 and the button only 0 to 50, so a tap at (250, 150)
    // can reach the button only through the area.
    auto* area = Box("HitArea", 100, 0, 200, 200)->AddComponent<ButtonColliderUtil>();
    area->owningButton = button;
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    engine->RunFrames(1);
    // No vertices, yet the area still takes part in hit testing, as the tap below shows.
    EXPECT_EQ(area->mesh().currentVertCount(), 0);
    Tap({250, 150});
    EXPECT_EQ(clicks, 1);
    // Without a button the events go nowhere.
    area->owningButton = nullptr;
    Tap({250, 150});
    EXPECT_EQ(clicks, 1);
}

// Neon material -------------------------------------------------------------------------------------

TEST_F(Widgets, NeonSwitchRemembersTheFirstImagesMaterialAsOrdinary) {
    auto ordinary = std::make_shared<eng::UiMaterial>();
    ordinary->name = "Ordinary";
    auto* a = Box("A", 0, 0, 10, 10)->AddComponent<eng::Image>();
    auto* b = Box("B", 0, 0, 10, 10)->AddComponent<eng::Image>();
    a->SetMaterial(ordinary);
    // The first call stores the material that the image has at that moment as the ordinary one for
    // other images too. That is why b, which was never given a material here, gets it when it is
    // switched back.
    UIExtensions::UpdateMaterialOnImage(a, true);
    ASSERT_TRUE(UIExtensions::originalUIMaterial());
    EXPECT_EQ(*UIExtensions::originalUIMaterial(), ordinary);
    UIExtensions::UpdateMaterialOnImage(b, false);
    EXPECT_EQ(b->material(), ordinary);
    UIExtensions::UpdateMaterialOnImage(a, false);
    EXPECT_EQ(a->material(), ordinary);
    UIExtensions::UpdateMaterialOnImage(static_cast<eng::Image*>(nullptr), true);  // nothing
}

TEST_F(Widgets, NeonSwitchKeepsTheDefaultMaterialAsTheOrdinaryOne) {
    // The first image has the toolkit's default material (none set): turning it neon and back
    // must give it the default again, not the neon material it carries by then.
    auto* a = Box("A", 0, 0, 10, 10)->AddComponent<eng::Image>();
    auto neon = std::make_shared<eng::UiMaterial>();
    a->SetMaterial(nullptr);
    UIExtensions::UpdateMaterialOnImage(a, true);
    a->SetMaterial(neon);  // what a loaded neon asset would have set
    // A remembered null has to count as remembered. If it were read as not yet set, this call
    // would store the neon material as the ordinary one and the image would stay neon.
    UIExtensions::UpdateMaterialOnImage(a, false);
    EXPECT_EQ(a->material(), nullptr);
}

// Checks that the switch also accepts an enum value: NEON means on and None means off.
enum class TestOverride { None = 0, NEON = 1 };

TEST_F(Widgets, NeonMaterialComesFromTheLoadedAsset) {
    EXPECT_EQ(UIExtensions::Instance(), nullptr);  // nothing loaded yet; not remembered
    std::string oldRoot = eng::Resources::Root();
    auto root = dataDir / "res";
    std::filesystem::create_directories(root / "UI");
    {
        // The enclosing block ends the stream's life, so the file is flushed and closed before
        // Load reads it.
        std::ofstream f(root / "UI" / "Extensions.uiextensions.json");
        f << R"({"neonMaterial": {"name": "NeonGlow", "shader": "UI/Neon", "color": [1, 0.5, 1]}})";
    }
    eng::Resources::SetRoot(root.string());
    auto asset = eng::Resources::Load<UIExtensions>("UI/Extensions");
    ASSERT_TRUE(asset);
    ASSERT_TRUE(asset->neonMaterial);
    EXPECT_EQ(asset->neonMaterial->name, "NeonGlow");
    EXPECT_EQ(asset->neonMaterial->color, eng::Color(1, 0.5f, 1, 1));
    EXPECT_EQ(UIExtensions::Instance(), asset);
    // Once found it is kept, also through the release of unused assets at a scene switch.
    std::weak_ptr<UIExtensions> watch = asset;
    // With the local pointer gone and unused assets unloaded, lock succeeds only if something else
    // still holds the asset, which here is UIExtensions itself. The weak pointer observes this
    // without keeping the asset alive.
    asset.reset();
    eng::Resources::UnloadUnusedAssets();
    asset = watch.lock();
    ASSERT_TRUE(asset);
    EXPECT_EQ(UIExtensions::Instance(), asset);
    auto* image = Box("Cell", 0, 0, 10, 10)->AddComponent<eng::RawImage>();
    UIExtensions::UpdateMaterialOnImage(image, TestOverride::NEON);
    EXPECT_EQ(image->material(), asset->neonMaterial);
    UIExtensions::UpdateMaterialOnImage(image, TestOverride::None);
    EXPECT_EQ(image->material(), nullptr);
    asset.reset();
    // The cache and the root are put back by hand, so that later tests do not find this asset. The
    // reference kept in the statics goes in TearDown.
    eng::Resources::ClearCache();
    eng::Resources::SetRoot(oldRoot);
}

// Count and fill animations ---------------------------------------------------------------------

TEST_F(Widgets, CountAnimationRunsOnRealTimeAndEndsOnTheTarget) {
    auto* label = Box("Label", 0, 0, 100, 30)->AddComponent<eng::Text>();
    eng::Time::SetTimeScale(0.0f);  // paused: it still counts
    auto h = GUIUtil::PlayTextCountAnimation(label, 0, 100, 1.0f);
    ASSERT_TRUE(h);
    // The start value is written by the call itself, before a frame has run.
    EXPECT_EQ(label->text(), "0");
    // Thirty frames are about half of the one-second count, so the value is expected near 50, with
    // a margin on both sides. Forty more take it past the end.
    engine->RunFrames(30);
    float mid = std::stof(label->text());
    EXPECT_GT(mid, 40.0f);
    EXPECT_LT(mid, 60.0f);
    engine->RunFrames(40);
    EXPECT_EQ(label->text(), "100");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Widgets, RestartedCountStartsFromTheNewValueAndTheOldOneWritesNoMore) {
    auto* label = Box("Label", 0, 0, 100, 30)->AddComponent<eng::Text>();
    int oldWrites = 0;
    bool restarted = false;
    // The formatter supplies the text the count writes, so counting its calls after the restart
    // shows whether the old animation is still running.
    GUIUtil::PlayTextCountAnimation(label, 0, 100, 1.0f, [&](float v) {
        if (restarted) ++oldWrites;
        return std::to_string(static_cast<int>(v));
    });
    engine->RunFrames(10);
    restarted = true;
    GUIUtil::PlayTextCountAnimation(label, 500, 600, 0.5f, [](float v) { return "n" + std::to_string(static_cast<int>(v)); });
    EXPECT_EQ(label->text(), "n500");
    // Long enough for the old count to have ended as well, so a leftover write would have shown up
    // by then.
    engine->RunFrames(80);
    EXPECT_EQ(label->text(), "n600");
    EXPECT_EQ(oldWrites, 0);
}

TEST_F(Widgets, CountEdgeCases) {
    auto* label = Box("Label", 0, 0, 100, 30)->AddComponent<eng::Text>();
    // A duration of zero writes the target at once and needs no frame.
    GUIUtil::PlayTextCountAnimation(label, 1, 5, 0.0f);
    EXPECT_EQ(label->text(), "5");
    EXPECT_FALSE(GUIUtil::PlayTextCountAnimation(nullptr, 0, 1, 1));
    label->gameObject()->SetActive(false);
    label->SetText("kept");
    // An inactive label gets no animation, and its text is not touched, not even with the start
    // value.
    EXPECT_FALSE(GUIUtil::PlayTextCountAnimation(label, 0, 1, 1));
    EXPECT_EQ(label->text(), "kept");
}

TEST_F(Widgets, FillAnimationAndSetters) {
    auto* image = Box("Bar", 0, 0, 100, 10)->AddComponent<eng::Image>();
    auto h = GUIUtil::PlayFillerAnimation(image, 0.2f, 0.8f, 0.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.2f);
    engine->RunFrames(40);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(GUIUtil::PlayFillerAnimation(nullptr, 0, 1, 1));

    auto sprite = SpriteOf(2, 2, [](int, int) { return true; });
    GUIUtil::SetImageSprite(image, sprite);
    EXPECT_EQ(image->sprite(), sprite);
    GUIUtil::SetImageSprite(nullptr, sprite);
    auto* label = Box("Label", 0, 0, 100, 30)->AddComponent<eng::Text>();
    auto material = std::make_shared<eng::UiMaterial>();
    GUIUtil::SetTextFontMaterial(label, material);
    EXPECT_EQ(label->material(), material);
    GUIUtil::SetTextFontMaterial(nullptr, material);
    GUIUtil::SetTextColor(std::vector<eng::Text*>{label, nullptr}, eng::Color(1, 0, 0, 1));
    EXPECT_EQ(label->color(), eng::Color(1, 0, 0, 1));
}

// Underline -------------------------------------------------------------------------------------------

class Underlined : public Widgets {
protected:
    // The line is a child object carrying the name from UnderLine's constant, and lineImage is
    // never assigned here: the component finds it itself. The child and the Underline switch are
    // therefore in place before construction ends.
    void SetUp() override {
        Widgets::SetUp();
        labelObj = Box("Label", 100, 100, 400, 40);
        engine->BeginConstruction();
        label = labelObj->AddComponent<eng::Text>();
        label->fontSize = 20;
        label->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
        label->SetColor(eng::Color(0.2f, 0.4f, 0.6f, 1.0f));
        eng::SceneObject* line = Box(UnderLine::C_UNDERLINE_GAMEOBJECT_NAME, 0, 0, 1, 1, labelObj->transform());
        lineImage = line->AddComponent<eng::Image>();
        underline = labelObj->AddComponent<UnderLine>();
        underline->Underline = true;
        engine->EndConstruction();
    }
    eng::SceneObject* labelObj = nullptr;
    eng::Text* label = nullptr;
    eng::Image* lineImage = nullptr;
    UnderLine* underline = nullptr;
};

TEST_F(Underlined, LineSpansTheTextInTheLabelsColour) {
    ASSERT_TRUE(underline->lineImage);
    ASSERT_TRUE(underline->parentCanvas);
    label->SetText("Hello");
    engine->RunFrames(1);
    EXPECT_EQ(underline->lastSetText(), "Hello");
    EXPECT_EQ(underline->underlineEnd(), 5);
    EXPECT_EQ(lineImage->color(), label->color());
    const auto& layout = label->cachedTextGenerator();
    float width = 0.0f;
    for (const auto& c : layout.characters) width += c.charWidth;
    auto* lineRect = static_cast<eng::RectTransform*>(lineImage->transform());
    EXPECT_NEAR(lineRect->sizeDelta().x, width, 1e-3f);
    // The thickness is the line height divided by heightDivisionFactor, which is left at its
    // default of 10 here.
    EXPECT_FLOAT_EQ(lineRect->sizeDelta().y, layout.lines.front().height / 10.0f);
    // Start of the text plus half its width, the middle of the underlined span.
    EXPECT_NEAR(lineRect->anchoredPosition().x, layout.characters.front().cursorPos.x + width * 0.5f, 1e-3f);
    // One line height below the top of the line: at its bottom, under the letters.
    EXPECT_FLOAT_EQ(lineRect->anchoredPosition().y, layout.lines.front().topY - layout.lines.front().height);
    EXPECT_LT(lineRect->anchoredPosition().y, layout.characters.front().cursorPos.y);

    // From the third character on, the line covers the rest.
    underline->underlineStart = 2;
    label->SetText("Hello!");
    engine->RunFrames(1);
    const auto& l2 = label->cachedTextGenerator();
    float rest = 0.0f;
    // From index 2 on, llo! remains, so the line has the summed width of these four characters.
    for (size_t i = 2; i < l2.characters.size(); ++i) rest += l2.characters[i].charWidth;
    EXPECT_NEAR(lineRect->sizeDelta().x, rest, 1e-3f);
}

TEST_F(Underlined, EmptyTextOrLateStartIsTriedAgainLater) {
    // 10 lies past the end of the two-character text, so nothing is underlined and lastSetText
    // stays empty. The text thus counts as not handled, and once the start is valid the next frame
    // picks it up without another SetText.
    underline->underlineStart = 10;
    label->SetText("Hi");
    engine->RunFrames(2);
    EXPECT_EQ(underline->lastSetText(), "");
    underline->underlineStart = 0;
    engine->RunFrames(1);
    EXPECT_EQ(underline->lastSetText(), "Hi");
    // Switched off, nothing follows the text.
    underline->Underline = false;
    label->SetText("Other");
    engine->RunFrames(1);
    EXPECT_EQ(underline->lastSetText(), "Hi");
}

}  // namespace

namespace {

// Pure helpers --------------------------------------------------------------------------------------

TEST(GUIUtilTest, FillOffsetPivotsArabicAndReverse) {
    // The fill is squeezed into the upper 0.8 of the range, (1 - 0.8) + 0.8 * amount: 0 gives 0.2,
    // 0.5 gives 0.6 and 1 stays 1.
    EXPECT_FLOAT_EQ(FillAmountUtil::OffsetFillAmount(0.0f, 0.8f), 0.2f);
    EXPECT_FLOAT_EQ(FillAmountUtil::OffsetFillAmount(1.0f, 0.8f), 1.0f);
    EXPECT_FLOAT_EQ(FillAmountUtil::OffsetFillAmount(0.5f, 0.8f), 0.6f);

    for (int i = 0; i <= 8; ++i) {
        auto e = static_cast<PivotEnum>(i);
        eng::Vector2 p = PivotEnumUtil::EnumToPivot(e);
        // The enum runs row by row through a 3 by 3 grid: 0 is (-1, -1), 4 the centre (0, 0), 5 is
        // (1, 0) and 8 is (1, 1).
        EXPECT_EQ(p, eng::Vector2(float(i % 3 - 1), float(i / 3 - 1))) << i;  // y grows downward
        EXPECT_EQ(PivotEnumUtil::PivotToEnum(p), e);
    }
    // An enum value outside the nine, or a vector that matches none of them, falls back to the
    // centre.
    EXPECT_EQ(PivotEnumUtil::EnumToPivot(static_cast<PivotEnum>(9)), eng::Vector2(0, 0));
    EXPECT_EQ(PivotEnumUtil::PivotToEnum({0.5f, 0.0f}), PivotEnum::Center);

    struct Case {
        const char* text;
        bool arabic;
    };
    // One Arabic character anywhere in the text is enough. Several cases sit on the borders of the
    // ranges: U+077F counts and U+0780 does not, and the same holds for U+FC3F and U+FC40, and for
    // U+FEFC and U+FEFD. U+066B does not count although it lies between U+0600 and U+06FF, which
    // both do.
    const Case cases[] = {
        {"hello", false},        {"\u066B", false},       {"a\u0627b", true},  {"\u0600", true},
        {"\u06FF", true},        {"\u0750", true},        {"\u077F", true},    {"\u0780", false},
        {"\uFB50", true},        {"\uFC3F", true},        {"\uFC40", false},   {"\uFE70", true},
        {"\uFEFC", true},        {"\uFEFD", false},       {"\U0001F600", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GUIUtil::HasArabicGlyphs(c.text), c.arabic) << c.text;

    EXPECT_EQ(GUIUtil::ReverseString("abc"), "cba");
    // Reversal goes by whole characters. The accented letter takes two bytes in UTF-8, and
    // reversing byte by byte would swap them and leave invalid text.
    EXPECT_EQ(GUIUtil::ReverseString("\u00e9t\u00e9!"), "!\u00e9t\u00e9");
    EXPECT_EQ(GUIUtil::ReverseString(""), "");
}

}  // namespace
