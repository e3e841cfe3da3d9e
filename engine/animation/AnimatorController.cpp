// Animator controller files. Every mistake fails the whole file with one line that names the file and
// the place in it: a half-loaded state machine would misbehave far from its cause.
#include "engine/animation/Animation.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/JsonPack.h"
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

using json = nlohmann::json;

namespace {

// What the reader must know of a property to check a track: how many numbers a key holds, and
// whether values switch instead of blend.
struct Property {
    int components;
    bool step;
};

// A static inside a function is built on first call, so registration also works from another
// file's static initialisers. The std::less<> comparison allows a lookup by string_view without
// building a string. One name can have several binders.
std::map<std::string, std::vector<AnimationProperties::Binder>, std::less<>>& Binders() {
    static std::map<std::string, std::vector<AnimationProperties::Binder>, std::less<>> binders;
    return binders;
}
// Kept apart from the binders because reading a file needs just the name and the shape of a
// property. Which object it applies to is settled later, when the animator binds it.
std::map<std::string, Property, std::less<>>& PropertyInfo() {
    static std::map<std::string, Property, std::less<>> info = {
        {"localPosition", {3, false}}, {"localRotation", {3, false}}, {"localScale", {3, false}}, {"active", {1, true}}};
    return info;
}

// Carries a mistake from anywhere in the reader up to FromDocument. The place is a path such as
// layers[0].states[2].name, or empty when the whole file is meant.
struct ParseError {
    std::string where;
    std::string what;
};

// Fills a controller from a JSON document and throws ParseError at the first mistake. Names are
// turned into indices while reading, so whatever is referred to must be read first: parameters
// before layers, and a layer's states before its default state and transitions.
class Reader {
public:
    explicit Reader(AnimatorController& c) : _c(c) {}

    void Read(const json& root) {
        if (!root.is_object()) Fail("", "the file is not a JSON object");
        if (auto it = root.find("parameters"); it != root.end()) {
            if (!it->is_array()) Fail("parameters", "is not a list");
            for (size_t i = 0; i < it->size(); ++i) ReadParameter((*it)[i], "parameters[" + std::to_string(i) + "]");
        }
        auto layers = root.find("layers");
        // The parameters may be left out, but at least one layer is required.
        if (layers == root.end() || !layers->is_array() || layers->empty()) Fail("layers", "needs a list of at least one layer");
        for (size_t i = 0; i < layers->size(); ++i) ReadLayer((*layers)[i], "layers[" + std::to_string(i) + "]");
    }

private:
    // Being marked as never returning, it lets callers use a value right after the check, without
    // an else branch.
    [[noreturn]] static void Fail(const std::string& where, const std::string& what) { throw ParseError{where, what}; }

