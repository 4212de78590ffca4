// The level creator's screens: the Create tab's cells and buttons over the local track files, deleting,
// the shared tab bar across tab switches, the top bar's back action, the selection tokens, and the
// editor promotion.
#include "CreatorFixture.h"
#include "data/MGLocalization.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/creator/LevelEditorPromoViewController.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/selection/SelectionTypes.h"

namespace {

// Drives the level creator's screens through the navigation stack and checks what they leave on
// the cells, in the profile and on disk. Tests write track files first and build the create list
// afterwards, because the list takes its rows from the folder when it is built; a cell made in
// code then gets one row at a time. Screen changes take frames, so tests wait until the expected
// controller is on top and Idle() holds before they check anything. The profile is shared by the
// screens and carries the chosen track, world and navigation token from one to the next.
class LevelCreatorScreens : public CreatorFixture {
protected:
    // A Create cell made in code, with its labels, icons and containers.
    LCCreateTableViewCell* MakeCell() {
        eng::SceneObject* o = engine->CreateObject("Cell");
        auto* cell = o->AddComponent<LCCreateTableViewCell>();
        // Every part becomes a child of the cell's own object. The fields have to be filled in
        // before SetData, which writes to the labels and switches the containers and icons.
        auto child = [&](const char* name) { return engine->CreateObject(name, o->transform()); };
        cell->newCellContainer = child("New");
        cell->existingCellContainer = child("Existing");
        cell->iconShared = child("Shared");
        cell->iconNotShared = child("NotShared");
        cell->textLevelName = child("Name")->AddComponent<eng::Text>();
        cell->textPlay = child("Play")->AddComponent<eng::Text>();
        return cell;
    }
    // Values copied out of the cell at one moment. One cell is reused for several rows, so a later
    // Show changes its labels while an earlier Shown keeps the old ones.
    struct Shown {
        std::string name, play;
        bool newLayout, shared, notShared;
    };
    Shown Show(LCCreateTableViewCell* cell, const LevelCreatorCellData& row) {
        cell->SetData(createList, row);
        return {cell->textLevelName->text(), cell->textPlay->text(), cell->newCellContainer->activeSelf(),
                cell->iconShared->activeSelf(), cell->iconNotShared->activeSelf()};
    }
    // The count is ten both with four levels on disk and with none: new slots fill whatever the
    // levels leave free. ASSERT_EQ needs a function that returns void, so callers read the rows
    // from createList.
    void BuildCreateList() {
        createList->BuildList();
        ASSERT_EQ(createList->cellData.size(), 10u);
    }
    ::PlayerData& Profile() { return *DataManager::PlayerData(); }
    static std::string T(const char* key) { return MGLocalization::GetTranslation(key); }
};

TEST_F(LevelCreatorScreens, TheCreateListShowsSharedThenOwnLevelsThenNewSlots) {
    // The names are written out of order, so the order expected below can only come from the list.
    for (const char* n : {"local_2", "UCL_BBBB0002", "local_10", "UCL_AAAA0001"}) WriteTrack(n, LevelText(3));
    WriteTrack("ucl_downloaded", LevelText(3));
    BuildCreateList();
    // Shared codes come first, then the local files, each group in plain text order: local_10
    // stands before local_2 because '1' sorts before '2'. The stored download is no level of its
    // own and gets no row.
    EXPECT_EQ(createList->rawFileNames, (std::vector<std::string>{"UCL_AAAA0001", "UCL_BBBB0002", "local_10", "local_2"}));
    LCCreateTableViewCell* cell = MakeCell();
    Shown shared = Show(cell, createList->cellData[0]);
    EXPECT_EQ(shared.name, "AAAA0001");
    EXPECT_EQ(shared.play, T("menu_levelcreator_play_btn"));
    EXPECT_TRUE(shared.shared);
    EXPECT_FALSE(shared.notShared);
    EXPECT_FALSE(shared.newLayout);
    // Row 2 is local_10, yet its label ends in 2, so the number is not taken from the file name.
    Shown own = Show(cell, createList->cellData[2]);
    EXPECT_EQ(own.name, T("menu_levelcreator_nonpublishedname_txt") + " 2") << "numbered after the two shared levels";
    EXPECT_EQ(own.play, T("menu_levelcreator_cell_editplay_button"));
    EXPECT_TRUE(own.notShared);
    EXPECT_FALSE(own.shared);
    // Read straight from the cell, so it has to come before the next Show gives the cell another
    // row.
    EXPECT_TRUE(cell->existingCellContainer->activeSelf());
    // Four levels take rows 0 to 3, which makes row 4 the first new slot.
    Shown empty = Show(cell, createList->cellData[4]);
    EXPECT_EQ(empty.name, "NEW");
    EXPECT_EQ(empty.play, T("menu_levelcreator_tabbar_create_btn"));
    EXPECT_TRUE(empty.newLayout);
    EXPECT_FALSE(empty.shared || empty.notShared);
    // Still the copy taken from row 2, although the cell has moved on to a new slot. The literal
    // pins the translated wording, which a comparison through T cannot do.
    EXPECT_EQ(own.name, "My level 2");
}

TEST_F(LevelCreatorScreens, WithoutATracksFolderTheListHasTenNewSlots) {
    BuildCreateList();
    for (const auto& row : createList->cellData) EXPECT_FALSE(row.code);
}

TEST_F(LevelCreatorScreens, TheCellButtonLeadsByTheKindOfSlot) {
    WriteTrack("UCL_AAAA0001", LevelText(3));
    WriteTrack("local_0", LevelText(3));
    Open(create);
    BuildCreateList();
    LCCreateTableViewCell* cell = MakeCell();
    // Row 0 is the shared level, row 1 the own level and row 2 the first new slot. The context is
    // compared only when the selection screen opens, so the last case's None is just a filler.
    struct Case {
        int row;
        std::string track;
        MGGUI::MGViewController* next;
        LevelSelectionType context;
    } cases[] = {{0, "UCL_AAAA0001", selection, LevelSelectionType::UserCreatedNoAd},
                 {1, "local_0", selection, LevelSelectionType::LevelEditorEdit},
                 {2, "", world, LevelSelectionType::None}};
    for (const Case& c : cases) {
        // World 3 is expected in none of the cases, so a click that leaves the world untouched is
        // noticed: a new slot must set 1, the two existing levels 2.
        Profile().selectedWorldIndex = 3;
        cell->SetData(createList, createList->cellData[c.row]);
        cell->OnCreateButtonClicked();
        ASSERT_TRUE(RunRealUntil([&] { return Top() == c.next && Idle(); })) << c.row;
        EXPECT_EQ(Profile().selectedLocalTrackName, c.track) << c.row;
        EXPECT_EQ(Profile().userCreatedSource, NavigateToType::LevelCreator_Create) << c.row;
        EXPECT_EQ(Profile().selectedWorldIndex, c.track.empty() ? 1 : 2) << c.row;
        if (c.next == selection) {
            EXPECT_EQ(selection->SelectedLevelType(), c.context) << c.row;
            EXPECT_EQ(selection->SelectionType(), SelectionType::Ride) << c.row;
        }
        EXPECT_FALSE(tabBar->gameObject()->activeSelf()) << "leaving the creator hides the tab bar";
        // The next round clicks from the Create screen again, so the opened screen is popped and
        // the change is waited for.
        nav->PopViewController(false);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == create && Idle(); }));
    }
}

