// Plays a clip each time its object bumps into something on a given layer (a bomb clicking on the floor).
#pragma once

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class PlayAudioOnCollide : public Component {
public:
    static constexpr const char* kTypeName = "PlayAudioOnCollide";
    void VisitFields(FieldVisitor& v) override;
    void OnCollisionEnter(const Collision& collision) override;

    static constexpr float kVolume = 0.6f;

private:
    AssetRef<AudioClip> _clip;
    std::string _collusionMaskToPlaySound;  // a physics layer name
    bool _hasCollided = false;              // set in the template to silence the component
};
