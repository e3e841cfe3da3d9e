// The Animator and the animation system.
//
// [system]     the frame hook and the built-in properties
// [state]      parameters, Play, state info
// [advance]    time, transitions, exit times
// [pose]       sampling tracks, cross-fades, layer weights, writing through bindings
#include "engine/animation/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

// ----------------------------------------------------------------------------------------- [system]

namespace {

// Steps the enabled animators once per rendered frame. Animator::OnEnable adds itself to the list
// and OnDisable takes itself out, so the list is shared state that can change while a pose is
// being written.
class AnimationSystem final : public EngineSystem {
public:
    // After LateUpdate and before anything draws.
    int Order() const override { return -1000; }
    void OnRender() override {
        const float scaled = Time::deltaTime();
        const float unscaled = Time::unscaledDeltaTime();
        // The loop walks a copy because writing a pose can call SetActive, which can run OnEnable
        // or OnDisable and change the member list; iterating that list directly would leave the
        // loop on invalid iterators. The checks inside the loop then skip an animator that an
        // earlier one switched off in the same frame.
        auto list = animators;  // an animator may switch objects (and so animators) off
        for (auto& ref : list) {
            Animator* a = ref.get();
            if (!a || a->IsDestroyPending() || !a->isActiveAndEnabled()) continue;
            a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
        }
        // Entries whose Ref no longer points to an animator are dropped here, after the walk.
        animators.erase(std::remove_if(animators.begin(), animators.end(), [](const Ref<Animator>& r) { return !r; }), animators.end());
    }
    std::vector<Ref<Animator>> animators;
};

// The system is created on first use and never deleted, so OnDisable can still reach the list
// while the program shuts down.
AnimationSystem& System() {
    static AnimationSystem* system = new AnimationSystem();
    return *system;
}

// Wraps a plain function as a binder, so the lambdas passed in must capture nothing. The setter
// keeps a raw Transform pointer; Animator::Evaluate checks the binding's target before each setter
// call, and that check is what keeps the pointer from being used after the object is gone.
AnimationProperties::Binder TransformBinder(void (*apply)(Transform&, const float*)) {
    return [apply](GameObject& go) -> AnimationProperties::Setter {
        Transform* t = go.transform();
        return [t, apply](const float* v) { apply(*t, v); };
    };
}

}  // namespace

// Reached from OnEnable, from RegisterAnimationComponents and from controller loading, whichever
// comes first. The flag is set before the work, so a nested call returns at once and nothing is
// registered twice.
void InstallAnimation() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Assets::RegisterLoader<AnimatorController>([](const std::string& path) { return AnimatorController::LoadAsset(path); });
    AnimationProperties::Register("localPosition", 3, TransformBinder([](Transform& t, const float* v) { t.SetLocalPosition({v[0], v[1], v[2]}); }));
    AnimationProperties::Register("localRotation", 3,
                                  TransformBinder([](Transform& t, const float* v) { t.SetLocalRotation(Rotation::Euler(v[0], v[1], v[2])); }));
    AnimationProperties::Register("localScale", 3, TransformBinder([](Transform& t, const float* v) { t.SetLocalScale({v[0], v[1], v[2]}); }));
    // The value is a float like the other properties: a key of true is stored as 1 and false as 0,
    // and anything above 0.5 switches the object on.
    AnimationProperties::Register("active", 1, [](GameObject& go) -> AnimationProperties::Setter {
        GameObject* target = &go;
        return [target](const float* v) { target->SetActive(v[0] > 0.5f); };
    });
    Engine::AddSystem(&System());
    ComponentRegistry::Register<Animator>();
}

void RegisterAnimationComponents(const std::function<void(const char* typeName, AnimationComponentFactory factory)>& add) {
    InstallAnimation();
    add(Animator::kTypeName, [] { return std::make_unique<Animator>(); });
}

Animator::~Animator() = default;

