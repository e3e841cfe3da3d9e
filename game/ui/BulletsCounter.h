// The shooting range's magazine: a row of bullet icons, the first `value` of them shown.
#pragma once

#include <vector>

#include "engine/core/Core.h"

class BulletsCounter : public Component {
public:
    static constexpr const char* kTypeName = "BulletsCounter";
    const char* TypeName() const override { return kTypeName; }
    BulletsCounter() { _receivesUpdates = false; }

    void VisitFields(FieldVisitor& v) override { v.Field("_bullets", _bullets); }
    void SetValue(int value);

private:
    std::vector<Ref<GameObject>> _bullets;
};
