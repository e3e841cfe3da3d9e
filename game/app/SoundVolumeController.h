// The sound-effects and music switches of a menu: two exposed mixer parameters (0 dB on, -80 dB off)
// and the stored flags SoundEffectsDisabled and MusicDisabled, re-applied whenever a menu starts.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class Text;

class SoundVolumeController : public Component {
public:
    static constexpr const char* kTypeName = "SoundVolumeController";
    static constexpr float kOn = 0.0f;     // dB
    static constexpr float kOff = -80.0f;  // dB; anything above counts as on

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void SetSoundEffectsVolume(float volume);
    void SetMusicVolume(float volume);
    void SoundEffectsButtonClicked();
    void MusicButtonClicked();

private:
    AudioMixer& Mixer() const;
    void SetVolume(const char* parameter, float volume, Text* label, const char* term);
    float Read(const char* parameter) const;

    AssetRef<AudioMixer> _audioMixer;  // empty: the game's one mixer
    Ref<Text> _soundEffectsText;       // optional labels of the toggles
    Ref<Text> _musicText;
    Ref<GameObject> _soundEffectsButton;  // optional buttons bound to the toggles
    Ref<GameObject> _musicButton;
};
