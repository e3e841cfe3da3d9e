/*
 * Compares the layer of whatever the object hits with the named one and, on a match, hands the
 * clip to the shared SoundController when there is one.
 */
#include "game/combat/PlayAudioOnCollide.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"

void PlayAudioOnCollide::VisitFields(FieldVisitor& v) {
    v.Field("_clip", _clip);
    v.Field("_collusionMaskToPlaySound", _collusionMaskToPlaySound);
    v.Field("_hasCollided", _hasCollided);
}

void PlayAudioOnCollide::OnCollisionEnter(const Collision& collision) {
    if (_hasCollided || !collision.gameObject) return;
    int layer = LayerMask::NameToLayer(_collusionMaskToPlaySound);
    // A negative index counts as no layer, so nothing plays.
    if (layer < 0 || collision.gameObject->layer != layer) return;
    if (SoundController* sound = SoundController::Instance.get()) sound->PlayClip(_clip, kVolume);
}

GEARKEEP_REGISTER_COMPONENT(PlayAudioOnCollide);
