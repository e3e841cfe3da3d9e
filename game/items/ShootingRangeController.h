// The shooting range: a paid attempt of three bullets at three targets that appear one after another
// and drift across the lanes. While it runs the player stands at the firing line without moving, the
// camera shows the range, and the HUD gives way to the range canvas (its shoot button, the bullets left
// and the pistol's reload ring). Three hits solve the room; bullets used up without three hits, or a
// target that drifts away, lose the attempt half a second later.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "game/items/UsableLinks.h"

class BulletsCounter;
class PlayerController;

class ShootingRangeController : public Component, public IShootingRangeStarter {
public:
    static constexpr const char* kTypeName = "ShootingRangeController";

    static constexpr int Bullets = 3;             // shots of an attempt, and targets to hit
    static constexpr float LooseDelay = 0.5f;     // seconds from the cause of a loss to the loss
    static constexpr const char* ShootKey = "q";  // the desktop's shoot key while an attempt runs
    static constexpr const char* CameraStartState = "ShootingRangeStart";
    static constexpr const char* CameraEndState = "TransitionToDefaultState";
    static constexpr float CameraEndSeconds = 0.6f;  // the length of the camera's way back
    // The middle of the row before the lanes, facing the gap between the tables. (Further back, at
    // z = -4.5, the player would stand in the down door's trigger and leave the room.)
    static inline const Vector3 FiringLine{0, 0, -3};

    void VisitFields(FieldVisitor& v) override { v.Field("_shootingRangeCanvasPrefab", _shootingRangeCanvasPrefab); }

    void Update() override;

    void StartShooting() override;
    void TryForceShoot();
    void HitTarget();
    void MissBullet();
    void TargetLeft();
    void Loose();
    void EndShooting();
    void ActivateSpawner(int number);
    void ShowShootingRangeCanvas(bool show);

    bool shootingActive() const { return _shootingActive; }
    int ammoLeft() const { return _ammoLeft; }
    int bulletsHitObjects() const { return _bulletsHitObjects; }
    int targetHit() const { return _targetHit; }
    GameObject* canvas() const { return _shootingRangeCanvas.get(); }

private:
    void ScheduleLoose();
    // The camera's range view; with `follow` false the camera stops following the player.
    void PlayCamera(const char* state, bool follow);

    TemplateRef _shootingRangeCanvasPrefab;
    Ref<GameObject> _shootingRangeCanvas;
    Ref<BulletsCounter> _bulletsCounter;
    int _ammoLeft = Bullets;
    int _bulletsHitObjects = 0;
    int _targetHit = 0;
    Ref<PlayerController> _playerController;
    bool _shootingActive = false;
};