TEST_F(LevelCreatorScreens, DeletingRemovesOnlyThatFileWithoutAsking) {
    WriteTrack("local_0", LevelText(3));
    WriteTrack("local_1", LevelText(3));
    WriteTrack("ucl_downloaded", LevelText(3));
    BuildCreateList();
    createList->DeleteCell("local_0");
    EXPECT_FALSE(std::filesystem::exists(TrackFile("local_0")));
    EXPECT_TRUE(std::filesystem::exists(TrackFile("local_1")));
    // The list is already up to date here without another BuildList; DeleteCell refreshes it.
    EXPECT_EQ(createList->rawFileNames, (std::vector<std::string>{"local_1"}));
    createList->DeleteCell("");  // an empty slot has no file
    // The stored download has no row, and passing its name directly must not delete it either.
    createList->DeleteCell("ucl_downloaded");
    EXPECT_TRUE(std::filesystem::exists(TrackFile("local_1")));
    EXPECT_TRUE(std::filesystem::exists(TrackFile("ucl_downloaded")));
}

TEST_F(LevelCreatorScreens, SwitchingTabsKeepsTheTabBarAndBackLeavesTheCreator) {
    online = false;
    Open(newTab);
    EXPECT_TRUE(tabBar->gameObject()->activeSelf());
    EXPECT_EQ(tabBar->currentSelectedIndex, 1);
    ASSERT_NE(PlayerStatsViewController::CurrentBackAction, nullptr);
    tabBar->Select(3);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == create && Idle(); }));
    EXPECT_TRUE(tabBar->gameObject()->activeSelf());
    EXPECT_EQ(tabBar->currentSelectedIndex, 3);
    // Compared by address: the top bar points at the action of the tab now showing, so a tab
    // switch has to replace the pointer.
    EXPECT_EQ(PlayerStatsViewController::CurrentBackAction, &create->externalBackButtonAction);
    tabBar->Select(7);  // no such tab: Top Rated
    ASSERT_TRUE(RunRealUntil([&] { return Top() == topRated && Idle(); }));
    (*PlayerStatsViewController::CurrentBackAction)();
    // A single back step leads from Top Rated to the root, although New and Create were shown
    // before it. Switching tabs therefore leaves no earlier tab to go back through.
    ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    EXPECT_FALSE(tabBar->gameObject()->activeSelf());
    EXPECT_EQ(PlayerStatsViewController::CurrentBackAction, nullptr);
}

