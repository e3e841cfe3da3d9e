// Internal to engine/scene: field visitors over JSON, the reference resolvers they use, and the value
// parsers shared with the object tree compiler.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Keys keep their file order, so written objects read like their declarations.
using Json = nlohmann::ordered_json;

namespace FieldJson {
// Each returns false when the value has the wrong shape; `out` is then untouched.
bool ReadBool(const Json& v, bool& out);
bool ReadInt(const Json& v, int& out);
bool ReadFloat(const Json& v, float& out);
bool ReadVector2(const Json& v, Vector2& out);
bool ReadVector3(const Json& v, Vector3& out);
bool ReadVector2Int(const Json& v, Vector2Int& out);
bool ReadEuler(const Json& v, Quaternion& out);
bool ReadColor(const Json& v, Color& out);

// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1).
Json WriteFloat(float f);
Json WriteVector3(const Vector3& v);
// Indented text for people: objects one key a line, a list of plain values on one line ([1, 0, 2]).
std::string Pretty(const Json& j);
// Euler degrees rounded to 1e-4, in [0, 360), so a rotation read and written again keeps its text.
Json WriteEuler(const Quaternion& q);
}  // namespace FieldJson

// A reference as written in data: a path ("Body/Gun", "." for the root), a component on an object
// ({"path": "Body", "component": "Rigidbody"}), an asset path, or an entry of a clone's table ({"$ref": 3}).
struct RefSpec {
    std::string path;
    std::string component;  // empty: the first component the field accepts
    int external = -1;
};

// Turns reference specs into targets. Each returns an error text, empty on success.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual std::string Object(const RefSpec& spec, Ref<GameObject>& out) = 0;
    virtual std::string Component(const RefSpec& spec, const std::function<bool(::Component*)>& accepts, Ref<::Component>& out) = 0;
    virtual std::string Asset(const RefSpec& spec, AssetRefBase& ref) = 0;
};

// Reads one component's fields (or a record's) from its JSON object. In checking mode it also reports
// keys that no field consumed; the first problem stops it.
class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(const Json& object, RefResolver& resolver, bool checking, std::string basePath, std::string ownerName);
    // Starts over on another object, keeping the room of its stack (a build reads one component after
    // another with one reader).
    void Restart(const Json& object, RefResolver& resolver, std::string basePath, std::string ownerName);

    bool reading() const override { return true; }
    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, Vector2& v) override;
    void Value(const char* name, Vector3& v) override;
    void Value(const char* name, Vector2Int& v) override;
    void Value(const char* name, Quaternion& v) override;
    void Value(const char* name, Color& v) override;
    void ObjectRef(const char* name, Ref<GameObject>& ref) override;
    void ComponentRef(const char* name, Ref<::Component>& ref, const std::function<bool(::Component*)>& accepts) override;
    void AssetReference(const char* name, AssetRefBase& ref) override;
    bool BeginStruct(const char* name) override;
    void EndStruct() override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;

    // Checks the component's own level for unconsumed keys ("type" and "enabled" belong to the loader).
    bool Finish();
    bool failed() const { return !_error.empty(); }
    // "<json path>: <problem>".
    const std::string& error() const { return _error; }

private:
    struct Frame {
        const Json* value;
        std::string path;
        size_t next = 0;
        std::vector<std::string> consumed;
    };
    // Where a taken value sits in its container: a key, or an index when `name` is null.
    struct Key {
        const char* name = nullptr;
        size_t index = 0;
    };
    const Json* Take(const char* name, Key& key);
    // "<path of the current frame>/<key>" while checking, for a message; empty otherwise.
    std::string PathOf(const Key& key) const;
    template <class T>
    void ReadWith(const char* name, T& out, bool (*parse)(const Json&, T&), const char* expected);
    bool ParseRef(const Json& value, const Key& key, bool allowComponent, RefSpec& out);
    // A reference field: null (and, where `emptyTextClears`, "") calls `clear`; anything else is parsed
    // and handed to `resolve`, which answers what is wrong with it, or "".
    template <class Clear, class Resolve>
    void ReadRef(const char* name, bool allowComponent, bool emptyTextClears, Clear clear, Resolve resolve);
    void Fail(const std::string& keyPath, const std::string& message);
    void CheckConsumed(const Frame& frame, bool componentLevel);

    RefResolver* _resolver;
    bool _checking;
    std::string _owner;
    std::vector<Frame> _stack;
    std::string _error;
};

// Writes fields into a JSON object. References are handed to the callbacks, which choose their form.
class JsonFieldWriter final : public FieldVisitor {
public:
    struct RefWriter {
        std::function<Json(const Ref<GameObject>&)> object;
        std::function<Json(const Ref<::Component>&)> component;
        std::function<Json(const AssetRefBase&)> asset;
    };
    JsonFieldWriter(Json& object, RefWriter refs) : _refs(std::move(refs)) { _stack.push_back(&object); }

    bool reading() const override { return false; }
    void Value(const char* name, bool& v) override { Put(name, v); }
    void Value(const char* name, int& v) override { Put(name, v); }
    void Value(const char* name, float& v) override { Put(name, FieldJson::WriteFloat(v)); }
    void Value(const char* name, std::string& v) override { Put(name, v); }
    void Value(const char* name, Vector2& v) override;
    void Value(const char* name, Vector3& v) override { Put(name, FieldJson::WriteVector3(v)); }
    void Value(const char* name, Vector2Int& v) override { Put(name, Json::array({v.x, v.y})); }
    void Value(const char* name, Quaternion& v) override;
    void Value(const char* name, Color& v) override;
    void ObjectRef(const char* name, Ref<GameObject>& ref) override { Put(name, _refs.object(ref)); }
    void ComponentRef(const char* name, Ref<::Component>& ref, const std::function<bool(::Component*)>&) override {
        Put(name, _refs.component(ref));
    }
    void AssetReference(const char* name, AssetRefBase& ref) override { Put(name, _refs.asset(ref)); }
    bool BeginStruct(const char* name) override;
    void EndStruct() override { _stack.pop_back(); }
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override { _stack.pop_back(); }

private:
    Json& Put(const char* name, Json value);
    RefWriter _refs;
    std::vector<Json*> _stack;
};
