/*
 * Plays the SDK's game-data backend on local files: a catalogue, the player's holdings, packages,
 * promotions and copied images. Requests that change holdings load catalogue and holdings from
 * disk, try the changes in memory through Change and write them back in Report, so leaving before
 * Report drops them all. Results and errors are posted to the receiver with no delay, while the
 * getters return JSON text directly. Settings can replace or switch off the answers of the data
 * getters.
 */
#include "platform/DesktopSdkGameData.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/Random.h"
#include "platform/DesktopServicesSdk.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kSource = "DesktopSdkGameData";
constexpr const char* kReceiver = "NubraSDK";

// Addresses and types come from the caller: a broken UTF-8 byte in them is replaced, never a throw.
std::string Dump(const Json& j, int indent = -1) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// The stand-in's own names, through the data-folder check like every file the game keeps.
std::string PathOf(const std::string& name) {
    std::string path;
    eng::Files::DataPath(name, path);
    return path;
}

// The file's text, or the defaults written to it when it does not exist yet.
std::string ReadOrSeed(const char* file, const std::string& defaults) {
    std::string path = PathOf(file);
    // A file that can be read wins over the defaults. Otherwise the defaults are returned whether
    // or not writing them worked.
    if (auto text = eng::Files::ReadText(path)) return *text;
    eng::Files::WriteText(path, defaults, eng::Files::Bom::Without);
    return defaults;
}

// A stored document as JSON; unreadable content counts as the defaults (logged), never a crash.
Json ReadJson(const char* file, const std::string& defaults) {
    Json j = Json::parse(ReadOrSeed(file, defaults), nullptr, false);
    if (j.is_discarded()) {
        eng::Log::Warnf(kSource, "{} is not valid JSON; using the defaults", file);
        // The broken file stays on disk as it is. This parse may throw, so the defaults passed in
        // must be valid JSON.
        j = Json::parse(defaults);
    }
    return j;
}

// Read again for each request, so an edit to the file counts from the next one. Valid JSON that is
// not an object becomes an empty one, which lets callers use find() without a type check.
Json Catalogue() {
    Json j = ReadJson(DesktopSdkGameData::kGameDataFile, DesktopSdkGameData::DefaultGameDataJson());
    return j.is_object() ? j : Json::object();
}

// Tells whether the entry has an integer id; it does not return the id. An id written as "3" or
// 3.0 does not count.
bool IdOf(const Json& e) {
    auto it = e.find("id");
    return it != e.end() && it->is_number_integer();
}

// The result points into the catalogue passed in, which must outlive it. With duplicate ids the
// first entry wins. Ids are compared at 64 bits, so 4294967297 is not cut down to match 1.
const Json* FindById(const Json& catalogue, const char* list, int id) {
    auto it = catalogue.find(list);
    if (it == catalogue.end() || !it->is_array()) return nullptr;
    for (const Json& e : *it)
        if (e.is_object() && IdOf(e) && e["id"].get<long long>() == id) return &e;
    return nullptr;
}

