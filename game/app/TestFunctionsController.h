// Development aid of desktop builds (the "GameScene-PC" scene): keeps some objects hidden, and the R
// key jumps to a random place of the world grid with a random parts balance and full health.
#pragma once

#include "engine/core/Core.h"

#include <vector>

class TestFunctionsController : public Component {
public:
    static constexpr const char* kTypeName = "TestFunctionsController";
#if defined(__ANDROID__) || defined(GEARKEEP_IOS)
    static constexpr bool kEnabledInBuild = false;
#else
    static constexpr bool kEnabledInBuild = true;
#endif

    void VisitFields(FieldVisitor& v) override { v.Field("_objectsToHide", _objectsToHide); }
    void Update() override;
    void JumpToRandomRoom();

private:
    std::vector<Ref<GameObject>> _objectsToHide;
};