    // A missing key gives the fallback, or fails when required. A key that is present with the
    // wrong type fails in either case, so a typing mistake is not hidden by a default. The same
    // holds for Num and Bool below. Callers check first that the value is an object.
    static std::string Str(const json& o, const char* key, const std::string& where, bool required, std::string fallback = {}) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (required) Fail(where + "." + key, "is missing");
            return fallback;
        }
        if (!it->is_string()) Fail(where + "." + key, "is not a text");
        return it->get<std::string>();
    }
    static float Num(const json& o, const char* key, const std::string& where, float fallback) {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_number()) Fail(where + "." + key, "is not a number");
        return it->get<float>();
    }
    static bool Bool(const json& o, const char* key, const std::string& where, bool fallback) {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_boolean()) Fail(where + "." + key, "is not true or false");
        return it->get<bool>();
    }

    // Reads one parameter. Its default may be a number or true/false whatever the type, because
    // the animator keeps each value as a float.
    void ReadParameter(const json& p, const std::string& where) {
        if (!p.is_object()) Fail(where, "is not an object");
        AnimatorParameter param;
        param.name = Str(p, "name", where, true);
        std::string type = Str(p, "type", where, true);
        if (type == "float")
            param.type = AnimatorParameterType::Float;
        else if (type == "int")
            param.type = AnimatorParameterType::Int;
        else if (type == "bool")
            param.type = AnimatorParameterType::Bool;
        else if (type == "trigger")
            param.type = AnimatorParameterType::Trigger;
        else
            Fail(where + ".type", "\"" + type + "\" is not float, int, bool or trigger");
        if (auto d = p.find("default"); d != p.end()) {
            if (d->is_boolean())
                param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
            else if (d->is_number())
                param.defaultValue = d->get<float>();
            else
                Fail(where + ".default", "is not a number or true/false");
        }
        // An int parameter starts on a whole number: a default of 2.6 becomes 3.
        if (param.type == AnimatorParameterType::Int) param.defaultValue = std::round(param.defaultValue);
        // Lookups return the first match, so a second parameter of the same name could not be
        // reached.
        if (_c.FindParameter(param.name) >= 0) Fail(where + ".name", "parameter \"" + param.name + "\" appears twice");
        _c.parameters.push_back(std::move(param));
    }

    // Reads one layer into a local object and adds it to the controller once it is complete.
    void ReadLayer(const json& l, const std::string& where) {
        if (!l.is_object()) Fail(where, "is not an object");
        AnimatorLayer layer;
        // The number comes from the layers read so far, so an unnamed first layer is called "Layer
        // 0".
        layer.name = Str(l, "name", where, false, "Layer " + std::to_string(_c.layers.size()));
        // Out-of-range weights are pulled in rather than refused: 1.7 becomes 1. The animator does
        // not use the weight of the first layer.
        layer.weight = std::clamp(Num(l, "weight", where, 1), 0.0f, 1.0f);
        auto states = l.find("states");
        // With at least one state here, the default state below and the animator's current state
        // have something to point to.
        if (states == l.end() || !states->is_array() || states->empty()) Fail(where + ".states", "needs a list of at least one state");
        for (size_t i = 0; i < states->size(); ++i) {
            std::string w = where + ".states[" + std::to_string(i) + "]";
            AnimatorState s = ReadState((*states)[i], w);
            if (layer.FindState(s.name) >= 0) Fail(w + ".name", "state \"" + s.name + "\" appears twice");
            layer.states.push_back(std::move(s));
        }
        // Without a defaultState, the first state in the list is used.
        std::string def = Str(l, "defaultState", where, false, layer.states[0].name);
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) Fail(where + ".defaultState", "no state \"" + def + "\"");
        // Read after the states because each transition looks up both of its ends in this layer.
        // Transitions therefore cannot lead from one layer to another.
        if (auto ts = l.find("transitions"); ts != l.end()) {
            if (!ts->is_array()) Fail(where + ".transitions", "is not a list");
            for (size_t i = 0; i < ts->size(); ++i)
                layer.transitions.push_back(ReadTransition((*ts)[i], layer, where + ".transitions[" + std::to_string(i) + "]"));
        }
        _c.layers.push_back(std::move(layer));
    }

    // Reads one state with its tracks. Tracks may be left out, which gives a state that writes
    // nothing.
    AnimatorState ReadState(const json& s, const std::string& where) {
        if (!s.is_object()) Fail(where, "is not an object");
        AnimatorState state;
        state.name = Str(s, "name", where, true);
        state.loop = Bool(s, "loop", where, false);
        state.speed = Num(s, "speed", where, 1);
        std::string speedParam = Str(s, "speedParameter", where, false);
        if (!speedParam.empty()) {
            state.speedParameter = _c.FindParameter(speedParam);
            // The index is stored and later used to multiply the speed without another check, so
            // the existence and the type are settled here.
            if (state.speedParameter < 0 || _c.parameters[size_t(state.speedParameter)].type != AnimatorParameterType::Float)
                Fail(where + ".speedParameter", "no float parameter \"" + speedParam + "\"");
        }
        // Starts at 0, so a state without tracks, or with negative key times alone, does not get a
        // negative length by default.
        float lastKey = 0;
        if (auto ts = s.find("tracks"); ts != s.end()) {
            if (!ts->is_array()) Fail(where + ".tracks", "is not a list");
            for (size_t i = 0; i < ts->size(); ++i) {
                state.tracks.push_back(ReadTrack((*ts)[i], where + ".tracks[" + std::to_string(i) + "]"));
                lastKey = std::max(lastKey, state.tracks.back().keys.back().time);
            }
        }
        // By default the state ends with its latest key: tracks ending at 0.5 and 1.2 give 1.2. A
        // longer length holds the final values, and a shorter one cuts the tracks off.
        state.length = Num(s, "length", where, lastKey);
        // Written as "not at least 0" so that NaN fails as well.
        if (!(state.length >= 0)) Fail(where + ".length", "is negative");
        return state;
    }

    // Reads one track. The number of values and the stepping come from the registered property,
    // not from the file, so a custom property must be registered before a controller that uses it
    // is loaded.
    AnimationTrack ReadTrack(const json& t, const std::string& where) {
        if (!t.is_object()) Fail(where, "is not an object");
        AnimationTrack track;
        track.path = Str(t, "path", where, false);
        track.property = Str(t, "property", where, true);
        auto info = PropertyInfo().find(track.property);
        if (info == PropertyInfo().end()) Fail(where + ".property", "no animatable property \"" + track.property + "\"");
        track.components = info->second.components;
        track.step = info->second.step;
        auto keys = t.find("keys");
        if (keys == t.end() || !keys->is_array() || keys->empty()) Fail(where + ".keys", "needs a list of at least one key");
        for (size_t i = 0; i < keys->size(); ++i) {
            std::string w = where + ".keys[" + std::to_string(i) + "]";
            const json& k = (*keys)[i];
            if (!k.is_object()) Fail(w, "is not an object");
            AnimationKey key;
            // A key without a time counts as 0, so leaving it out after a later key fails the
            // order check below.
            key.time = Num(k, "t", w, 0);
            // Sampling uses a binary search, which needs sorted keys. Equal times are allowed and
            // make the value jump at that moment.
            if (!track.keys.empty() && key.time < track.keys.back().time) Fail(w + ".t", "keys must be in time order");
            auto v = k.find("v");
            if (v == k.end()) Fail(w + ".v", "is missing");
            if (v->is_boolean() || v->is_number()) {
                // A bare number or true/false is a short form for properties with one value; a
                // list of one works too.
                if (track.components != 1) Fail(w + ".v", "needs " + std::to_string(track.components) + " values");
                key.value[0] = v->is_boolean() ? (v->get<bool>() ? 1.0f : 0.0f) : v->get<float>();
            } else if (v->is_array()) {
                // This also keeps the loop below within the key's value array, because
                // registration limits a property to four values.
                if (static_cast<int>(v->size()) != track.components)
                    Fail(w + ".v", "needs " + std::to_string(track.components) + " values");
                for (size_t c = 0; c < v->size(); ++c) {
                    if (!(*v)[c].is_number()) Fail(w + ".v", "holds something that is not a number");
                    key.value[c] = (*v)[c].get<float>();
                }
            } else {
                Fail(w + ".v", "is not a number, true/false or a list of numbers");
            }
            track.keys.push_back(key);
        }
        return track;
    }

    // Reads one transition and resolves both ends to state indices in the given layer, whose
    // states must already be filled in.
    AnimatorTransition ReadTransition(const json& t, const AnimatorLayer& layer, const std::string& where) {
        if (!t.is_object()) Fail(where, "is not an object");
        AnimatorTransition tr;
        std::string from = Str(t, "from", where, true);
        // "AnyState" is a reserved word here: the source stays at its default, and a state of that
        // name could not be chosen as a source.
        if (from != "AnyState") {
            tr.from = layer.FindState(from);
            if (tr.from < 0) Fail(where + ".from", "no state \"" + from + "\"");
        }
        std::string to = Str(t, "to", where, true);
        tr.to = layer.FindState(to);
        if (tr.to < 0) Fail(where + ".to", "no state \"" + to + "\"");
        // The flag is separate from the number because an exit time of 0 differs from having none.
        // Negative values become 0.
        if (t.contains("exitTime")) {
            tr.hasExitTime = true;
            tr.exitTime = std::max(0.0f, Num(t, "exitTime", where, 1));
        }
        // A missing or negative duration becomes 0, which the animator treats as an immediate
        // switch.
        tr.duration = std::max(0.0f, Num(t, "duration", where, 0));
        // This matters for AnyState transitions. One that names its source state may lead back to
        // it without the flag.
        tr.canTransitionToSelf = Bool(t, "canTransitionToSelf", where, false);
        if (auto cs = t.find("conditions"); cs != t.end()) {
            if (!cs->is_array()) Fail(where + ".conditions", "is not a list");
            for (size_t i = 0; i < cs->size(); ++i) tr.conditions.push_back(ReadCondition((*cs)[i], where + ".conditions[" + std::to_string(i) + "]"));
        }
        if (tr.conditions.empty() && !tr.hasExitTime) Fail(where, "has neither conditions nor an exit time, so it would fire at once, forever");
        return tr;
    }

    // Reads one condition and checks that its mode suits the parameter's type, so the animator can
    // compare values without looking at types.
    AnimatorCondition ReadCondition(const json& c, const std::string& where) {
        using Mode = AnimatorCondition::Mode;
        using Type = AnimatorParameterType;
        if (!c.is_object()) Fail(where, "is not an object");
        AnimatorCondition cond;
        std::string name = Str(c, "parameter", where, true);
        cond.parameter = _c.FindParameter(name);
        if (cond.parameter < 0) Fail(where + ".parameter", "no parameter \"" + name + "\"");
        Type type = _c.parameters[size_t(cond.parameter)].type;
        // Triggers and bools may leave the mode out. For a float or int the fallback is "true",
        // which the table below refuses, so numeric parameters must name their mode.
        std::string mode = Str(c, "mode", where, false, type == Type::Trigger ? "trigger" : "true");
        struct M {
            const char* name;
            Mode mode;
            // Indexed by the numeric value of AnimatorParameterType, so the columns must stay in
            // the order of that enum.
            bool ok[4];  // Float, Int, Bool, Trigger
        };
        static const M modes[] = {{"true", Mode::True, {false, false, true, false}},      {"false", Mode::False, {false, false, true, false}},
                                  {"trigger", Mode::Trigger, {false, false, false, true}}, {"greater", Mode::Greater, {true, true, false, false}},
                                  {"less", Mode::Less, {true, true, false, false}},        {"equals", Mode::Equals, {false, true, false, false}},
                                  {"notEqual", Mode::NotEqual, {false, true, false, false}}};
        const M* found = nullptr;
        for (const M& m : modes)
            if (mode == m.name) found = &m;
        if (!found) Fail(where + ".mode", "\"" + mode + "\" is not a condition mode");
        // For example, "equals" on a float reads the first column of its row, which is false, and
        // the file fails. Equality is offered for ints alone.
        if (!found->ok[static_cast<int>(type)]) Fail(where + ".mode", "\"" + mode + "\" does not apply to parameter \"" + name + "\"");
        cond.mode = found->mode;
        // Used by the comparing modes. Left out, it is 0, so "greater" then means above zero.
        cond.threshold = Num(c, "value", where, 0);
        return cond;
    }

    AnimatorController& _c;
};

}  // namespace

