// Animation players: animator controllers (state machines of keyed tracks, as JSON assets under
// assets/animations/) and the Animator component that runs one on an object and its children.
//
//   animator->SetBool("run", speed > 0);
//   animator->SetTrigger("Hit");
//   animator->Play("Attack", 0, 0);          // layer 0, from its start
//
// A controller file:
//   {"parameters": [{"name": "run", "type": "bool"}, {"name": "Hit", "type": "trigger"},
//                   {"name": "speed", "type": "float", "default": 1}],
//    "layers": [{"name": "Base", "defaultState": "Idle",
//      "states": [{"name": "Idle", "length": 1, "loop": true, "speedParameter": "speed",
//                  "tracks": [{"path": "Body", "property": "localPosition",
//                              "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 0.1, 0]}]}]}],
//      "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "run", "mode": "true"}],
//                       "duration": 0.1},
//                      {"from": "AnyState", "to": "Hurt", "conditions": [{"parameter": "Hit", "mode": "trigger"}]},
//                      {"from": "Hurt", "to": "Idle", "exitTime": 1}]}]}
//
// Tracks address objects by a path of child names below the animator's object ("" is the object
// itself). Built-in properties: localPosition, localRotation (Euler degrees), localScale (3 values),
// active (1 value, on above 0.5). Other modules add properties (a renderer's or a UI graphic's "color"
// with 4 values, "alpha" with 1) through AnimationProperties. Keys are in seconds of the state and
// interpolate linearly ("active" steps). Condition modes: "true"/"false" (bool), "trigger", "greater"/
// "less" (float or int, with "value"), "equals"/"notEqual" (int, with "value"). A transition with
// "exitTime" (normalized) waits for that point of its state; "duration" is a cross-fade in seconds.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ------------------------------------------------------------------------------------- [properties]

// The hook through which render and UI components are animated without this module knowing them.
// A binder looks at an object and returns a setter for it (holding its target by Ref), or an empty
// function when the object has nothing to animate under that name; several binders may share a name
// (a renderer's colour and a UI graphic's colour are both "color").
class AnimationProperties {
public:
    using Setter = std::function<void(const float* values)>;
    using Binder = std::function<Setter(GameObject& target)>;

    static void Register(const std::string& name, int components, Binder binder);
    // Values per key (1..4); 0 for a name nobody registered.
    static int Components(std::string_view name);
    static Setter Bind(std::string_view name, GameObject& target);

    // The usual case in one line: the property lives on the first component of type T on the object.
    //   AnimationProperties::RegisterFor<Image>("color", 4, [](Image& i, const float* v) {
    //       i.color = Color(v[0], v[1], v[2], v[3]); });
    template <class T>
    static void RegisterFor(const std::string& name, int components, void (*apply)(T&, const float*)) {
        Register(name, components, [apply](GameObject& go) -> Setter {
            Ref<T> target(go.GetComponent<T>());
            if (!target) return {};
            return [target, apply](const float* v) {
                if (T* t = target.get()) apply(*t, v);
            };
        });
    }
};

// ------------------------------------------------------------------------------------- [controller]

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;
};

struct AnimationKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;
    std::string property;
    int components = 1;
    bool step = false;  // holds each key until the next (booleans)
    std::vector<AnimationKey> keys;
};

struct AnimatorState {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;  // a float parameter that multiplies the speed
    std::vector<AnimationTrack> tracks;
};

struct AnimatorCondition {
    enum class Mode { True, False, Trigger, Greater, Less, Equals, NotEqual };
    int parameter = -1;
    Mode mode = Mode::True;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;   // normalized time of the source state
    float duration = 0;   // seconds of cross-fade
    bool canTransitionToSelf = false;  // AnyState transitions only
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int FindState(std::string_view stateName) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view parameterName) const;
    // Nothing, and one log line naming `name` and the place in the data, for text that is not a valid
    // controller.
    static std::shared_ptr<AnimatorController> Parse(std::string_view json, const std::string& name);
    // The loader behind Assets::Load<AnimatorController>("animations/Door"): assets/animations/Door.json.
    static std::shared_ptr<AnimatorController> LoadAsset(const std::string& assetPath);
};

// --------------------------------------------------------------------------------------- [animator]

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

struct AnimatorStateInfo {
    std::string name;
    // Seconds played / length; passes 1 as a looping state repeats (its whole part counts the loops).
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Runs a controller on its object. It advances after LateUpdate, before rendering, on scaled time (it
// stands still at timeScale 0) or, in UnscaledTime mode, on real time. Parameter changes and Play calls
// made anywhere in a frame show in that frame's pose. Re-enabling the object restarts the default
// states; parameters keep their values. Properties a state does not animate keep what they have.
class Animator final : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    const char* TypeName() const override { return kTypeName; }
    Animator() { _receivesUpdates = false; }
    ~Animator() override;

    AssetRef<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;

    // Switches to a controller given in code (tests, tools); the next use starts it from its defaults.
    void SetController(std::shared_ptr<AnimatorController> c);

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    // Jumps to the state (no cross-fade) at `normalizedTime`. With the default time a state that already
    // plays goes on, another starts from 0. Layer -1: the first layer that has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    bool HasState(int layer, std::string_view stateName) const;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    int layerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Advances by `deltaTime` seconds (already scaled by the caller) and writes the pose. The animation
    // system calls it once a frame; tools may call it to preview.
    void Evaluate(float deltaTime);
    // Looks the tracks' objects up again (after the hierarchy under the animator changed).
    void Rebind();

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerRuntime {
        int state = 0;
        float time = 0;
        int next = -1;
        float nextTime = 0;
        float fadeTime = 0;
        float fadeDuration = 0;
    };
    struct Binding {
        std::string path;
        std::string property;
        int components = 1;
        bool step = false;
        bool resolved = false;
        bool failed = false;
        Ref<GameObject> target;
        AnimationProperties::Setter setter;
        float value[4] = {0, 0, 0, 0};
        bool written = false;  // this frame
    };

    const AnimatorController* EnsureController() const;
    int Parameter(std::string_view name, AnimatorParameterType type, const char* op) const;
    void Advance(size_t layerIndex, float dt);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float before, float after) const;
    void StartTransition(LayerRuntime& layer, const AnimatorTransition& t);
    float StateSpeed(const AnimatorState& s) const;
    void SampleLayer(size_t layerIndex);
    void Resolve(Binding& b);
    void RestartLayers();

    mutable std::shared_ptr<AnimatorController> _controller;
    mutable std::string _controllerPath;
    mutable bool _controllerTried = false;
    mutable std::vector<float> _values;
    mutable std::vector<LayerRuntime> _layers;
    mutable std::vector<Binding> _bindings;
    mutable std::vector<std::vector<std::vector<int>>> _trackBinding;  // [layer][state][track] → binding
    mutable std::vector<std::string> _warned;
    struct Sample {
        int binding;
        float value[4];
    };
    std::vector<Sample> _samples;  // scratch of SampleLayer, kept to spare an allocation per frame
    bool _restingPose = false;  // the pose is written and nothing moves: skip sampling
    bool _dirty = true;         // Play or a controller change waits to be shown
    void Warn(const std::string& key, const std::string& message) const;
};

// Registers the AnimatorController loader with Assets, Animator with the component registry, the
// built-in properties and the animation system with the engine. Idempotent; animators call it when they wake.
void InstallAnimation();

using AnimationComponentFactory = std::function<std::unique_ptr<Component>()>;
void RegisterAnimationComponents(const std::function<void(const char* typeName, AnimationComponentFactory factory)>& add);
