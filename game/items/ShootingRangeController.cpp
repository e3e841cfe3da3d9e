/*
 * Runs one attempt at a time, from StartShooting to EndShooting. Shots come from the key or the
 * canvas button and both go through TryForceShoot, which spends the ammunition. Targets and the
 * end area report back through HitTarget, MissBullet and TargetLeft, and these reports count only
 * while _shootingActive is set. A win ends the attempt at once, while a loss goes through a
 * delayed Loose.
 */
#include "game/items/ShootingRangeController.h"

#include "engine/animation/Animation.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/UI.h"
#include "game/combat/AttackAbility.h"
#include "game/combat/BulletController.h"
#include "game/combat/CameraFollowTo.h"
#include "game/combat/PlayerController.h"
#include "game/items/LevelButtonController.h"
#include "game/items/ShootingRangeSpawnerActivatableObjectController.h"
#include "game/items/ShootingRangeTargetController.h"
#include "game/items/ShootingRangeUIController.h"
#include "game/ui/BulletsCounter.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(ShootingRangeController);

namespace {

// A null player gives an empty list, so callers can loop over the result without a check of their
// own.
std::vector<AttackAbility*> PlayerAbilitiesWithBars(PlayerController* player) {
    std::vector<AttackAbility*> out;
    if (!player) return out;
    for (AttackAbility* ability : player->GetComponentsInChildren<AttackAbility>(true))
        if (ability->HasStatusBar()) out.push_back(ability);
    return out;
}

}  // namespace

void ShootingRangeController::Update() {
    if (_shootingActive && _ammoLeft > 0 && Input::GetKeyDown(ShootKey)) TryForceShoot();
}

void ShootingRangeController::StartShooting() {
    // Leftovers would report into the new attempt: an old target timing out would schedule a loss,
    // and an old bullet could still be counted.
    for (ShootingRangeTargetController* target : FindObjectsOfType<ShootingRangeTargetController>())
        Destroy(target->gameObject());
    for (BulletController* bullet : FindObjectsOfType<BulletController>()) Destroy(bullet->gameObject());

    GameObject* playerObject = GameObject::Find("Player");
    _playerController.Reset(playerObject ? playerObject->GetComponent<PlayerController>() : nullptr);
    if (PlayerController* player = _playerController.get()) {
        // Stays disabled until EndShooting enables it again; shots still work meanwhile because
        // TryForceShoot calls RangeAttack directly.
        player->SetEnabled(false);
        player->transform()->SetPosition(FiringLine);
        player->RotateBody(Quaternion(1, 0, 0, 0));
        if (Transform* body = player->Body())
            if (auto* animator = body->GetComponent<Animator>()) {
                animator->SetBool("run", false);
                animator->Play("Idle");
            }
    } else {
        Debug::LogWarning("ShootingRangeController: no player in the scene to stand at the firing line");
    }
    PlayCamera(CameraStartState, false);
    // Has to come after the player lookup, since it hands the canvas's reload bar to that player's
    // abilities, and before SetValue below, since it also finds the bullets counter.
    ShowShootingRangeCanvas(true);

    _shootingActive = true;
    _targetHit = 0;
    _ammoLeft = Bullets;
    _bulletsHitObjects = 0;
    if (BulletsCounter* counter = _bulletsCounter.get()) counter->SetValue(_ammoLeft);
    // Spawners are numbered from 1; HitTarget calls up the later ones.
    ActivateSpawner(1);
}

void ShootingRangeController::TryForceShoot() {
    // Repeats the check in Update because the canvas button calls this method directly.
    if (!_shootingActive || _ammoLeft <= 0) return;
    PlayerController* player = _playerController.get();
    // A bullet is spent only when RangeAttack reports success, so a refused shot leaves the
    // counter as it was.
    if (!player || !player->RangeAttack()) return;
    --_ammoLeft;
    if (BulletsCounter* counter = _bulletsCounter.get()) counter->SetValue(_ammoLeft);
}

void ShootingRangeController::HitTarget() {
    if (!_shootingActive) return;
    // Counts bullets that have ended their flight, hit or miss, while _targetHit counts hits
    // alone. Hit, miss, hit gives 3 and 2: no win, no bullets left, so the loss is scheduled.
    ++_bulletsHitObjects;
    ++_targetHit;
    if (_targetHit >= Bullets) {
        LevelButtonController::SolveRoom();
        EndShooting();
    } else if (_bulletsHitObjects < Bullets) {
        // The next spawner's number is the hits so far plus one: the first hit calls up number 2.
        ActivateSpawner(_targetHit + 1);
    } else {
        ScheduleLoose();
    }
}