// Adds a binder for a property name. Several calls with one name add up, so one property can be
// served by different kinds of target, tried in the order they were registered.
void AnimationProperties::Register(const std::string& name, int components, Binder binder) {
    // Keys and samples carry four floats, so a property has between one and four values.
    components = std::clamp(components, 1, 4);
    auto& info = PropertyInfo();
    // A different count is refused because tracks are checked against the registered one; a binder
    // expecting more numbers would read values the file never gave.
    if (auto it = info.find(name); it != info.end() && it->second.components != components) {
        Debug::LogError("AnimationProperties: \"" + name + "\" is registered with " + std::to_string(it->second.components) +
                        " values; a binder with " + std::to_string(components) + " was refused");
        return;
    }
    info[name] = {components, false};
    Binders()[name].push_back(std::move(binder));
}

// Returns 0 for an unknown name, which no registered property can have.
int AnimationProperties::Components(std::string_view name) {
    auto it = PropertyInfo().find(name);
    return it == PropertyInfo().end() ? 0 : it->second.components;
}

// Asks the binders in turn and keeps the first setter that is not empty. A binder returns an empty
// one to say the object has nothing it can animate. An unknown name or no taker gives an empty
// setter, which the animator records as a failed binding.
AnimationProperties::Setter AnimationProperties::Bind(std::string_view name, GameObject& target) {
    auto it = Binders().find(name);
    if (it == Binders().end()) return {};
    for (auto& binder : it->second)
        if (Setter s = binder(target)) return s;
    return {};
}

