// Loading (uncached) and instantiating a template of 20 objects, and copying a live object of 20.
#include "bench/BenchSupport.h"
#include "engine/core/Core.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Template.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// Times three ways to get a tree of 20 objects: loading its template from a JSON file,
// instantiating the loaded template, and copying a live object. TwentyObjects generates the JSON,
// BenchData writes it once under a temporary data root, and SetUpData selects that root at the
// start of each benchmark. Every object carries a BenchPart with plain values and a BenchLink with
// references and a list, so both kinds of field are part of the cost.
class BenchPart : public Component {
public:
    static constexpr const char* kTypeName = "BenchPart";
    float Speed = 1;
    int Count = 0;
    Vector3 Offset{0, 0, 0};
    Color Tint;
    std::string Label;
    // The names passed here are the keys TwentyObjects writes into the JSON; rename one in both
    // places.
    void VisitFields(FieldVisitor& v) override {
        v.Field("Speed", Speed);
        v.Field("Count", Count);
        v.Field("Offset", Offset);
        v.Field("Tint", Tint);
        v.Field("Label", Label);
    }
};

// The part of the load that needs other objects: Target and Part are given in the JSON as paths,
// such as "Group1/Leaf0", and have to be turned into references within the new tree.
class BenchLink : public Component {
public:
    static constexpr const char* kTypeName = "BenchLink";
    Ref<GameObject> Target;
    Ref<BenchPart> Part;
    std::vector<int> Codes;
    void VisitFields(FieldVisitor& v) override {
        v.Field("Target", Target);
        v.Field("Part", Part);
        v.Field("Codes", Codes);
    }
};
// The JSON names its components by these type strings, so both must be registered before the
// template is loaded.
GEARKEEP_REGISTER_COMPONENT(BenchPart);
GEARKEEP_REGISTER_COMPONENT(BenchLink);

// Root + 4 groups × (1 + 3 leaves) + 3 props = 20 objects, 2 components each, references across groups.
std::string TwentyObjects() {
    std::string groups;
    for (int g = 0; g < 4; ++g) {
        std::string leaves;
        for (int l = 0; l < 3; ++l) {
            // JSON allows no trailing comma, so the separator goes in front of each leaf but the
            // first.
            if (l) leaves += ",";
            // Each leaf's Target lies in the next group, wrapping round: in group 3, (3 + 1) % 4
            // gives "Group0/Leaf0". Its Part names the leaf's own group, which has a BenchPart to
            // refer to.
            leaves += R"({"name": "Leaf)" + std::to_string(l) + R"(", "transform": {"position": [0, 1, 0], "rotation": [0, 45, 0]},
              "components": [{"type": "BenchPart", "Speed": 2.5, "Count": 3, "Offset": [1, 2, 3], "Tint": "#ff8800", "Label": "leaf"},
                             {"type": "BenchLink", "Target": "Group)" + std::to_string((g + 1) % 4) + R"(/Leaf0",
                              "Part": "Group)" + std::to_string(g) + R"(", "Codes": [1, 2, 3]}]})";
        }
        if (g) groups += ",";
        groups += R"({"name": "Group)" + std::to_string(g) + R"(", "transform": {"position": [)" + std::to_string(g) + R"(, 0, 0]},
          "components": [{"type": "BenchPart", "Speed": 1}, {"type": "BenchLink", "Target": "."}], "children": [)" + leaves + "]}";
    }
    std::string props;
    // The props can each start with a comma because the four groups always come before them in the
    // children list.
    for (int p = 0; p < 3; ++p)
        props += R"(, {"name": "Prop)" + std::to_string(p) + R"(", "static": true, "components": [{"type": "BenchPart"}, {"type": "BenchLink"}]})";
    return R"({"name": "Room", "tag": "Enemy", "components": [{"type": "BenchPart"}, {"type": "BenchLink", "Target": "Group0"}],
      "children": [)" + groups + props + "]}";
}

struct BenchData {
    std::filesystem::path root;
    BenchData() {
        root = std::filesystem::temp_directory_path() / "gearkeep-template-bench";
        std::filesystem::create_directories(root / "assets/templates");
        // The unnamed stream is closed at the end of this statement, so the whole file is written
        // before anything loads it.
        std::ofstream(root / "assets/templates/Room.json") << TwentyObjects();
        Resources::SetDataRoot(root);
        Debug::SetEcho(false);
        SceneData::Install();
    }
};

void SetUpData() {
    static BenchData data;
    // Applied on every call, unlike the static data above: other benchmarks in the program select
    // workspaces of their own, and the template would then be looked up under the wrong root.
    bench::Workspace{data.root, {}}.Use();
}

void BM_TemplateLoadUncached(benchmark::State& state) {
    SetUpData();
    for (auto _ : state) {
        auto tmpl = Template::Load("templates/Room");
        benchmark::DoNotOptimize(tmpl.get());
    }
    // Checked once, outside the timing: 1 root + 4 groups + 12 leaves + 3 props. The objects/s
    // counter below relies on this 20.
    if (Template::Load("templates/Room")->ObjectCount() != 20) state.SkipWithError("the template should have 20 objects");
}
BENCHMARK(BM_TemplateLoadUncached)->Unit(benchmark::kMicrosecond);

void BM_TemplateInstantiate(benchmark::State& state) {
    SetUpData();
    Engine::Reset();
    auto tmpl = Template::Load("templates/Room");
    int built = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Instantiate(tmpl.get(), Vector3(1, 0, 1), Rotation::Identity()));
        // Cleared every 200 copies, so at most 200 × 20 = 4000 built objects are alive and the
        // later iterations do not run in an ever larger scene. The timer is stopped so that the
        // clearing is not counted.
        if (++built % 200 == 0) {
            state.PauseTiming();
            Engine::Reset();
            state.ResumeTiming();
        }
    }
    Engine::Reset();
    // kIsRate divides by the measured time: 1000 iterations in 0.5 s would show as 40000
    // objects/s.
    state.counters["objects/s"] = benchmark::Counter(20.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TemplateInstantiate)->Unit(benchmark::kMicrosecond);

void BM_CopyLiveObject(benchmark::State& state) {
    SetUpData();
    Engine::Reset();
    auto tmpl = Template::Load("templates/Room");
    int built = 0;
    GameObject* original = Instantiate(tmpl.get());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Instantiate(original));
        if (++built % 200 == 0) {
            state.PauseTiming();
            Engine::Reset();
            // The reset takes the original away with its copies, so the pointer must be replaced
            // before the next iteration copies from it. The template itself is held by tmpl and
            // needs no reload.
            original = Instantiate(tmpl.get());
            state.ResumeTiming();
        }
    }
    Engine::Reset();
}
BENCHMARK(BM_CopyLiveObject)->Unit(benchmark::kMicrosecond);

}  // namespace
