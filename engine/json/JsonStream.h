// The fast paths behind Json::Write and Json::Read: records written straight to text, and read
// straight from the parser's events into their fields, with no document tree in between. Building
// and walking the tree cost three quarters of the time of a level file. Included by Json.h only.
//
// Reading: nlohmann's SAX parser validates the text and reports events; a stack of sinks, one per open
// object or array, routes each value to the field it belongs to. A value without a field (unknown key,
// wrong type) is skipped whole. Sinks live in per-depth slots, so a read allocates nothing of its own.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace Json {

namespace detail {

struct ProbeVisitor {
    template <class F>
    void Field(const char*, F&) {}
};

// A float goes out in its shortest decimal form (0.1f as 0.1, not 0.10000000149011612).
inline double ShortestDouble(float f) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text - 1, f);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::ProbeVisitor& v) {
    t.Visit(v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

namespace detail {

// --- writing text ------------------------------------------------------------------------------------

inline void WriteString(std::string& out, const std::string& s) {
    bool plain = true;
    for (unsigned char c : s)
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
            plain = false;
            break;
        }
    if (plain) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    // Escapes and UTF-8 checks as the document writer does them (bad bytes replaced, never thrown).
    out += nlohmann::ordered_json(s).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <class I>
void WriteInteger(std::string& out, I value) {
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

inline void WriteDouble(std::string& out, double value) { out += nlohmann::ordered_json(value).dump(); }

template <class T>
void WriteValue(std::string& out, const T& field);

class TextWriter {
public:
    explicit TextWriter(std::string& out) : _out(out) {}
    template <class F>
    void Field(const char* name, const F& field) {
        if (!_first) _out += ',';
        _first = false;
        _out += '"';
        _out += name;
        _out += "\":";
        WriteValue(_out, field);
    }

private:
    std::string& _out;
    bool _first = true;
};

template <class T>
void WriteValue(std::string& out, const T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        out += field ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        WriteInteger(out, static_cast<std::int64_t>(field));
    } else if constexpr (std::is_integral_v<T>) {
        WriteInteger(out, field);
    } else if constexpr (std::is_same_v<T, float>) {
        WriteDouble(out, ShortestDouble(field));
    } else if constexpr (std::is_same_v<T, double>) {
        WriteDouble(out, field);
    } else if constexpr (std::is_same_v<T, std::string>) {
        WriteString(out, field);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        out += "{\"x\":";
        WriteInteger(out, field.x);
        out += ",\"y\":";
        WriteInteger(out, field.y);
        out += '}';
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>) {
        out += "{\"x\":";
        WriteDouble(out, ShortestDouble(field.x));
        out += ",\"y\":";
        WriteDouble(out, ShortestDouble(field.y));
        if constexpr (std::is_same_v<T, Vector3>) {
            out += ",\"z\":";
            WriteDouble(out, ShortestDouble(field.z));
        }
        out += '}';
    } else if constexpr (std::is_base_of_v<AssetRefBase, T>) {
        WriteString(out, field.path());
    } else if constexpr (Record<T>) {
        out += '{';
        TextWriter writer(out);
        const_cast<T&>(field).Visit(writer);  // Visit serves both ways; the writer only reads the fields
        out += '}';
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : field) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, static_cast<const typename T::value_type&>(element));
        }
        out += ']';
    } else if constexpr (IsStringMap<T>::value) {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : field) {
            if (!first) out += ',';
            first = false;
            WriteString(out, key);
            out += ':';
            WriteValue(out, element);
        }
        out += '}';
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

// --- reading events ----------------------------------------------------------------------------------

class SinkSlot;

// How a sink took a value. Anything but Taken leaves its field as it was; a checked read reports it.
enum class Take : std::uint8_t { Taken, WrongType, OutOfRange, WrongLength };

// Receives one value. The defaults refuse it as of the wrong type, so each sink only says what it takes.
class Sink {
public:
    virtual ~Sink() = default;
    virtual Take Bool(bool) { return Take::WrongType; }
    virtual Take Int(std::int64_t) { return Take::WrongType; }
    virtual Take UInt(std::uint64_t) { return Take::WrongType; }
    virtual Take Float(double) { return Take::WrongType; }
    virtual Take String(std::string&) { return Take::WrongType; }
    // An object or array arrives; false skips it whole (it is of the wrong type).
    virtual bool BeginObject() { return false; }
    virtual bool BeginArray() { return false; }
    // Inside an object: the sink of the member, or nullptr to skip it. Inside an array: the next element.
    virtual Sink* Key(const std::string& /*name*/, SinkSlot& /*slot*/) { return nullptr; }
    virtual Sink* Element(SinkSlot& /*slot*/) { return nullptr; }
    // The object or array ended; anything but Taken when it was not taken as a whole.
    virtual Take End() { return Take::Taken; }
};

// Room for the sink of one value at one depth; reused by the next value at that depth.
class SinkSlot {
public:
    SinkSlot() = default;
    SinkSlot(const SinkSlot&) = delete;
    SinkSlot& operator=(const SinkSlot&) = delete;
    ~SinkSlot() { Reset(); }

    template <class S, class... A>
    Sink* Emplace(A&&... args) {
        Reset();
        if constexpr (sizeof(S) <= kSize && alignof(S) <= alignof(std::max_align_t)) {
            _sink = new (_buffer) S(std::forward<A>(args)...);
        } else {
            _sink = new S(std::forward<A>(args)...);
            _onHeap = true;
        }
        return _sink;
    }
    void Reset() {
        if (!_sink) return;
        if (_onHeap)
            delete _sink;
        else
            _sink->~Sink();
        _sink = nullptr;
        _onHeap = false;
    }

private:
    static constexpr size_t kSize = 48;
    alignas(std::max_align_t) std::byte _buffer[kSize];
    Sink* _sink = nullptr;
    bool _onHeap = false;
};

template <class F>
Sink* MakeSink(F& field, SinkSlot& slot);

template <class I>
bool FitsInteger(std::int64_t v) {
    if constexpr (std::is_unsigned_v<I>)
        return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<I>::max();
    else
        return v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max();
}
template <class I>
bool FitsInteger(std::uint64_t v) {
    return v <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
}

// Integers (and enumerations, through their underlying type) only when the value fits exactly.
template <class T>
class IntegerSink final : public Sink {
    using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;

public:
    explicit IntegerSink(T* field) : _field(field) {}
    Take Int(std::int64_t v) override {
        if (!FitsInteger<I>(v)) return Take::OutOfRange;
        *_field = static_cast<T>(static_cast<I>(v));
        return Take::Taken;
    }
    Take UInt(std::uint64_t v) override {
        if (!FitsInteger<I>(v)) return Take::OutOfRange;
        *_field = static_cast<T>(static_cast<I>(v));
        return Take::Taken;
    }

private:
    T* _field;
};

class BoolSink final : public Sink {
public:
    explicit BoolSink(bool* field) : _field(field) {}
    Take Bool(bool v) override {
        *_field = v;
        return Take::Taken;
    }

private:
    bool* _field;
};

template <class T>
class FloatSink final : public Sink {
public:
    explicit FloatSink(T* field) : _field(field) {}
    Take Int(std::int64_t v) override { return Set(static_cast<double>(v)); }
    Take UInt(std::uint64_t v) override { return Set(static_cast<double>(v)); }
    Take Float(double v) override { return Set(v); }

private:
    // A double beyond the float's range would be undefined to convert.
    Take Set(double v) {
        if constexpr (std::is_same_v<T, float>)
            if (!(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max())) return Take::OutOfRange;
        *_field = static_cast<T>(v);
        return Take::Taken;
    }

    T* _field;
};

class StringSink final : public Sink {
public:
    explicit StringSink(std::string* field) : _field(field) {}
    Take String(std::string& v) override {
        *_field = std::move(v);
        return Take::Taken;
    }

private:
    std::string* _field;
};

class AssetPathSink final : public Sink {
public:
    explicit AssetPathSink(AssetRefBase* field) : _field(field) {}
    Take String(std::string& v) override {
        _field->SetPath(std::move(v));
        return Take::Taken;
    }

private:
    AssetRefBase* _field;
};

// Vector2Int, Vector2, Vector3: objects of "x", "y" (and "z").
template <class T>
class VectorMathSink final : public Sink {
public:
    explicit VectorMathSink(T* field) : _field(field) {}
    bool BeginObject() override { return true; }
    Sink* Key(const std::string& name, SinkSlot& slot) override {
        if (name == "x") return MakeSink(_field->x, slot);
        if (name == "y") return MakeSink(_field->y, slot);
        if constexpr (std::is_same_v<T, Vector3>)
            if (name == "z") return MakeSink(_field->z, slot);
        return nullptr;
    }

private:
    T* _field;
};

// Finds the field of a record by its key.
class KeyMatcher {
public:
    KeyMatcher(const std::string& name, SinkSlot& slot) : _name(name), _slot(slot) {}
    template <class F>
    void Field(const char* name, F& field) {
        if (!_found && std::strcmp(name, _name.c_str()) == 0) _found = MakeSink(field, _slot);
    }
    Sink* found() const { return _found; }

private:
    const std::string& _name;
    SinkSlot& _slot;
    Sink* _found = nullptr;
};

template <class T>
class RecordSink final : public Sink {
public:
    explicit RecordSink(T* field) : _field(field) {}
    bool BeginObject() override { return true; }
    Sink* Key(const std::string& name, SinkSlot& slot) override {
        KeyMatcher matcher(name, slot);
        _field->Visit(matcher);
        return matcher.found();
    }

private:
    T* _field;
};

// A list takes exactly the elements of the array (each starting from its default).
template <class T>
class VectorSink final : public Sink {
public:
    explicit VectorSink(std::vector<T>* field) : _field(field) {}
    bool BeginArray() override {
        _field->clear();
        return true;
    }
    Sink* Element(SinkSlot& slot) override { return MakeSink(_field->emplace_back(), slot); }

private:
    std::vector<T>* _field;
};

class BoolElementSink final : public Sink {
public:
    BoolElementSink(std::vector<bool>* list, size_t index) : _list(list), _index(index) {}
    Take Bool(bool v) override {
        (*_list)[_index] = v;
        return Take::Taken;
    }

private:
    std::vector<bool>* _list;
    size_t _index;
};

class BoolVectorSink final : public Sink {
public:
    explicit BoolVectorSink(std::vector<bool>* field) : _field(field) {}
    bool BeginArray() override {
        _field->clear();
        return true;
    }
    Sink* Element(SinkSlot& slot) override {
        _field->push_back(false);
        return slot.Emplace<BoolElementSink>(_field, _field->size() - 1);
    }

private:
    std::vector<bool>* _field;
};

// A fixed array is taken only when the text has exactly its length.
template <class T, size_t N>
class ArraySink final : public Sink {
public:
    explicit ArraySink(std::array<T, N>* field) : _field(field) {}
    bool BeginArray() override {
        _read = std::make_unique<std::array<T, N>>();
        _count = 0;
        return true;
    }
    Sink* Element(SinkSlot& slot) override {
        if (_count++ >= N) return nullptr;
        return MakeSink((*_read)[_count - 1], slot);
    }
    Take End() override {
        if (_count != N) return Take::WrongLength;
        *_field = std::move(*_read);
        return Take::Taken;
    }

private:
    std::array<T, N>* _field;
    std::unique_ptr<std::array<T, N>> _read;
    size_t _count = 0;
};

template <class T>
class MapSink final : public Sink {
public:
    explicit MapSink(std::map<std::string, T>* field) : _field(field) {}
    bool BeginObject() override {
        _field->clear();
        return true;
    }
    Sink* Key(const std::string& name, SinkSlot& slot) override { return MakeSink((*_field)[name] = T{}, slot); }

private:
    std::map<std::string, T>* _field;
};

template <class F>
Sink* MakeSink(F& field, SinkSlot& slot) {
    if constexpr (std::is_same_v<F, bool>) {
        return slot.Emplace<BoolSink>(&field);
    } else if constexpr (std::is_enum_v<F> || std::is_integral_v<F>) {
        return slot.Emplace<IntegerSink<F>>(&field);
    } else if constexpr (std::is_floating_point_v<F>) {
        return slot.Emplace<FloatSink<F>>(&field);
    } else if constexpr (std::is_same_v<F, std::string>) {
        return slot.Emplace<StringSink>(&field);
    } else if constexpr (std::is_same_v<F, Vector2Int> || std::is_same_v<F, Vector2> || std::is_same_v<F, Vector3>) {
        return slot.Emplace<VectorMathSink<F>>(&field);
    } else if constexpr (std::is_base_of_v<AssetRefBase, F>) {
        return slot.Emplace<AssetPathSink>(&field);
    } else if constexpr (Record<F>) {
        return slot.Emplace<RecordSink<F>>(&field);
    } else if constexpr (std::is_same_v<F, std::vector<bool>>) {
        return slot.Emplace<BoolVectorSink>(&field);
    } else if constexpr (IsVector<F>::value) {
        return slot.Emplace<VectorSink<typename F::value_type>>(&field);
    } else if constexpr (IsStdArray<F>::value) {
        return slot.Emplace<ArraySink<typename F::value_type, std::tuple_size_v<F>>>(&field);
    } else if constexpr (IsStringMap<F>::value) {
        return slot.Emplace<MapSink<typename F::mapped_type>>(&field);
    } else {
        static_assert(sizeof(F) == 0, "this field type has no JSON form");
    }
}

// The first value a read could not take: where it stands ("Collection[2].Count", "" for the root) and
// why. Unknown keys and missing keys are no problem.
struct ReadProblem {
    std::string path;
    Take what = Take::Taken;
    explicit operator bool() const { return what != Take::Taken; }
    // "Collection[2].Count has the wrong type"
    std::string Describe() const {
        static constexpr const char* kWhy[] = {"is fine", "has the wrong type", "is out of range", "has the wrong length"};
        return (path.empty() ? std::string("the record") : "\"" + path + "\"") + " " + kWhy[static_cast<int>(what)];
    }
};

// The event handler nlohmann's parser drives. Values inside anything skipped are only counted.
class EventRouter {
public:
    using json = nlohmann::json;

    // With `problem`, the first value that does not fit its field is described there.
    explicit EventRouter(Sink* root, ReadProblem* problem = nullptr) : _root(root), _problem(problem) {}
    // True once the whole text was one object and reached the root sink.
    bool rootWasObject() const { return _rootWasObject; }

    bool null() {
        if (Target()) Report(Take::WrongType);
        return true;
    }
    bool boolean(bool v) {
        if (Sink* s = Target()) Report(s->Bool(v));
        return true;
    }
    bool number_integer(json::number_integer_t v) {
        if (Sink* s = Target()) Report(s->Int(v));
        return true;
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (Sink* s = Target()) Report(s->UInt(v));
        return true;
    }
    bool number_float(json::number_float_t v, const json::string_t&) {
        if (Sink* s = Target()) Report(s->Float(v));
        return true;
    }
    bool string(json::string_t& v) {
        if (Sink* s = Target()) Report(s->String(v));
        return true;
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Start(true); }
    bool start_array(std::size_t) { return Start(false); }
    bool key(json::string_t& name) {
        if (_skipDepth == 0) {
            Frame& top = _frames.back();
            top.member = top.container->Key(name, _slots[_frames.size()]);
            if (_problem) top.key = name;
        }
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    static constexpr size_t kMaxDepth = 31;
    struct Frame {
        Sink* container;
        Sink* member;  // objects: the sink of the member whose key came last
        bool isObject;
        std::string key;     // objects: the key that came last (checked reads only)
        size_t index = 0;    // arrays: elements so far
    };

    // The sink of the value that is arriving, or nullptr when it is to be skipped.
    Sink* Target() {
        if (_skipDepth > 0) return nullptr;
        if (_frames.empty()) {
            if (_rootTaken) return nullptr;
            _rootTaken = true;
            return _root;
        }
        Frame& top = _frames.back();
        if (top.isObject) return std::exchange(top.member, nullptr);  // nullptr: an unknown key
        ++top.index;
        return top.container->Element(_slots[_frames.size()]);
    }
    bool Start(bool isObject) {
        const bool atRoot = _skipDepth == 0 && _frames.empty() && !_rootTaken;
        Sink* s = Target();
        if (s && _frames.size() < kMaxDepth && (isObject ? s->BeginObject() : s->BeginArray())) {
            if (atRoot && isObject) _rootWasObject = true;
            _frames.push_back({s, nullptr, isObject, {}, 0});
        } else {
            if (s) Report(Take::WrongType);
            ++_skipDepth;
        }
        return true;
    }
    bool End() {
        if (_skipDepth > 0) {
            --_skipDepth;
            return true;
        }
        Sink* s = _frames.back().container;
        const Take taken = s->End();
        if (taken != Take::Taken) Report(taken, _frames.size() - 1);
        _frames.pop_back();
        return true;
    }
    // Records the first problem, at the value that just arrived (or, for an ending container, at the
    // container itself: the path through the first `depth` frames).
    void Report(Take taken, size_t depth = SIZE_MAX) {
        if (taken == Take::Taken || !_problem || *_problem) return;
        depth = std::min(depth, _frames.size());
        std::string path;
        for (size_t i = 0; i < depth; ++i) {
            const Frame& f = _frames[i];
            if (f.isObject) {
                if (!path.empty()) path += '.';
                path += f.key;
            } else {
                path += '[' + std::to_string(f.index - 1) + ']';
            }
        }
        _problem->path = std::move(path);
        _problem->what = taken;
    }

    Sink* _root;
    ReadProblem* _problem;
    bool _rootTaken = false;
    bool _rootWasObject = false;
    int _skipDepth = 0;
    std::vector<Frame> _frames;
    std::array<SinkSlot, kMaxDepth + 1> _slots;
};

}  // namespace detail
}  // namespace Json
