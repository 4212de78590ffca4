#pragma once
// Registers the server half of DataManager's profile with DataManager's destroy hook.

void InstallPlayerDataSyncHooks();
