/*
 * Turns joystick input and HUD calls into the player's walking, facing, jumping and attacks. Setup
 * links the body, weapons, HUD and joysticks; after that Update reads the move stick into
 * _moveVector, and FixedUpdate moves the rigid body by it, turns the model and runs the jump.
 * Walking, aiming and RotateBody all write _rotationVector, and the attacks go along it. The
 * equipped sword and pistol and the bomb can each block walking through CanMove. Death disables
 * the component, and a second later the player is either revived or destroyed on the way to the
 * game-over scene.
 */
#include "game/combat/PlayerController.h"

#include "engine/animation/Animation.h"
#include "engine/app/SceneLoader.h"
#include "engine/localization/Localization.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Joystick.h"
#include "game/app/SoundController.h"
#include "game/combat/AttackAbility.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerStatusBar.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/rooms/PlayerSaver.h"

#include <limits>

#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"

namespace {
// The HUD and the message popups are optional: the level builder, the tools and many tests build a
// player in a scene without them, and the player must play there all the same.
InterfaceController* Hud() { return FindObjectOfType<InterfaceController>(); }
// The call sits inside the test, so its arguments are evaluated only when a HUD exists. The
// do/while makes the macro one statement, which lets it follow an unbraced if, as in Setup.
#define WITH_HUD(call)                                   \
    do {                                                 \
        if (InterfaceController* hud = Hud()) hud->call; \
    } while (false)

// Without a message system in the scene the localized text goes to the log instead.
void ShowSmallMessage(const char* term) {
    if (UIMessageSystem* messages = FindObjectOfType<UIMessageSystem>()) {
        messages->ShowSmallMessage(Localization::Get(term));
        return;
    }
    Debug::Log(std::string("Player message: ") + Localization::Get(term));
}

// A vector too short to have a direction gives zero instead of a division by almost nothing. Any
// longer one comes out with length 1, so a half-tilted stick walks at full speed: (0.3, 0, 0.4)
// has length 0.5 and becomes (0.6, 0, 0.8).
Vector3 Normalised(const Vector3& v) {
    float length = VectorMath::Magnitude(v);
    return length > 0.00001f ? v / length : Vector3(0, 0, 0);
}

// Shows exactly the model of `index` among `models`. The models of one weapon kind share a holder that
// the attack animations swing, hidden while the player has no weapon of that kind.
void ShowOnly(const std::vector<Ref<GameObject>>& models, int index, Transform* root) {
    // An index that matches no entry hides every model in the list; empty slots are skipped.
    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
        GameObject* model = models[static_cast<size_t>(i)].get();
        if (!model) continue;
        model->SetActive(i == index);
        if (i != index) continue;
        // An active model still stays invisible under an inactive holder, so the inactive parents
        // are switched on too. The climb stops before root, leaving the player's own active state
        // alone.
        for (Transform* up = model->transform()->parent(); up && up != root; up = up->parent())
            if (!up->gameObject()->activeSelf()) up->gameObject()->SetActive(true);
    }
}

// An index outside the list gives null, just as an empty reference does, so callers have a single
// case to test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// Rotation is frozen in both states because FixedUpdate sets the facing itself. A jump also
// freezes the rigid body's height: the rise and fall are done on the visible body.
const RigidbodyConstraints kGrounded = RigidbodyConstraints::FreezeRotation;
const RigidbodyConstraints kFlying = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
}  // namespace

void PlayerController::VisitFields(FieldVisitor& v) {
    v.Field("_meleeWeapons", _meleeWeapons);
    v.Field("_pistolWeapons", _pistolWeapons);
    v.Field("_meleeWeaponObjects", _meleeWeaponObjects);
    v.Field("_pistolWeaponObjects", _pistolWeaponObjects);
    v.Field("_bombWeapon", _bombWeapon);
    v.Field("_swordBulletPrefabs", _swordBulletPrefabs);
    v.Field("_pistolBulletPrefabs", _pistolBulletPrefabs);
    v.Field("_light", _light);
    v.Field("_flyingParticles", _flyingParticles);
    v.Field("_aim", _aim);
}