// A missing, fractional or non-numeric field counts as 0, and a number out of range stops at the
// nearest int: 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
int IntOf(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_number_integer()) return 0;
    // Past the signed range the number is held unsigned; read as signed it would wrap negative.
    if (it->is_number_unsigned() && it->get<unsigned long long>() > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    long long v = it->get<long long>();
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string TextOf(const Json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A JSON true is required; 1 or "true" counts as false.
bool FlagOf(const Json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_boolean() && it->get<bool>();
}

// Returns a copy, so a caller that keeps pointers to elements has to keep the list as well.
Json ListOf(const Json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_array() ? *it : Json::array();
}

// Balances and stock by id, started from the catalogue's initial values.
struct Holdings {
    Json wallet = Json::object();
    Json inventory = Json::object();
};

// Saved data is taken whole or not at all: if either part is missing or no object, both start from
// the catalogue. Initial values apply only in that case, so a currency added to the catalogue
// after the first save starts at 0. Nothing is written here.
Holdings LoadHoldings(const Json& catalogue) {
    Holdings h;
    auto text = eng::Files::ReadText(PathOf(DesktopSdkGameData::kPlayerDataFile));
    // A missing file gives a null value, which fails the test below without a warning, since a
    // first run is not an error.
    Json j = text ? Json::parse(*text, nullptr, false) : Json();
    bool usable = j.is_object() && j.contains("wallet") && j["wallet"].is_object() && j.contains("inventory") &&
                  j["inventory"].is_object();
    if (usable) {
        h.wallet = j["wallet"];
        h.inventory = j["inventory"];
        return h;
    }
    if (text)
        eng::Log::Warnf(kSource, "{} is unreadable; starting from the initial values",
                        DesktopSdkGameData::kPlayerDataFile);
    // JSON object keys are strings, so id 7 is stored under "7", the form Held looks up. A
    // negative initial value starts at 0.
    for (auto [list, target] : {std::pair{"currencies", &h.wallet}, std::pair{"items", &h.inventory}}) {
        auto it = catalogue.find(list);
        if (it == catalogue.end() || !it->is_array()) continue;
        for (const Json& e : *it)
            if (e.is_object() && IdOf(e))
                (*target)[std::to_string(e["id"].get<long long>())] = std::max(0, IntOf(e, "initialValue"));
    }
    return h;
}

void SaveHoldings(const Holdings& h) {
    Json j;
    j["wallet"] = h.wallet;
    j["inventory"] = h.inventory;
    eng::Files::WriteText(PathOf(DesktopSdkGameData::kPlayerDataFile), j.dump(2), eng::Files::Bom::Without);
}

// A stored balance; a negative or unreadable one counts as none.
int Held(const Json& holdings, int id) { return std::max(0, IntOf(holdings, std::to_string(id).c_str())); }

// A catalogue entry as the SDK's player record: the catalogue fields without "initialValue".
Json PlayerRecord(const Json& entry) {
    Json r = Json::object();
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "initialValue") r[it.key()] = it.value();
    return r;
}

// Lists each catalogue currency that has an integer id, even at a balance of 0. The deltas are 0
// because this is a snapshot, not a change.
Json WalletJson(const Json& catalogue, const Holdings& h) {
    Json currencies = Json::array();
    if (auto it = catalogue.find("currencies"); it != catalogue.end() && it->is_array())
        for (const Json& c : *it) {
            if (!c.is_object() || !IdOf(c)) continue;
            Json r = PlayerRecord(c);
            r["currentBalance"] = Held(h.wallet, IntOf(c, "id"));
            r["delta"] = 0;
            currencies.push_back(std::move(r));
        }
    return Json{{"currencies", currencies}, {"offset", 0}, {"logic", "desktop"}};
}

Json InventoryJson(const Json& catalogue, const Holdings& h) {
    Json items = Json::array();
    if (auto it = catalogue.find("items"); it != catalogue.end() && it->is_array())
        for (const Json& i : *it) {
            if (!i.is_object() || !IdOf(i)) continue;
            int amount = Held(h.inventory, IntOf(i, "id"));
            // Unlike the wallet, the inventory leaves out what the player does not own.
            if (amount <= 0) continue;
            Json r = PlayerRecord(i);
            r["amount"] = amount;
            r["delta"] = 0;
            r["value"] = 0;
            items.push_back(std::move(r));
        }
    return Json{{"items", items}, {"offset", 0}, {"logic", "desktop"}};
}

std::optional<std::string> TextArg(const std::vector<JavaValue>& args, size_t i) {
    if (i >= args.size() || std::holds_alternative<std::monostate>(args[i])) return std::nullopt;
    return AsString(args[i]);
}
int IntArg(const std::vector<JavaValue>& args, size_t i) { return i < args.size() ? AsInt(args[i], 0) : 0; }

// The first argument is the message the receiver gets; name and text go into its payload and into
// the log.
void PostError(const char* message, int code, const std::string& name, const std::string& text) {
    Json e{{"id", code}, {"name", name}, {"message", text}};
    eng::Log::Warnf(kSource, "{}: {}", name, text);
    DesktopServicesSdk::Post(kReceiver, message, Dump(e), 0.0);
}

// Collects what one request changed and reports it as one "PlayerDataUpdated".
class Change {
public:
    // Keeps references, so the catalogue and the holdings must outlive this object. The holdings
    // are changed in place as the calls are made.
    Change(const Json& catalogue, Holdings& h) : catalogue_(catalogue), h_(h) {}

    // Both return false, with the holdings unchanged by that call, for an id not in the catalogue
    // or a result outside 0 to the largest int. Changes made by earlier calls stay in memory.
    bool Currency(int id, long long delta) { return Apply("currencies", h_.wallet, id, delta, currencies_, true); }
    bool Item(int id, long long delta) { return Apply("items", h_.inventory, id, delta, items_, false); }

    void Report(const std::optional<std::string>& reason) {
        // Saved before the message is posted, so a listener that asks for the wallet in response
        // reads the new balances from disk.
        SaveHoldings(h_);
        Json payload{{"reason", reason ? Json(*reason) : Json()}, {"items", items_}, {"currencies", currencies_}};
        DesktopServicesSdk::Post(kReceiver, "PlayerDataUpdated", Dump(payload), 0.0);
    }

private:
    bool Apply(const char* list, Json& holdings, int id, long long delta, Json& changed, bool currency) {
        const Json* entry = FindById(catalogue_, list, id);
        if (!entry) return false;
        // Summed in 64 bits, so 2147483647 plus 1 is seen as too large instead of overflowing.
        // Holding 5 with a delta of -7 gives -2 and is refused.
        long long now = static_cast<long long>(Held(holdings, id)) + delta;
        if (now < 0 || now > std::numeric_limits<int>::max()) return false;
        // Stored at once, so a second change to the same id builds on it: from 10, two prices of 6
        // leave 4 and then fail at -2.
        holdings[std::to_string(id)] = now;
        Json r = PlayerRecord(*entry);
        r[currency ? "currentBalance" : "amount"] = now;
        r["delta"] = delta;
        if (!currency) r["value"] = 0;
        // Each applied change adds its own record, so an id changed twice in one request is listed
        // twice.
        changed.push_back(std::move(r));
        return true;
    }

    const Json& catalogue_;
    Holdings& h_;
    Json currencies_ = Json::array();
    Json items_ = Json::array();
};

// Serves the four add and subtract methods; sign is 1 or -1. An amount of 0 passes and is still
// reported with a delta of 0.
JavaValue ChangeHolding(const std::vector<JavaValue>& args, bool currency, int sign) {
    Json catalogue = Catalogue();
    Holdings h = LoadHoldings(catalogue);
    int id = IntArg(args, 0), amount = IntArg(args, 1);
    // Without this check, subtracting a negative amount would add to the holdings.
    if (amount < 0) {
        PostError("UserDataError", 400, "InvalidAmount", "amount must not be negative");
        return {};
    }
    Change change(catalogue, h);
    bool ok = currency ? change.Currency(id, static_cast<long long>(sign) * amount)
                       : change.Item(id, static_cast<long long>(sign) * amount);
    if (!ok) {
        // Change only says that it failed, so a second lookup tells an unknown id (404) from a
        // result out of range (409).
        bool known = FindById(catalogue, currency ? "currencies" : "items", id) != nullptr;
        PostError("UserDataError", known ? 409 : 404, known ? "NotEnough" : "UnknownId",
                  (currency ? "currency " : "item ") + std::to_string(id));
        return {};
    }
    change.Report(TextArg(args, 2));
    return {};
}

// Adds a bundle line or gacha outcome: "CURRENCY" lines go to the wallet, anything else to the inventory.
bool Grant(Change& change, const std::string& type, int id, int amount) {
    return type == "CURRENCY" ? change.Currency(id, amount) : change.Item(id, amount);
}

JavaValue BuyBundle(const std::vector<JavaValue>& args) {
    Json catalogue = Catalogue();
    Holdings h = LoadHoldings(catalogue);
    int bundleId = IntArg(args, 0);
    const Json* bundle = FindById(catalogue, "bundles", bundleId);
    if (!bundle) {
        PostError("UserDataError", 404, "UnknownId", "bundle " + std::to_string(bundleId));
        return {};
    }
    Change change(catalogue, h);
    bool ok = true;
    // Prices come first, so they must be covered by what the player already has. With 5 held, a
    // price of 10 fails even if the bundle grants 20 of the same currency. Once ok is false, the
    // short circuit skips the remaining changes.
    for (const Json& p : ListOf(*bundle, "prices"))
        if (p.is_object())
            ok = ok && change.Currency(IntOf(p, "currencyId"), -static_cast<long long>(IntOf(p, "value")));
    for (const Json& i : ListOf(*bundle, "items"))
        if (i.is_object()) ok = ok && Grant(change, TextOf(i, "type"), IntOf(i, "id"), IntOf(i, "amount"));
    if (!ok) {  // all or nothing: the holdings are not saved
        PostError("UserDataError", 409, "NotEnough", "bundle " + std::to_string(bundleId));
        return {};
    }
    change.Report(TextArg(args, 1));
    return {};
}

JavaValue OpenGacha(const std::vector<JavaValue>& args) {
    Json catalogue = Catalogue();
    Holdings h = LoadHoldings(catalogue);
    int gachaId = IntArg(args, 0);
    // A gacha is itself an inventory item, so it is looked up among the items and must carry the
    // isGacha flag.
    const Json* gacha = FindById(catalogue, "items", gachaId);
    if (!gacha || !FlagOf(*gacha, "isGacha")) {
        PostError("UserDataError", 404, "UnknownId", "gacha " + std::to_string(gachaId));
        return {};
    }
    Change change(catalogue, h);
    // Opening uses up one gacha. The deduction is in memory for now and becomes final with Report.
    if (!change.Item(gachaId, -1)) {
        PostError("UserDataError", 409, "NotEnough", "gacha " + std::to_string(gachaId));
        return {};
    }
    const Json content = ListOf(*gacha, "content");  // the outcomes point into it
    std::vector<const Json*> outcomes;
    // 64 bits wide because a few weights near the int limit would overflow an int. The sum is
    // checked against the range of the draw below.
    long long total = 0;
    for (const Json& c : content)
        if (c.is_object() && IntOf(c, "weight") > 0) {
            outcomes.push_back(&c);
            total += IntOf(c, "weight");
        }
    // With no outcome to draw from, the gacha is still used up and saved, and a second message
    // tells the receiver that it was empty.
    if (outcomes.empty() || total > std::numeric_limits<int32_t>::max()) {
        change.Report(TextArg(args, 1));
        DesktopServicesSdk::Post(kReceiver, "PlayerDataEmptyGacha", std::nullopt, 0.0);
        return {};
    }
    // Each outcome takes a stretch as long as its weight. With weights 1, 3 and 6 the total is 10;
    // a draw of 3 falls to 2, then to -1, so the second outcome wins, as it does for draws of 1
    // and 2.
    long long draw = eng::Random::Range(0, static_cast<int32_t>(total));
    // The last outcome stands if the loop ends without a hit, so won is never null.
    const Json* won = outcomes.back();
    for (const Json* c : outcomes) {
        draw -= IntOf(*c, "weight");
        if (draw < 0) {
            won = c;
            break;
        }
    }
    // Leaving without Report means the used gacha is not saved either, so the player keeps it when
    // the reward cannot be granted.
    if (!Grant(change, TextOf(*won, "type"), IntOf(*won, "id"), IntOf(*won, "amount"))) {
        PostError("UserDataError", 500, "BadGacha", "gacha " + std::to_string(gachaId) + " names an unknown reward");
        return {};
    }
    change.Report(TextArg(args, 1));
    return {};
}

// --- Images: local files only (the desktop has no image server); copies kept by address. ---

std::string ImageFolder() { return PathOf(DesktopSdkGameData::kImageFolder); }
std::string ImageIndexPath() { return (std::filesystem::path(ImageFolder()) / "index.json").string(); }

// A missing or unreadable index counts as empty, so the next successful request writes a new one.
Json ImageIndex() {
    auto text = eng::Files::ReadText(ImageIndexPath());
    Json j = text ? Json::parse(*text, nullptr, false) : Json::object();
    return j.is_object() ? j : Json::object();
}

std::optional<std::string> LocalSource(const std::string& url) {
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    if (path.empty() || path[0] != '/') return std::nullopt;
    std::error_code ec;
    // The error_code overloads report a failure instead of throwing; a file of exactly the maximum
    // size is still accepted.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > static_cast<uintmax_t>(DesktopSdkGameData::kMaxImageBytes)) return std::nullopt;
    return path;
}

// Reduces text to at most 32 letters, digits and underscores, so a type from the caller cannot add
// a folder separator to the file name.
std::string SafeName(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 32))
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    return out.empty() ? "image" : out;
}