TEST_F(LevelCreatorScreens, ASelectionTokenOpensTheSelectionAtOnceInTheTabsContext) {
    online = false;
    // The token decides the kind of selection and the tab decides the context: Select_Ride gives
    // LevelEditorEdit from Create but UserCreated from New.
    struct Case {
        LevelCreatorViewController* tab;
        NavigateToType token;
        LevelSelectionType context;
        SelectionType kind;
    } cases[] = {{create, NavigateToType::Select_Ride, LevelSelectionType::LevelEditorEdit, SelectionType::Ride},
                 {newTab, NavigateToType::Select_Ride, LevelSelectionType::UserCreated, SelectionType::Ride},
                 {topRated, NavigateToType::Select_Character, LevelSelectionType::UserCreated, SelectionType::Character}};
    for (const Case& c : cases) {
        // Set before the push, because the tab acts on the token as it opens.
        Profile().navigateToTokenTwo = c.token;
        nav->PushViewController(c.tab, false);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }));
        // The token is used up by the jump. If it stayed set, the next tab to open would jump as
        // well.
        EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::None);
        EXPECT_EQ(selection->SelectedLevelType(), c.context);
        EXPECT_EQ(selection->SelectionType(), c.kind);
        nav->PopToRootViewController(false);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    }
}

class LevelEditorPromo : public CreatorFixture {};

TEST_F(LevelEditorPromo, ShowsItsPictureWhileOpenAndPlayOpensTheEditorOnANewLevel) {
    eng::SceneObject* o = Screen("Promo", nav->gameObject()->transform()->parent()->gameObject());
    auto* promo = o->AddComponent<LevelEditorPromoViewController>();
    promo->imageLevelEditorPromo = engine->CreateObject("Picture", o->transform())->AddComponent<eng::RawImage>();
    Open(promo);
    // The picture may arrive some frames after the screen opens, so it is waited for before the
    // comparison.
    ASSERT_TRUE(RunRealUntil([&] { return promo->loadedImage != nullptr; }));
    EXPECT_EQ(promo->imageLevelEditorPromo->texture(), promo->loadedImage);
    EXPECT_FALSE(PackHighlightEffect::shouldHighlight);
    // A name is stored first so that the check after the click shows Play itself replacing it.
    DataManager::PlayerData()->selectedLocalTrackName = "local_4";
    promo->OnPlayClicked();
    ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    EXPECT_EQ(DataManager::PlayerData()->selectedLocalTrackName, "") << "the editor opens \"TEMPLATE\"";
    EXPECT_EQ(DataManager::PlayerData()->userCreatedSource, NavigateToType::LevelCreator_Create);
    // The picture is released and the highlight comes on when the screen closes, so both are read
    // only once the root is on top.
    EXPECT_FALSE(promo->loadedImage);
    EXPECT_TRUE(PackHighlightEffect::shouldHighlight);
}

}  // namespace

