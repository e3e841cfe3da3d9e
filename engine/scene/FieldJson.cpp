/*
 * Converts between JSON data and component fields, in both directions. The FieldJson parsers check
 * a value's shape and range before assigning it, and most of the reader's Value overloads reach
 * them through ReadWith. The reader keeps a stack of frames: Take looks a field up in the top
 * frame, BeginStruct and BeginList push a nested one, and the End calls pop it. The first failure
 * is kept as the error text and makes Take return nothing from then on; Finish gives the verdict
 * after the last field. The writer keeps a similar stack of pointers into the JSON it builds.
 */
#include "engine/scene/FieldJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// [values] -------------------------------------------------------------------------------------------

namespace FieldJson {

bool ReadBool(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool ReadInt(const Json& v, int& out) {
    if (v.is_number_integer()) {
        // get<int> would wrap 1e10 silently; an out-of-range number is bad data.
        if (v.is_number_unsigned()) {
            // Compared as unsigned 64-bit, so a value beyond the int64 range is refused too
            // instead of turning negative. 10000000000 is above 2147483647 and returns false.
            auto u = v.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {  // 2.0 is an integer; 2.5 is not
        double d = v.get<double>();
        // NaN fails the first test because it is unequal to itself, and infinity fails a range
        // test, so the cast below only sees whole numbers that fit an int.
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The range is tested before the cast, since converting a double beyond float's range is
    // undefined: 1e39 is refused, the largest float being about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {
// [a, b, c] or {"x": a, "y": b, "z": c}; every component must be present.
template <class T, int N, class Read>
bool ReadComponents(const Json& v, T& out, const char* const (&keys)[N], Read read) {
    // Works on a copy, so a bad third component does not leave the first two changed in `out`.
    T value = out;
    if (v.is_array()) {
        if (v.size() != N) return false;
        for (int i = 0; i < N; ++i)
            if (!read(v[size_t(i)], value[i])) return false;
    } else if (v.is_object()) {
        // The exact size together with a hit for each key rules out stray keys: {"x": 1, "y": 2,
        // "w": 3} has the right size for a Vector3 but no "z", so it fails.
        if (v.size() != N) return false;
        for (int i = 0; i < N; ++i) {
            auto it = v.find(keys[i]);
            if (it == v.end() || !read(*it, value[i])) return false;
        }
    } else {
        return false;
    }
    out = value;
    return true;
}
constexpr const char* kXY[] = {"x", "y"};
constexpr const char* kXYZ[] = {"x", "y", "z"};
}  // namespace

bool ReadVector2(const Json& v, Vector2& out) { return ReadComponents(v, out, kXY, ReadFloat); }
bool ReadVector3(const Json& v, Vector3& out) { return ReadComponents(v, out, kXYZ, ReadFloat); }
bool ReadVector2Int(const Json& v, Vector2Int& out) { return ReadComponents(v, out, kXY, ReadInt); }

bool ReadEuler(const Json& v, Quaternion& out) {
    Vector3 degrees;
    if (!ReadVector3(v, degrees)) return false;
    out = Rotation::Euler(degrees);
    return true;
}

bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // "#" with six digits makes 7 characters, with two more for alpha 9. Length and digits are
        // checked here, so FromHex is handed only text of these two forms.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        out = Color::FromHex(s.c_str());
        return true;
    }
    // Alpha starts at 1, so [1, 0, 0] and an object without "a" give an opaque colour.
    float c[4] = {1, 1, 1, 1};
    if (v.is_array()) {
        if (v.size() != 3 && v.size() != 4) return false;
        for (size_t i = 0; i < v.size(); ++i)
            if (!ReadFloat(v[i], c[i])) return false;
    } else if (v.is_object()) {
        const char* keys[] = {"r", "g", "b", "a"};
        size_t found = 0;
        for (int i = 0; i < 4; ++i) {
            auto it = v.find(keys[i]);
            if (it == v.end()) {
                if (i < 3) return false;
                continue;
            }
            if (!ReadFloat(*it, c[i])) return false;
            ++found;
        }
        // Catches a misspelt key: with "r", "g", "b" and "alpha", three keys are found in an
        // object of four, and the value is refused rather than losing its alpha silently.
        if (found != v.size()) return false;
    } else {
        return false;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

Json WriteFloat(float f) {
    char buffer[32];
    // Widening 0.1f straight to a double would put 0.10000000149011612 in the file. to_chars gives
    // the shortest text that identifies the float, and parsing that text as a double gives the
    // number that prints as 0.1.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

Json WriteVector3(const Vector3& v) { return Json::array({WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)}); }

Json WriteEuler(const Quaternion& q) {
    Vector3 e = Rotation::ToEuler(q);
    Json out = Json::array();
    for (int i = 0; i < 3; ++i) {
        double d = std::round(double(e[i]) * 1e4) / 1e4;
        // Rounding can reach the full turn: 359.99996 becomes 360 here and is written as 0.
        if (d >= 360) d -= 360;
        if (d == 0) d = 0;  // no "-0.0"
        out.push_back(d);
    }
    return out;
}

namespace {
bool IsPlain(const Json& j) { return !j.is_object() && !j.is_array(); }

// Appends `j` where the text now ends; the caller has already written the indent or key before it.
// Children are indented by `pad` and the closing bracket by `closePad`: at depth 1 that is four
// and two spaces.
void PrettyInto(const Json& j, std::string& out, int depth) {
    const std::string pad(size_t(depth + 1) * 2, ' ');
    const std::string closePad(size_t(depth) * 2, ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            // Dumping the key as a JSON string adds its quotes and escapes.
            out += pad + Json(it.key()).dump() + ": ";
            PrettyInto(it.value(), out, depth + 1);
        }
        out += "\n" + closePad + "}";
        return;
    }
    if (j.is_array()) {
        if (j.empty()) {
            out += "[]";
            return;
        }
        // One nested object or list is enough to put the whole list on separate lines.
        if (std::all_of(j.begin(), j.end(), IsPlain)) {
            out += "[";
            for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ",\n";
            out += pad;
            PrettyInto(j[i], out, depth + 1);
        }
        out += "\n" + closePad + "]";
        return;
    }
    out += j.dump();
}
}  // namespace

std::string Pretty(const Json& j) {
    std::string out;
    PrettyInto(j, out, 0);
    out += '\n';
    return out;
}

}  // namespace FieldJson

// [reader] -------------------------------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const Json& object, RefResolver& resolver, bool checking, std::string basePath, std::string ownerName)
    : _resolver(&resolver), _checking(checking), _owner(std::move(ownerName)) {
    // A list or record field must not regrow the stack (moving its frames) each time.
    _stack.reserve(4);
    // The frame points at the caller's JSON without copying it, so the object must outlive the
    // reading.
    _stack.push_back(Frame{&object, std::move(basePath), 0, {}});
}

// The checking mode stays as constructed. The old error has to go, because Take returns nothing
// while one is set and the new object's fields would all be skipped.
void JsonFieldReader::Restart(const Json& object, RefResolver& resolver, std::string basePath, std::string ownerName) {
    _resolver = &resolver;
    _owner = std::move(ownerName);
    _error.clear();
    _stack.clear();
    _stack.push_back(Frame{&object, std::move(basePath), 0, {}});
}

// Keeps the first problem only. Without checking, `keyPath` is empty, but the text still starts
// with ": ", so failed() turns true in both modes.
void JsonFieldReader::Fail(const std::string& keyPath, const std::string& message) {
    if (_error.empty()) _error = keyPath + ": " + message;
}

// Finds the value for one field in the top frame and notes in `key` where it was. With a name it
// searches an object; with a null name it hands out the next list element. Null means there is
// nothing to read: the key is absent, the list is used up, the container is of the other kind, or
// an earlier field failed. None of these is reported here, so an absent field simply keeps the
// value it had.
const Json* JsonFieldReader::Take(const char* name, Key& key) {
    if (failed() || _stack.empty()) return nullptr;
    Frame& frame = _stack.back();
    const Json& container = *frame.value;
    if (!name) {
        if (!container.is_array() || frame.next >= container.size()) return nullptr;
        key.index = frame.next;
        return &container[frame.next++];
    }
    if (!container.is_object()) return nullptr;
    // The keys are compared by length first: most fields a component lists are absent from its data, and
    // a find compared the name's whole text with every key (a build of a room reads thousands of fields).
    const size_t length = std::strlen(name);
    const Json* found = nullptr;
    for (const auto& [k, v] : container.get_ref<const Json::object_t&>())
        if (k.size() == length && std::memcmp(k.data(), name, length) == 0) {
            found = &v;
            break;
        }
    if (!found) return nullptr;
    // Noted even if the value later proves malformed; CheckConsumed compares the object's keys
    // with this list.
    if (_checking) frame.consumed.emplace_back(name);
    key.name = name;
    return found;
}

std::string JsonFieldReader::PathOf(const Key& key) const {
    // Paths are only needed for messages, and only checking reports them; they are made on a failure.
    if (!_checking || _stack.empty()) return {};
    // The frame's path already holds the outer levels: element 2 of the list "Points" under "a"
    // gives "a/Points/2".
    return _stack.back().path + "/" + (key.name ? std::string(key.name) : std::to_string(key.index));
}

// Common path of the plain values: an absent field is left alone, and a value the parser refuses
// becomes an error that names the expected form.
template <class T>
void JsonFieldReader::ReadWith(const char* name, T& out, bool (*parse)(const Json&, T&), const char* expected) {
    Key key;
    const Json* v = Take(name, key);
    if (!v) return;
    if (!parse(*v, out)) Fail(PathOf(key), std::string("expected ") + expected);
}

void JsonFieldReader::Value(const char* name, bool& v) { ReadWith(name, v, FieldJson::ReadBool, "true or false"); }
void JsonFieldReader::Value(const char* name, int& v) { ReadWith(name, v, FieldJson::ReadInt, "an integer"); }
void JsonFieldReader::Value(const char* name, float& v) { ReadWith(name, v, FieldJson::ReadFloat, "a number"); }
void JsonFieldReader::Value(const char* name, Vector2& v) { ReadWith(name, v, FieldJson::ReadVector2, "[x, y]"); }
void JsonFieldReader::Value(const char* name, Vector3& v) { ReadWith(name, v, FieldJson::ReadVector3, "[x, y, z]"); }
void JsonFieldReader::Value(const char* name, Vector2Int& v) { ReadWith(name, v, FieldJson::ReadVector2Int, "[x, y] of integers"); }
void JsonFieldReader::Value(const char* name, Quaternion& v) { ReadWith(name, v, FieldJson::ReadEuler, "Euler degrees [x, y, z]"); }
void JsonFieldReader::Value(const char* name, Color& v) { ReadWith(name, v, FieldJson::ReadColor, "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]"); }

void JsonFieldReader::Value(const char* name, std::string& v) {
    Key key;
    const Json* value = Take(name, key);
    if (!value) return;
    if (!value->is_string()) return Fail(PathOf(key), "expected a string");
    v = value->get<std::string>();
}

bool JsonFieldReader::ParseRef(const Json& value, const Key& key, bool allowComponent, RefSpec& out) {
    if (value.is_string()) {
        out.path = value.get<std::string>();
        return true;
    }
    if (value.is_object()) {
        // The size test makes "$ref" stand alone; with a second key beside it the value falls
        // through to the path form below.
        if (auto it = value.find("$ref"); it != value.end() && value.size() == 1 && it->is_number_integer()) {
            out.external = it->get<int>();
            return true;
        }
        auto path = value.find("path");
        auto component = value.find("component");
        // The last test counts the permitted keys, 1 for "path" alone and 2 with "component", so
        // an extra key is refused. Where `allowComponent` is false, the object form with "path" is
        // refused altogether.
        bool shapeOk = allowComponent && path != value.end() && path->is_string() &&
                       (component == value.end() || component->is_string()) &&
                       value.size() == size_t(1 + (component != value.end()));
        if (shapeOk) {
            out.path = path->get<std::string>();
            if (component != value.end()) out.component = component->get<std::string>();
            return true;
        }
    }
    Fail(PathOf(key), allowComponent ? "expected a path, or {\"path\": ..., \"component\": ...}" : "expected a path");
    return false;
}

template <class Clear, class Resolve>
void JsonFieldReader::ReadRef(const char* name, bool allowComponent, bool emptyTextClears, Clear clear, Resolve resolve) {
    Key key;
    const Json* value = Take(name, key);
    if (!value) return;
    // Clearing comes before parsing, since ParseRef would report null as a wrong shape.
    if (value->is_null() || (emptyTextClears && value->is_string() && value->get_ref<const std::string&>().empty())) {
        clear();
        return;
    }
    RefSpec spec;
    if (!ParseRef(*value, key, allowComponent, spec)) return;
    std::string problem = resolve(spec);
    if (!problem.empty()) Fail(PathOf(key), problem);
}

void JsonFieldReader::ObjectRef(const char* name, Ref<GameObject>& ref) {
    ReadRef(name, false, true, [&] { ref.Reset(); }, [&](const RefSpec& spec) { return _resolver->Object(spec, ref); });
}

void JsonFieldReader::ComponentRef(const char* name, Ref<::Component>& ref, const std::function<bool(::Component*)>& accepts) {
    ReadRef(name, true, true, [&] { ref.Reset(); },
            [&](const RefSpec& spec) { return _resolver->Component(spec, accepts, ref); });
}

// Unlike the two references above, an empty text does not clear here but goes on to the resolver,
// which decides what it means; null still clears.
void JsonFieldReader::AssetReference(const char* name, AssetRefBase& ref) {
    ReadRef(name, false, false, [&] { ref.SetPath({}); }, [&](const RefSpec& spec) { return _resolver->Asset(spec, ref); });
}

// A frame is pushed only when this returns true. After false there is nothing to close, and an
// EndStruct call inside a nested record would pop the enclosing frame instead.
bool JsonFieldReader::BeginStruct(const char* name) {
    Key key;
    const Json* value = Take(name, key);
    if (!value) return false;
    if (!value->is_object()) {
        Fail(PathOf(key), "expected an object");
        return false;
    }
    _stack.push_back(Frame{value, PathOf(key), 0, {}});
    return true;
}

void JsonFieldReader::EndStruct() {
    if (_stack.size() <= 1) return;
    // Must run before the pop, as it reads the frame being closed. After a failure it is skipped:
    // Take stopped recording keys, so the list of consumed ones is incomplete.
    if (_checking && !failed()) CheckConsumed(_stack.back(), false);
    _stack.pop_back();
}

bool JsonFieldReader::BeginList(const char* name, size_t& count) {
    Key key;
    const Json* value = Take(name, key);
    if (!value) return false;
    if (!value->is_array()) {
        Fail(PathOf(key), "expected a list");
        return false;
    }
    // The caller learns the length here and then reads the elements with null names, each moving
    // the frame's `next` on by one.
    count = value->size();
    _stack.push_back(Frame{value, PathOf(key), 0, {}});
    return true;
}

void JsonFieldReader::EndList() {
    // Elements left unread are not reported, unlike the unread keys of a record. The size test
    // keeps the root frame in place.
    if (_stack.size() > 1) _stack.pop_back();
}

void JsonFieldReader::CheckConsumed(const Frame& frame, bool componentLevel) {
    for (auto it = frame.value->begin(); it != frame.value->end(); ++it) {
        const std::string& key = it.key();
        // Only the root level skips these two; inside a nested record a "type" key that no field
        // reads is reported as unknown.
        if (componentLevel && (key == "type" || key == "enabled")) continue;
        if (std::find(frame.consumed.begin(), frame.consumed.end(), key) != frame.consumed.end()) continue;
        Fail(frame.path + "/" + key, "unknown field of " + _owner);
        return;
    }
}

// Call it after the fields have been visited, since a key not yet read would count as unknown.
// Nested records were checked in EndStruct, so only the root frame is left. Without checking it
// just tells whether a field failed.
bool JsonFieldReader::Finish() {
    if (_checking && !failed() && !_stack.empty()) CheckConsumed(_stack.front(), true);
    return !failed();
}

// [writer] -------------------------------------------------------------------------------------------

Json& JsonFieldWriter::Put(const char* name, Json value) {
    // Writes go to the innermost open container: under a key in an object, where a repeated name
    // replaces the earlier value, or at the end of a list when `name` is null. The result refers
    // to the stored value, not to the argument.
    Json& target = *_stack.back();
    if (name) return target[name] = std::move(value);
    target.push_back(std::move(value));
    return target.back();
}

void JsonFieldWriter::Value(const char* name, Vector2& v) { Put(name, Json::array({FieldJson::WriteFloat(v.x), FieldJson::WriteFloat(v.y)})); }

// Written as Euler degrees, the form ReadEuler takes back.
void JsonFieldWriter::Value(const char* name, Quaternion& v) { Put(name, FieldJson::WriteEuler(v)); }

void JsonFieldWriter::Value(const char* name, Color& v) {
    Put(name, Json::array({FieldJson::WriteFloat(v.r), FieldJson::WriteFloat(v.g), FieldJson::WriteFloat(v.b), FieldJson::WriteFloat(v.a)}));
}

bool JsonFieldWriter::BeginStruct(const char* name) {
    // The stack holds a pointer into the parent's storage. It stays valid because, until the
    // matching End call, Put adds only to this child, so the parent cannot grow and move it.
    _stack.push_back(&Put(name, Json::object()));
    return true;
}

bool JsonFieldWriter::BeginList(const char* name, size_t& /*count*/) {
    // `count` is left as the caller set it; the list starts empty and grows with each unnamed Put.
    _stack.push_back(&Put(name, Json::array()));
    return true;
}
