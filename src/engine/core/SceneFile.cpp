#include "engine/core/SceneFile.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFileReader.h"

namespace eng {
namespace {

constexpr int kMaxDepth = 64;
constexpr int kMaxTemplateNesting = 16;

bool IsComment(std::string_view key) { return key.size() >= 2 && key[0] == '/' && key[1] == '/'; }

std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Where an object or a value is in its file, for messages: a chain of parts joined only when a
// message is written (most loads write none).
struct Where {
    const Where* up = nullptr;
    std::string_view sep, text, tail;
    std::string Str() const {
        std::string s = up ? up->Str() : std::string();
        s.append(sep).append(text).append(tail);
        return s;
    }
};

FieldContext Ctx(std::vector<std::string>& errors, std::string where) {
    FieldContext c;
    c.errors = &errors;
    c.where = std::move(where);
    return c;
}

std::optional<std::string> ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return std::nullopt;
    return text;
}

// Object keys shared by plain objects, placed templates and overrides.
bool ParseObjectKey(SceneNode& n, const std::string& key, const JsonData& v, const FieldContext& ctx) {
    if (key == "name") {
        JsonValue<std::string>::Read(v, n.name, ctx);
    } else if (key == "tag") {
        std::string t;
        if (JsonValue<std::string>::Read(v, t, ctx)) n.tag = t;
    } else if (key == "layer") {
        if (v.is_string()) {
            int l = LayerMask::NameToLayer(v.get<std::string>());
            if (l < 0) {
                ctx.Error("unknown layer '" + v.get<std::string>() + "'");
            } else {
                n.layer = l;
            }
        } else {
            int l = 0;
            if (JsonValue<int>::Read(v, l, ctx)) {
                if (l < 0 || l >= LayerMask::kCount) {
                    ctx.Error("layer " + std::to_string(l) + " out of range");
                } else {
                    n.layer = l;
                }
            }
        }
    } else if (key == "active") {
        bool b = true;
        if (JsonValue<bool>::Read(v, b, ctx)) n.active = b;
    } else if (key == "static") {
        bool b = false;
        if (JsonValue<bool>::Read(v, b, ctx)) n.isStatic = b;
    } else if (key == "position") {
        Vector3 p{0.0f};
        if (JsonValue<Vector3>::Read(v, p, ctx)) n.position = p;
    } else if (key == "rotation") {
        Quaternion q{1, 0, 0, 0};
        if (JsonValue<Quaternion>::Read(v, q, ctx)) n.rotation = q;
    } else if (key == "scale") {
        Vector3 s{1.0f};
        if (JsonValue<Vector3>::Read(v, s, ctx)) n.scale = s;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// A component's field values as a template's copies set them: the field of each key found once, and
// its value read once where it depends on the JSON alone (what names objects or assets is read each
// time). Entries follow the keys of `source` that are not comments, in order.
struct KeptFields {
    const JsonData* source = nullptr;
    const TypeInfo* created = nullptr;  // the type the template file names
    const TypeInfo* type = nullptr;     // the dynamic type the fields were found on
    struct Entry {
        Reflection::FieldPath path;
        std::shared_ptr<const KeptValue> value;
    };
    std::vector<Entry> entries;
};

namespace {
// The template component's kept form for a component of `type`, made now if it has none that fits.
const KeptFields* Kept(const SceneNode::ComponentSpec& spec, const TypeInfo* type) {
    if (const KeptFields* k = spec.kept.get(); k && k->source == &spec.fields && k->type == type) return k;
    auto k = std::make_shared<KeptFields>();
    k->source = &spec.fields;
    k->created = Reflection::FindType(spec.type);
    k->type = type;
    if (!k->created) return nullptr;
    k->entries.reserve(spec.fields.size());
    for (auto it = spec.fields.begin(); it != spec.fields.end(); ++it) {
        if (IsComment(it.key())) continue;
        KeptFields::Entry& e = k->entries.emplace_back();
        e.path = Reflection::FindFieldPath(*type, it.key());
        if (e.path.field && e.path.field->keep) e.value = e.path.field->keep(it.value());
    }
    spec.kept = k;
    return k.get();
}

// A template's components get their kept forms as it is read (at a level's load, not at its first
// copy in a race), for the type each will be: a transform kind may turn out otherwise and waits.
void KeepTemplateFields(const SceneNode& n, int depth) {
    if (depth > kMaxDepth) return;
    for (const auto& spec : n.components) {
        if (spec.fields.empty()) continue;  // nothing to set
        if (const TypeInfo* t = Reflection::FindType(spec.type); t && t->isComponent && t->addTo && !t->isTransform)
            Kept(spec, t);
    }
    for (const auto& child : n.children) KeepTemplateFields(child, depth + 1);
}
}  // namespace

std::string SceneFileReader::Label(const JsonData& o, size_t i) {
    if (o.is_object())
        if (auto name = o.find("name"); name != o.end() && name->is_string()) return name->get<std::string>();
    return "#" + std::to_string(i);
}

// Field values are moved, not copied: a large file is mostly field values.
void SceneFileReader::ParseNode(JsonData& j, SceneNode& n, std::vector<std::string>& errors, const std::string& where,
                                int depth) {
    if (depth > kMaxDepth) {
        errors.push_back(where + ": objects nested too deeply");
        return;
    }
    if (!j.is_object()) {
        errors.push_back(where + ": an object must be a JSON object, got " + detail::JsonKind(j));
        return;
    }
    if (auto it = j.find("template"); it != j.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) {
            n.templatePath = it->get<std::string>();
        } else {
            errors.push_back(where + ": \"template\" must be a resource path");
        }
    }
    FieldContext ctx = Ctx(errors, where);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        JsonData& v = it.value();
        if (IsComment(key) || key == "template") continue;
        if (ParseObjectKey(n, key, v, ctx)) continue;
        if (key == "components") {
            if (!v.is_array()) {
                ctx.Error("\"components\" must be an array");
                continue;
            }
            n.components.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                JsonData& c = v[i];
                auto type = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    ctx.Error("component " + std::to_string(i) + " needs a \"type\"");
                    continue;
                }
                SceneNode::ComponentSpec spec;
                spec.type = type->get<std::string>();
                // The component's object becomes its field values once "type", a boolean
                // "optional" and comments are out of it.
                spec.fields = std::move(c);
                for (auto f = spec.fields.begin(); f != spec.fields.end();) {
                    bool drop = f.key() == "type" || IsComment(f.key());
                    if (f.key() == "optional" && f.value().is_boolean()) {
                        spec.optional = f.value().get<bool>();
                        drop = true;
                    }
                    f = drop ? spec.fields.erase(f) : std::next(f);
                }
                n.components.push_back(std::move(spec));
            }
        } else if (key == "children") {
            if (!v.is_array()) {
                ctx.Error("\"children\" must be an array");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                SceneNode& child = n.children.emplace_back();
                ParseNode(v[i], child, errors, where + "/" + Label(v[i], i), depth + 1);
            }
        } else if (key == "overrides") {
            if (n.templatePath.empty()) {
                ctx.Error("\"overrides\" needs a \"template\"");
            } else if (!v.is_object()) {
                ctx.Error("\"overrides\" must be an object of paths");
            } else {
                n.overrides = std::move(v);
            }
        } else {
            ctx.Error("unknown key '" + key + "'");
        }
    }
    if (n.name.empty() && n.templatePath.empty()) n.name = "GameObject";
}


