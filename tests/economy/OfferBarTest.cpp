// The bar of limited-time offers: which buttons show for the offers that run, the packs bought and
// the selected character's gender, and nothing during the tutorial.
#include <gtest/gtest.h>

#include <algorithm>

#include "OffersTestEnv.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/LimitedTimeOfferView.h"
#include "engine/data/DateTime.h"
#include "race/tutorial/Tutorial.h"

namespace {

using econtest::OffersTest;

// Places the offer bar from its shipped template, prepares the profile and checks which buttons
// ShowButtons brings up. An offer runs when its cooldown was started just now, and the packs
// bought and the selected skin decide the rest, so the profile has to be ready before ShowButtons
// is called. A few frames then pass before the buttons are read. The last test also places the
// pack popup and follows a click from the bar into it.
class OfferBar : public OffersTest {
protected:
    LimitedTimeOfferView* NewBar() {
        eng::SceneObject* root = Place("Templates/Economy/OffersOfferBar");
        return root ? root->GetComponent<LimitedTimeOfferView>() : nullptr;
    }
    // The cases share one profile, so what the last one started or bought must go first. The
    // earliest possible date puts a cooldown far in the past, which ends its offer; without
    // clearing the packs, the fallback bought in the third case would count as bought in those
    // after it.
    void ClearOffers() {
        for (const char* key : {"limited_offer_pack_1", "limited_offer_pack_2", "limited_offer_diamonds"})
            Profile().CooldownTimes.SetCooldown(key, eng::DateTime::MinValue());
        Profile().Packs.playerBoughtPacks.clear();
    }
};

TEST_F(OfferBar, ShowsTheRunningOffersOrTheFallbackOfTheSelectedGender) {
    // The fallback is pack 3 for a boy and 4 for a girl, and it needs every offer to be over. A
    // running offer holds it back even with no pack button to show, as when pack 1 is already
    // bought or only the diamond offer runs.
    struct Case {
        const char* name;
        const char* character;
        std::vector<const char*> running;
        std::vector<int> bought;
        bool pack1, pack2;
        int fallback;  // the fallback's pack, or -1 for no fallback button
    } cases[] = {
        {"nothing runs, a boy", "CH_Leo", {}, {}, false, false, 3},
        {"nothing runs, a girl", "CH_Mia", {}, {}, false, false, 4},
        {"nothing runs, the girl's fallback bought", "CH_Mia", {}, {4}, false, false, -1},
        {"the first pack offer", "CH_Leo", {"limited_offer_pack_1"}, {}, true, false, -1},
        {"both pack offers", "CH_Mia", {"limited_offer_pack_1", "limited_offer_pack_2"}, {}, true, true, -1},
        {"the first offer's pack bought: it still runs", "CH_Leo", {"limited_offer_pack_1"}, {1}, false, false, -1},
        {"only the diamond offer", "CH_Leo", {"limited_offer_diamonds"}, {}, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOffers();
        Profile().CharacterSkinSelections.SelectSkin(c.character);
        // Starting the cooldown now starts the offer's time now, so it is still running when the
        // bar looks.
        for (const char* key : c.running) Profile().CooldownTimes.SetCooldownUtcNow(key);
        for (int id : c.bought) Profile().Packs.playerBoughtPacks.push_back({id, 0});
        LimitedTimeOfferView* bar = NewBar();
        ASSERT_NE(bar, nullptr);
        bar->ShowButtons();
        Frames(4);
        EXPECT_EQ(bar->packId1, 1);
        EXPECT_EQ(bar->packId2, 2);
        EXPECT_EQ(bar->iapToShow, "com.veloracoral.diamondpack2");
        EXPECT_EQ(bar->packButtonView1->IsShowing(), c.pack1);
        EXPECT_EQ(bar->packButtonView2->IsShowing(), c.pack2);
        IAPPackView* fallback = bar->fallbackPackbuttonView.Get();
        EXPECT_EQ(fallback->IsShowing(), c.fallback != -1);
        // The fallback's pack is compared only when its button shows; a hidden button promises
        // nothing about its index.
        if (c.fallback != -1) {
            EXPECT_EQ(fallback->cellpackIndex, c.fallback);
        }
        if (c.pack1) {
            EXPECT_EQ(bar->packButtonView1->cellpackIndex, 1);
        }
        // The bar counts as showing with its first pack or its diamond offer.
        bool diamonds = std::find_if(c.running.begin(), c.running.end(), [](const char* k) {
                            // Comparing as a string matters: == on two char pointers would compare
                            // addresses, not text.
                            return std::string(k) == "limited_offer_diamonds";
                        }) != c.running.end();
        if (IAPStoreView* store = bar->storeButtonView.Get()) {
            EXPECT_EQ(store->IsShowing(), diamonds);
        }
        // With nothing running the fallback button can be up while the bar still says it is not
        // showing, and the second pack does not count on its own either.
        EXPECT_EQ(bar->IsShowing(), c.pack1 || diamonds);
        // Each case places a bar of its own, so the old one is hidden before the next is made.
        bar->Hide();
        EXPECT_FALSE(bar->gameObject()->activeSelf());
    }
}

TEST_F(OfferBar, ShowsNothingDuringTheTutorial) {
    Tutorial::CurrentStep = 3;
    LimitedTimeOfferView* bar = NewBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowButtons();
    Frames(4);
    // The whole bar is off, so not even the fallback button can appear.
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

// A bar button opens the popup with the button's pack, for the bar's location.
TEST_F(OfferBar, ABarButtonOpensThePackPopup) {
    Profile().CooldownTimes.SetCooldownUtcNow("limited_offer_pack_2");
    LimitedTimeOfferView* bar = NewBar();
    eng::SceneObject* popupRoot = Place("Templates/Economy/OffersPackView");
    ASSERT_TRUE(bar && popupRoot);
    // Bar and popup come from separate templates here, so the reference between them is set by
    // hand before the click needs it.
    bar->packItemPopup = eng::Ref<IAPPackView>(popupRoot->GetComponent<IAPPackView>());
    bar->ShowButtons();
    Frames(4);
    bar->OnOpenPack2PopupClicked();
    Frames(2);
    IAPPackView* popup = bar->packItemPopup.Get();
    EXPECT_TRUE(popup->IsShowing());
    // The index comes from the button that was clicked: the second button carries pack 2.
    EXPECT_EQ(popup->cellpackIndex, 2);
    EXPECT_EQ(popup->originLocation, "Bottom Limited Offer Buttons");
    EXPECT_EQ(popup->popupType, PopupEventType::InstantBuyPopup);
}

}  // namespace