JavaValue GetImagePath(const std::vector<JavaValue>& args) {
    auto url = TextArg(args, 0);
    if (!url) return {};
    Json index = ImageIndex();
    auto it = index.find(*url);
    if (it == index.end() || !it->is_string()) return {};
    std::error_code ec;
    // The index can name a copy that has since been deleted, so the file is checked before its
    // path is handed out.
    if (!std::filesystem::is_regular_file(it->get<std::string>(), ec)) return {};
    return it->get<std::string>();
}

JavaValue RequestImage(const std::vector<JavaValue>& args) {
    std::string url = TextArg(args, 0).value_or("");
    int id = IntArg(args, 1);
    std::string type = TextArg(args, 2).value_or("");
    // Sent back with success and failure alike, so the receiver can match the answer to its
    // request. The id goes out as a string.
    Json context{{"imageType", type}, {"id", std::to_string(id)}, {"imageUrl", url}};
    auto source = LocalSource(url);
    std::string target;
    if (source) {
        std::string ext = std::filesystem::path(*source).extension().string();
        // The dot is replaced as well: type "icon", id 7 and ".png" give "icon_7_png".
        std::string name = SafeName(type) + "_" + std::to_string(id) + SafeName(ext);
        target = (std::filesystem::path(ImageFolder()) / name).string();
        auto bytes = eng::Files::ReadBytes(*source);
        // A copy that cannot be read or written is treated like a missing source and ends in the
        // same failure message.
        if (!bytes || !eng::Files::WriteBytes(target, *bytes)) source.reset();
    }
    if (!source) {
        Json failed{{"imageContext", context},
                    {"errorCode", {{"id", 404}, {"name", "ImageNotFound"}, {"message", "no local image at " + url}}}};
        DesktopServicesSdk::Post(kReceiver, "ImageLoadFailed", Dump(failed), 0.0);
        return {};
    }
    Json index = ImageIndex();
    index[url] = target;
    // Written before success is posted, so getImagePath can already find the address when the
    // receiver reacts.
    eng::Files::WriteText(ImageIndexPath(), Dump(index, 2), eng::Files::Bom::Without);
    Json ok{{"localPath", target}, {"imageContext", context}};
    DesktopServicesSdk::Post(kReceiver, "ImageLoadSuccess", Dump(ok), 0.0);
    return {};
}

