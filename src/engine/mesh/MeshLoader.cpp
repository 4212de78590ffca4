/*
 * Turns OBJ or JSON text into a Mesh, and a Mesh back into JSON. LoadFile reads a whole file and
 * picks FromObj or FromJson by extension; both also take text directly. FromObj walks the text
 * line by line and merges equal face corners into vertices, while FromJson checks each array
 * through the Read helpers before building the mesh. Helpers report failure as false, which the
 * two readers turn into a null mesh, so a partly filled mesh is dropped and not returned. No state
 * is kept between calls.
 */
#include "engine/mesh/MeshLoader.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng::MeshLoader {
namespace {
constexpr const char* kSrc = "MeshLoader";

// Returns a view into the caller's text, so that text must outlive it. Dropping '\r' lets FromObj
// split on '\n' alone and still read files with CRLF line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits on blanks.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        // Trailing blanks leave j equal to i, so no empty word is added. The words are views into
        // s, not copies.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The number must fill the whole word: "1.5x" parses as 1.5 but stops before the x and is refused.
// "inf" and "nan" are valid to from_chars, hence the isfinite test.
bool ParseFloat(std::string_view s, float& out) {
    // std::from_chars for float is available in libstdc++ 11+.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ParseInt(std::string_view s, long& out) {
    // A face corner such as "/3" has an empty vertex part and is refused here.
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// OBJ indices are 1-based, negative counts from the end; 0 or out of range is an error.
bool Resolve(long i, size_t count, int& out) {
    // With count 8, 1 becomes 0 and -1 becomes 7, while 9 becomes 8 and -9 becomes -1, both out of
    // range. 0 needs its own test only for a clear rule: it would give 8, also out of range.
    long r = i > 0 ? i - 1 : static_cast<long>(count) + i;
    if (i == 0 || r < 0 || r >= static_cast<long>(count)) return false;
    out = static_cast<int>(r);
    return true;
}

template <int N>
bool ReadVec(const nlohmann::json& j, glm::vec<N, float>& out) {
    if (!j.is_array() || j.size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
        // Tested after the conversion to float, since a number such as 1e39 is finite as a double
        // but becomes infinite as a float. On failure, out may already hold the earlier
        // components.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

template <int N>
bool ReadArray(const nlohmann::json& doc, const char* key, std::vector<glm::vec<N, float>>& out,
               const std::string& name) {
    // A missing key counts as success and leaves out empty, which is what makes attributes
    // optional; required keys are checked by the caller. The test must also come before doc[key],
    // because operator[] on a const json object needs an existing key.
    if (!doc.contains(key)) return true;
    const auto& a = doc[key];
    if (!a.is_array() || a.size() > kMaxVertices) {
        Log::Errorf(kSrc, "Mesh '{}': \"{}\" must be an array of at most {} entries", name, key, kMaxVertices);
        return false;
    }
    // Sized only after the limit has been checked; a later bad entry leaves out partly filled, so
    // callers must drop it on false.
    out.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (!ReadVec<N>(a[i], out[i])) {
            Log::Errorf(kSrc, "Mesh '{}': \"{}\"[{}] is not {} finite numbers", name, key, i, N);
            return false;
        }
    }
    return true;
}
// "boneWeights": [[i0, i1, i2, i3, w0, w1, w2, w3], ...] and "bindposes": [[16 numbers, column-major], ...].
bool ReadSkin(const nlohmann::json& doc, Mesh& mesh, const std::string& name) {
    // Both lists are filled here and handed over together at the end, so a failed read leaves the
    // mesh's skin untouched. An absent key hands over an empty list.
    std::vector<BoneWeight> weights;
    std::vector<Matrix4x4> binds;
    if (auto it = doc.find("bindposes"); it != doc.end()) {
        if (!it->is_array() || it->size() > kMaxBones) {
            Log::Errorf(kSrc, "Mesh '{}': \"bindposes\" must be an array of at most {} matrices", name, kMaxBones);
            return false;
        }
        for (size_t b = 0; b < it->size(); ++b) {
            const auto& m = (*it)[b];
            Matrix4x4 mat(1.0f);
            bool ok = m.is_array() && m.size() == 16;
            // Once ok is false the loop stops, so m[k] is read only from an array of exactly 16
            // entries.
            for (size_t k = 0; ok && k < 16; ++k) {
                ok = m[k].is_number() && std::isfinite(m[k].get<float>());
                // The matrix is indexed as [column][row]: k = 13 gives column 3, row 1, the y
                // translation. ToJson writes in the same order.
                if (ok) mat[static_cast<int>(k / 4)][static_cast<int>(k % 4)] = m[k].get<float>();
            }
            if (!ok) {
                Log::Errorf(kSrc, "Mesh '{}': \"bindposes\"[{}] is not 16 finite numbers", name, b);
                return false;
            }
            binds.push_back(mat);
        }
    }
    if (auto it = doc.find("boneWeights"); it != doc.end()) {
        if (!it->is_array() || it->size() > kMaxVertices) {
            Log::Errorf(kSrc, "Mesh '{}': \"boneWeights\" must be an array of at most {} entries", name, kMaxVertices);
            return false;
        }
        weights.reserve(it->size());
        for (size_t v = 0; v < it->size(); ++v) {
            const auto& e = (*it)[v];
            bool ok = e.is_array() && e.size() == 8;
            // Entries 0 to 3 must be integers and 4 to 7 may be any number. Types are checked
            // first because get on a non-number would throw.
            for (size_t k = 0; ok && k < 8; ++k) ok = k < 4 ? e[k].is_number_integer() : e[k].is_number();
            if (!ok) {
                Log::Errorf(kSrc, "Mesh '{}': \"boneWeights\"[{}] is not four bone indices and four weights", name, v);
                return false;
            }
            BoneWeight w;
            w.boneIndex0 = e[0].get<int>();
            w.boneIndex1 = e[1].get<int>();
            w.boneIndex2 = e[2].get<int>();
            w.boneIndex3 = e[3].get<int>();
            w.weight0 = e[4].get<float>();
            w.weight1 = e[5].get<float>();
            w.weight2 = e[6].get<float>();
            w.weight3 = e[7].get<float>();
            weights.push_back(w);
        }
    }
    mesh.SetBindposes(std::move(binds));
    mesh.SetBoneWeights(std::move(weights));
    return true;
}

// "blendShapes": [{"name", "deltaVertices": [[x, y, z], ...], "deltaNormals": [...]}, ...]
bool ReadBlendShapes(const nlohmann::json& doc, Mesh& mesh, const std::string& name) {
    // Shapes are added one at a time, so a failure midway leaves the earlier ones in the mesh;
    // FromJson then discards the whole mesh.
    auto it = doc.find("blendShapes");
    if (it == doc.end()) return true;
    if (!it->is_array() || it->size() > 1024) {
        Log::Errorf(kSrc, "Mesh '{}': \"blendShapes\" must be an array of at most 1024 shapes", name);
        return false;
    }
    for (const auto& shape : *it) {
        if (!shape.is_object()) {
            Log::Errorf(kSrc, "Mesh '{}': a blend shape is not an object", name);
            return false;
        }
        // A missing or non-string name is no error; the shape is added with an empty name.
        std::string shapeName = shape.contains("name") && shape["name"].is_string() ? shape["name"].get<std::string>() : "";
        std::vector<Vector3> dv, dn;
        // Both delta arrays go through ReadArray, so the vertex limit applies to them and either
        // may be absent.
        if (!ReadArray<3>(shape, "deltaVertices", dv, name) || !ReadArray<3>(shape, "deltaNormals", dn, name)) return false;
        if (!mesh.AddBlendShapeFrame(shapeName, std::move(dv), std::move(dn))) return false;
    }
    return true;
}
}  // namespace

// OBJ indexes positions, uvs and normals separately, while a mesh vertex has one index for all
// three. Each distinct (position, uv, normal) triple therefore becomes one output vertex,
// remembered in remap: a second "2/2/1" reuses the first one's index, but "2/5/1" adds a vertex at
// the same position.
std::shared_ptr<Mesh> FromObj(std::string_view text, std::string name) {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> tex;
    std::vector<Vector3> outV, outN;
    std::vector<Vector2> outUV;
    // Starts with one sub-mesh, so faces before any "usemtl", "g" or "o" have somewhere to go.
    std::vector<std::vector<int>> subs(1);
    std::map<std::tuple<int, int, int>, int> remap;
    bool anyUV = false, anyN = false;
    size_t lineNo = 0, indices = 0;
    // Captures lineNo by reference, so the log names the line being read. The nullptr it returns
    // becomes the null mesh at each return.
    auto fail = [&](const char* why) {
        Log::Errorf(kSrc, "OBJ '{}' line {}: {}", name, lineNo, why);
        return nullptr;
    };
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = Trim(text.substr(0, nl));
        // Cuts the line just read off the front. Without a further '\n' the text becomes empty, so
        // a last line with no line end is still read once.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        // Blank lines must be skipped before w[0] is used, since Words returns nothing for them.
        if (line.empty() || line[0] == '#') continue;
        auto w = Words(line);
        std::string_view cmd = w[0];
        if (cmd == "v" || cmd == "vn") {
            // Words after the third number are ignored: "v 1 2 3 0.5" keeps 1, 2, 3.
            if (w.size() < 4) return fail("needs three numbers");
            Vector3 v;
            for (int i = 0; i < 3; ++i)
                if (!ParseFloat(w[static_cast<size_t>(i) + 1], v[i])) return fail("bad number");
            (cmd == "v" ? pos : nrm).push_back(v);
            if (pos.size() > kMaxVertices || nrm.size() > kMaxVertices) return fail("too many vertices");
        } else if (cmd == "vt") {
            if (w.size() < 3) return fail("needs two numbers");
            Vector2 t;
            if (!ParseFloat(w[1], t.x) || !ParseFloat(w[2], t.y)) return fail("bad number");
            tex.push_back(t);
            if (tex.size() > kMaxVertices) return fail("too many texture coordinates");
        } else if (cmd == "f") {
            if (w.size() < 4) return fail("a face needs at least three corners");
            std::vector<int> corners;
            for (size_t k = 1; k < w.size(); ++k) {
                std::string_view c = w[k];
                // -1 marks an absent part, since 0 is a valid resolved index. It also goes into
                // the key, so "3" and "3/1" become separate vertices.
                int vi = -1, ti = -1, ni = -1;
                size_t s1 = c.find('/');
                long n = 0;
                // Resolved against the positions read so far: a face can use only "v" lines above
                // it, and -1 means the latest of them. The same holds for uvs and normals.
                if (!ParseInt(c.substr(0, s1), n) || !Resolve(n, pos.size(), vi)) return fail("bad vertex index");
                if (s1 != std::string_view::npos) {
                    std::string_view rest = c.substr(s1 + 1);
                    size_t s2 = rest.find('/');
                    std::string_view t = rest.substr(0, s2);
                    // An empty uv part is allowed, so "7", "7/2", "7//4" and "7/2/4" are all
                    // accepted.
                    if (!t.empty() && (!ParseInt(t, n) || !Resolve(n, tex.size(), ti))) return fail("bad uv index");
                    if (s2 != std::string_view::npos) {
                        std::string_view nn = rest.substr(s2 + 1);
                        if (!nn.empty() && (!ParseInt(nn, n) || !Resolve(n, nrm.size(), ni)))
                            return fail("bad normal index");
                    }
                }
                auto key = std::make_tuple(vi, ti, ni);
                auto it = remap.find(key);
                if (it == remap.end()) {
                    if (outV.size() >= kMaxVertices) return fail("too many vertices");
                    it = remap.emplace(key, static_cast<int>(outV.size())).first;
                    outV.push_back(pos[static_cast<size_t>(vi)]);
                    // Fillers keep outV, outUV and outN the same length, so one index fits all
                    // three even when only some corners carry a uv or normal.
                    outUV.push_back(ti >= 0 ? tex[static_cast<size_t>(ti)] : Vector2(0.0f));
                    outN.push_back(ni >= 0 ? nrm[static_cast<size_t>(ni)] : Vector3(0.0f));
                    anyUV |= ti >= 0;
                    anyN |= ni >= 0;
                }
                corners.push_back(it->second);
            }
            // Corners a b c d e give (a,b,c), (a,c,d) and (a,d,e) for k = 1 to 3: n corners make n
            // - 2 triangles, here 9 indices.
            for (size_t k = 1; k + 1 < corners.size(); ++k) {
                subs.back().insert(subs.back().end(), {corners[0], corners[k], corners[k + 1]});
                indices += 3;
            }
            if (indices > kMaxIndices) return fail("too many triangles");
        } else if (cmd == "usemtl" || cmd == "g" || cmd == "o") {
            // An empty sub-mesh is reused, so "o", "g" and "usemtl" in a row open just one. This
            // matters because sub-mesh numbers select materials.
            if (!subs.back().empty()) subs.emplace_back();
        }
        // Other statements (mtllib, s, l, p) carry nothing a mesh keeps.
    }
    // A closing "usemtl" or "g" with no faces after it leaves an empty last entry; the first entry
    // is kept in any case.
    if (subs.size() > 1 && subs.back().empty()) subs.pop_back();
    // Only faces fill outV, so a file with nothing but "v" lines ends here too.
    if (outV.empty()) {
        Log::Errorf(kSrc, "OBJ '{}': no faces", name);
        return nullptr;
    }
    // name is moved away here, so messages that print it must come before this line.
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetVertices(std::move(outV));
    // When no corner had a normal or uv, the arrays hold nothing but zero fillers and are not
    // passed on.
    if (anyN) mesh->SetNormals(std::move(outN));
    if (anyUV) mesh->SetUV(std::move(outUV));
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    for (size_t s = 0; s < subs.size(); ++s) mesh->SetTriangles(std::move(subs[s]), static_cast<int>(s), false);
    // Must follow SetTriangles, as the normals are worked out from the faces.
    if (!anyN) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> FromJson(std::string_view text) {
    // With exceptions turned off, a syntax error yields a discarded value, tested next, instead of
    // a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error(kSrc, "JSON mesh: not a JSON object");
        return nullptr;
    }
    std::string name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : "";
    std::vector<Vector3> v, n;
    std::vector<Vector4> t, c;
    std::vector<Vector2> uv, uv2;
    if (!doc.contains("vertices") || !doc.contains("subMeshes")) {
        Log::Errorf(kSrc, "JSON mesh '{}': \"vertices\" and \"subMeshes\" are required", name);
        return nullptr;
    }
    if (!ReadArray<3>(doc, "vertices", v, name) || !ReadArray<3>(doc, "normals", n, name) ||
        !ReadArray<4>(doc, "tangents", t, name) || !ReadArray<4>(doc, "colors", c, name) ||
        !ReadArray<2>(doc, "uv", uv, name) || !ReadArray<2>(doc, "uv2", uv2, name))
        return nullptr;
    const auto& subs = doc["subMeshes"];
    if (!subs.is_array() || subs.size() > 4096) {
        Log::Errorf(kSrc, "JSON mesh '{}': \"subMeshes\" must be an array of index arrays", name);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTangents(std::move(t));
    mesh->SetColors(std::vector<Color>(c.begin(), c.end()));
    mesh->SetUV(std::move(uv));
    mesh->SetUV2(std::move(uv2));
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    size_t total = 0;
    for (size_t s = 0; s < subs.size(); ++s) {
        const auto& a = subs[s];
        // Adds each array's size to the running total before its indices are converted: with a
        // limit of 12,000,000, arrays of 7 and 6 million entries fail at the second.
        if (!a.is_array() || (total += a.size()) > kMaxIndices) {
            Log::Errorf(kSrc, "JSON mesh '{}': sub-mesh {} is not an index array or too large", name, s);
            return nullptr;
        }
        std::vector<int> idx;
        idx.reserve(a.size());
        for (const auto& e : a) {
            if (!e.is_number_integer()) {
                Log::Errorf(kSrc, "JSON mesh '{}': sub-mesh {} holds a non-integer index", name, s);
                return nullptr;
            }
            // Read as long long so the range test sees the value before it is narrowed; 4294967296
            // cast straight to int would pass as 0.
            long long i = e.get<long long>();
            if (i < 0 || i >= mesh->vertexCount()) {
                Log::Errorf(kSrc, "JSON mesh '{}': index {} outside {} vertices", name, i, mesh->vertexCount());
                return nullptr;
            }
            idx.push_back(static_cast<int>(i));
        }
        if (!mesh->SetTriangles(std::move(idx), static_cast<int>(s), false)) return nullptr;
    }
    if (!ReadSkin(doc, *mesh, name) || !ReadBlendShapes(doc, *mesh, name)) return nullptr;
    // Runs once the attributes, triangles, skin and shapes are all set, so they can be checked
    // against each other. A non-empty string is the reason for refusal.
    std::string why = mesh->Validate();
    if (!why.empty()) {
        Log::Errorf(kSrc, "JSON mesh '{}': {}", name, why);
        return nullptr;
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::string ToJson(const Mesh& m) {
    using nlohmann::json;
    json doc = json::object();
    doc["name"] = m.name;
    // Empty attributes are left out; FromJson reads an absent optional key as an empty array.
    auto put = [&doc](const char* key, const auto& arr) {
        if (arr.empty()) return;
        json a = json::array();
        for (const auto& e : arr) {
            json x = json::array();
            // The component count comes from the element type, so one lambda writes pairs, triples
            // and quadruples. decay_t strips the const reference to reach the static length().
            for (int i = 0; i < static_cast<int>(std::decay_t<decltype(e)>::length()); ++i) x.push_back(e[i]);
            a.push_back(std::move(x));
        }
        doc[key] = std::move(a);
    };
    put("vertices", m.vertices());
    put("normals", m.normals());
    put("tangents", m.tangents());
    put("colors", m.colors());
    put("uv", m.uv());
    put("uv2", m.uv2());
    json subs = json::array();
    for (int s = 0; s < m.subMeshCount(); ++s) subs.push_back(m.GetTriangles(s));
    doc["subMeshes"] = std::move(subs);
    if (!m.bindposes().empty()) {
        json binds = json::array();
        for (const Matrix4x4& b : m.bindposes()) {
            json x = json::array();
            for (int k = 0; k < 16; ++k) x.push_back(b[k / 4][k % 4]);
            binds.push_back(std::move(x));
        }
        doc["bindposes"] = std::move(binds);
    }
    if (!m.boneWeights().empty()) {
        json weights = json::array();
        // Four indices, then four weights: the order ReadSkin expects at positions 0 to 3 and 4 to
        // 7.
        for (const BoneWeight& w : m.boneWeights())
            weights.push_back({w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3, w.weight0, w.weight1,
                               w.weight2, w.weight3});
        doc["boneWeights"] = std::move(weights);
    }
    if (m.blendShapeCount() > 0) {
        json shapes = json::array();
        for (int i = 0; i < m.blendShapeCount(); ++i) {
            const BlendShape* b = m.GetBlendShape(i);
            // The double braces matter: a list of pairs that start with a string becomes a JSON
            // object, while the plain number lists below become arrays.
            json shape = {{"name", b->name}};
            json dv = json::array(), dn = json::array();
            for (const Vector3& d : b->deltaVertices) dv.push_back({d.x, d.y, d.z});
            for (const Vector3& d : b->deltaNormals) dn.push_back({d.x, d.y, d.z});
            shape["deltaVertices"] = std::move(dv);
            if (!dn.empty()) shape["deltaNormals"] = std::move(dn);
            shapes.push_back(std::move(shape));
        }
        doc["blendShapes"] = std::move(shapes);
    }
    return doc.dump();
}

std::shared_ptr<Mesh> LoadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Errorf(kSrc, "Cannot open mesh file '{}'", path);
        return nullptr;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    // Case-sensitive, so "crate.OBJ" is reported as an unknown type.
    auto ends = [&path](const char* ext) {
        std::string e(ext);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".obj")) {
        size_t slash = path.find_last_of('/');
        // OBJ meshes are named after the file: "models/crate.obj" gives "crate.obj", and dropping
        // four characters leaves "crate". JSON meshes carry their own name.
        std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
        return FromObj(text, base.substr(0, base.size() - 4));
    }
    if (ends(".json")) return FromJson(text);
    Log::Errorf(kSrc, "Unknown mesh file type '{}'", path);
    return nullptr;
}

}  // namespace eng::MeshLoader
