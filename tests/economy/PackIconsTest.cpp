// The pack pictures by pack and gender, the pack material, and the highlight switch of pack buttons.

#include "EconomyTestEnv.h"
#include "data/DataStoreModels.h"
#include "economy/store/PackHighlightEffect.h"
#include "economy/store/PackIcons.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"

namespace {

class Packs : public proftest::ProfileTest {
public:
    void SetUp() override {
        ProfileTest::SetUp();
        sheet = econtest::ShippedSheet();
    }
    std::shared_ptr<ParsedDataSheet> sheet;
};

TEST_F(Packs, ThePicturesOfEachPackAndGender) {
    PackIcons* icons = PackIcons::GetInstance();
    ASSERT_NE(icons, nullptr);
    // Every pack of the shipped sheet has its pictures.
    for (const DataIAPPack& pack : sheet->IAPPacks->data) {
        SCOPED_TRACE(pack.id);
        EXPECT_TRUE(icons->GetSpriteThumbByPack(pack));
        EXPECT_TRUE(icons->GetSpriteBannerByPackId(pack));
    }
    // A pack whose contents differ by gender shows the selected character's gender.
    const DataIAPPack* hero = sheet->IAPPacks->GetById(6);
    ASSERT_TRUE(hero && hero->genderSpecificReward);
    Profile().CharacterSkinSelections.SelectSkin("CH_F");  // the small sheet's female character
    EXPECT_EQ(icons->GetSpriteThumbByPack(*hero)->name(), "pack6_female_thumb");
    EXPECT_EQ(icons->GetSpriteBannerByPackId(*hero)->name(), "pack6_female_banner");
    Profile().CharacterSkinSelections.SelectSkin("CH_A");
    EXPECT_EQ(icons->GetSpriteThumbByPack(*hero)->name(), "pack6_male_thumb");
    // Without a matching group: the thumbnail logs, the banner does not; both give nothing.
    DataIAPPack unknown;
    unknown.id = 42;
    unknown.iap = "com.veloracoral.nothing";
    eng::LogCapture log;
    EXPECT_FALSE(icons->GetSpriteBannerByPackId(unknown));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
    EXPECT_FALSE(icons->GetSpriteThumbByPack(unknown));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to find a packicon for the pack com.veloracoral.nothing"));
    // The reward icon of a pack item is its thumbnail; not a number or no such pack: none.
    auto thumb = RewardManager::GetSprite(SpriteSize::Large, "pack", "3");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->name(), "pack3_thumb");
    EXPECT_FALSE(RewardManager::GetSprite(SpriteSize::Small, "pack", "PACK_3"));
    EXPECT_FALSE(RewardManager::GetSprite(SpriteSize::Large, "pack", "99"));
    EXPECT_FALSE(RewardManager::GetSprite(static_cast<SpriteSize>(7), "gold", "gold"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unknown sprite size!"));
    // Currency icons are shared by every amount; character icons are per character.
    EXPECT_EQ(RewardManager::GetSprite(SpriteSize::Small, "gold", "gold"), RewardManager::GetSprite(SpriteSize::Small, "gold", "gold"));
    EXPECT_EQ(RewardManager::GetSprite(SpriteSize::Small, "gold", "gold")->texture()->width(), 96);
    EXPECT_EQ(RewardManager::GetSprite(SpriteSize::Large, "diamond", "diamond")->texture()->width(), 256);
}

// A pack button made while an overlay shows keeps its decoration hidden until the switch is on.
TEST_F(Packs, TheHighlightFollowsTheSwitch) {
    PackHighlightEffect::SetHighlightEffect(false);
    eng::SceneObject* button = engine->CreateObject("PackButton");
    eng::SceneObject* glow = engine->CreateObject("Glow", button->transform());
    button->SetActive(false);
    auto* effect = button->AddComponent<PackHighlightEffect>();
    effect->objectHighlightEffect = glow;
    button->SetActive(true);
    EXPECT_FALSE(glow->activeSelf());
    engine->RunFrames(2);
    EXPECT_FALSE(glow->activeSelf());
    PackHighlightEffect::SetHighlightEffect(true);
    engine->RunFrames(1);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(effect->prevHighlighEffect);
    button->SetActive(false);
    EXPECT_FALSE(glow->activeSelf());
    button->SetActive(true);
    EXPECT_TRUE(glow->activeSelf());
}

}  // namespace
