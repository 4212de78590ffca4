/*
 * Builds the catalogue's view records from the SDK's records and looks up their pictures.
 * Constructors taking an SDK record copy its fields, and nested lists are converted on the way
 * down: a tab converts its entries, and an entry its image entries. The views therefore do not
 * refer back to the source. The three GetImagePath methods share ImagePath, which uses the
 * facade's SDK instance.
 */
#include "services/NubraGameData.h"

#include "services/Nubra.h"

namespace Tessel::GameData {
namespace {

// A miss has a side effect: it starts a request and returns at once. Callers have to ask again
// after the image event, and asking earlier, while the path is still missing, sends another
// request.
std::optional<std::string> ImagePath(const std::string& url, int id, const char* imageType) {
    auto& sdk = Nubra::Instance();
    std::optional<std::string> path = sdk.GetImagePath(url);
    if (path && !path->empty()) return path;
    // Not cached yet: the SDK downloads it and reports through its image events.
    sdk.RequestImage(url, id, std::string(imageType));
    return std::nullopt;
}

// Builds each view in place from its source, in source order. The views' converting constructors
// are explicit, which emplace_back can call; an empty source gives an empty list.
template <typename View, typename Source>
std::vector<View> Copy(const std::vector<Source>& source) {
    std::vector<View> out;
    out.reserve(source.size());
    for (const Source& s : source) out.emplace_back(s);
    return out;
}

// The values fill CatalogueEntry by position, so their order must match its fields. Exchanging two
// texts, such as name and imageUrl, would still compile.
CatalogueEntry EntryOf(const nubra::NubraCurrencyData& s) {
    return {s.id, s.name, s.type, s.imageUrl, s.displayName, s.displayDescription};
}
CatalogueEntry EntryOf(const nubra::NubraItemData& s) {
    return {s.id, s.name, s.type, s.imageUrl, s.displayName, s.displayDescription};
}

}  // namespace

GachaContent::GachaContent(int id, std::string type, int amount, int weight, int position, std::string imageUrl)
    : id_(id), type_(std::move(type)), amount_(amount), weight_(weight), position_(position),
      imageUrl_(std::move(imageUrl)) {}
GachaContent::GachaContent(const nubra::NubraGachaContent& s)
    : GachaContent(s.id, s.type, s.amount, s.weight, s.position, s.imageUrl) {}

Currency::Currency(CatalogueEntry entry) : e_(std::move(entry)) {}
Currency::Currency(const nubra::NubraCurrencyData& source) : e_(EntryOf(source)) {}
std::optional<std::string> Currency::GetImagePath() const { return ImagePath(e_.imageUrl, e_.id, "currency"); }

Item::Item(CatalogueEntry entry, bool isGacha, std::vector<GachaContent> content)
    : e_(std::move(entry)), isGacha_(isGacha), content_(std::move(content)) {}
// An absent content list becomes an empty one, so readers of Content() need no separate check for
// absence.
Item::Item(const nubra::NubraItemData& source)
    : e_(EntryOf(source)), isGacha_(source.isGacha),
      content_(source.content ? Copy<GachaContent>(*source.content) : std::vector<GachaContent>{}) {}
std::optional<std::string> Item::GetImagePath() const { return ImagePath(e_.imageUrl, e_.id, "item"); }

Bundle::Bundle(int id, std::string name, std::vector<BundlePrice> prices, std::vector<BundleItem> items,
               std::string imageUrl, std::string displayName, std::string displayDescription)
    : id_(id), name_(std::move(name)), prices_(std::move(prices)), items_(std::move(items)),
      imageUrl_(std::move(imageUrl)), displayName_(std::move(displayName)),
      displayDescription_(std::move(displayDescription)) {}
// Converts the nested lists, then hands everything to the constructor above, so members are set in
// one place.
Bundle::Bundle(const nubra::NubraBundleData& s)
    : Bundle(s.id, s.name, Copy<BundlePrice>(s.prices), Copy<BundleItem>(s.items), s.imageUrl, s.displayName,
             s.displayDescription) {}
// The id and the word "bundle" go with the download request; currencies and items pass their own
// word the same way.
std::optional<std::string> Bundle::GetImagePath() const { return ImagePath(imageUrl_, id_, "bundle"); }

Entry::Entry(int id, std::string type, std::string label, int position, std::vector<ImageEntry> imageEntries)
    : id_(id), type_(std::move(type)), label_(std::move(label)), position_(position),
      imageEntries_(std::move(imageEntries)) {}
Entry::Entry(const nubra::NubraShopEntryData& s)
    : Entry(s.id, s.type, s.label, s.position, Copy<ImageEntry>(s.imageEntries)) {}

Tab::Tab(std::string name, std::vector<Entry> entries, std::vector<ImageEntry> imageEntries)
    : name_(std::move(name)), entries_(std::move(entries)), imageEntries_(std::move(imageEntries)) {}
Tab::Tab(const nubra::NubraShopTabData& s)
    : Tab(s.name, Copy<Entry>(s.entries), Copy<ImageEntry>(s.imageEntries)) {}

}  // namespace Tessel::GameData