void PlayerController::Start() {
    // RotateBody may already have run Setup before Start; a set _body is the sign of that, and a
    // second run would repeat the whole initialisation.
    if (!_body) Setup();
}

void PlayerController::Setup() {
    PlayerData player = GameData::GetPlayer();

    if (DamageableObject* damageable = GetComponent<DamageableObject>()) {
        _damageable.Reset(damageable);
        damageable->Setup(static_cast<float>(player.Health), player.MaxHealth);
        if (PlayerStatusBar* bar = FindObjectOfType<PlayerStatusBar>()) damageable->SetStatusBar(bar);
        damageable->Delegate = this;
    } else {
        Debug::LogError("PlayerController: the player has no DamageableObject");
    }

    // Needed before UpdateWeapon, which writes the sword's animation speed into the animator and
    // skips that write when there is none.
    _animator.Reset(GetComponentInChildren<Animator>(true));
    UpdateWeapon(player);

    if (Transform* body = transform()->Find("Body"))
        _body.Reset(body);
    else
        _body.Reset(transform());  // no model: turn the object itself rather than nothing
    // Face where the body already looks (whoever placed the player may have turned it), so the first
    // physics step does not swing it round and a swing before any walking has a direction.
    _rotationVector = _body->forward();
    _rb.Reset(GetComponent<Rigidbody>());
    if (!_animator) _animator.Reset(GetComponentInChildren<Animator>(true));

    if (InterfaceController* hud = Hud())
        SubscribeJoysticks(hud->GetMoveJoystic(), hud->GetShootJoystick(), hud->GetBombJoystick());

    if (Inventory::GetInstance().HasItem(LevelObjectType::ChestRocketBoots)) WITH_HUD(SetJumpButtonActive(true, false));
    _isAiming = false;
}

// Old handlers are dropped first, so calling this again cannot leave one release firing twice. The
// move stick gets no handlers, since Update polls it.
void PlayerController::SubscribeJoysticks(Joystick* move, Joystick* shoot, Joystick* bomb) {
    UnsubscribeJoysticks();
    _moveJoystick.Reset(move);
    _shootJoystick.Reset(shoot);
    _bombJoystick.Reset(bomb);
    // The handlers may outlive this component by a frame (the HUD survives the player); they test it.
    Ref<PlayerController> self(this);
    // Wraps a member function as a listener that passes on the event's arguments, such as the drag
    // vector for ProcessAiming, and does nothing once the component is gone.
    auto guarded = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (PlayerController* p = self.get()) (p->*fn)(args...);
        };
    };
    if (shoot) {
        _shootPressedId = shoot->Pressed.AddListener(guarded(&PlayerController::StartAiming));
        _shootDraggedId = shoot->Dragged.AddListener(guarded(&PlayerController::ProcessAiming));
        _shootReleasedId = shoot->Released.AddListener(guarded(&PlayerController::EndAimingWithShot));
    }
    // Both sticks aim in the same way; only the release differs, throwing a bomb instead of firing
    // the pistol.
    if (bomb) {
        _bombPressedId = bomb->Pressed.AddListener(guarded(&PlayerController::StartAiming));
        _bombDraggedId = bomb->Dragged.AddListener(guarded(&PlayerController::ProcessAiming));
        _bombReleasedId = bomb->Released.AddListener(guarded(&PlayerController::EndAimingWithBomb));
    }
}

// Joysticks that no longer exist are skipped. The references are cleared at the end, so a second
// call, for example from OnDestroy, finds nothing to remove.
void PlayerController::UnsubscribeJoysticks() {
    if (Joystick* shoot = _shootJoystick.get()) {
        shoot->Pressed.RemoveListener(_shootPressedId);
        shoot->Dragged.RemoveListener(_shootDraggedId);
        shoot->Released.RemoveListener(_shootReleasedId);
    }
    if (Joystick* bomb = _bombJoystick.get()) {
        bomb->Pressed.RemoveListener(_bombPressedId);
        bomb->Dragged.RemoveListener(_bombDraggedId);
        bomb->Released.RemoveListener(_bombReleasedId);
    }
    _shootJoystick.Reset();
    _bombJoystick.Reset();
}

