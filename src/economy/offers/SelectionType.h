#pragma once
// What a selection list shows; the stat-upgrade popup below the menus names its stats by it.

enum class SelectionType { None = 0, Character = 1, Ride = 2, IAPPack = 3 };
