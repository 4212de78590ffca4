/*
 * Loads the SDK's game-data JSON into the view's lists and answers lookups on them. The
 * constructor, the refresh methods and the event handler all go through Load, which checks the
 * text, reads the records and passes them to AddDataToHelper to replace the whole view. A load
 * that fails its checks returns before that step, so the previous catalogue stays in use.
 */
#include "services/NubraGameDataHelper.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "services/Nubra.h"
#include "services/NubraAndroidTesselImplementation.h"
#include "services/NubraRecordLists.h"
#include "services/NubraRecordsJson.h"

namespace Tessel::GameData {
namespace {
constexpr const char* kSource = "NubraGameData";

// The key's type picks the comparison at compile time, since an id and a text cannot be compared
// with the same member. The result points into the list itself, so it must not outlive the list's
// content.
template <typename T, typename Key>
const T* FirstMatch(const std::vector<T>& list, const Key& key) {
    for (const T& e : list) {
        if constexpr (std::is_same_v<Key, std::string>) {
            if (!key.empty() && e.Name() == key) return &e;
        } else {
            if (e.Id() == key) return &e;
        }
    }
    return nullptr;
}

template <typename View, typename Source>
std::vector<View> Views(const std::vector<Source>& source) {
    std::vector<View> out;
    out.reserve(source.size());
    for (const Source& s : source) out.emplace_back(s);
    return out;
}
}  // namespace

// Reads from the instance it is given and not through Nubra::Instance(). A failed first load
// leaves the lists empty and Shop absent.
NubraGameDataHelper::NubraGameDataHelper(NubraAndroidTesselImplementation& sdk) { Load(sdk, true); }

bool NubraGameDataHelper::RefreshData(NubraAndroidTesselImplementation& sdk) { return Load(sdk, true); }

// The result is dropped: after a failed reload the old catalogue simply remains.
void NubraGameDataHelper::NubraGameDataHandler() { UpdateNubraGameData(); }

bool NubraGameDataHelper::UpdateNubraGameData() { return Load(Nubra::Instance(), false); }

bool NubraGameDataHelper::Load(NubraAndroidTesselImplementation& sdk, bool reportEmpty) {
    // Counted before anything can fail, so updates() also includes loads that changed nothing.
    ++updates_;
    std::optional<std::string> text = sdk.GetNubraGameDataFromSdk();
    // No answer at all ends quietly here, whatever reportEmpty says; that flag only concerns the
    // JSON value null below.
    if (!text) return false;
    nlohmann::ordered_json root;
    // Text that is not JSON is logged and the view stays as it was.
    if (!ParseSdkJson(*text, root, kSource)) return false;
    if (root.is_null()) {
        if (reportEmpty)
            eng::Log::Info(kSource,
                           "Nubra GameData not created, Instance.GetNubraGameDataFromsdk() did not return any data.");
        return false;
    }
    if (!root.is_object()) {
        eng::Log::Error(kSource, "SDK game data is not a JSON object; catalogue kept");
        return false;
    }
    // Entry by entry, so one malformed entry costs only itself.
    AddDataToHelper(
        ReadRecords<nubra::NubraCurrencyData>(ArrayMember(root, "currencies", kSource), "$.currencies", kSource),
        ReadRecords<nubra::NubraItemData>(ArrayMember(root, "items", kSource), "$.items", kSource),
        ReadRecords<nubra::NubraBundleData>(ArrayMember(root, "bundles", kSource), "$.bundles", kSource),
        ReadRecords<nubra::NubraShopTabData>(ArrayMember(root, "shop", kSource), "$.shop", kSource));
    // Success means the root was an object, not that it held entries: an object whose lists are
    // empty also replaces the view and empties it.
    return true;
}

// Pointers from earlier lookups must not be used after this, as the vectors they point into are
// replaced. Content is not merged: a record missing from the new lists is gone from the view.
void NubraGameDataHelper::AddDataToHelper(const std::vector<nubra::NubraCurrencyData>& currencies,
                                          const std::vector<nubra::NubraItemData>& items,
                                          const std::vector<nubra::NubraBundleData>& bundles,
                                          const std::vector<nubra::NubraShopTabData>& shop) {
    Currencies = Views<Currency>(currencies);
    Items = Views<Item>(items);
    Bundles = Views<Bundle>(bundles);
    // From here on Shop holds a value, even when the tab list is empty.
    Shop.emplace(Views<Tab>(shop));
}

const Currency* NubraGameDataHelper::GetCurrency(int currencyId) const { return FirstMatch(Currencies, currencyId); }
const Currency* NubraGameDataHelper::GetCurrency(const std::string& name) const { return FirstMatch(Currencies, name); }
const Item* NubraGameDataHelper::GetItem(int itemId) const { return FirstMatch(Items, itemId); }
const Item* NubraGameDataHelper::GetItem(const std::string& name) const { return FirstMatch(Items, name); }
const Bundle* NubraGameDataHelper::GetBundle(int bundleId) const { return FirstMatch(Bundles, bundleId); }
const Bundle* NubraGameDataHelper::GetBundle(const std::string& name) const { return FirstMatch(Bundles, name); }

// FirstMatch would stop at the first equal name even if that item is no gacha. With a plain item
// and then a gacha both named "Box", GetItem returns the plain one and this returns the gacha.
const Item* NubraGameDataHelper::GetGacha(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const Item& i : Items)
        if (i.IsGacha() && i.Name() == name) return &i;
    return nullptr;
}

const Item* NubraGameDataHelper::GetGacha(int gachaId) const {
    for (const Item& i : Items)
        if (i.IsGacha() && i.Id() == gachaId) return &i;
    return nullptr;
}

// Returns copies in list order, so unlike the lookup pointers they stay usable after a reload.
std::vector<Item> NubraGameDataHelper::GetAllGachas() const {
    std::vector<Item> out;
    for (const Item& i : Items)
        if (i.IsGacha()) out.push_back(i);
    return out;
}

}  // namespace Tessel::GameData
