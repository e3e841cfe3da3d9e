// Audio clips: the length comes from the file's own header, so it is known even with no audio device
// and without decoding a long music file.
#include "engine/audio/AudioInternal.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

struct Header {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The bytes of a sound file the header parsers read: its start and, for Ogg, its end. `head` and `tail`
// are the whole file when it is small; `size` is the file's size.
struct FileEnds {
    std::string head;
    std::string tail;
    size_t size = 0;
    bool whole() const { return head.size() == size; }
};

// The chunks before a WAV file's samples and an Ogg file's first page take a few hundred bytes; an Ogg
// page is at most 65307 bytes, so the last page with a granule is usually within kEndBytes of the end.
constexpr size_t kHeadBytes = 4096;
constexpr size_t kEndBytes = 65536 + 27;

enum class Parse { Ok, Bad, NeedMore };

// RIFF/WAVE: the "fmt " chunk gives rate, channels and bytes per second; the "data" chunk's size gives
// the length. A truncated data chunk counts only the bytes that are really there.
Parse ParseWav(const FileEnds& f, Header& h) {
    const auto* d = reinterpret_cast<const unsigned char*>(f.head.data());
    const size_t have = f.head.size();
    const size_t n = f.size;
    if (have < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return Parse::Bad;
    uint32_t byteRate = 0;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= n) {
        if (pos + 8 + 16 > have && !f.whole()) return Parse::NeedMore;  // a chunk header past what was read
        if (pos + 8 > have) return Parse::Bad;
        uint32_t size = U32(d + pos + 4);
        const unsigned char* body = d + pos + 8;
        size_t available = n - (pos + 8);
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) return Parse::Bad;
            h.channels = U16(body + 2);
            h.frequency = static_cast<int>(U32(body + 4));
            byteRate = U32(body + 8);
            haveFmt = true;
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            if (!haveFmt || byteRate == 0 || h.channels <= 0 || h.frequency <= 0) return Parse::Bad;
            size_t dataBytes = std::min<size_t>(size, available);
            h.length = static_cast<float>(double(dataBytes) / byteRate);
            return Parse::Ok;
        }
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    return Parse::Bad;
}

// Ogg Vorbis: rate and channels from the identification header of the first page; the length is the
// granule position (samples) of the last page.
Parse ParseOgg(const FileEnds& f, Header& h) {
    const auto* d = reinterpret_cast<const unsigned char*>(f.head.data());
    const size_t have = f.head.size();
    if (have < 58 || std::memcmp(d, "OggS", 4) != 0) return Parse::Bad;
    size_t segments = d[26];
    size_t packet = 27 + segments;
    if (packet + 16 > have || d[packet] != 1 || std::memcmp(d + packet + 1, "vorbis", 6) != 0) return Parse::Bad;
    h.channels = d[packet + 11];
    h.frequency = static_cast<int>(U32(d + packet + 12));
    if (h.channels <= 0 || h.frequency <= 0) return Parse::Bad;
    const auto* t = reinterpret_cast<const unsigned char*>(f.tail.data());
    const size_t m = f.tail.size();
    for (size_t i = m < 27 ? 0 : m - 27 + 1; i-- > 0;) {
        if (std::memcmp(t + i, "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        for (int b = 7; b >= 0; --b) granule = (granule << 8) | t[i + 6 + b];
        if (granule == ~uint64_t(0)) continue;  // a page where no packet ends
        h.length = static_cast<float>(double(granule) / h.frequency);
        return Parse::Ok;
    }
    return f.whole() ? Parse::Bad : Parse::NeedMore;
}

// The first kHeadBytes of the file and, for an Ogg file, the last kEndBytes (all of it when that is no
// more); the whole file when it is no longer than kHeadBytes. A WAV file's header fits its first bytes:
// reading a short effect whole and copying it cost more than the rest of its load.
std::optional<FileEnds> ReadEnds(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) return std::nullopt;
    struct stat info {};
    if (fstat(fileno(in.get()), &info) != 0 || info.st_size < 0) return std::nullopt;
    FileEnds f;
    f.size = size_t(info.st_size);
    auto read = [&](size_t from, size_t count, std::string& out) {
        out.resize(count);
        size_t got = std::fseek(in.get(), long(from), SEEK_SET) == 0 ? std::fread(out.data(), 1, count, in.get()) : 0;
        out.resize(got);
    };
    if (f.size <= kHeadBytes) {
        read(0, f.size, f.head);
        f.size = f.head.size();
        f.tail = f.head;
    } else {
        read(0, kHeadBytes, f.head);
        if (f.head.compare(0, 4, "OggS") == 0) {
            const size_t from = f.size > kEndBytes ? f.size - kEndBytes : 0;
            read(from, f.size - from, f.tail);
        }
    }
    return f;
}

std::optional<Header> ParseHeader(FileEnds f, const std::filesystem::path& file) {
    for (int pass = 0; pass < 2; ++pass) {
        Header h;
        Parse wav = ParseWav(f, h);
        if (wav == Parse::Ok) return h;
        h = Header{};
        Parse ogg = wav == Parse::Bad ? ParseOgg(f, h) : Parse::NeedMore;
        if (ogg == Parse::Ok) return h;
        if ((wav != Parse::NeedMore && ogg != Parse::NeedMore) || f.whole()) return std::nullopt;
        // Rare: a long chunk before the samples, or an Ogg file ending in pages with no granule.
        auto bytes = Resources::ReadFile(file);
        if (!bytes) return std::nullopt;
        f.size = bytes->size();
        f.head = std::move(*bytes);
        f.tail = f.head;
    }
    return std::nullopt;
}

}  // namespace

AudioClip::~AudioClip() {
    if (_native) AudioBackend::ReleaseNative(*this);
    AudioBackend::UntrackClip(this);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
    // Only the header and the last page are read: the samples of a long music file stay on disk until it plays.
    std::optional<FileEnds> ends = ReadEnds(file);
    if (!ends) {
        Debug::LogError("AudioClip: cannot read \"" + file.string() + "\"");
        return nullptr;
    }
    std::optional<Header> header = ParseHeader(std::move(*ends), file);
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
    // No samples yet: a clip on the music group streams from its file and never needs them, and one
    // played on channels is decoded at its first play (an effect at the device's rate takes well under
    // a millisecond; music at another rate would take the resampler tens of milliseconds a clip).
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