using SceneFileReader::Label;
using SceneFileReader::ParseNode;

bool SceneFile::IsObjectKey(std::string_view key) {
    return key == "name" || key == "tag" || key == "layer" || key == "active" || key == "static" ||
           key == "position" || key == "rotation" || key == "scale";
}

std::shared_ptr<SceneFileData> SceneFile::ParseScene(const JsonData& j, std::string path) {
    return ParseScene(JsonData(j), std::move(path));
}

std::shared_ptr<SceneFileData> SceneFile::ParseScene(JsonData&& j, std::string path) {
    auto data = std::make_shared<SceneFileData>();
    data->path = std::move(path);
    if (!j.is_object()) {
        data->parseErrors.push_back(data->path + ": a scene file must be a JSON object with \"objects\"");
        return data;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "objects" || IsComment(it.key())) continue;
        data->parseErrors.push_back(data->path + ": unknown key '" + it.key() + "'");
    }
    auto objs = j.find("objects");
    if (objs == j.end() || !objs->is_array()) {
        data->parseErrors.push_back(data->path + ": \"objects\" must be an array");
        return data;
    }
    data->objects.reserve(objs->size());
    for (size_t i = 0; i < objs->size(); ++i) {
        JsonData& o = (*objs)[i];
        ParseNode(o, data->objects.emplace_back(), data->parseErrors, data->path + ": " + Label(o, i), 0);
    }
    return data;
}

