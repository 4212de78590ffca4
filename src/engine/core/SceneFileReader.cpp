/*
 * Turns scene file text into a SceneFileData from the JSON parser's events, without one tree for
 * the whole file. SceneSax tracks nesting in depth_, which tells whether an event belongs to the
 * root, a top-level key or an element of "objects". An element's events go to a temporary
 * DomParser, and its finished tree passes through ParseNode to the result or the sink. Messages
 * are gathered apart during the parse, so Finish must run after it to put them into parseErrors.
 */
#include "engine/core/SceneFileReader.h"

#include <set>

namespace eng::SceneFileReader {
namespace {

using DomParser = nlohmann::detail::json_sax_dom_parser<JsonData>;

// Walks the file's events: the top object's keys are checked, everything but "objects" is skipped,
// and each element of "objects" is built as a tree of its own, read, then dropped.
class SceneSax : public nlohmann::json_sax<JsonData> {
public:
    SceneSax(SceneFileData& data, RootSink* sink) : data_(data), sink_(sink) {}

    bool null() override {
        return Scalar([](DomParser& p) { return p.null(); }, [] { return JsonData(nullptr); });
    }
    bool boolean(bool v) override {
        return Scalar([v](DomParser& p) { return p.boolean(v); }, [v] { return JsonData(v); });
    }
    bool number_integer(number_integer_t v) override {
        return Scalar([v](DomParser& p) { return p.number_integer(v); }, [v] { return JsonData(v); });
    }
    bool number_unsigned(number_unsigned_t v) override {
        return Scalar([v](DomParser& p) { return p.number_unsigned(v); }, [v] { return JsonData(v); });
    }
    bool number_float(number_float_t v, const string_t& s) override {
        return Scalar([v, &s](DomParser& p) { return p.number_float(v, s); }, [v] { return JsonData(v); });
    }
    bool string(string_t& v) override {
        return Scalar([&v](DomParser& p) { return p.string(v); }, [&v] { return JsonData(v); });
    }
    bool binary(binary_t& v) override {
        return Scalar([&v](DomParser& p) { return p.binary(v); }, [&v] { return JsonData(JsonData::binary(v)); });
    }
    bool start_object(std::size_t n) override {
        return Open(true, [n](DomParser& p) { return p.start_object(n); });
    }
    bool start_array(std::size_t n) override {
        return Open(false, [n](DomParser& p) { return p.start_array(n); });
    }
    bool end_object() override {
        return Close([](DomParser& p) { return p.end_object(); });
    }
    bool end_array() override {
        return Close([](DomParser& p) { return p.end_array(); });
    }
    // Inside an element the key belongs to that element's tree. Otherwise it is kept just at depth
    // 1, so a key nested in a skipped value can't overwrite the top-level one.
    bool key(string_t& k) override {
        if (dom_) return dom_->key(k);
        if (skipBase_ < 0 && depth_ == 1) key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    // The messages in the order ParseScene gives them.
    void Finish() {
        std::vector<std::string>& out = data_.parseErrors;
        if (notObject_) {
            out.push_back(data_.path + ": a scene file must be a JSON object with \"objects\"");
            ClearObjects();
            return;
        }
        for (const std::string& k : unknown_) out.push_back(data_.path + ": unknown key '" + k + "'");
        // objectsOk_ starts false, so a missing "objects" is reported like one of the wrong type,
        // and roots read from an earlier array are dropped.
        if (!objectsOk_) {
            out.push_back(data_.path + ": \"objects\" must be an array");
            ClearObjects();
            return;
        }
        out.insert(out.end(), elementErrors_.begin(), elementErrors_.end());
    }

private:
    bool Skipping() const { return skipBase_ >= 0; }

    // A value of a top-level key other than an "objects" array.
    void TopValue() {
        if (key_ == "objects") {
            objectsOk_ = false;
        } else if (!(key_.size() >= 2 && key_[0] == '/' && key_[1] == '/')) {
            // The set names a repeated key once. Keys beginning with "//", such as "//note", don't
            // get here.
            unknown_.insert(key_);
        }
    }

    void ReadElement(JsonData& e) {
        SceneNode streamed;
        // Without a sink the node is built in place in the result. With one it lives for this
        // call, so the sink must take what it keeps inside Root().
        SceneNode& n = sink_ ? streamed : data_.objects.emplace_back();
        ParseNode(e, n, elementErrors_, data_.path + ": " + Label(e, index_), 0);
        ++index_;
        e = JsonData();
        if (sink_) sink_->Root(n);
    }

    void ClearObjects() {
        data_.objects.clear();
        // Also reached at the first "objects" array, before a root was given, so Drop() must
        // accept having nothing to drop.
        if (sink_) sink_->Drop();
    }

    // A scalar inside an element goes to its DomParser; one that is itself an element needs a
    // value from make(). In {"objects": [5]} the 5 arrives at depth 2 and is read as element 0.
    template <typename Forward, typename Make>
    bool Scalar(Forward forward, Make make) {
        if (dom_) return forward(*dom_);
        if (Skipping()) return true;
        if (depth_ == 0) {
            notObject_ = true;
        } else if (depth_ == 1) {
            TopValue();
        } else if (depth_ == 2 && inObjects_) {
            JsonData e = make();
            ReadElement(e);
        }
        return true;
    }

    template <typename Forward>
    bool Open(bool isObject, Forward forward) {
        if (dom_) {
            ++depth_;
            return forward(*dom_);
        }
        if (!Skipping()) {
            if (depth_ == 0 && !isObject) {
                notObject_ = true;
                skipBase_ = 0;
            } else if (depth_ == 1) {
                if (key_ == "objects" && !isObject) {
                    // A later "objects" key replaces an earlier one, as in a parsed tree.
                    objectsOk_ = true;
                    inObjects_ = true;
                    ClearObjects();
                    elementErrors_.clear();
                    index_ = 0;
                } else {
                    TopValue();
                    // For {"a": {"b": 1}} the skip starts at 1, depth_ becomes 2, and Close ends
                    // the skip on return to 1.
                    skipBase_ = 1;
                }
            } else if (depth_ == 2 && inObjects_) {
                element_ = JsonData();
                // The false keeps the DomParser from throwing. It writes into element_ by
                // reference, so element_ must be left alone until the element closes.
                dom_ = std::make_unique<DomParser>(element_, false);
                ++depth_;
                return forward(*dom_);
            }
        }
        ++depth_;
        return true;
    }

    template <typename Forward>
    bool Close(Forward forward) {
        // Counting down first makes depth_ what it was when this container opened. An element
        // opens at 2 and its inner containers at 3 or more, so reaching 2 means the element itself
        // is complete.
        --depth_;
        if (dom_) {
            bool ok = forward(*dom_);
            if (depth_ == 2) {
                dom_.reset();
                ReadElement(element_);
            }
            return ok;
        }
        if (Skipping()) {
            if (depth_ == skipBase_) skipBase_ = -1;
            return true;
        }
        if (depth_ == 1) inObjects_ = false;
        return true;
    }

    SceneFileData& data_;
    RootSink* sink_;
    int depth_ = 0;
    int skipBase_ = -1;  // skipping the contents of a container opened at this depth
    bool notObject_ = false;
    bool objectsOk_ = false;
    bool inObjects_ = false;
    std::string key_;
    std::set<std::string> unknown_;
    std::vector<std::string> elementErrors_;
    std::unique_ptr<DomParser> dom_;
    JsonData element_;
    size_t index_ = 0;
};

}  // namespace

std::shared_ptr<SceneFileData> ReadScene(const std::string& text, std::string path, RootSink* sink) {
    auto data = std::make_shared<SceneFileData>();
    data->path = std::move(path);
    SceneSax sax(*data, sink);
    // The false from parse_error ends here as null: Finish is not run, and the messages gathered
    // so far are lost with the data.
    if (!JsonData::sax_parse(text, &sax)) return nullptr;
    sax.Finish();
    return data;
}

}  // namespace eng::SceneFileReader