void PlayerController::OnDestroy() { UnsubscribeJoysticks(); }

void PlayerController::UpdateWeapon(const PlayerData& playerData) {
    // Each weapon type has three bullet prefabs in a row, one per colour. Unclamped, colour 3 of
    // type 1 would give index 3, which is the first prefab of type 2.
    int color = Mathf::Clamp(playerData.WeaponColor, 0, 2);

    // Types count from 1, list positions from 0. A type below 1 leaves the current weapon and its
    // models as they are.
    if (playerData.SwordType >= 1) {
        int index = playerData.SwordType - 1;
        _currentMeleeWeapon.Reset(At(_meleeWeapons, index));
        if (AttackAbility* sword = _currentMeleeWeapon.get()) {
            // Sword type 2 with colour 1 gives 1 × 3 + 1 = 4. When the list is too short for the
            // index, the ability keeps the prefab it has.
            size_t bullet = static_cast<size_t>(index * 3 + color);
            if (bullet < _swordBulletPrefabs.size()) sword->SetBulletPrefab(_swordBulletPrefabs[bullet]);
            if (Animator* a = animator()) a->SetFloat("melee_attack_speed", sword->GetAnimationSpeed());
        } else {
            Debug::LogError("PlayerController: no sword ability for sword type " + std::to_string(playerData.SwordType));
        }
        WITH_HUD(SetMeleeButtonActive(true, false));
        ShowOnly(_meleeWeaponObjects, index, transform());
    }

    if (playerData.PistolType >= 1) {
        int index = playerData.PistolType - 1;
        _currentPistolWeapon.Reset(At(_pistolWeapons, index));
        if (AttackAbility* pistol = _currentPistolWeapon.get()) {
            size_t bullet = static_cast<size_t>(index * 3 + color);
            if (bullet < _pistolBulletPrefabs.size()) pistol->SetBulletPrefab(_pistolBulletPrefabs[bullet]);
        } else {
            Debug::LogError("PlayerController: no pistol ability for pistol type " + std::to_string(playerData.PistolType));
        }
        WITH_HUD(SetRangeButtonActive(true, false));
        ShowOnly(_pistolWeaponObjects, index, transform());
    }

    if (playerData.BombsType > 0)
        WITH_HUD(SetBombButtonActive(true, false, Inventory::GetInstance().ItemCount(LevelObjectType::Bomb)));
}

// A weapon that is not equipped does not block; one equipped weapon that forbids moving is enough
// to stop the player.
bool PlayerController::CanMove() const {
    if (AttackAbility* sword = _currentMeleeWeapon.get(); sword && !sword->CanMove()) return false;
    if (AttackAbility* pistol = _currentPistolWeapon.get(); pistol && !pistol->CanMove()) return false;
    AttackAbility* bomb = _bombWeapon.get();
    return bomb ? bomb->CanMove() : true;
}

void PlayerController::Update() {
    // Starting from zero each frame makes the player stand still while aiming or while a weapon
    // blocks walking.
    _moveVector = Vec3::zero;
    if (CanMove() && !_isAiming) {
        if (Joystick* move = _moveJoystick.get())
            _moveVector = Normalised(Vector3(move->Horizontal(), 0, move->Vertical())) * GameData::MovingSpeed;
    }
    // Only real movement changes the facing, so after the stick is let go the player keeps
    // looking, and attacking, the way it last walked.
    if (VectorMath::Magnitude(_moveVector) > 0.0001f) _rotationVector = _moveVector;
}