// A linear search for the exact name, case included, giving an index or -1. Transitions and
// running layers hold such indices, so reordering the states of a loaded layer would redirect
// them.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Also returns -1 when nothing matches. The index is the parameter's place in the animator's value
// list too, so the two must keep the same order.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

namespace {
// Declared ahead because Parse calls it before its definition.
std::shared_ptr<AnimatorController> FromDocument(const json& root, const std::string& name);
}

// Builds a controller from JSON text. The name is used for messages and as the controller's name.
// Returns null after logging if the text is not JSON or the reader finds a mistake.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& name) {
    json root = JsonText::Parse<json>(text);
    if (root.is_discarded()) {
        Debug::LogError("AnimatorController \"" + name + "\": not valid JSON");
        return nullptr;
    }
    return FromDocument(root, name);
}

namespace {
// The common path for parsed text and packed documents, so both get the same checks and messages.
std::shared_ptr<AnimatorController> FromDocument(const json& root, const std::string& name) {
    InstallAnimation();  // the built-in and registered properties must be known
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    try {
        Reader(*controller).Read(root);
    } catch (const ParseError& e) {
        Debug::LogError("AnimatorController \"" + name + "\": " + (e.where.empty() ? "" : e.where + ": ") + e.what);
        // The partly filled controller is released here, so callers get a complete one or null.
        return nullptr;
    } catch (const json::exception& e) {
        Debug::LogError("AnimatorController \"" + name + "\": " + e.what());
        return nullptr;
    }
    return controller;
}
}  // namespace

// The path is given without its extension. Each failure logs its own message and returns null: a
// path that does not resolve, a file that cannot be read, or contents that do not parse.
std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& assetPath) {
    std::optional<std::filesystem::path> file = AssetPaths::Resolve(assetPath, ".json");
    if (!file) {
        Debug::LogError("AnimatorController: bad asset path \"" + assetPath + "\"");
        return nullptr;
    }
    // The document from the build's pack while the file is as packed; else its text.
    if (std::optional<json> packed = JsonPack::Find<json>(assetPath + ".json", *file)) return FromDocument(*packed, assetPath);
    auto text = Resources::ReadFile(*file);
    if (!text) {
        Debug::LogError("AnimatorController: no file \"" + assetPath + ".json\" under assets/");
        return nullptr;
    }
    return Parse(*text, assetPath);
}
