// Frame cost of many animators (a room's doors, turrets, HUD buttons and enemies), and of starting
// sounds on the audio device.
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr const char* kBob = R"({
  "layers": [{"states": [
    {"name": "Bob", "length": 1, "loop": true, "tracks": [
      {"path": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 0.3, 0]}, {"t": 1, "v": [0, 0, 0]}]},
      {"path": "Body", "property": "localRotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 360, 0]}]},
      {"path": "Body/Head", "property": "localScale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.5, "v": [1.1, 1.1, 1.1]}, {"t": 1, "v": [1, 1, 1]}]}]},
    {"name": "Done", "length": 0.5, "tracks": [
      {"path": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 1, 0]}]}]}]}]})";

void MakeAnimators(int count, const char* state) {
    auto controller = AnimatorController::Parse(kBob, "bench");
    for (int i = 0; i < count; ++i) {
        GameObject* root = GameObject::Create("Thing");
        GameObject* body = GameObject::Create("Body", root->transform());
        GameObject::Create("Head", body->transform());
        Animator* a = root->AddComponent<Animator>();
        a->SetController(controller);
        a->Play(state, 0, static_cast<float>(i % 10) / 10);
    }
}

// Looping animators: every one samples three tracks and writes three transforms each frame.
void BM_AnimatorsPlaying(benchmark::State& state) {
    Engine::Reset();
    MakeAnimators(static_cast<int>(state.range(0)), "Bob");
    Engine::Step(1.0f / 60);
    for (auto _ : state) Engine::Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_AnimatorsPlaying)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Animators whose one-shot state has ended (opened doors, shown icons): they only check transitions.
void BM_AnimatorsAtRest(benchmark::State& state) {
    Engine::Reset();
    MakeAnimators(static_cast<int>(state.range(0)), "Done");
    Engine::RunSeconds(1);
    for (auto _ : state) Engine::Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_AnimatorsAtRest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Starting (and stopping) an effect on the device: the main-thread cost of PlayOneShot.
void BM_PlayOneShotOnDevice(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine::Reset();
    if (!Audio::Open()) {
        state.SkipWithError("no audio device");
        return;
    }
    GameObject* go = GameObject::Create("Speaker");
    auto* source = go->AddComponent<AudioSource>();
    auto clip = Assets::Load<AudioClip>("sounds/engine-test/beep");
    for (auto _ : state) {
        source->PlayOneShot(clip.get(), 0.5f);
        if (source->playingSounds() >= 30) source->Stop();
    }
    Engine::Reset();
    Audio::Close();
}
BENCHMARK(BM_PlayOneShotOnDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