void PlayerController::FixedUpdate() {
    // This skips the whole step, not just the walking: the jump's timer and height, the facing and
    // the run flag also hold until the weapon allows movement.
    if (!CanMove()) return;
    float dt = Time::fixedDeltaTime();
    if (Rigidbody* rb = _rb.get()) rb->MovePosition(rb->position() + _moveVector * dt);

    if (_flying) {
        _flyingTimeLeft -= dt;
        Transform* body = _body.get();
        // The first half of the jump rises and the second sinks: 0.3 s at 1.7 units/s lifts the
        // body about 0.51 units.
        if (_flyingTimeLeft > _flyingMaxTime / 2) {
            if (body) body->Translate({0, FlyingSpeed * dt, 0}, Space::Self);
        } else if (_flyingTimeLeft > 0) {
            if (body) body->Translate({0, -FlyingSpeed * dt, 0}, Space::Self);
        } else {
            _flying = false;
            if (Rigidbody* rb = _rb.get()) rb->SetConstraints(kGrounded);
            if (GameObject* particles = _flyingParticles.get()) particles->SetActive(false);
            // The rising and sinking steps need not be equal in number, so the height is set back
            // to exactly 0; otherwise the remainder would build up over many jumps.
            if (body) {
                Vector3 p = body->localPosition();
                body->SetLocalPosition({p.x, 0, p.z});
            }
        }
    }

    // The smallest normal positive float, so in effect only a zero facing is passed over, as it
    // has no angle to turn to.
    constexpr float tiny = std::numeric_limits<float>::min();
    if (std::fabs(_rotationVector.x) > tiny || std::fabs(_rotationVector.z) > tiny) {
        if (Transform* body = _body.get())
            body->SetRotation(Rotation::Euler(0, VectorMath::SignedAngle(Vec3::forward, _rotationVector, Vec3::up), 0));
    }

    // Written when it changes: the animator's transitions look at it anyway, and most steps change nothing.
    bool running = VectorMath::Magnitude(_moveVector) > 0;
    // _running changes only together with the animator's flag, so without an animator the change
    // stays pending rather than being taken as written.
    if (running != _running)
        if (Animator* a = animator()) {
            a->SetBool("run", running);
            _running = running;
        }
}

void PlayerController::Jump() {
    // A second press in mid-air is ignored; restarting the timer there would start a new rise from
    // the height already reached.
    if (_flying) return;
    _flyingTimeLeft = _flyingMaxTime;
    // Only starts the jump; FixedUpdate counts the time down, moves the body and undoes the
    // constraints and particles on landing.
    _flying = true;
    if (Rigidbody* rb = _rb.get()) rb->SetConstraints(kFlying);
    if (GameObject* particles = _flyingParticles.get()) particles->SetActive(true);
    if (Animator* a = animator()) a->Play("Jump");
}

void PlayerController::StartAiming() {
    if (GameObject* aim = _aim.get()) aim->SetActive(true);
    _isAiming = true;
}

void PlayerController::ProcessAiming(Vector2 input) {
    // Input this close to the centre keeps the last aim, so a stick that springs back before
    // release still fires where it pointed. The stick's y becomes the world's z.
    if (glm::length(input) >= 0.001f) _rotationVector = {input.x, 0, input.y};
}

void PlayerController::EndAimingWithShot() {
    // The attack comes first, along the direction last aimed. Aiming then ends whether or not the
    // pistol was ready.
    RangeAttack();
    if (GameObject* aim = _aim.get()) aim->SetActive(false);
    _isAiming = false;
}

void PlayerController::EndAimingWithBomb() {
    BombAttack();
    if (GameObject* aim = _aim.get()) aim->SetActive(false);
    _isAiming = false;
}

void PlayerController::MeleeAttack() {
    AttackAbility* sword = _currentMeleeWeapon.get();
    // Returning here while the sword is cooling down also prevents the animation and the whoosh
    // from playing without a swing.
    if (!sword || !sword->IsReady()) return;
    sword->Attack(nullptr, _rotationVector);
    PlayAttackState("SwordAttack");
    if (SoundController* sound = SoundController::Instance.get()) sound->Whoosh();
}

// Returns true only when a shot was actually fired, not when the pistol is missing or still
// cooling down.
bool PlayerController::RangeAttack() {
    AttackAbility* pistol = _currentPistolWeapon.get();
    if (!pistol || !pistol->IsReady()) return false;
    pistol->Attack(nullptr, _rotationVector);
    PlayAttackState("PistolShot");
    return true;
}