std::shared_ptr<TemplateAsset> SceneFile::ParseTemplate(const JsonData& j, std::string path) {
    return ParseTemplate(JsonData(j), std::move(path));
}

std::shared_ptr<TemplateAsset> SceneFile::ParseTemplate(JsonData&& j, std::string path) {
    auto t = std::make_shared<TemplateAsset>();
    t->path = std::move(path);
    ParseNode(j, t->root, t->parseErrors, t->path + ": " + LastSegment(t->path), 0);
    if (t->root.name.empty()) t->root.name = LastSegment(t->path);
    KeepTemplateFields(t->root, 0);
    return t;
}

std::optional<std::string> SceneFile::ReadText(std::string_view path, std::vector<std::string>& errors) {
    std::string file = Resources::Locate(path, {".scene.json"});
    if (file.empty()) {
        errors.push_back("no scene file at '" + std::string(path) + "'");
        return std::nullopt;
    }
    std::optional<std::string> text = ReadWhole(file);
    if (!text) errors.push_back("cannot read '" + file + "'");
    return text;
}

std::shared_ptr<SceneFileData> SceneFile::LoadScene(std::string_view path, std::vector<std::string>& errors) {
    std::optional<std::string> text = ReadText(path, errors);
    if (!text) return nullptr;
    auto data = SceneFileReader::ReadScene(*text, std::string(path));
    if (!data) errors.push_back(std::string(path) + ": not valid JSON");
    return data;
}

// Builder ------------------------------------------------------------------------------------

struct SceneBuilder::Impl {
    // The objects that the paths of one file (scene or template instance) are written against.
    struct Scope {
        SceneObject* templateRoot = nullptr;
        std::vector<SceneObject*> roots;
        // Roots by name, in file order, indexed as they are looked up.
        std::unordered_map<std::string_view, std::vector<SceneObject*>> byName;
        size_t indexed = 0;
    };
    // A field value that names objects, or one after it in its component: set once every object
    // of the file is built, in the order the file gives them.
    struct Pending {
        Component* component;
        const JsonData* value;  // in the file's nodes, unless `owned` holds it
        Scope* scope;
        std::string where;
        std::string key;
        JsonData owned;
        bool owns = false;
        const JsonData& Value() const { return owns ? owned : *value; }
    };

    Engine& engine;
    std::vector<std::string>& errors;
    std::deque<Scope> scopes;
    // In small blocks: one array of a large file's entries would be grown, copied and freed whole,
    // and a freed block that size makes the allocator sort every small block freed before it.
    std::deque<Pending> pending;
    std::vector<std::string> templateStack;
    // Above 0 while a template's own nodes are built (their files stay as they are: kept forms hold).
    int templateDepth = 0;
    std::unordered_set<const Component*> blocked;  // scratch of SetReady
    std::vector<std::string> scratch;              // messages of a value that may wait
    std::vector<Component*> added;                 // scratch of AddComponents (which never nests)
    std::vector<std::shared_ptr<TemplateAsset>> keep;  // the pending field values point into these
    std::unordered_set<const TemplateAsset*> kept;     // each held once, however often it is placed
    int objects = 0;
    // The scene file being built.
    Scene* scene = nullptr;
    std::string filePath;
    Scope* fileScope = nullptr;  // its roots are the file's roots
    size_t firstError = 0;
    int objectsBefore = 0;

    Impl(Engine& e, std::vector<std::string>& errs) : engine(e), errors(errs) {}

    void BeginFile(Scene* s, std::string path) {
        firstError = errors.size();
        objectsBefore = objects;
        engine.BeginConstruction();
        scene = s;
        filePath = std::move(path);
        fileScope = &scopes.emplace_back();
    }

