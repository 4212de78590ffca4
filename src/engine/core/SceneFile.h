#pragma once
// Scene and template files (JSON under resources/) and building objects from them.
//
// A scene file ("Scenes/MainMenu.scene.json") lists its root objects:
//   { "objects": [ { "name": "Canvas", "layer": "UI", "components": [ { "type": "Canvas" } ],
//                    "children": [ { "template": "Templates/TopBar", "name": "TopBar",
//                                    "overrides": { "Title": { "Text": { "text": "Shop" } } } } ] } ] }
// A template file ("Templates/TopBar.template.json") is one object, the root of the template.
//
// Object keys: "name", "tag", "layer" (name or number), "active", "static", "position" [x,y,z],
// "rotation" (Euler degrees [x,y,z] or [x,y,z,w]), "scale" [x,y,z], "components" (each with "type" and
// its field values; "optional": true skips a type this program does not register), "children".
// A placed template has "template" (its resource path) and may set
// the object keys above for its root, add "components" and "children", and give "overrides":
// keyed by a path inside the template ("" or "." for its root), each with object keys and/or
// component type names mapping to field values. Keys starting with "//" are comments.
// Object references are paths written from the top of the file they appear in: in a scene the first
// name is a root object ("Canvas/TopBar/Title"); in a template, paths start below its root ("Title").

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {

class Engine;
class Scene;
class SceneObject;
class Transform;
using JsonData = nlohmann::json;
struct KeptFields;

// One object of a file, parsed.
struct SceneNode {
    // Moves never throw (GLM's vectors do not say so), so lists of nodes grow by moving, not copying.
    SceneNode() = default;
    SceneNode(const SceneNode&) = default;
    SceneNode(SceneNode&&) noexcept = default;
    SceneNode& operator=(const SceneNode&) = default;
    SceneNode& operator=(SceneNode&&) noexcept = default;

    std::string name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<bool> isStatic;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
    struct ComponentSpec {
        std::string type;
        JsonData fields;  // an object of field values
        // "optional": true - skipped when this program does not register the type (a component of a
        // higher library in a scene that lower libraries' tests also load).
        bool optional = false;
        // The type and the field values in a kept form, made as a template's node is first built
        // and used by its later copies while the same `fields` hold them.
        mutable std::shared_ptr<const KeptFields> kept;
    };
    std::vector<ComponentSpec> components;
    // A node at a time: an array of several nodes is a large block for the allocator, and asking for
    // one at every object of a big file makes it sort all its freed small blocks each time.
    std::list<SceneNode> children;
    std::string templatePath;  // non-empty: a placed template
    JsonData overrides;            // object: path -> overrides
};

// A parsed template file.
struct TemplateAsset {
    std::string path;
    SceneNode root;
    std::vector<std::string> parseErrors;
};

// A parsed scene file.
struct SceneFileData {
    std::string path;
    std::vector<SceneNode> objects;
    std::vector<std::string> parseErrors;
};

namespace SceneFile {
// Parses; problems go to the errors list (the result is still usable, minus the bad parts).
std::shared_ptr<SceneFileData> ParseScene(const JsonData& j, std::string path);
std::shared_ptr<TemplateAsset> ParseTemplate(const JsonData& j, std::string path);
// The same, taking the values out of a tree that is no longer needed instead of copying them.
std::shared_ptr<SceneFileData> ParseScene(JsonData&& j, std::string path);
std::shared_ptr<TemplateAsset> ParseTemplate(JsonData&& j, std::string path);
// Reads and parses a scene file by resource path ("Scenes/MainMenu"); null when missing or not JSON.
std::shared_ptr<SceneFileData> LoadScene(std::string_view path, std::vector<std::string>& errors);
// A scene file's text by resource path; none (the reason in `errors`) when missing or unreadable.
std::optional<std::string> ReadText(std::string_view path, std::vector<std::string>& errors);
// Applies object keys ("active", "position", ...) found in an override object.
bool IsObjectKey(std::string_view key);
}  // namespace SceneFile

// Builds objects from parsed files. Fields are set before any Awake: the whole tree is built under
// the engine's construction batch, references resolved, then Awake/OnEnable run.
class SceneBuilder {
public:
    explicit SceneBuilder(Engine& engine);
    ~SceneBuilder();

    // Roots of the scene file created in `scene`.
    std::vector<SceneObject*> BuildScene(const SceneFileData& file, Scene* scene);
    // The same, using up the parsed file (its nodes are emptied as they are built).
    std::vector<SceneObject*> BuildScene(SceneFileData&& file, Scene* scene);
    // The same from the file's text, each root object built as soon as it is read (while the text
    // it came from is still in cache). False when the text is not valid JSON: then nothing built of
    // it is kept, and nothing is logged.
    bool BuildSceneWhileReading(const std::string& text, const std::string& path, Scene* scene);
    // A template's root under `parent` (null: the active scene's root).
    SceneObject* BuildTemplate(const TemplateAsset& t, Transform* parent, bool worldPositionStays);

    // Every problem met; each was also logged.
    const std::vector<std::string>& errors() const { return errors_; }
    int objectCount() const { return objectCount_; }

private:
    std::vector<SceneObject*> Build(const SceneFileData& file, Scene* scene, bool consume);
    std::vector<SceneObject*> FinishScene(const std::vector<std::string>& parseErrors);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> errors_;
    int objectCount_ = 0;
};

// Templates by resource path, instantiated as new objects.
namespace Templates {
std::shared_ptr<TemplateAsset> Load(std::string_view path);
// Null (logged) when the template is missing or broken beyond use.
SceneObject* Instantiate(std::string_view path, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const TemplateAsset& t, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// A copy of a live object and its children: registered components with their field values;
// references into the copied tree point at the copies. Unregistered components are skipped (logged).
SceneObject* Clone(SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
}  // namespace Templates

}  // namespace eng