// --- Registration ---

JavaValue Answer(bool on, const std::optional<std::string>& given, const char* file, const std::string& defaults) {
    // Switched off gives an empty value. A text from the settings is returned without touching the
    // file, so the file is not created in that case.
    if (!on) return {};
    return given ? *given : ReadOrSeed(file, defaults);
}

const DesktopSdkMethod kMethods[] = {
    {"getNubraGameData",
     [](auto&) {
         return Answer(DesktopSdkGameData::settings().answerGameData, DesktopSdkGameData::settings().gameDataText,
                       DesktopSdkGameData::kGameDataFile,
                       DesktopSdkGameData::DefaultGameDataJson());
     }},
    {"getAllPackages",
     [](auto&) {
         return Answer(DesktopSdkGameData::settings().answerPackages, DesktopSdkGameData::settings().packagesText,
                       DesktopSdkGameData::kPackagesFile,
                       DesktopSdkGameData::DefaultPackagesJson());
     }},
    {"getAllPromotions",
     [](auto&) {
         return Answer(DesktopSdkGameData::settings().answerPromotions, DesktopSdkGameData::settings().promotionsText,
                       DesktopSdkGameData::kPromotionsFile,
                       DesktopSdkGameData::DefaultPromotionsJson());
     }},
    {"getWallet",
     [](auto&) -> JavaValue {
         const auto& s = DesktopSdkGameData::settings();
         if (!s.answerWallet) return {};
         if (s.walletText) return *s.walletText;
         // One catalogue serves both the holdings and the listing, so initial values and entries
         // come from the same read.
         Json c = Catalogue();
         return WalletJson(c, LoadHoldings(c)).dump();
     }},
    {"getInventory",
     [](auto&) -> JavaValue {
         const auto& s = DesktopSdkGameData::settings();
         if (!s.answerInventory) return {};
         if (s.inventoryText) return *s.inventoryText;
         Json c = Catalogue();
         return InventoryJson(c, LoadHoldings(c)).dump();
     }},
    {"addCurrencyToWallet", [](auto& a) { return ChangeHolding(a, true, 1); }},
    {"subtractCurrencyFromWallet", [](auto& a) { return ChangeHolding(a, true, -1); }},
    {"addItemToInventory", [](auto& a) { return ChangeHolding(a, false, 1); }},
    {"subtractItemFromInventory", [](auto& a) { return ChangeHolding(a, false, -1); }},
    {"buyBundle", [](auto& a) { return BuyBundle(a); }},
    {"openGacha", [](auto& a) { return OpenGacha(a); }},
    {"getImagePath", [](auto& a) { return GetImagePath(a); }},
    {"requestImage", [](auto& a) { return RequestImage(a); }},
};

}  // namespace

// A function-local static is built on first use, so it is ready even for code that runs during
// static initialization.
DesktopSdkGameData::Settings& DesktopSdkGameData::settings() {
    static Settings s;
    return s;
}

// Restores the settings alone; the catalogue, holdings and images in the data folder stay.
void DesktopSdkGameData::Reset() { settings() = Settings{}; }

}  // namespace platform
