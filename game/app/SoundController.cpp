/*
 * Keeps one controller alive across scene loads and plays its clips through a single audio source.
 * Awake settles which controller survives and prepares the source. PlayClip, the shared path of
 * the named operations, starts a clip and then updates the counters that the header's getters
 * read.
 */
#include "game/app/SoundController.h"

#include "engine/scene/ComponentRegistry.h"

Ref<SoundController> SoundController::Instance;

void SoundController::Awake() {
    if (SoundController* first = Instance.get(); first && first != this) {
        // A controller placed in a later scene: the first one keeps playing, this one goes with its object.
        Destroy(gameObject());
        // Leaving here keeps _source empty, so a PlayClip call on this duplicate returns without a
        // sound or a count.
        return;
    }
    Instance.Reset(this);
    DontDestroyOnLoad(gameObject());

    AudioSource* source = GetComponent<AudioSource>();
    // A source already on the object is reused with its own playOnAwake setting; only an added one
    // has it switched off here.
    if (!source) {
        source = gameObject()->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    // The sound switch mutes the effects group; a source on any other group would escape it.
    source->outputAudioMixerGroup = "SoundEffects";
    _source.Reset(source);
}

void SoundController::PlayClip(const AudioClip* clip, float volume) {
    if (!clip) return;
    AudioSource* source = _source.get();
    if (!source) return;
    source->PlayOneShot(clip, volume);
    // Counting comes after both checks, so an unassigned clip or a missing source changes no
    // counter.
    ++_playedCount;
    _lastPlayed = clip->name();
    // A name's first play creates its entry at 0 and raises it to 1.
    ++_playedByName[_lastPlayed];
}

void SoundController::VisitFields(FieldVisitor& v) {
    v.Field("_openDoor", _openDoor);
    v.Field("_doorUnlockKey", _doorUnlockKey);
    v.Field("_roomEnter", _roomEnter);
    v.Field("_roomExit", _roomExit);
    v.Field("_chestOpen", _chestOpen);
    v.Field("_whoosh", _whoosh);
    v.Field("_success", _success);
    v.Field("_successBig", _successBig);
    v.Field("_error", _error);
    v.Field("_explosion", _explosion);
    v.Field("_collectCoin", _collectCoin);
    v.Field("_collectHeal", _collectHeal);
    v.Field("_metalHit", _metalHit);
    v.Field("_ooh", _ooh);
    v.Field("_buttonClick", _buttonClick);
    v.Field("_creditsCloseButton", _creditsCloseButton);
    v.Field("_buttonWorld", _buttonWorld);
    v.Field("_popupSmall", _popupSmall);
    v.Field("_popupMedium", _popupMedium);
    v.Field("_popupBig", _popupBig);
    v.Field("_popupClose", _popupClose);
    v.Field("_craftingMenuOpen", _craftingMenuOpen);
    v.Field("_useButtonAppears", _useButtonAppears);
    v.Field("_lift", _lift);
    v.Field("_teleportation", _teleportation);
    v.Field("_robotJump", _robotJump);
    v.Field("_bombThrow", _bombThrow);
}

GEARKEEP_REGISTER_COMPONENT(SoundController);