void ShootingRangeController::MissBullet() {
    if (!_shootingActive) return;
    // A miss puts up no new target, as the current one is still waiting to be hit. Only the third
    // ended bullet schedules the loss.
    if (++_bulletsHitObjects >= Bullets) ScheduleLoose();
}

void ShootingRangeController::TargetLeft() {
    if (_shootingActive) ScheduleLoose();
}

void ShootingRangeController::ScheduleLoose() {
    // Replaces a pending loss instead of adding another: if the last bullet misses and the target
    // then leaves, Loose runs once, half a second after the later event.
    CancelInvoke("Loose");
    Invoke("Loose", LooseDelay, [this] { Loose(); });
}

void ShootingRangeController::Loose() {
    EndShooting();
    if (auto* messages = FindObjectOfType<UIMessageSystem>()) messages->ShowSmallMessage(Localization::Get("YouLose"));
}

void ShootingRangeController::EndShooting() {
    // Cleared first, so a target or bullet still in flight can no longer change the result.
    _shootingActive = false;
    // A loss already on its way would end the next attempt.
    CancelInvoke("Loose");
    PlayerController* player = _playerController.get();
    if (player) player->SetEnabled(true);
    // The abilities must let go of the canvas's bars before the canvas is destroyed at the end of
    // this method.
    for (AttackAbility* ability : PlayerAbilitiesWithBars(player)) ability->SetDefaultStatusBar();
    PlayCamera(CameraEndState, true);
    ShowShootingRangeCanvas(false);
}

void ShootingRangeController::ActivateSpawner(int number) {
    for (auto* spawner : FindObjectsOfType<ShootingRangeSpawnerActivatableObjectController>()) spawner->Activate(number);
}

void ShootingRangeController::ShowShootingRangeCanvas(bool show) {
    auto* hud = FindObjectOfType<InterfaceController>();
    // The canvas reference doubles as the shown state, so showing twice or hiding twice changes
    // nothing.
    if (show && !_shootingRangeCanvas) {
        GameObject* canvas = _shootingRangeCanvasPrefab.empty() ? nullptr : Instantiate(_shootingRangeCanvasPrefab);
        // Returns before the main canvas is hidden, so the player keeps the normal HUD and can
        // still shoot with the key.
        if (!canvas) {
            Debug::LogWarning("ShootingRangeController: no range canvas; the attempt runs without its controls");
            return;
        }
        _shootingRangeCanvas.Reset(canvas);
        auto* ui = canvas->GetComponent<ShootingRangeUIController>();
        if (Button* shoot = ui ? ui->ShootButton.get() : nullptr) {
            // The button may be clicked after the range is gone; the Ref then yields null and the
            // click is ignored.
            Ref<ShootingRangeController> self(this);
            shoot->onClick.AddListener([self] {
                if (ShootingRangeController* range = self.get()) range->TryForceShoot();
            });
        }
        _bulletsCounter.Reset(ui ? ui->BulletsCounter.get() : nullptr);
        if (hud) hud->ShowMainCanvas(false);
        if (ui)
            for (AttackAbility* ability : PlayerAbilitiesWithBars(_playerController.get()))
                ability->SetNewStatusBar(ui->ReloadingStatusBar.get(), ui->ReloadingStatusBarObjectToShow.get());
    } else if (!show && _shootingRangeCanvas) {
        Destroy(_shootingRangeCanvas.get());
        _shootingRangeCanvas.Reset();
        _bulletsCounter.Reset();
        if (hud) hud->ShowMainCanvas(true);
    }
}

void ShootingRangeController::PlayCamera(const char* state, bool follow) {
    Camera* camera = Camera::main();
    if (!camera) return;
    auto* followTo = camera->GetComponent<CameraFollowTo>();
    if (!follow) {
        // An attempt started within 0.6 s of the last one's end would otherwise have the camera
        // follow the player again in the middle of the range view.
        CancelInvoke("FollowPlayer");
        if (followTo) followTo->SetEnabled(false);
    }
    if (auto* animator = camera->GetComponent<Animator>()) animator->Play(state, 0, 0);
    if (follow && followTo) {
        // The way back ends where the camera follows the player from; following takes over from there.
        Ref<CameraFollowTo> ref(followTo);
        Invoke("FollowPlayer", CameraEndSeconds, [ref] {
            if (CameraFollowTo* f = ref.get()) f->SetEnabled(true);
        });
    }
}
