// The background music for the whole run. Music comes in groups (one per kind of place), each an
// opening clip played once and a main clip that then loops. The first player created keeps its object
// across scene loads; later ones remove their own object, so every scene may carry one.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class MusicPlayer : public Component {
public:
    static constexpr const char* kTypeName = "MusicPlayer";

    // The surviving music player's object (empty before the first one wakes).
    static Ref<GameObject> musicPlayer;
    // The surviving player, or nullptr.
    static MusicPlayer* Instance();

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void PlayBase();
    void PlayStorehouse();
    void PlayHall();
    void PlayGarden();
    void PlayBoss();
    void PlayFinalBossDungeon();
    void PlayFinalBossFight();
    // When the source is silent: an opening clip that has ended hands over to its group's main clip.
    void PlayNext();

    AudioSource* audioSource() const { return _audioSource.get(); }

private:
    // False when the group's opening clip was already on.
    bool PlayGroup(const AssetRef<AudioClip>& preTheme);
    void TakeSource();

    AssetRef<AudioClip> _basePreTheme, _baseTheme;
    AssetRef<AudioClip> _storehousePreTheme, _storehouseTheme;
    AssetRef<AudioClip> _hallPreTheme, _hallTheme;
    AssetRef<AudioClip> _gardenPreTheme, _gardenTheme;
    AssetRef<AudioClip> _bossPreTheme, _bossTheme;
    AssetRef<AudioClip> _finalBossDungeonPreTheme, _finalBossDungeonTheme;
    AssetRef<AudioClip> _finalBossFightPreTheme, _finalBossFightTheme;
    Ref<AudioSource> _audioSource;
};