namespace {

class SharedLevelCells : public CreatorFixture {};

TEST_F(SharedLevelCells, ARowShowsItsCodeItsRatingAndALikeOrDislikeMark) {
    eng::SceneObject* o = engine->CreateObject("Cell");
    auto* cell = o->AddComponent<LCNewTableViewCell>();
    cell->textLevelName = engine->CreateObject("Name", o->transform())->AddComponent<eng::Text>();
    cell->textRatingsValue = engine->CreateObject("Rating", o->transform())->AddComponent<eng::Text>();
    cell->imageRatingsIcon = engine->CreateObject("Icon", o->transform())->AddComponent<eng::Image>();
    cell->iconLike = eng::Resources::Load<eng::Sprite>("GUI/Menus/icon_thumbs_up");
    cell->iconDislike = eng::Resources::Load<eng::Sprite>("GUI/Menus/icon_thumbs_down");
    // With both icons null, the sprite comparison below would pass whichever icon the cell picked.
    ASSERT_TRUE(cell->iconLike && cell->iconDislike);
    // The sign of the rating picks the icon, and 0 counts as a like: -3 shows the thumbs down, 0
    // and 17 the thumbs up.
    struct Case {
        int rating;
        const char* shown;
        bool like;
    } cases[] = {{-3, "-3", false}, {0, "0", true}, {17, "17", true}};
    for (const Case& c : cases) {
        LevelCreatorCellData row;
        row.code = "UCL_WAVE0042";
        row.rating = c.rating;
        row.isShared = true;
        cell->SetData(newList, row);
        // The "UCL_" prefix is cut off for display.
        EXPECT_EQ(cell->textLevelName->text(), "WAVE0042");
        EXPECT_EQ(cell->textRatingsValue->text(), c.shown);
        EXPECT_EQ(cell->imageRatingsIcon->sprite(), c.like ? cell->iconLike : cell->iconDislike) << c.rating;
    }
}

TEST_F(SharedLevelCells, TheDownloadButtonTakesATypedCodeThatWasNotSubmitted) {
    server.Reply("GET", "/ucl/download", sptest::LoopbackServer::Response::Json(DownloadReply(LevelText(3), "UCL_TYPED001")));
    Open(download);
    download->inputField->SetText("TYPED001");
    // The text was set without a submit, so the button has to read the field itself and store it
    // as the entered code.
    download->Download_RequestDownloadLevel();
    EXPECT_EQ(download->enteredCode, "TYPED001");
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }, 10.0));
    ASSERT_EQ(server.Requests("GET", "/ucl/download").size(), 1u);
    // The player types the code without its prefix; the request adds it, so TYPED001 is asked for
    // as UCL_TYPED001.
    EXPECT_EQ(server.Requests("GET", "/ucl/download")[0].Param("data"), "UCL_TYPED001");
}

TEST_F(SharedLevelCells, TheCodeFieldsSubmitIsTheDownloadTabsAndLeavingEmptiesIt) {
    Open(download);
    eng::InputField* field = download->inputField.Get();
    field->SetText("SEVEN77");
    // Raising the field's own event proves that the download tab listens to it. SEVEN77 has seven
    // characters, one fewer than a level code, so it ends in a popup and no screen change gets in
    // the way.
    field->onSubmit.Invoke(field->text());
    EXPECT_EQ(download->enteredCode, "SEVEN77");
    EXPECT_TRUE(WaitPopup("levelcreator_invalidkey", 3.0));
    ClosePopups();
    nav->PopViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(download->enteredCode, "SEVEN77") << "the last code is kept";
}

}  // namespace