// Enabling puts each layer back to its default state at the start, but parameter values survive a
// disable and enable as long as the controller is the same.
void Animator::OnEnable() {
    InstallAnimation();
    auto& list = System().animators;
    // The search keeps an animator from being listed twice, which would advance it twice per
    // frame.
    if (std::find(list.begin(), list.end(), Ref<Animator>(this)) == list.end()) list.emplace_back(this);
    RestartLayers();
}

void Animator::OnDisable() {
    auto& list = System().animators;
    list.erase(std::remove(list.begin(), list.end(), Ref<Animator>(this)), list.end());
}

// These fields are the stored setup. Parameter values and the running states are rebuilt from the
// controller instead.
void Animator::VisitFields(FieldVisitor& v) {
    v.Field("controller", controller);
    v.Field("updateMode", updateMode);  // 0 normal (scaled time), 1 unscaled time
    v.Field("speed", speed);            // multiplies every state's speed, default 1
}

// Logs a message once per key for this animator. Callers such as SetFloat may run every frame with
// the same wrong name, and the key prefixes ("p:", "t:", "s:", "b:") keep different problems with
// one name apart.
void Animator::Warn(const std::string& key, const std::string& message) const {
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Debug::LogWarning("Animator on \"" + (gameObject() ? gameObject()->name : std::string("?")) + "\": " + message);
}

// ------------------------------------------------------------------------------------------ [state]

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = AssetRef<AnimatorController>(std::move(c), controller.path());
    _controllerTried = false;
    _controller.reset();
}

// Builds the runtime data on first use and again when the path or the loaded controller changes.
// Methods that index _values or _layers go through here first, since those vectors match the
// controller only after this call. It returns null when there is no controller, with the runtime
// vectors left empty.
const AnimatorController* Animator::EnsureController() const {
    if (_controllerTried && _controllerPath == controller.path() && controller.shared() == _controller) return _controller.get();
    _controllerTried = true;
    _controllerPath = controller.path();
    _controller = controller.shared();
    _values.clear();
    _layers.clear();
    _bindings.clear();
    _trackBinding.clear();
    if (!_controller) return nullptr;
    for (const AnimatorParameter& p : _controller->parameters) _values.push_back(p.defaultValue);
    for (const AnimatorLayer& layer : _controller->layers) {
        LayerRuntime rt;
        rt.state = layer.defaultState;
        _layers.push_back(rt);
        auto& states = _trackBinding.emplace_back();
        for (const AnimatorState& s : layer.states) {
            auto& tracks = states.emplace_back();
            for (const AnimationTrack& t : s.tracks) {
                // Tracks that share a path and a property share one binding, across states and
                // layers. If two layers both animate localPosition of "Arm", both tracks get the
                // same index, and that shared slot is where cross-fades and layer weights meet.
                int index = -1;
                for (size_t b = 0; b < _bindings.size(); ++b)
                    if (_bindings[b].path == t.path && _bindings[b].property == t.property) index = static_cast<int>(b);
                if (index < 0) {
                    Binding b;
                    b.path = t.path;
                    b.property = t.property;
                    b.components = t.components;
                    b.step = t.step;
                    _bindings.push_back(std::move(b));
                    index = static_cast<int>(_bindings.size()) - 1;
                }
                tracks.push_back(index);
            }
        }
    }
    // A fresh controller must show its first pose even if no time passes, so the pose is marked
    // dirty.
    auto* self = const_cast<Animator*>(this);
    self->_dirty = true;
    self->_restingPose = false;
    return _controller.get();
}

void Animator::RestartLayers() {
    const AnimatorController* c = EnsureController();
    if (!c) return;
    // Relies on _layers and the controller's layers having the same count, which EnsureController
    // sets up.
    for (size_t i = 0; i < _layers.size(); ++i) _layers[i] = LayerRuntime{c->layers[i].defaultState};
    _dirty = true;
    _restingPose = false;
}

