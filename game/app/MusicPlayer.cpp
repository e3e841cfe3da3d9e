/*
 * Plays the background music through one AudioSource and keeps one player alive across scene
 * loads. A Play method starts its group's opening clip without looping, Update notices when the
 * source falls silent, and PlayNext then puts on the same group's main clip as a loop. The group
 * in play is not stored anywhere: PlayNext finds it by the clip on the source, so each group needs
 * an opening clip of its own.
 */
#include "game/app/MusicPlayer.h"

#include "engine/scene/ComponentRegistry.h"

#include <utility>

Ref<GameObject> MusicPlayer::musicPlayer;

// A player whose object is already due for removal counts as gone, so callers never start music on
// it.
MusicPlayer* MusicPlayer::Instance() {
    GameObject* go = musicPlayer.get();
    return go && !go->IsDestroyPending() ? go->GetComponent<MusicPlayer>() : nullptr;
}

void MusicPlayer::VisitFields(FieldVisitor& v) {
    v.Field("_basePreTheme", _basePreTheme);
    v.Field("_baseTheme", _baseTheme);
    v.Field("_storehousePreTheme", _storehousePreTheme);
    v.Field("_storehouseTheme", _storehouseTheme);
    v.Field("_hallPreTheme", _hallPreTheme);
    v.Field("_hallTheme", _hallTheme);
    v.Field("_gardenPreTheme", _gardenPreTheme);
    v.Field("_gardenTheme", _gardenTheme);
    v.Field("_bossPreTheme", _bossPreTheme);
    v.Field("_bossTheme", _bossTheme);
    v.Field("_finalBossDungeonPreTheme", _finalBossDungeonPreTheme);
    v.Field("_finalBossDungeonTheme", _finalBossDungeonTheme);
    v.Field("_finalBossFightPreTheme", _finalBossFightPreTheme);
    v.Field("_finalBossFightTheme", _finalBossFightTheme);
    v.Field("_audioSource", _audioSource);  // empty: the source on this object
}

void MusicPlayer::Awake() {
    GameObject* current = musicPlayer.get();
    // The place is free when nobody holds it or when its holder is about to be destroyed. In both
    // cases this object takes over and must outlive scene loads.
    if (!current || current->IsDestroyPending()) {
        musicPlayer.Reset(gameObject());
        DontDestroyOnLoad(gameObject());
    } else if (current != gameObject()) {
        // The whole object goes, along with whatever else sits on it.
        Destroy(gameObject());
    }
}

void MusicPlayer::Start() { TakeSource(); }

// Start and PlayGroup both call this, so music can be asked for before this component's own Start
// has run. A source set through the fields is kept.
void MusicPlayer::TakeSource() {
    if (!_audioSource) _audioSource.Reset(GetComponent<AudioSource>());
}

void MusicPlayer::Update() {
    if (musicPlayer.get() != gameObject()) return;  // a duplicate waiting for its removal
    AudioSource* source = _audioSource.get();
    // Silence is the only sign that an opening clip has ended.
    if (source && !source->isPlaying()) PlayNext();
}

bool MusicPlayer::PlayGroup(const AssetRef<AudioClip>& preTheme) {
    TakeSource();
    AudioSource* source = _audioSource.get();
    if (!source) return false;
    const AudioClip* opening = preTheme.get();
    // The same opening clip means the group is already starting: let it play on.
    if (opening && source->clip.get() == opening) return false;
    source->clip.CopyFrom(preTheme);
    // The loop flag may still be on from an earlier main clip. Left on, the opening would never
    // fall silent and the main clip would never follow.
    source->loop = false;
    source->Play();
    return true;
}

void MusicPlayer::PlayBase() {
    if (PlayGroup(_basePreTheme)) Debug::LogDebug("Success");
}
void MusicPlayer::PlayStorehouse() { PlayGroup(_storehousePreTheme); }
void MusicPlayer::PlayHall() { PlayGroup(_hallPreTheme); }
void MusicPlayer::PlayGarden() { PlayGroup(_gardenPreTheme); }
void MusicPlayer::PlayBoss() { PlayGroup(_bossPreTheme); }
void MusicPlayer::PlayFinalBossDungeon() { PlayGroup(_finalBossDungeonPreTheme); }
void MusicPlayer::PlayFinalBossFight() { PlayGroup(_finalBossFightPreTheme); }

void MusicPlayer::PlayNext() {
    AudioSource* source = _audioSource.get();
    if (!source) return;
    const AudioClip* current = source->clip.get();
    if (!current) return;
    const std::pair<const AssetRef<AudioClip>*, const AssetRef<AudioClip>*> groups[] = {
        {&_storehousePreTheme, &_storehouseTheme},
        {&_hallPreTheme, &_hallTheme},
        {&_gardenPreTheme, &_gardenTheme},
        {&_bossPreTheme, &_bossTheme},
        {&_basePreTheme, &_baseTheme},
        {&_finalBossDungeonPreTheme, &_finalBossDungeonTheme},
        {&_finalBossFightPreTheme, &_finalBossFightTheme},
    };
    // Only opening clips are compared. When _hallPreTheme has ended, _hallTheme goes on with
    // looping; a source that was stopped on a main clip matches nothing here and stays silent.
    for (auto& [opening, main] : groups) {
        if (opening->get() != current) continue;
        source->clip.CopyFrom(*main);
        source->loop = true;
        source->Play();
        return;
    }
}

GEARKEEP_REGISTER_COMPONENT(MusicPlayer);
