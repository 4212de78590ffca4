#pragma once
// Reading scene file text into parsed nodes (internal to the scene loader).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneFile.h"

namespace eng::SceneFileReader {

// Reads one object of a file into a node, taking its field values out of `j` (SceneFile.cpp).
void ParseNode(JsonData& j, SceneNode& n, std::vector<std::string>& errors, const std::string& where, int depth);
// What messages call the i-th object of a list: its name, else its place.
std::string Label(const JsonData& o, size_t i);

// Takes a scene file's root objects as they are read, in place of the result keeping them.
class RootSink {
public:
    virtual ~RootSink() = default;
    // The next root object, read (the sink may empty it).
    virtual void Root(SceneNode& n) = 0;
    // The roots given so far are not the file's after all: a later "objects" replaces them, or
    // the file turned out to have no usable list.
    virtual void Drop() = 0;
};

// Parses a scene file's text one root object at a time: each object's JSON tree is read into its
// node and freed before the next one is built, so a large file never holds its whole tree. The
// result is what ParseScene gives for the same text; null when the text is not valid JSON (which
// may be found after a sink was given roots). With a sink, the roots go to it and not into the
// result.
std::shared_ptr<SceneFileData> ReadScene(const std::string& text, std::string path, RootSink* sink = nullptr);

}  // namespace eng::SceneFileReader
