// JSON records: plain structs that list their fields once, written as compact JSON with the field names
// as keys in declaration order, enumerations as integers and booleans as true/false.
//
//   struct PlayerRecord {
//       int Health = 10;
//       DoorStatus status = DoorStatus::Opened;
//       std::vector<LevelCell> cells;                        // elements are records too
//       template <class V> void Visit(V& v) {
//           v.Field("Health", Health);
//           v.Field("status", status);
//           v.Field("cells", cells);
//       }
//   };
//   std::string text = Json::Write(record);                 // {"Health":10,"status":0,"cells":[]}
//   std::optional<PlayerRecord> r = Json::Read<PlayerRecord>(text);
//
// Reading never throws and never trusts the text: invalid text (or text that is not an object) yields
// no record; a missing key, or a value of the wrong type or out of range, leaves the field at its
// default (a checked read also names the first such value); unknown keys are ignored. Field types: bool, integers, enumerations, float/double, strings,
// Vector2Int ({"x":…,"y":…}), Vector2/Vector3, asset references (their path), std::vector (also
// std::vector<bool>), std::array (read only when the length matches), std::map<std::string, T>, and
// records. A record's Visit is a template, so headers that declare records need not include this one.
#pragma once

#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/json/JsonStream.h"

namespace Json {

using Value = nlohmann::ordered_json;

// --- documents -----------------------------------------------------------------------------------
// ToValue / FromValue convert between records and a parsed document, for loaders that already hold
// one (a record inside an asset file). They follow the same rules as Write and Read, which stream.

template <class T>
Value ToValue(const T& field);
template <class T>
Value ToValue(const std::vector<T>& list, int);
inline Value ToValue(const std::vector<bool>& list, int);
template <class T, size_t N>
Value ToValue(const std::array<T, N>& list, int);
template <class T>
Value ToValue(const std::map<std::string, T>& map, int);

class Writer {
public:
    explicit Writer(Value& object) : _object(object) {}
    template <class F>
    void Field(const char* name, const F& field) {
        _object.emplace(name, ToValue(field));
    }

private:
    Value& _object;
};

template <class T>
Value ToValue(const T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        return Value(field);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<std::int64_t>(field));
    } else if constexpr (std::is_integral_v<T>) {
        return Value(field);
    } else if constexpr (std::is_same_v<T, float>) {
        return Value(detail::ShortestDouble(field));
    } else if constexpr (std::is_same_v<T, double>) {
        return Value(field);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Value(field);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        Value v = Value::object();
        v.emplace("x", field.x);
        v.emplace("y", field.y);
        return v;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        Value v = Value::object();
        v.emplace("x", detail::ShortestDouble(field.x));
        v.emplace("y", detail::ShortestDouble(field.y));
        return v;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        Value v = Value::object();
        v.emplace("x", detail::ShortestDouble(field.x));
        v.emplace("y", detail::ShortestDouble(field.y));
        v.emplace("z", detail::ShortestDouble(field.z));
        return v;
    } else if constexpr (std::is_base_of_v<AssetRefBase, T>) {
        return Value(field.path());
    } else if constexpr (Record<T>) {
        Value v = Value::object();
        Writer writer(v);
        const_cast<T&>(field).Visit(writer);  // Visit serves both ways; the writer only reads the fields
        return v;
    } else {
        return ToValue(field, 0);  // containers, below
    }
}

template <class T>
Value ToValue(const std::vector<T>& list, int) {
    Value v = Value::array();
    v.get_ref<Value::array_t&>().reserve(list.size());
    for (const auto& element : list) v.push_back(ToValue<T>(element));
    return v;
}
inline Value ToValue(const std::vector<bool>& list, int) {
    Value v = Value::array();
    for (bool element : list) v.push_back(element);
    return v;
}
template <class T, size_t N>
Value ToValue(const std::array<T, N>& list, int) {
    Value v = Value::array();
    for (const auto& element : list) v.push_back(ToValue<T>(element));
    return v;
}
template <class T>
Value ToValue(const std::map<std::string, T>& map, int) {
    Value v = Value::object();
    for (const auto& [key, element] : map) v.emplace(key, ToValue<T>(element));
    return v;
}

// Compact text; invalid UTF-8 in a string is replaced rather than thrown about.
inline std::string Dump(const Value& value) { return value.dump(-1, ' ', false, Value::error_handler_t::replace); }

template <Record T>
std::string Write(const T& record) {
    std::string out;
    detail::WriteValue(out, record);
    return out;
}