    // `consume`: the node may be emptied.
    void BuildRoot(const SceneNode& n, bool consume) {
        Where fileWhere{nullptr, {}, filePath, {}};
        std::string unnamed = n.name.empty() ? LastSegment(n.templatePath) : std::string();
        Where where{&fileWhere, ": ", n.name.empty() ? std::string_view(unnamed) : std::string_view(n.name), {}};
        size_t firstPending = pending.size();
        if (SceneObject* o = Build(n, nullptr, scene, fileScope, where, 0)) fileScope->roots.push_back(o);
        SetReady(firstPending);
        if (consume) {
            // A large file is freed object by object while it is still in cache, not all at the end.
            TakeFields(firstPending, fileScope);
            const_cast<SceneNode&>(n) = SceneNode();
        }
    }

    // Undoes the roots built so far: none of their objects was awoken yet, and what they said
    // is not said.
    void DropRoots() {
        pending.clear();
        for (SceneObject* o : fileScope->roots) engine.DestroyImmediate(o);
        fileScope->roots.clear();
        fileScope->byName.clear();
        fileScope->indexed = 0;
        objects = objectsBefore;
        errors.resize(firstError);
    }

    static SceneObject* Resolve(Scope& s, std::string_view path) {
        if (s.templateRoot) {
            if (path.empty() || path == ".") return s.templateRoot;
            Transform* t = s.templateRoot->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        for (; s.indexed < s.roots.size(); ++s.indexed) {
            SceneObject* r = s.roots[s.indexed];
            s.byName[r->name()].push_back(r);
        }
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        auto it = s.byName.find(first);
        if (it == s.byName.end()) return nullptr;
        // The first root of that name that holds the rest of the path.
        for (SceneObject* r : it->second) {
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    static void ApplyObjectProps(SceneObject* o, const SceneNode& n) {
        if (n.tag) o->SetTag(*n.tag);
        if (n.layer) o->SetLayer(*n.layer);
        if (n.isStatic) o->SetStatic(*n.isStatic);
        Transform* t = o->transform();
        if (n.position) t->SetLocalPosition(*n.position);
        if (n.rotation) t->SetLocalRotation(*n.rotation);
        if (n.scale) t->SetLocalScale(*n.scale);
        if (n.active) o->SetActive(*n.active);
    }

    Component* AddComponent(SceneObject* o, const SceneNode::ComponentSpec& spec, const Where& where) {
        const KeptFields* k = templateDepth > 0 ? spec.kept.get() : nullptr;
        const TypeInfo* info = k && k->source == &spec.fields ? k->created : Reflection::FindType(spec.type);
        if (!info && spec.optional) {
            Log::Infof("SceneLoader", "{}: optional component type '{}' is not in this program", where.Str(),
                       spec.type);
            o->SetLacksOptionalComponent();
            return nullptr;
        }
        if (!info) {
            errors.push_back(where.Str() + ": unknown component type '" + spec.type + "'");
            return nullptr;
        }
        if (!info->isComponent || !info->addTo) {
            errors.push_back(where.Str() + ": '" + spec.type + "' is not a component that a file can create");
            return nullptr;
        }
        Component* c = info->addTo(*o);
        if (!c) errors.push_back(where.Str() + ": '" + spec.type + "' could not be added");
        return c;
    }

    // Adds the node's components, then sets their values: each object's values are set while its
    // file text is still in cache, once the object has all its components (setters may look at
    // them). A value that names objects waits until they are built (SetReady), and so do the ones
    // after it in its component, so a component's values are still set in their order.
    void AddComponents(SceneObject* o, const SceneNode& n, Scope* scope, const Where& where) {
        o->ReserveComponents(n.components.size());
        added.clear();
        for (const auto& spec : n.components) added.push_back(AddComponent(o, spec, where));
        for (size_t i = 0; i < added.size(); ++i) {
            const SceneNode::ComponentSpec& spec = n.components[i];
            if (added[i] && !spec.fields.empty())
                SetFields(added[i], spec.fields, scope, Where{&where, ": ", spec.type, {}}, false,
                          templateDepth > 0 ? &spec : nullptr);
        }
    }

    // `wait`: earlier values of this component wait, so these follow them. `spec`: the values are a
    // template's, and may be set from their kept form.
    void SetFields(Component* c, const JsonData& fields, Scope* scope, const Where& where, bool wait,
                   const SceneNode::ComponentSpec* spec = nullptr) {
        const TypeInfo* type = Reflection::DynamicType(*c);
        void* self = type ? type->fromComponent(c) : nullptr;
        const KeptFields* kept = spec && type ? Kept(*spec, type) : nullptr;
        size_t k = 0;
        bool named = false;
        FieldContext ctx;
        ctx.errors = &scratch;
        ctx.describe = [&where] { return where.Str(); };
        ctx.findObject = [&named](std::string_view) -> SceneObject* {
            named = true;
            return nullptr;
        };
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (IsComment(it.key())) continue;
            const KeptFields::Entry* e = kept ? &kept->entries[k++] : nullptr;
            if (!wait) {
                scratch.clear();
                if (e && e->value) {
                    // Only a setter's exception has anything to say here.
                    Reflection::SetFieldKept(*type, self, e->path, it.key(), *e->value, ctx);
                    for (auto& m : scratch) errors.push_back(std::move(m));
                    continue;
                }
                named = false;
                if (e)
                    Reflection::SetFieldJson(*type, self, e->path, it.key(), it.value(), ctx);
                else if (type)
                    Reflection::SetFieldJson(*type, self, it.key(), it.value(), ctx);
                else
                    Reflection::SetFieldJson(*c, it.key(), it.value(), ctx);  // says it has no type
                if (!named) {
                    for (auto& e : scratch) errors.push_back(std::move(e));
                    continue;
                }
                // Set again with the paths resolved; what it said meanwhile is said then.
                wait = true;
            }
            pending.push_back({c, &it.value(), scope, where.Str(), it.key(), {}, false});
        }
        scratch.clear();
    }

    SceneObject* NewObject(const std::string& name, Transform* parent, Scene* scene) {
        ++objects;
        if (parent) return engine.CreateObject(name, parent);
        return engine.CreateObjectInScene(name, scene);
    }

    SceneObject* Build(const SceneNode& n, Transform* parent, Scene* scene, Scope* scope, const Where& where,
                       int depth) {
        if (depth > kMaxDepth) {
            errors.push_back(where.Str() + ": objects nested too deeply");
            return nullptr;
        }
        if (!n.templatePath.empty()) return Place(n, parent, scene, scope, where, depth);
        SceneObject* o = NewObject(n.name, parent, scene);
        ApplyObjectProps(o, n);
        AddComponents(o, n, scope, where);
        o->transform()->ReserveChildren(n.children.size());
        for (const auto& child : n.children) {
            std::string_view name = child.name.empty() ? std::string_view("?") : std::string_view(child.name);
            Build(child, o->transform(), scene, scope, Where{&where, "/", name, {}}, depth + 1);
        }
        return o;
    }

    // A placed template: its own file's scope inside, the placing file's scope for what it adds.
    SceneObject* Place(const SceneNode& n, Transform* parent, Scene* scene, Scope* outer, const Where& where,
                       int depth) {
        if (std::find(templateStack.begin(), templateStack.end(), n.templatePath) != templateStack.end() ||
            static_cast<int>(templateStack.size()) >= kMaxTemplateNesting) {
            errors.push_back(where.Str() + ": template '" + n.templatePath + "' places itself");
            return nullptr;
        }
        auto t = Templates::Load(n.templatePath);
        if (!t) {
            errors.push_back(where.Str() + ": missing template '" + n.templatePath + "'");
            return nullptr;
        }
        for (const auto& e : t->parseErrors) errors.push_back(e);
        if (kept.insert(t.get()).second) keep.push_back(t);
        templateStack.push_back(n.templatePath);
        size_t firstPending = pending.size();
        Scope* inner = &scopes.emplace_back();
        ++templateDepth;
        SceneObject* root = Build(t->root, parent, scene, inner, where, depth);
        --templateDepth;
        inner->templateRoot = root;
        templateStack.pop_back();
        if (!root) return nullptr;

        if (!n.name.empty()) root->SetName(n.name);
        ApplyObjectProps(root, n);
        AddComponents(root, n, outer, where);
        root->transform()->ReserveChildren(root->transform()->childCount() + n.children.size());
        for (const auto& child : n.children)
            Build(child, root->transform(), scene, outer, Where{&where, "/", child.name, {}}, depth + 1);
        ApplyOverrides(n, root, outer, where, firstPending);
        // A template placed inside another may still be renamed by the outer one's overrides.
        if (templateStack.empty()) SetReady(firstPending);
        return root;
    }

    // `firstPending`: the first pending value of the placed template's objects.
    void ApplyOverrides(const SceneNode& n, SceneObject* root, Scope* outer, const Where& where,
                        size_t firstPending) {
        if (!n.overrides.is_object()) return;
        for (auto it = n.overrides.begin(); it != n.overrides.end(); ++it) {
            const std::string& path = it.key();
            if (IsComment(path)) continue;
            Where at{&where, " (override '", path, "')"};
            SceneObject* target = nullptr;
            if (path.empty() || path == ".") {
                target = root;
            } else if (Transform* tr = root->transform()->Find(path)) {
                target = tr->gameObject();
            }
            if (!target) {
                errors.push_back(at.Str() + ": no object at that path in template '" + n.templatePath + "'");
                continue;
            }
            if (!it.value().is_object()) {
                errors.push_back(at.Str() + ": an override must be an object");
                continue;
            }
            SceneNode props;
            FieldContext ctx;
            ctx.errors = &errors;
            ctx.describe = [&at] { return at.Str(); };
            for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
                const std::string& key = kv.key();
                if (IsComment(key)) continue;
                if (SceneFile::IsObjectKey(key)) {
                    ParseObjectKey(props, key, kv.value(), ctx);
                    continue;
                }
                Component* comp = nullptr;
                for (auto& c : target->components()) {
                    const TypeInfo* ti = Reflection::DynamicType(*c);
                    if (ti && Reflection::IsA(*ti, key)) {
                        comp = c.get();
                        break;
                    }
                }
                if (!comp && !Reflection::FindType(key)) {
                    // The component itself was reported when the template was built (an error unless optional).
                    Log::Infof("SceneLoader", "{}: override of '{}' skipped: the type is not in this program",
                               at.Str(), key);
                    continue;
                }
                if (!comp) {
                    errors.push_back(at.Str() + ": no component '" + key + "' to override");
                    continue;
                }
                if (!kv.value().is_object()) {
                    errors.push_back(at.Str() + ": the values of '" + key + "' must be an object");
                    continue;
                }
                bool wait = std::any_of(pending.begin() + static_cast<std::ptrdiff_t>(firstPending), pending.end(),
                                        [comp](const Pending& p) { return p.component == comp; });
                SetFields(comp, kv.value(), outer, Where{&at, ": ", key, {}}, wait);
            }
            if (!props.name.empty()) target->SetName(props.name);
            ApplyObjectProps(target, props);
        }
    }

    // Sets one pending value with its paths resolved in its scope, its messages going to `sink`;
    // false when a path led nowhere.
    bool SetPending(Pending& p, std::vector<std::string>& sink) {
        bool found = true;
        FieldContext ctx;
        ctx.errors = &sink;
        ctx.describe = [&p] { return p.where; };
        Scope* scope = p.scope;
        ctx.findObject = [scope, &found](std::string_view path) {
            SceneObject* o = Resolve(*scope, path);
            if (!o) found = false;
            return o;
        };
        Reflection::SetFieldJson(*p.component, p.key, p.Value(), ctx);
        return found;
    }

    void ResolveFields() {
        for (auto& p : pending) {
            SetPending(p, errors);
            p.owned = JsonData();  // freed while still in cache
        }
        pending.clear();
    }

    // Sets the pending values since `from` whose paths all lead to objects already built, in order,
    // and keeps the rest (and every later value of their components) for the end of the file. A
    // path found now is found the same at the end: what it passed through is complete, and a later
    // object of the same name comes after the one found. What a kept value said is said again when
    // it is set at last.
    void SetReady(size_t from) {
        blocked.clear();
        size_t kept = from;
        for (size_t i = from; i < pending.size(); ++i) {
            Pending& p = pending[i];
            if (blocked.count(p.component) == 0) {
                scratch.clear();
                if (SetPending(p, scratch)) {
                    for (auto& e : scratch) errors.push_back(std::move(e));
                    continue;
                }
            }
            blocked.insert(p.component);
            if (kept != i) pending[kept] = std::move(p);
            ++kept;
        }
        scratch.clear();
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
    }

    // The values that pending entries since `from` read in a file being consumed move into them.
    void TakeFields(size_t from, const Scope* fileScope) {
        for (size_t i = from; i < pending.size(); ++i) {
            Pending& p = pending[i];
            if (p.scope != fileScope || p.owns) continue;
            p.owned = std::move(*const_cast<JsonData*>(p.value));
            p.owns = true;
        }
    }
};

SceneBuilder::SceneBuilder(Engine& engine) : impl_(std::make_unique<Impl>(engine, errors_)) {}
SceneBuilder::~SceneBuilder() = default;

std::vector<SceneObject*> SceneBuilder::BuildScene(const SceneFileData& file, Scene* scene) {
    return Build(file, scene, false);
}

std::vector<SceneObject*> SceneBuilder::BuildScene(SceneFileData&& file, Scene* scene) { return Build(file, scene, true); }

// With `consume`, `file` came as an rvalue: its nodes may be emptied.
std::vector<SceneObject*> SceneBuilder::Build(const SceneFileData& file, Scene* scene, bool consume) {
    impl_->BeginFile(scene, file.path);
    impl_->fileScope->roots.reserve(file.objects.size());
    for (const SceneNode& n : file.objects) impl_->BuildRoot(n, consume);
    return FinishScene(file.parseErrors);
}

bool SceneBuilder::BuildSceneWhileReading(const std::string& text, const std::string& path, Scene* scene) {
    struct Sink : SceneFileReader::RootSink {
        Impl& impl;
        explicit Sink(Impl& i) : impl(i) {}
        void Root(SceneNode& n) override { impl.BuildRoot(n, true); }
        void Drop() override { impl.DropRoots(); }
    } sink(*impl_);
    impl_->BeginFile(scene, path);
    std::shared_ptr<SceneFileData> read = SceneFileReader::ReadScene(text, path, &sink);
    if (!read) {
        impl_->DropRoots();
        impl_->engine.EndConstruction();
        return false;
    }
    FinishScene(read->parseErrors);
    return true;
}

// The file's own problems come before those met building it, as when it was read whole first.
std::vector<SceneObject*> SceneBuilder::FinishScene(const std::vector<std::string>& parseErrors) {
    size_t firstError = impl_->firstError;
    errors_.insert(errors_.begin() + static_cast<std::ptrdiff_t>(firstError), parseErrors.begin(), parseErrors.end());
    impl_->ResolveFields();
    impl_->engine.EndConstruction();
    objectCount_ = impl_->objects;
    for (size_t i = firstError; i < errors_.size(); ++i) Log::Error("SceneLoader", errors_[i]);
    return std::move(impl_->fileScope->roots);  // its references are all set by now
}

SceneObject* SceneBuilder::BuildTemplate(const TemplateAsset& t, Transform* parent, bool worldPositionStays) {
    size_t firstError = errors_.size();
    for (const auto& e : t.parseErrors) errors_.push_back(e);
    impl_->engine.BeginConstruction();
    Impl::Scope* scope = &impl_->scopes.emplace_back();
    Scene* scene = parent ? parent->gameObject()->scene() : impl_->engine.activeScene();
    ++impl_->templateDepth;
    SceneObject* root = impl_->Build(t.root, parent, scene, scope, Where{nullptr, {}, t.path, {}}, 0);
    --impl_->templateDepth;
    scope->templateRoot = root;
    if (root && parent && worldPositionStays) {
        // The file's pose is the world pose: keep it under the new parent.
        Transform* tr = root->transform();
        Vector3 p = tr->localPosition();
        Quaternion r = tr->localRotation();
        Vector3 s = tr->localScale();
        tr->SetPositionAndRotation(p, r);
        Vector3 ps = parent->lossyScale();
        tr->SetLocalScale(Vector3(ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0));
    }
    impl_->ResolveFields();
    impl_->engine.EndConstruction();
    objectCount_ = impl_->objects;
    for (size_t i = firstError; i < errors_.size(); ++i) Log::Error("SceneLoader", errors_[i]);
    return root;
}

// Templates ----------------------------------------------------------------------------------

namespace {
[[maybe_unused]] const bool g_templateLoader = [] {
    Resources::RegisterLoader<TemplateAsset>(
        "Template", {".template.json"}, [](const AssetSource& src) -> std::shared_ptr<TemplateAsset> {
            JsonData j = JsonData::parse(src.bytes, nullptr, false);
            if (j.is_discarded()) {
                Log::Errorf("SceneLoader", "template '{}' is not valid JSON", src.path);
                return nullptr;
            }
            return SceneFile::ParseTemplate(std::move(j), src.path);
        });
    return true;
}();
}  // namespace

std::shared_ptr<TemplateAsset> Templates::Load(std::string_view path) { return Resources::Load<TemplateAsset>(path); }

SceneObject* Templates::Instantiate(const TemplateAsset& t, Transform* parent, bool worldPositionStays) {
    Engine* e = Engine::Get();
    if (!e) {
        Log::Error("Templates", "no engine to instantiate into");
        return nullptr;
    }
    SceneBuilder b(*e);
    return b.BuildTemplate(t, parent, worldPositionStays);
}

SceneObject* Templates::Instantiate(std::string_view path, Transform* parent, bool worldPositionStays) {
    auto t = Load(path);
    if (!t) {
        Log::Errorf("Templates", "no template at '{}'", path);
        return nullptr;
    }
    return Instantiate(*t, parent, worldPositionStays);
}

SceneObject* Templates::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent) {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    // Placed before Awake runs, as a file's pose would be.
    e->BeginConstruction();
    SceneObject* o = Instantiate(path, parent, false);
    if (o) o->transform()->SetPositionAndRotation(position, rotation);
    e->EndConstruction();
    return o;
}

