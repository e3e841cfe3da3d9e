// A component that records its lifecycle calls into a shared log, for tests that pin the call order.
#pragma once

#include "engine/core/Core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& who, const char* what) { calls.push_back(who + "." + what); }
    // Calls of one kind, in order ("Update" → ["a.Update", "b.Update"]).
    std::vector<std::string> Only(const std::string& what) const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.size() > what.size() && c.compare(c.size() - what.size(), what.size(), what) == 0) out.push_back(c);
        return out;
    }
};

class Recorder : public Component {
public:
    Recorder(CallLog* log, std::string who) : _log(log), _who(std::move(who)) {}
    void Awake() override { _log->Add(_who, "Awake"); }
    void OnEnable() override { _log->Add(_who, "OnEnable"); }
    void Start() override { _log->Add(_who, "Start"); }
    void Update() override { _log->Add(_who, "Update"); }
    void FixedUpdate() override { _log->Add(_who, "FixedUpdate"); }
    void LateUpdate() override { _log->Add(_who, "LateUpdate"); }
    void OnDisable() override { _log->Add(_who, "OnDisable"); }
    void OnDestroy() override { _log->Add(_who, "OnDestroy"); }

private:
    CallLog* _log;
    std::string _who;
};

// Resets the engine around each test; `log` outlives the objects that write to it.
class EngineTest : public ::testing::Test {
protected:
    CallLog log;
    void SetUp() override {
        Engine::Reset();
        Random::InitState(1234);
    }
    void TearDown() override { Engine::Reset(); }
};
