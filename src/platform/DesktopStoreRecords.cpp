// The desktop store's texts: reason and crash-point names, the settings document, the pending file
// and the purchase record it hands the game with each delivery.

#include <cmath>

#include "engine/data/JsonTree.h"
#include "platform/DesktopStore.h"

namespace platform {
namespace {

using Tree = eng::Json::Tree;

// The position in this table is the enum's numeric value: NoProductsAvailable is 1 and stands
// second. A new reason needs its name at the same position, and the bound 3 in both conversions
// raised.
constexpr const char* kInitReasons[] = {"PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown"};
// Indexed by PurchaseFailureReason in the same way: UserCancelled is 4, so its name is the fifth.
// The loops and range checks use the literal 8.
constexpr const char* kPurchaseReasons[] = {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",
                                            "SignatureInvalid",      "UserCancelled",           "PaymentDeclined",
                                            "DuplicateTransaction",  "Unknown"};
// Both conversions start at index 1, so the empty first text just keeps the other names at their
// enum values.
constexpr const char* kCrashPoints[] = {"", "deliver", "before_profile_write", "after_profile_write", "after_confirm"};

// A missing key counts as success and leaves `out` as it was, which is what lets a settings
// document name just the fields it changes. A key that holds null is refused, because null is not
// a string.
bool ReadString(const Tree& j, const char* key, std::string& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadSeconds(const Tree& j, const char* key, double& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // The type test comes first, so the number is read from a numeric value alone. NaN would slip
    // through both comparisons, hence the separate finite test. Both ends are allowed: 0 and 3600
    // pass, 3600.5 does not.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
        it->get<double>() > 3600.0) {
        if (error) *error = std::string("\"") + key + "\" is not a number of seconds from 0 to 3600";
        return false;
    }
    out = it->get<double>();
    return true;
}

// Tells three cases apart: a known name sets `out`, an empty text clears it and still succeeds,
// and an unknown name or another type fails. `what` opens the error message, so each caller words
// the place itself.
bool ReadPurchaseReason(const Tree& value, const std::string& what, std::optional<PurchaseFailureReason>& out,
                        std::string* error) {
    if (!value.is_string()) {
        if (error) *error = what + " is not a text";
        return false;
    }
    std::string name = value.get<std::string>();
    if (name.empty()) {
        out.reset();
        return true;
    }
    out = PurchaseFailureReasonFromString(name);
    if (!out && error) *error = what + " names no purchase failure reason: \"" + name + "\"";
    return out.has_value();
}

// A text field of a pending entry: present, a string, not empty where required, bounded.
bool EntryText(const Tree& e, const char* key, bool required, std::string& out, std::string& why) {
    auto it = e.find(key);
    // Null is treated like an absent key here. An optional field then succeeds with `out`
    // untouched, while a required one fails.
    if (it == e.end() || it->is_null()) {
        if (required) why = std::string("has no \"") + key + "\"";
        return !required;
    }
    if (!it->is_string()) {
        why = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    // The limit counts bytes, not characters, so text with multi-byte UTF-8 characters reaches it
    // sooner.
    if (out.size() > DesktopStore::kMaxTextLength) {
        why = std::string("\"") + key + "\" is too long";
        return false;
    }
    if (required && out.empty()) {
        why = std::string("\"") + key + "\" is empty";
        return false;
    }
    return true;
}

// Writes the same four keys that ParsePending reads, so a saved list can be loaded again. Receipt
// uses it too: renaming a key here changes both the pending file and the record given to the game.
Tree EntryToTree(const DesktopStore::PendingPurchase& p) {
    Tree e = Tree::object();
    e["productId"] = p.productId;
    e["transactionId"] = p.transactionId;
    e["purchaseToken"] = p.purchaseToken;
    e["purchaseTime"] = p.purchaseTime;
    return e;
}

}  // namespace

const char* ToString(InitializationFailureReason reason) {
    int i = static_cast<int>(reason);
    // A value cast from outside the enum gets a fallback name instead of an index past the table.
    return i >= 0 && i < 3 ? kInitReasons[i] : "PurchasingUnavailable";
}

const char* ToString(PurchaseFailureReason reason) {
    int i = static_cast<int>(reason);
    return i >= 0 && i < 8 ? kPurchaseReasons[i] : "Unknown";
}

// The match is exact, including case: "NoProductsAvailable" gives value 1, "noproductsavailable"
// gives nullopt.
std::optional<InitializationFailureReason> InitializationFailureReasonFromString(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kInitReasons[i]) return static_cast<InitializationFailureReason>(i);
    return std::nullopt;
}

std::optional<PurchaseFailureReason> PurchaseFailureReasonFromString(std::string_view name) {
    for (int i = 0; i < 8; ++i)
        if (name == kPurchaseReasons[i]) return static_cast<PurchaseFailureReason>(i);
    return std::nullopt;
}

const char* DesktopStore::ToString(CrashPoint point) {
    int i = static_cast<int>(point);
    return i > 0 && i < 5 ? kCrashPoints[i] : "none";
}

std::optional<DesktopStore::CrashPoint> DesktopStore::CrashPointFromString(std::string_view name) {
    // An empty text means no crash point, so a settings document can switch a crash off with "" as
    // well as "none".
    if (name.empty() || name == "none") return CrashPoint::None;
    for (int i = 1; i < 5; ++i)
        if (name == kCrashPoints[i]) return static_cast<CrashPoint>(i);
    return std::nullopt;
}

// Lays a JSON document over the settings in `into`. Keys that are absent keep their present
// values, so {"purchaseDelaySeconds": 2} changes that delay and nothing else. Keys this method
// doesn't look up are ignored without an error. The first bad value ends the call with false.
bool DesktopStore::ApplySettings(std::string_view json, Settings& into, std::string* error) {
    Tree j;
    eng::JsonLimits limits;
    // 1u << 20 is 1,048,576 bytes.
    limits.maxBytes = 1u << 20;
    limits.maxDepth = 8;
    if (!eng::Json::Parse(json, j, error, limits)) return false;
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    // All changes go into this copy. A document that fails halfway, say on a bad "crash" after
    // good products, leaves `into` exactly as it was.
    Settings s = into;
    if (auto it = j.find("products"); it != j.end()) {
        if (!it->is_object()) {
            if (error) *error = "\"products\" is not an object";
            return false;
        }
        for (auto p = it->begin(); p != it->end(); ++p) {
            if (!p->is_object()) {
                if (error) *error = "the product \"" + p.key() + "\" is not an object";
                return false;
            }
            // Starts from the product's existing settings, so a document that gives just a new
            // "price" keeps its title and currency. A product id seen for the first time starts
            // from the defaults.
            ProductSettings product = s.products.count(p.key()) ? s.products[p.key()] : ProductSettings{};
            if (!ReadString(*p, "price", product.price, error) || !ReadString(*p, "currency", product.currency, error) ||
                !ReadString(*p, "title", product.title, error) ||
                !ReadString(*p, "description", product.description, error))
                return false;
            if (auto d = p->find("decimalPrice"); d != p->end()) {
                // Zero is accepted; negative and non-finite numbers are refused.
                if (!d->is_number() || !std::isfinite(d->get<double>()) || d->get<double>() < 0) {
                    if (error) *error = "the product \"" + p.key() + "\" has no usable \"decimalPrice\"";
                    return false;
                }
                product.decimalPrice = d->get<double>();
            }
            s.products[p.key()] = product;
        }
    }
    if (auto it = j.find("initializationFailure"); it != j.end()) {
        if (!it->is_string()) {
            if (error) *error = "\"initializationFailure\" is not a text";
            return false;
        }
        std::string name = it->get<std::string>();
        // An empty text finds no name and so clears an earlier failure. The check below lets that
        // case through and refuses any other text that matched nothing.
        s.initializationFailure = InitializationFailureReasonFromString(name);
        if (!name.empty() && !s.initializationFailure) {
            if (error) *error = "\"initializationFailure\" names no reason: \"" + name + "\"";
            return false;
        }
    }
    if (auto it = j.find("purchaseFailure"); it != j.end())
        if (!ReadPurchaseReason(*it, "\"purchaseFailure\"", s.purchaseFailure, error)) return false;
    if (auto it = j.find("productFailures"); it != j.end()) {
        if (!it->is_object()) {
            if (error) *error = "\"productFailures\" is not an object";
            return false;
        }
        for (auto f = it->begin(); f != it->end(); ++f) {
            std::optional<PurchaseFailureReason> reason;
            if (!ReadPurchaseReason(*f, "the failure of \"" + f.key() + "\"", reason, error)) return false;
            // An empty reason removes the product's entry, so {"productFailures": {"a": ""}} lifts
            // a failure set for "a" by an earlier document. Products not named here keep theirs.
            if (reason)
                s.productFailures[f.key()] = *reason;
            else
                s.productFailures.erase(f.key());
        }
    }
    if (!ReadSeconds(j, "initializationDelaySeconds", s.initializationDelaySeconds, error) ||
        !ReadSeconds(j, "purchaseDelaySeconds", s.purchaseDelaySeconds, error))
        return false;
    if (auto it = j.find("crash"); it != j.end()) {
        // A value that is not a string becomes nullopt, so it ends in the same error as an unknown
        // name.
        auto point = it->is_string() ? CrashPointFromString(it->get<std::string>()) : std::nullopt;
        if (!point) {
            if (error) *error = "\"crash\" names no crash point";
            return false;
        }
        s.crash = *point;
    }
    // Reached after every check has passed; this is the one place where the caller's settings
    // change.
    into = std::move(s);
    return true;
}

// Reads the pending list entry by entry. nullopt means that the text as a whole was unusable; a
// bad entry is dropped with a message while the good ones are still returned. An empty array gives
// an empty list, not nullopt, so callers can tell "nothing pending" from "unreadable".
std::optional<std::vector<DesktopStore::PendingPurchase>> DesktopStore::ParsePending(std::string_view text,
                                                                                     std::vector<std::string>* errors) {
    Tree j;
    eng::JsonLimits limits;
    limits.maxBytes = kMaxPendingFileBytes;
    limits.maxDepth = 4;
    std::string why;
    if (!eng::Json::Parse(text, j, &why, limits)) {
        if (errors) errors->push_back("not usable JSON: " + why);
        return std::nullopt;
    }
    if (!j.is_array()) {
        if (errors) errors->push_back("not a JSON array");
        return std::nullopt;
    }
    std::vector<PendingPurchase> out;
    size_t index = 0;
    for (const Tree& e : j) {
        // Numbers count from 0 and include dropped entries, so they match positions in the file:
        // if entry 0 is bad, the next message still says "entry 1".
        std::string where = "entry " + std::to_string(index++);
        // The limit applies to accepted entries, so dropped ones take up no room. It is tested
        // before the next entry is examined, and breaking out means the message is added once.
        if (out.size() >= kMaxPendingEntries) {
            if (errors) errors->push_back("more than " + std::to_string(kMaxPendingEntries) + " entries; the rest is dropped");
            break;
        }
        if (!e.is_object()) {
            if (errors) errors->push_back(where + " is not an object");
            continue;
        }
        PendingPurchase p;
        // The chain stops at the first bad field, so `why` holds a single fault and the message
        // reads, for example, entry 2 has no "productId". The purchase token may be absent or
        // empty.
        if (!EntryText(e, "productId", true, p.productId, why) ||
            !EntryText(e, "transactionId", true, p.transactionId, why) ||
            !EntryText(e, "purchaseToken", false, p.purchaseToken, why)) {
            if (errors) errors->push_back(where + " " + why);
            continue;
        }
        if (auto t = e.find("purchaseTime"); t != e.end() && !t->is_null()) {
            // Fractions such as 1.5 are refused along with negative numbers. An absent or null
            // time keeps the field's initial value.
            if (!t->is_number_integer() || t->get<int64_t>() < 0) {
                if (errors) errors->push_back(where + " has no usable \"purchaseTime\"");
                continue;
            }
            p.purchaseTime = t->get<int64_t>();
        }
        bool duplicate = false;
        // The first entry with a transaction id wins. The comparison covers accepted entries, so
        // one dropped for another fault does not block a later good entry with the same id. The
        // entry limit also bounds this nested scan.
        for (const auto& q : out) duplicate = duplicate || q.transactionId == p.transactionId;
        if (duplicate) {
            if (errors) errors->push_back(where + " repeats the transaction \"" + p.transactionId + "\"");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::string DesktopStore::PendingToJson(const std::vector<PendingPurchase>& pending) {
    // Created as an array explicitly, so that an empty list is still written as the array
    // ParsePending insists on.
    Tree j = Tree::array();
    for (const auto& p : pending) j.push_back(EntryToTree(p));
    return eng::Json::Dump(j);
}

// Builds the JSON text for a single purchase. The transaction id appears at the top level and
// again inside "purchases", an array that holds just this purchase.
std::string DesktopStore::Receipt(const PendingPurchase& purchase) {
    Tree r = Tree::object();
    r["store"] = "DesktopStore";
    r["transactionId"] = purchase.transactionId;
    Tree purchases = Tree::array();
    purchases.push_back(EntryToTree(purchase));
    r["purchases"] = purchases;
    return eng::Json::Dump(r);
}

}  // namespace platform
