// A label that shows the player's parts (the game's currency) and follows every change while enabled.
#pragma once

#include "engine/core/Core.h"

class PartsCounter : public Component {
public:
    static constexpr const char* kTypeName = "PartsCounter";
    const char* TypeName() const override { return kTypeName; }

    void OnEnable() override;
    void OnDisable() override;

    void PartsChanged(int value);

private:
    int _listener = 0;  // 0 while not subscribed
};
