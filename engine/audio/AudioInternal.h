// Internal to engine/audio: the voice layer between sources and SDL_mixer. Not for game code.
#pragma once

#include "engine/audio/Audio.h"

#include <SDL_mixer.h>

struct AudioClip::Native {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool chunkFailed = false;  // logged once; not retried
    bool musicFailed = false;
};

struct AudioClipAccess {
    static AudioClip::Native& NativeOf(const AudioClip& clip) { return *clip._native; }
    static const std::filesystem::path& FileOf(const AudioClip& clip) { return clip._file; }
};

namespace AudioBackend {
using Voice = AudioSource::Voice;

// Opens the default device if nobody has (or tried to).
void EnsureOpen();
bool IsOpen();
// The decoded sample data, decoding on first use; null (logged once) when the file does not decode.
Mix_Chunk* ChunkOf(const AudioClip& clip);
Mix_Music* MusicOf(const AudioClip& clip);

// Channel play on the group's channels (stealing its oldest sound when all are busy); `stream` plays
// through the music stream instead (one at a time: a new stream ends the previous one).
Voice Play(const AudioClip& clip, AudioGroup group, bool loop, float volume, bool stream);
bool IsPlaying(const Voice& voice);
void Stop(const Voice& voice);
void SetVolume(const Voice& voice, float volume);
int MixVolumeOf(const Voice& voice);
// Re-applies the group's parameter to every sound that plays through it.
void ApplyGroupVolume(AudioGroup group);

// Clips register so that closing the device can free their decoded data first.
void TrackClip(AudioClip* clip);
void UntrackClip(AudioClip* clip);
void ReleaseNative(AudioClip& clip);
}  // namespace AudioBackend
