// The desktop SDK's starting catalogue: a few water-park currencies, boosters, a chest and bundles.
#include "platform/DesktopSdkGameData.h"

namespace platform {

// The sections refer to one another by number, and "type" says which list a number belongs to: in
// the shop, 301 with BUNDLE is "wave_starter", while 1 with PACKAGE is an entry of the packages
// text, not currency 1. That bundle costs 4 of currency 2 and holds 500 of currency 1 plus item
// 201; the starting 5 pearls cover it once. Change an id in each place that uses it.
const std::string& DesktopSdkGameData::DefaultGameDataJson() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The raw string would end early at a closing bracket followed by a quote, so no text in it
    // may contain that pair.
    static const std::string text = R"({
  "currencies": [
    {"id": 1, "name": "coins", "initialValue": 250, "type": 0, "imageUrl": "", "displayName": "Splash Coins",
     "displayDescription": "Earned on every slide"},
    {"id": 2, "name": "pearls", "initialValue": 5, "type": 1, "imageUrl": "", "displayName": "Pearls",
     "displayDescription": "Rare shells from the deep end"},
    {"id": 3, "name": "tickets", "initialValue": 3, "type": 2, "imageUrl": "", "displayName": "Ride Tickets",
     "displayDescription": "One ticket, one extra ride"}
  ],
  "items": [
    {"id": 101, "name": "turbo_tube", "initialValue": 1, "type": 2, "imageUrl": "", "displayName": "Turbo Tube",
     "displayDescription": "A burst of speed down the next drop", "isGacha": false},
    {"id": 102, "name": "splash_shield", "initialValue": 0, "type": 2, "imageUrl": "", "displayName": "Splash Shield",
     "displayDescription": "Shrugs off one wipe-out", "isGacha": false},
    {"id": 201, "name": "lagoon_chest", "initialValue": 1, "type": 1, "imageUrl": "", "displayName": "Lagoon Chest",
     "displayDescription": "Who knows what floats inside", "isGacha": true,
     "content": [
       {"id": 1, "type": "CURRENCY", "amount": 150, "weight": 60, "position": 0, "imageUrl": ""},
       {"id": 101, "type": "ITEM", "amount": 2, "weight": 30, "position": 1, "imageUrl": ""},
       {"id": 2, "type": "CURRENCY", "amount": 3, "weight": 10, "position": 2, "imageUrl": ""}
     ]}
  ],
  "bundles": [
    {"id": 301, "name": "wave_starter", "prices": [{"currencyId": 2, "value": 4}],
     "items": [{"id": 1, "type": "CURRENCY", "amount": 500}, {"id": 201, "type": "ITEM", "amount": 1}],
     "imageUrl": "", "displayName": "Wave Starter", "displayDescription": "Coins and a chest to get going"},
    {"id": 302, "name": "shield_pack", "prices": [{"currencyId": 1, "value": 300}],
     "items": [{"id": 102, "type": "ITEM", "amount": 3}],
     "imageUrl": "", "displayName": "Shield Pack", "displayDescription": "Three splash shields"}
  ],
  "shop": [
    {"name": "Featured", "imageEntries": [{"name": "banner", "imageUrl": ""}],
     "entries": [
       {"id": 301, "type": "BUNDLE", "label": "Best value", "position": 0, "imageEntries": []},
       {"id": 1, "type": "PACKAGE", "label": "", "position": 1, "imageEntries": []}
     ]},
    {"name": "Boosters", "imageEntries": [],
     "entries": [{"id": 302, "type": "BUNDLE", "label": "", "position": 0, "imageEntries": []}]}
  ]
}
)";
    return text;
}

// The top level is an array here, and the ids and values inside "items" are strings, unlike the
// catalogue's numbers: "2" with CURRENCY means currency 2, so the first package holds 20 pearls.
// The outer "id" is the one that shop entries of type PACKAGE name.
const std::string& DesktopSdkGameData::DefaultPackagesJson() {
    static const std::string text = R"([
  {"id": 1, "packageId": "com.slidepark.pearls_small", "items": [{"id": "2", "type": "CURRENCY", "value": "20"}],
   "discountLabel": ""},
  {"id": 2, "packageId": "com.slidepark.pearls_large", "items": [{"id": "2", "type": "CURRENCY", "value": "120"}],
   "discountLabel": "+20%"}
]
)";
    return text;
}

const std::string& DesktopSdkGameData::DefaultPromotionsJson() {
    // An empty array is still valid JSON, so it parses as a list with no promotions, where an
    // empty text would fail to parse.
    static const std::string text = "[]\n";
    return text;
}

}  // namespace platform
