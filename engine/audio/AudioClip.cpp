// Audio clips: the length comes from the file's own header, so it is known even with no audio device
// and without decoding a long music file.
#include "engine/audio/AudioInternal.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <cstring>
#include <fstream>
#include <optional>

namespace {

struct Header {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// RIFF/WAVE: the "fmt " chunk gives rate, channels and bytes per second; the "data" chunk's size gives
// the length. A truncated data chunk counts only the bytes that are really there.
std::optional<Header> ParseWav(const std::string& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return std::nullopt;
    Header h;
    uint32_t byteRate = 0;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= n) {
        uint32_t size = U32(d + pos + 4);
        const unsigned char* body = d + pos + 8;
        size_t available = n - (pos + 8);
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) return std::nullopt;
            h.channels = U16(body + 2);
            h.frequency = static_cast<int>(U32(body + 4));
            byteRate = U32(body + 8);
            haveFmt = true;
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            if (!haveFmt || byteRate == 0 || h.channels <= 0 || h.frequency <= 0) return std::nullopt;
            size_t dataBytes = std::min<size_t>(size, available);
            h.length = static_cast<float>(double(dataBytes) / byteRate);
            return h;
        }
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

// Ogg Vorbis: rate and channels from the identification header of the first page; the length is the
// granule position (samples) of the last page.
std::optional<Header> ParseOgg(const std::string& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 58 || std::memcmp(d, "OggS", 4) != 0) return std::nullopt;
    size_t segments = d[26];
    size_t packet = 27 + segments;
    if (packet + 16 > n || d[packet] != 1 || std::memcmp(d + packet + 1, "vorbis", 6) != 0) return std::nullopt;
    Header h;
    h.channels = d[packet + 11];
    h.frequency = static_cast<int>(U32(d + packet + 12));
    if (h.channels <= 0 || h.frequency <= 0) return std::nullopt;
    for (size_t i = n - 27 + 1; i-- > 0;) {
        if (std::memcmp(d + i, "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        for (int b = 7; b >= 0; --b) granule = (granule << 8) | d[i + 6 + b];
        if (granule == ~uint64_t(0)) continue;  // a page where no packet ends
        h.length = static_cast<float>(double(granule) / h.frequency);
        return h;
    }
    return std::nullopt;
}

}  // namespace

AudioClip::~AudioClip() {
    if (_native) AudioBackend::ReleaseNative(*this);
    AudioBackend::UntrackClip(this);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
    auto bytes = Resources::ReadFile(file);
    if (!bytes) {
        Debug::LogError("AudioClip: cannot read \"" + file.string() + "\"");
        return nullptr;
    }
    std::optional<Header> header = ParseWav(*bytes);
    if (!header) header = ParseOgg(*bytes);
    if (!header) {
        Debug::LogError("AudioClip: \"" + file.string() + "\" is not a WAV or Ogg Vorbis file (or is damaged)");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_file = file;
    clip->_length = header->length;
    clip->_frequency = header->frequency;
    clip->_channels = header->channels;
    clip->_native = std::make_unique<Native>();
    AudioBackend::TrackClip(clip.get());
    // Effects are decoded now so their first play does not stall a frame; music waits until it plays.
    AudioBackend::EnsureOpen();
    if (AudioBackend::IsOpen() && clip->_length <= kDecodeOnLoadSeconds && !AudioBackend::ChunkOf(*clip)) return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& assetPath) {
    if (!AssetPaths::IsContained(assetPath)) {
        Debug::LogError("AudioClip: bad asset path \"" + assetPath + "\"");
        return nullptr;
    }
    for (const char* ext : {".wav", ".ogg"}) {
        std::optional<std::filesystem::path> file = AssetPaths::Resolve(assetPath, ext);
        std::error_code ec;
        if (file && std::filesystem::is_regular_file(*file, ec)) return FromFile(*file, assetPath);
    }
    Debug::LogError("AudioClip: no sound \"" + assetPath + "\" (.wav or .ogg) under assets/");
    return nullptr;
}