SceneObject* Templates::Clone(SceneObject* original, Transform* parent, bool worldPositionStays) {
    Engine* e = Engine::Get();
    if (!e || !original) {
        Log::Error("Templates", "nothing to clone");
        return nullptr;
    }
    struct Pair {
        Component* from;
        Component* to;
        const TypeInfo* info;
    };
    std::unordered_map<Object*, Object*> map;
    std::vector<Pair> pairs;
    Scene* scene = parent ? parent->gameObject()->scene() : original->scene();
    e->BeginConstruction();
    std::function<SceneObject*(SceneObject*, Transform*, int)> copy = [&](SceneObject* src, Transform* under,
                                                                          int depth) -> SceneObject* {
        SceneObject* dst = under ? e->CreateObject(src->name(), under) : e->CreateObjectInScene(src->name(), scene);
        map[src] = dst;
        dst->SetTag(src->tag());
        dst->SetLayer(src->layer());
        dst->SetStatic(src->isStatic());
        for (auto& c : src->components()) {
            const TypeInfo* info = Reflection::DynamicType(*c);
            Component* to = nullptr;
            if (c.get() == src->transform()) {
                to = (info && info->isTransform && info->addTo && typeid(*c) != typeid(Transform)) ? info->addTo(*dst)
                                                                                                   : dst->transform();
            } else if (info && info->addTo) {
                to = info->addTo(*dst);
            } else {
                Log::Warnf("Templates", "'{}': a component of an unregistered type was not copied", src->name());
                continue;
            }
            if (!to) continue;
            map[c.get()] = to;
            to->SetEnabled(c->enabled());
            if (info) pairs.push_back({c.get(), to, info});
        }
        Transform* st = src->transform();
        dst->transform()->SetLocalPosition(st->localPosition());
        dst->transform()->SetLocalRotation(st->localRotation());
        dst->transform()->SetLocalScale(st->localScale());
        if (depth < kMaxDepth)
            for (Transform* child : st->children()) copy(child->gameObject(), dst->transform(), depth + 1);
        if (!src->activeSelf()) dst->SetActive(false);
        return dst;
    };
    SceneObject* root = copy(original, parent, 0);
    ObjectRemap remap = [&](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (const Pair& p : pairs) {
        for (const TypeInfo* t : Reflection::Lineage(*p.info)) {
            for (const FieldInfo& f : t->fields) {
                if (!f.copy || (p.info->isTransform && t->name == "Transform")) continue;  // pose copied above
                void* src = p.info->fromComponent(p.from);
                void* dst = p.info->fromComponent(p.to);
                const FieldInfo* fs = Reflection::FindField(*p.info, f.name, &src);
                Reflection::FindField(*p.info, f.name, &dst);
                if (fs == &f) f.copy(dst, src, remap);
            }
        }
    }
    if (parent && worldPositionStays) {
        root->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
        Vector3 ws = original->transform()->lossyScale(), ps = parent->lossyScale();
        root->transform()->SetLocalScale(
            Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0));
    }
    e->EndConstruction();
    return root;
}

}  // namespace eng
