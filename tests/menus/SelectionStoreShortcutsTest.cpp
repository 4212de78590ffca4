// The selection screen's store shortcuts in the started game: the gold button opens the store on its
// gold rows, the diamond button on its diamond rows.

#include <algorithm>

#include "MenuRoadEnv.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/store/StoreTableViewHandler.h"
#include "economy/store/StoreViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/VirtualList.h"
#include "menus/MenusLinks.h"
#include "profile/PlayerData.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

class SelectionStoreShortcuts : public menuroad::MenuRoad {
protected:
    StoreTableViewHandler* List() {
        eng::SceneObject* canvas = engine->Find("MenuCanvas");
        eng::Transform* t = canvas ? canvas->transform()->Find("Store") : nullptr;
        auto* store = t ? t->gameObject()->GetComponent<StoreViewController>() : nullptr;
        return store ? store->tableViewHandler.Get() : nullptr;
    }
    // Where the list rests against where the category's first row starts (the end caps it).
    void ExpectAt(const char* category) {
        StoreTableViewHandler* h = List();
        ASSERT_TRUE(h && h->list);
        eng::VirtualList* l = h->list.Get();
        ASSERT_TRUE(RunRealUntil([&] { return !l->isTweening(); }, 5));
        int first = h->GetStartIndexForCategory(category);
        ASSERT_LT(first, static_cast<int>(h->productsData.size()));
        EXPECT_EQ(h->productsData[first].category, category);
        float expected = std::min(l->GetCellOffset(first), l->scrollSize());
        EXPECT_NEAR(l->scrollPosition(), expected, l->spacing + 1.0f) << category << " row " << first;
    }
};

TEST_F(SelectionStoreShortcuts, TheGoldAndDiamondButtonsOpenTheStoreAtTheirRows) {
    // The store jumps when it first builds its list, so each button is tried in a fresh game.
    struct Case {
        const char* button;
        const char* category;
    };
    for (const Case& c : {Case{"StoreGold", "gold"}, Case{"StoreDiamonds", "diamonds"}}) {
        SCOPED_TRACE(c.button);
        WriteReturningPlayer([](PlayerData& p) { p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now()); });
        BootMenus();
        ASSERT_TRUE(RunRealUntil(
            [&] { return InMenu() && Top() == "MainMenu" && Settled() && TesselIAP::IsInitialized(); }, 60));
        ASSERT_TRUE(TapTo("MenuCanvas/MainMenu/RideButton", "Selection"));
        ASSERT_TRUE(TapTo(std::string("MenuCanvas/Selection/") + c.button, "Store"));
        ExpectAt(c.category);
        // Neither section starts the list: the jump moved it.
        EXPECT_GT(List()->list->scrollPosition(), 0.0f);
        Stop();
    }
}

}  // namespace
