// The one player of two-dimensional sound effects. Every effect of the game has a named operation here
// that knows its clip and volume; objects with a sound of their own pass it through PlayClip. The first
// controller created in a run survives scene loads; any later one removes its own object.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class SoundController : public Component {
public:
    static constexpr const char* kTypeName = "SoundController";

    // The surviving controller; reads as empty when there is none (every caller tests it).
    static Ref<SoundController> Instance;
    static SoundController* GetInstance() { return Instance.get(); }

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

    // Plays a clip once on the controller's source; it mixes with whatever else plays.
    void PlayClip(const AudioClip* clip, float volume);
    void PlayClip(const AssetRef<AudioClip>& clip, float volume) { PlayClip(clip.get(), volume); }

    void DoorOpen() { PlayClip(_openDoor, 1.0f); }
    void DoorUnlockKey() { PlayClip(_doorUnlockKey, 1.0f); }
    void RoomEnter() { PlayClip(_roomEnter, 1.0f); }
    void RoomExit() { PlayClip(_roomExit, 1.0f); }
    void OpenChest() { PlayClip(_chestOpen, 0.75f); }
    void Whoosh() { PlayClip(_whoosh, 1.0f); }
    void Success() { PlayClip(_success, 1.0f); }
    void SuccessBig() { PlayClip(_successBig, 1.0f); }
    void Error() { PlayClip(_error, 1.0f); }
    void Explosion() { PlayClip(_explosion, 1.0f); }
    void CollectCoin() { PlayClip(_collectCoin, 0.5f); }
    void CollectHeal() { PlayClip(_collectHeal, 0.75f); }
    void MetalHit() { PlayClip(_metalHit, 1.0f); }
    void Ooh() { PlayClip(_ooh, 1.0f); }
    void ButtonClick() { PlayClip(_buttonClick, 0.5f); }
    void CreditsCloseButton() { PlayClip(_creditsCloseButton, 1.0f); }
    void ButtonWorld() { PlayClip(_buttonWorld, 1.0f); }
    void PopupSmall() { PlayClip(_popupSmall, 1.0f); }
    void PopupMedium() { PlayClip(_popupMedium, 1.0f); }
    void PopupBig() { PlayClip(_popupBig, 1.0f); }
    void PopupClose() { PlayClip(_popupClose, 0.6f); }
    void CraftingMenuOpen() { PlayClip(_craftingMenuOpen, 1.0f); }
    void UseButtonAppears() { PlayClip(_useButtonAppears, 0.6f); }
    void Lift() { PlayClip(_lift, 0.6f); }
    void Teleportation() { PlayClip(_teleportation, 1.0f); }
    void RobotJump() { PlayClip(_robotJump, 1.0f); }
    void BombThrow() { PlayClip(_bombThrow, 1.0f); }

    // The source every effect plays on (the "SoundEffects" mixer group).
    AudioSource* source() const { return _source.get(); }
    // Effects started so far and the asset path of the latest one (diagnostics and tests).
    int playedCount() const { return _playedCount; }
    const std::string& lastPlayed() const { return _lastPlayed; }
    // How often the clip of that name ("sounds/effects/DoorOpen") has been played, even when other
    // clips followed it in the same frame.
    int PlayedCount(const std::string& clipName) const {
        auto it = _playedByName.find(clipName);
        return it == _playedByName.end() ? 0 : it->second;
    }

private:
    AssetRef<AudioClip> _openDoor;
    AssetRef<AudioClip> _doorUnlockKey;
    AssetRef<AudioClip> _roomEnter;
    AssetRef<AudioClip> _roomExit;
    AssetRef<AudioClip> _chestOpen;
    AssetRef<AudioClip> _whoosh;
    AssetRef<AudioClip> _success;
    AssetRef<AudioClip> _successBig;
    AssetRef<AudioClip> _error;
    AssetRef<AudioClip> _explosion;
    AssetRef<AudioClip> _collectCoin;
    AssetRef<AudioClip> _collectHeal;
    AssetRef<AudioClip> _metalHit;
    AssetRef<AudioClip> _ooh;
    AssetRef<AudioClip> _buttonClick;
    AssetRef<AudioClip> _creditsCloseButton;
    AssetRef<AudioClip> _buttonWorld;
    AssetRef<AudioClip> _popupSmall;
    AssetRef<AudioClip> _popupMedium;
    AssetRef<AudioClip> _popupBig;
    AssetRef<AudioClip> _popupClose;
    AssetRef<AudioClip> _craftingMenuOpen;
    AssetRef<AudioClip> _useButtonAppears;
    AssetRef<AudioClip> _lift;
    AssetRef<AudioClip> _teleportation;
    AssetRef<AudioClip> _robotJump;
    AssetRef<AudioClip> _bombThrow;

    Ref<AudioSource> _source;
    int _playedCount = 0;
    std::string _lastPlayed;
    std::unordered_map<std::string, int> _playedByName;  // one entry per clip of this controller
};