// Turns a name into an index into _values, or -1 when there is no controller, no such parameter,
// or one of another type. Setters then do nothing and getters return false or 0. A missing
// controller gives no warning here.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* op) const {
    const AnimatorController* c = EnsureController();
    if (!c) return -1;
    int index = c->FindParameter(name);
    if (index < 0) {
        Warn("p:" + std::string(name), "parameter \"" + std::string(name) + "\" does not exist");
        return -1;
    }
    AnimatorParameterType actual = c->parameters[size_t(index)].type;
    if (actual != type) {
        Warn("t:" + std::string(name), std::string(op) + " on parameter \"" + std::string(name) + "\" of another type");
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) _values[size_t(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _values[size_t(i)] > 0.5f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) _values[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _values[size_t(i)] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    // Integers are stored as floats next to the other parameters, so they are exact up to
    // 16,777,216 in either direction.
    if (int i = Parameter(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) _values[size_t(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(std::lround(_values[size_t(i)])) : 0;
}
// The trigger stays at 1 across frames until a transition that names it starts, ResetTrigger is
// called, or the controller is rebuilt.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) _values[size_t(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) _values[size_t(i)] = 0;
}

// Jumps straight to a state and drops any cross-fade in progress. The new pose is written at the
// next Evaluate, even when time stands still, because the pose is marked dirty.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const AnimatorController* c = EnsureController();
    if (!c) {
        Warn("noctl", "Play(\"" + std::string(stateName) + "\") without a controller");
        return;
    }
    int state = -1;
    if (layer < 0) {
        // A negative layer means search them in order. The first layer that has the state wins,
        // and its index replaces the argument for the code below.
        for (size_t l = 0; l < c->layers.size() && state < 0; ++l)
            if ((state = c->layers[l].FindState(stateName)) >= 0) layer = static_cast<int>(l);
    } else if (layer < static_cast<int>(c->layers.size())) {
        state = c->layers[size_t(layer)].FindState(stateName);
    }
    // A layer number past the end also arrives here, because no lookup was made and state is still
    // -1.
    if (state < 0) {
        Warn("s:" + std::string(stateName), "no state \"" + std::string(stateName) + "\"" +
                                                (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
        return;
    }
    LayerRuntime& rt = _layers[size_t(layer)];
    const AnimatorState& s = c->layers[size_t(layer)].states[size_t(state)];
    // With kKeepTime, asking for the state that already plays changes nothing, so game code can
    // call Play every frame without restarting it. During a cross-fade, or for another state, it
    // starts from 0.
    if (normalizedTime == kKeepTime) {
        if (rt.state == state && rt.next < 0) return;
        normalizedTime = 0;
    }
    rt = LayerRuntime{state};
    // The time is given in lengths of the state and kept in seconds: 0.5 in a state of length 2
    // starts at 1 second. Infinity and NaN become 0.
    rt.time = std::isfinite(normalizedTime) ? normalizedTime * s.length : 0.0f;
    _dirty = true;
    _restingPose = false;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    const AnimatorController* c = EnsureController();
    return c && layer >= 0 && layer < static_cast<int>(c->layers.size()) && c->layers[size_t(layer)].FindState(stateName) >= 0;
}

int Animator::layerCount() const {
    const AnimatorController* c = EnsureController();
    return c ? static_cast<int>(c->layers.size()) : 0;
}

// During a cross-fade this describes the state being left, not the one coming in. A layer out of
// range gives a default info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const AnimatorController* c = EnsureController();
    AnimatorStateInfo info;
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return info;
    const LayerRuntime& rt = _layers[size_t(layer)];
    const AnimatorState& s = c->layers[size_t(layer)].states[size_t(rt.state)];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    // The time is not wrapped, so a looping state of length 2 at 5 seconds reports 2.5: two full
    // loops and half of the third. A state of zero length reports 1, as finished.
    info.normalizedTime = s.length > 0 ? rt.time / s.length : 1.0f;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    EnsureController();
    return layer >= 0 && layer < static_cast<int>(_layers.size()) && _layers[size_t(layer)].next >= 0;
}

// ---------------------------------------------------------------------------------------- [advance]

float Animator::StateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    if (s.speedParameter >= 0) v *= _values[size_t(s.speedParameter)];
    return std::max(0.0f, v);
}

// Conditions are joined by "and". An empty list holds, which lets a transition depend on its exit
// time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    using Mode = AnimatorCondition::Mode;
    for (const AnimatorCondition& c : t.conditions) {
        float v = _values[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case Mode::True:
            case Mode::Trigger: ok = v > 0.5f; break;
            case Mode::False: ok = v <= 0.5f; break;
            case Mode::Greater: ok = v > c.threshold; break;
            case Mode::Less: ok = v < c.threshold; break;
            // Both sides are rounded to the nearest integer first, so a threshold of 2.6 matches a
            // parameter of 3.
            case Mode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
            case Mode::NotEqual: ok = std::lround(v) != std::lround(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// `before` and `after` are the state's normalized times at the start and end of this frame's step. A
// looping state with an exit time below 1 offers the exit once per loop, when it passes that point;
// otherwise the exit is open from the moment the time reaches it.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float before, float after) const {
    if (!t.hasExitTime) return true;
    // Subtracting the exit time moves the point to a whole number, so a change of floor means it
    // was passed. With exit time 0.75, a step from 0.7 to 0.8 goes from floor(-0.05) = -1 to
    // floor(0.05) = 0 and opens the exit; it next opens at 1.75.
    if (s.loop && t.exitTime < 1.0f) return std::floor(after - t.exitTime) > std::floor(before - t.exitTime);
    return after >= t.exitTime;
}

// Starts a cross-fade, or switches at once when the duration is 0. Triggers the transition names
// are used up here. Layers advance in order and share the parameters, so a trigger taken by layer
// 0 is already off when layer 1 tests it in the same frame.
void Animator::StartTransition(LayerRuntime& rt, const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorCondition::Mode::Trigger) _values[size_t(c.parameter)] = 0;
    _restingPose = false;
    if (t.duration <= 0) {
        rt = LayerRuntime{t.to};
        return;
    }
    rt.next = t.to;
    rt.nextTime = 0;
    rt.fadeTime = 0;
    rt.fadeDuration = t.duration;
}

// Moves one layer forward by dt seconds and starts at most one transition. It runs before
// sampling, so a state change shows in the same frame's pose.
void Animator::Advance(size_t layerIndex, float dt) {
    const AnimatorLayer& layer = _controller->layers[layerIndex];
    LayerRuntime& rt = _layers[layerIndex];
    const AnimatorState& s = layer.states[size_t(rt.state)];
    // While a cross-fade runs, both states keep playing and no transitions are tested, so a fade
    // can be cut short by Play but not by another transition.
    if (rt.next >= 0) {
        const AnimatorState& n = layer.states[size_t(rt.next)];
        rt.time += dt * StateSpeed(s);
        rt.nextTime += dt * StateSpeed(n);
        // The fade runs on the animator's time, without the speeds of the two states.
        rt.fadeTime += dt;
        // The incoming state becomes the current one and keeps the time it has built up, so it
        // does not jump back to its start. Its own transitions are tested from the next step on.
        if (rt.fadeTime >= rt.fadeDuration) rt = LayerRuntime{rt.next, rt.nextTime};
        _restingPose = false;
        return;
    }
    // A zero-length state counts as finished, so when it does not loop, an exit time of up to 1 is
    // met on its first step.
    auto normalized = [&](float time) { return s.length > 0 ? time / s.length : 1.0f; };
    const float before = normalized(rt.time);
    const float advanced = dt * StateSpeed(s);
    rt.time += advanced;
    const float after = normalized(rt.time);
    // Tests the time before the step, so the frame that crosses the end is still written. Going
    // from 0.95 to 1.05 writes the final pose; the step after that starts at 1.05 and lets the
    // pose rest.
    if (advanced > 0 && (s.loop || before < 1.0f)) _restingPose = false;
    for (int pass = 0; pass < 2; ++pass) {  // AnyState transitions first, then the state's own
        for (const AnimatorTransition& t : layer.transitions) {
            bool any = t.from == AnimatorTransition::kAnyState;
            // Pass 0 takes the AnyState transitions, pass 1 those that leave the current state.
            // Within a pass the controller's order decides, as the first match returns.
            if (pass == 0 ? !any : (any || t.from != rt.state)) continue;
            // Without this test, an AnyState transition whose conditions stay true would restart
            // its own target again and again.
            if (any && t.to == rt.state && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t) || !ExitTimeReached(t, s, before, after)) continue;
            StartTransition(rt, t);
            return;
        }
    }
}

// ------------------------------------------------------------------------------------------- [pose]

namespace {
// Reads one track at a local time and writes all four floats, whatever the property uses. It needs
// at least one key and keys in time order, both checked when the controller file is read. Before
// the first key and after the last, the end values hold.
void SampleTrack(const AnimationTrack& track, float time, float* out) {
    const auto& keys = track.keys;
    if (time <= keys.front().time || keys.size() == 1) {
        std::copy_n(keys.front().value, 4, out);
        return;
    }
    if (time >= keys.back().time) {
        std::copy_n(keys.back().value, 4, out);
        return;
    }
    // Finds the first key later than the time. The early returns above mean it is neither the
    // first key nor past the end, so the key before it exists. Of several keys at the same time,
    // the last becomes the left one, which gives a sudden jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (track.step) {
        std::copy_n(a.value, 4, out);
        return;
    }
    float span = b.time - a.time;
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    // Each number is blended on its own: with keys 10 at 0 s and 20 at 2 s, 0.5 s gives f = 0.25
    // and 12.5. Rotations are Euler angles here, so going from 350 to 10 passes through 180.
    for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

// Maps the running time into the state. A loop wraps, so length 2 at 5 seconds samples 1 second
// and exactly 2 samples 0; other states stop at their length. Negative times, possible through
// Play, become 0.
float LocalTime(const AnimatorState& s, float time) {
    if (s.length <= 0) return 0;
    if (s.loop) return std::fmod(std::max(0.0f, time), s.length);
    return std::clamp(time, 0.0f, s.length);
}
}  // namespace

// Finds the object and setter for a binding. An empty path means the animator's own object. A
// failure is remembered and not tried again until Rebind or a new controller, so a missing child
// does not cost a search every frame.
void Animator::Resolve(Binding& b) {
    b.resolved = true;
    Transform* t = b.path.empty() ? transform() : transform()->Find(b.path);
    if (!t) {
        b.failed = true;
        Warn("b:" + b.path, "no child \"" + b.path + "\" for an animated property");
        return;
    }
    b.target.Reset(t->gameObject());
    b.setter = AnimationProperties::Bind(b.property, *t->gameObject());
    b.failed = !b.setter;
    if (b.failed) Warn("b:" + b.path + ":" + b.property, "\"" + (b.path.empty() ? gameObject()->name : b.path) + "\" has nothing to animate as \"" + b.property + "\"");
}

// Samples one layer and merges it into the shared binding values. Layers must be sampled from 0
// upwards, since each blends over what the lower ones left there.
void Animator::SampleLayer(size_t layerIndex) {
    const AnimatorLayer& layer = _controller->layers[layerIndex];
    const LayerRuntime& rt = _layers[layerIndex];
    // The lowest layer has nothing under it to blend with, so its weight setting is ignored.
    const float weight = layerIndex == 0 ? 1.0f : layer.weight;
    const float fade = rt.next >= 0 && rt.fadeDuration > 0 ? Mathf::Clamp01(rt.fadeTime / rt.fadeDuration) : 0.0f;

    // This layer's values: the current state's, cross-faded into the next state's where both animate.
    auto& samples = _samples;
    samples.clear();
    // Collects one state's samples. It is called for the current state first, so the incoming
    // state can find the values to fade from. A property that just one of the two states animates
    // is taken at full value, without a fade.
    auto take = [&](int stateIndex, float time, bool incoming) {
        const AnimatorState& s = layer.states[size_t(stateIndex)];
        const auto& bindings = _trackBinding[layerIndex][size_t(stateIndex)];
        const float local = LocalTime(s, time);
        for (size_t i = 0; i < s.tracks.size(); ++i) {
            Sample sample{bindings[i], {}};
            SampleTrack(s.tracks[i], local, sample.value);
            auto existing = std::find_if(samples.begin(), samples.end(), [&](const Sample& x) { return x.binding == sample.binding; });
            if (existing == samples.end()) {
                samples.push_back(sample);
            } else if (incoming) {
                // A stepped property cannot be mixed, so the incoming value applies as soon as the
                // fade begins. Others move by the fade: from 10 towards 20 at 0.25 gives 12.5.
                if (_bindings[size_t(sample.binding)].step)
                    std::copy_n(sample.value, 4, existing->value);
                else
                    for (int c = 0; c < 4; ++c) existing->value[c] += (sample.value[c] - existing->value[c]) * fade;
            }
        }
    };
    take(rt.state, rt.time, false);
    if (rt.next >= 0) take(rt.next, rt.nextTime, true);

    for (const Sample& sample : samples) {
        Binding& b = _bindings[size_t(sample.binding)];
        // If no lower layer wrote this binding in this frame, there is nothing to blend with, so
        // the value is taken whole whatever the weight.
        if (!b.written || weight >= 1.0f) {
            std::copy_n(sample.value, 4, b.value);
        } else if (b.step) {
            if (weight >= 0.5f) std::copy_n(sample.value, 4, b.value);
        } else {
            // A value of 10 from below and 20 from this layer at weight 0.3 give 13.
            for (int c = 0; c < 4; ++c) b.value[c] += (sample.value[c] - b.value[c]) * weight;
        }
        b.written = true;
    }
}

// One frame of the animator: advance the layers, sample them from the lowest up, then write each
// binding once. Setters run after all layers are merged, so objects do not see half-blended
// values.
void Animator::Evaluate(float deltaTime) {
    if (!EnsureController()) return;
    // A negative or non-finite step becomes 0, so time does not run backwards.
    const float dt = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime * std::max(0.0f, speed)) : 0.0f;
    if (dt <= 0 && !_dirty) return;  // standing still: time, transitions and pose wait
    if (dt > 0)
        for (size_t l = 0; l < _layers.size(); ++l) Advance(l, dt);
    // Advance clears the resting flag whenever something moves or changes state. If it is still
    // set here, the pose equals the one last written.
    if (_restingPose && !_dirty) return;

    for (Binding& b : _bindings) b.written = false;
    for (size_t l = 0; l < _layers.size(); ++l) SampleLayer(l);
    for (Binding& b : _bindings) {
        if (!b.written) continue;
        // Binds on first use, and again when a target that was once found has gone, since a new
        // object may now have that path.
        if (!b.resolved || (!b.failed && !b.target)) Resolve(b);
        if (b.failed || !b.target) continue;
        b.setter(b.value);
        if (!isActiveAndEnabled()) break;  // the pose switched the animator's own object off
    }
    _dirty = false;
    // A pose that no longer changes is not written again, so a finished animation leaves its objects
    // alone (and free to be set by game code).
    bool resting = true;
    for (size_t l = 0; l < _layers.size(); ++l) {
        const LayerRuntime& rt = _layers[l];
        const AnimatorState& s = _controller->layers[l].states[size_t(rt.state)];
        if (rt.next >= 0 || s.loop || (s.length > 0 && rt.time < s.length)) resting = false;
    }
    _restingPose = resting;
}

// Makes each binding look up its object again, including those that failed. It is needed after
// children were added, renamed or replaced, and the pose is written at the next Evaluate.
// Parameters and running states stay as they are.
void Animator::Rebind() {
    for (Binding& b : _bindings) {
        b.resolved = false;
        b.failed = false;
        b.setter = nullptr;
        b.target.Reset();
    }
    _dirty = true;
    _restingPose = false;
}
