#pragma once
// A loaded scene: a named set of root objects. Scenes are created and unloaded through the Engine.

#include <string>
#include <vector>

namespace eng {

class SceneObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
public:
    const std::string& name() const { return name_; }
    // Resource path of the file it came from ("" for scenes made in code).
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    void SetBuildIndex(int i) { buildIndex_ = i; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    bool isPersistent() const { return persistent_; }
    const std::vector<SceneObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };
    friend class Transform;
    Scene(std::string name, std::string path, int handle) : name_(std::move(name)), path_(std::move(path)), handle_(handle) {}
    void AddRoot(SceneObject* o, int index = -1);
    void RemoveRoot(SceneObject* o);

    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<SceneObject*> roots_;
};

}  // namespace eng
