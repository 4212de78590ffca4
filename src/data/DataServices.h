#pragma once
// Registers the data sheet and localization with the app shell's start-up hooks: creating
// MGLocalization, translations, the settings' GetInt, and (until GameController exists) creating
// DataManager and starting the local sheet load.

class DataServices {
public:
    // Call once after AppServices is set up and before the start-up runs.
    static void Install();
    // The least of the game flow's start: DataManager made and the local sheet loading. The race
    // subsystem's GameController calls DataManager itself once it exists.
    static void StartDataSheetLoad();
};
