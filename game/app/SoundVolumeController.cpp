/*
 * Switches effects and music on or off through mixer levels and remembers the choice in stored
 * flags. Start binds the buttons and turns the flags into levels; a click reads the present level,
 * stores the opposite state and applies it. The flags say "disabled", so 1 means off.
 */
#include "game/app/SoundVolumeController.h"

#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"
#include "game/app/AppFlow.h"
#include "game/app/SoundController.h"
#include "game/persistence/GameData.h"

namespace {
constexpr const char* kEffectsParameter = "soundEffectsVolume";
constexpr const char* kMusicParameter = "musicVolume";
}  // namespace

void SoundVolumeController::VisitFields(FieldVisitor& v) {
    v.Field("_audioMixer", _audioMixer);
    v.Field("_soundEffectsText", _soundEffectsText);
    v.Field("_musicText", _musicText);
    v.Field("_soundEffectsButton", _soundEffectsButton);
    v.Field("_musicButton", _musicButton);
}

// The assigned mixer wins; without one, the reads and writes here all go to the main mixer, so
// they stay on the same one.
AudioMixer& SoundVolumeController::Mixer() const {
    if (AudioMixer* mixer = _audioMixer.get()) return *mixer;
    return AudioMixer::Main();
}

void SoundVolumeController::Start() {
    AppFlow::BindClick(_soundEffectsButton, this, &SoundVolumeController::SoundEffectsButtonClicked);
    AppFlow::BindClick(_musicButton, this, &SoundVolumeController::MusicButtonClicked);
    // Just the value 1 switches the sound off; any other stored value gives 0 dB.
    SetSoundEffectsVolume(GameData::GetData(DataKey::SoundEffectsDisabled) == 1 ? kOff : kOn);
    SetMusicVolume(GameData::GetData(DataKey::MusicDisabled) == 1 ? kOff : kOn);
}

void SoundVolumeController::SetVolume(const char* parameter, float volume, Text* label, const char* term) {
    // The level is set before the label is checked, so a menu without labels still switches the
    // sound.
    Mixer().SetFloat(parameter, volume);
    if (!label) return;
    const std::string& state = Localization::Get(volume > kOff ? "OnEnabled" : "OffDisabled");
    label->text = Localization::Get(term) + " " + Localization::ToUpper(state);
}

void SoundVolumeController::SetSoundEffectsVolume(float volume) {
    SetVolume(kEffectsParameter, volume, _soundEffectsText.get(), "SoundEffects");
}

void SoundVolumeController::SetMusicVolume(float volume) { SetVolume(kMusicParameter, volume, _musicText.get(), "Music"); }

float SoundVolumeController::Read(const char* parameter) const {
    // Starting from kOn means that a parameter GetFloat leaves unwritten reads as on.
    float value = kOn;
    Mixer().GetFloat(parameter, value);
    return value;
}

void SoundVolumeController::SoundEffectsButtonClicked() {
    // The mixer's level decides, not the stored flag. At 0 dB, 0 > -80 gives flag 1 and level -80;
    // the next click finds -80 > -80 false and gives flag 0 and level 0.
    const bool turnOff = Read(kEffectsParameter) > kOff;
    GameData::SetData(DataKey::SoundEffectsDisabled, turnOff ? 1 : 0);
    SetSoundEffectsVolume(turnOff ? kOff : kOn);
    // After the change, so switching effects off is silent and switching them on is heard.
    if (SoundController* sounds = SoundController::Instance.get()) sounds->ButtonClick();
}

void SoundVolumeController::MusicButtonClicked() {
    const bool turnOff = Read(kMusicParameter) > kOff;
    GameData::SetData(DataKey::MusicDisabled, turnOff ? 1 : 0);
    SetMusicVolume(turnOff ? kOff : kOn);
    if (SoundController* sounds = SoundController::Instance.get()) sounds->ButtonClick();
}

GEARKEEP_REGISTER_COMPONENT(SoundVolumeController);
