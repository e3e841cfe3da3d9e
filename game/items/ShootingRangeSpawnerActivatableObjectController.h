// A target spawner of the shooting range: the range hands it the number of the target that is due, and
// the spawner whose number it is puts up a target to its left.
#pragma once

#include "engine/core/TemplateRef.h"
#include "game/items/ActivatableObjectController.h"

class ShootingRangeSpawnerActivatableObjectController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "ShootingRangeSpawnerActivatableObjectController";

    static inline const Vector3 SpawnOffset{-4, 0, 0};

    void VisitFields(FieldVisitor& v) override {
        v.Field("_targetPrefab", _targetPrefab);
        v.Field("_number", _number);
    }

    void Activate(int logicNumber) override;
    GameObject* SpawnTarget();

    int number() const { return _number; }

private:
    TemplateRef _targetPrefab;
    int _number = 1;  // this spawner's place in the attempt, 1 to 3
};

// A spawner that puts up a target every 3 seconds, attempt or not (a practice lane).
class ShootingRangeSpawnerNonStop : public Component {
public:
    static constexpr const char* kTypeName = "ShootingRangeSpawnerNonStop";

    static constexpr float FirstDelay = 1;
    static constexpr float Period = 3;
    static inline const Vector3 SpawnOffset{0, 0, 3};

    void VisitFields(FieldVisitor& v) override { v.Field("_targetPrefab", _targetPrefab); }

    void Start() override;
    GameObject* SpawnTarget();

private:
    TemplateRef _targetPrefab;
};
