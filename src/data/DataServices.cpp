/*
 * Fills the function slots of AppServices with lambdas that forward to MGLocalization and
 * DataManager. The slot that creates the game controller is wrapped, so running it also starts the
 * sheet load. Until DataManager has a sheet, dataSheetLoaded answers false and settingsGetInt logs
 * an error and gives INT_MIN.
 */
#include "data/DataServices.h"

#include <climits>

#include "app/AppServices.h"
#include "data/DataManager.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

void DataServices::Install() {
    AppServices& app = AppServices::Get();
    app.createLocalization = [] { MGLocalization::Init(); };
    app.localizationInitialized = [] {
        MGLocalization* l = MGLocalization::Exists() ? MGLocalization::Instance() : nullptr;
        return l && l->isInitialized();
    };
    app.getTranslation = [](const std::string& key, bool emptyStringIfNotExists) {
        return MGLocalization::GetTranslation(key, emptyStringIfNotExists);
    };
    app.settingsGetInt = [](std::string_view key) {
        auto sheet = DataManager::DataSheet();
        if (!sheet || !sheet->Settings) {
            eng::Log::Errorf("DataSettingsModel",
                             "Unable to retrieve setting key '{}' , make sure the key is not empty!", key);
            return INT_MIN;
        }
        return sheet->Settings->GetInt(key);
    };
    // The stand-in GameController marks the profile loaded; the sheet is loaded for real.
    auto previousCreate = app.createGameController;
    app.createGameController = [previousCreate] {
        // The earlier hook is captured by value and runs first if it was set, so this adds to it;
        // every call of Install would add one more wrapper.
        if (previousCreate) previousCreate();
        StartDataSheetLoad();
    };
    app.dataSheetLoaded = [] { return DataManager::DataSheet() != nullptr; };
}

void DataServices::StartDataSheetLoad() {
    DataManager* manager = DataManager::Instance();
    // A load already in progress is left to finish, so a repeated call does not start a second one
    // beside it.
    if (!manager || manager->IsLoadingLocalDataSheet()) return;
    manager->LoadLocalDataSheet([](bool loaded) {
        if (loaded && AppServices::Get().debugMessagesActive()) eng::Log::Info("GameController", "local datasheet is loaded");
    });
}
