// What to create where an object dies; the health component reads it at death.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"

class SpawnOnDestroy : public Component {
public:
    static constexpr const char* kTypeName = "SpawnOnDestroy";
    void VisitFields(FieldVisitor& v) override { v.Field("_prefab", _prefab); }

    const TemplateRef& prefab() const { return _prefab; }
    void SetPrefab(TemplateRef prefab) { _prefab = std::move(prefab); }

private:
    TemplateRef _prefab;
};