// --- reading -------------------------------------------------------------------------------------

// Each returns whether the value was taken; on false the field is unchanged.
template <class T>
bool FromValue(const Value& value, T& field);
template <class T>
bool FromValue(const Value& value, std::vector<T>& list, int);
template <class T, size_t N>
bool FromValue(const Value& value, std::array<T, N>& list, int);
template <class T>
bool FromValue(const Value& value, std::map<std::string, T>& map, int);

class Reader {
public:
    explicit Reader(const Value& object) : _object(object) {}
    template <class F>
    void Field(const char* name, F& field) {
        auto it = _object.find(name);
        if (it != _object.end()) FromValue(*it, field);
    }

private:
    const Value& _object;
};

template <class I>
bool ReadInteger(const Value& value, I& field) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
        field = static_cast<I>(u);
        return true;
    }
    if (value.is_number_integer()) {
        auto s = value.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<I>::max()) return false;
        } else {
            if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) return false;
        }
        field = static_cast<I>(s);
        return true;
    }
    return false;
}

template <class T>
bool FromValue(const Value& value, T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return false;
        field = value.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(value, raw)) return false;
        field = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(value, field);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) return false;
        field = static_cast<T>(value.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return false;
        field = value.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, Vector2Int> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>) {
        if (!value.is_object()) return false;
        Reader r(value);
        r.Field("x", field.x);
        r.Field("y", field.y);
        if constexpr (std::is_same_v<T, Vector3>) r.Field("z", field.z);
        return true;
    } else if constexpr (std::is_base_of_v<AssetRefBase, T>) {
        if (!value.is_string()) return false;
        field.SetPath(value.get<std::string>());
        return true;
    } else if constexpr (Record<T>) {
        if (!value.is_object()) return false;
        Reader reader(value);
        field.Visit(reader);
        return true;
    } else {
        return FromValue(value, field, 0);  // containers, below
    }
}

template <class T>
bool FromValue(const Value& value, std::vector<T>& list, int) {
    if (!value.is_array()) return false;
    std::vector<T> read(value.size());
    size_t i = 0;
    for (const auto& element : value) {
        if constexpr (std::is_same_v<T, bool>) {
            if (element.is_boolean()) read[i] = element.get<bool>();
        } else {
            FromValue(element, read[i]);
        }
        ++i;
    }
    list = std::move(read);
    return true;
}
template <class T, size_t N>
bool FromValue(const Value& value, std::array<T, N>& list, int) {
    if (!value.is_array() || value.size() != N) return false;
    std::array<T, N> read{};
    for (size_t i = 0; i < N; ++i) FromValue(value[i], read[i]);
    list = std::move(read);
    return true;
}
template <class T>
bool FromValue(const Value& value, std::map<std::string, T>& map, int) {
    if (!value.is_object()) return false;
    std::map<std::string, T> read;
    for (auto it = value.begin(); it != value.end(); ++it) FromValue(it.value(), read[it.key()]);
    map = std::move(read);
    return true;
}

// The parsed text, or nothing when it is not valid JSON.
inline std::optional<Value> Parse(std::string_view text) noexcept {
    // The parser stops at a NUL byte as if the text ended there; whatever follows would go unread.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    try {
        Value v = Value::parse(text.begin(), text.end(), nullptr, false);
        if (v.is_discarded()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

using ReadProblem = detail::ReadProblem;

// Fills `record` from the text; false (record untouched) when the text is not a JSON object. With
// `problem`, the first value that did not fit its field (wrong type, out of range, wrong length) is
// described there; the read itself goes on as without it.
template <Record T>
bool ReadInto(std::string_view text, T& record, ReadProblem* problem = nullptr) noexcept {
    // The parser stops at a NUL byte as if the text ended there; whatever follows would go unread.
    if (text.find('\0') != std::string_view::npos) return false;
    try {
        T read = record;
        detail::RecordSink<T> root(&read);
        detail::EventRouter router(&root, problem);
        if (!nlohmann::json::sax_parse(text.begin(), text.end(), &router) || !router.rootWasObject()) return false;
        record = std::move(read);
        return true;
    } catch (...) {
        return false;
    }
}

// A default record filled from the text, or nothing when the text is not a JSON object.
template <Record T>
std::optional<T> Read(std::string_view text, ReadProblem* problem = nullptr) noexcept {
    try {
        T record{};
        if (!ReadInto(text, record, problem)) return std::nullopt;
        return record;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace Json