void PlayerController::BombAttack() {
    AttackAbility* bomb = _bombWeapon.get();
    // Readiness is tested before the stock, so the out-of-bombs message appears only when a throw
    // was otherwise possible.
    if (!bomb || !bomb->IsReady()) return;
    Inventory& inventory = Inventory::GetInstance();
    int count = inventory.ItemCount(LevelObjectType::Bomb);
    if (count <= 0) {
        ShowSmallMessage("OutOfBombs");
        return;
    }
    bomb->Attack(nullptr, _rotationVector);
    PlayAttackState("BombThrow");
    if (SoundController* sound = SoundController::Instance.get()) sound->BombThrow();
    inventory.UseItem(LevelObjectType::Bomb);
    // The count was read before the bomb was used, hence the minus one: a throw with 3 in stock
    // shows 2.
    WITH_HUD(SetBombButtonActive(true, false, count - 1));
}

// The weapons sit on their own objects (one ability per object, so the template can name each), out of
// reach of the body's animator that an ability looks for below itself; the player plays their states.
void PlayerController::PlayAttackState(const char* state) {
    if (Animator* a = animator()) a->Play(state, 0, 0);
}

void PlayerController::RotateBody(const Quaternion& rotation) {
    // May be called before Start, when there is no body to turn yet.
    if (!_body) Setup();
    if (Transform* body = _body.get()) {
        body->SetLocalRotation(rotation);
        // The facing has to follow the new rotation, or the next FixedUpdate would turn the body
        // back to the old one.
        _rotationVector = body->forward();
    }
}

void PlayerController::EnableLightning(bool enable) {
    if (GameObject* light = _light.get()) light->SetActive(enable);
}

void PlayerController::PlayFallAnimation() {
    _moveVector = Vec3::zero;
    if (Animator* a = animator()) {
        a->SetBool("run", false);
        // Kept in step with the flag just written; if it stayed true, FixedUpdate would see no
        // change when walking resumes and leave the run animation off.
        _running = false;
        a->Play("Fall");
    }
}

void PlayerController::OnDeath() {
    if (Animator* a = animator()) a->Play("Die");
    SetTag("None");
    // Stops Update and FixedUpdate, so the move stick no longer moves the body during the
    // one-second wait; Resurrect switches them on again.
    SetEnabled(false);
    Inventory& inventory = Inventory::GetInstance();
    if (!inventory.HasItem(LevelObjectType::MedicalKit)) {
        Invoke("RestartGame", 1.0f, [this] { RestartGame(); });
        return;
    }
    Invoke("Resurrect", 1.0f, [this] { Resurrect(); });
    WITH_HUD(SetMedicalKitIconActive(false, false));
    inventory.UseItem(LevelObjectType::MedicalKit);
}

// The weapon objects carry the player's tag too (their projectiles take it as their side), so they
// change with it: a dead player must not be found through its sword.
void PlayerController::SetTag(const std::string& tag) {
    // A copy, not a reference: the walk starts at this very object and overwrites its tag, after
    // which the children would be compared with the new tag.
    const std::string old = gameObject()->tag;
    // Walks the whole hierarchy with an explicit stack. Objects with another tag keep it, but
    // their children are still visited.
    std::vector<Transform*> open{transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (t->gameObject()->tag == old) t->gameObject()->tag = tag;
        for (Transform* child : t->children()) open.push_back(child);
    }
}

void PlayerController::Resurrect() {
    // The medical kit was stored as used when the player died; its full health is stored with it.
    if (DamageableObject* damageable = _damageable.get()) {
        // Healing comes before saving, so the stored health is the restored one.
        damageable->Heal(999);
        PlayerSaver::SaveLiveHealth(this);
    }
    if (Animator* a = animator()) a->Play("Idle");
    SetTag("Player");
    SetEnabled(true);
}

void PlayerController::RestartGame() {
    // The lines after this use no member of the component, so they do not depend on when the
    // object is really removed.
    Destroy(gameObject());
    GameData::RestarAfterDeath();
    SceneLoader* loader = SceneLoader::Instance();
    loader->SetFadeLength(1.0f);
    loader->SetLoadingCaption(false);
    loader->Load("GameOverScene");
}

GEARKEEP_REGISTER_COMPONENT(PlayerController);
