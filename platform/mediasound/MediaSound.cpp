// The player behind platform::Sound: libmpg123 decodes the file and ALSA plays it, on a
// worker thread of the player's own, so that play() returns at once. It is a module of its
// own that the program loads at the first sound (see SoundUi.cpp), so that a program that
// never sounds an alert never loads the decoder, the audio library or its configuration.

#include "platform/OwnFile.h"
#include "platform/Sound.h"
#include "platform/UniqueFd.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mpg123.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How long the worker waits on the device at a time before it looks for a new sound or the
// end; it bounds how long a stuck device can hold up either.
constexpr int deviceWaitMs = 50;
// What ALSA keeps buffered ahead of the device.
constexpr unsigned latencyUs = 200'000;

struct Mpg123Delete
{
    void operator()(mpg123_handle *handle) const { mpg123_delete(handle); }
};
struct PcmClose
{
    void operator()(snd_pcm_t *pcm) const { snd_pcm_close(pcm); }
};
using Decoder = std::unique_ptr<mpg123_handle, Mpg123Delete>;
using Pcm = std::unique_ptr<snd_pcm_t, PcmClose>;

// ALSA prints its errors (no sound card, say) to stderr unless given a handler; a sound
// that cannot play stays silent instead.
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) { }

struct Format
{
    long rate = 0;
    int channels = 0;
};

// Opens the file `fd` for decoding to 16-bit samples, mono or stereo as the file is, at any
// rate; `fd` must stay open while the decoder is used.
Decoder openDecoder(int fd, Format &format)
{
    Decoder decoder(mpg123_new(nullptr, nullptr));
    if (!decoder)
        return {};
    mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    int encoding = 0;
    if (mpg123_format_none(decoder.get()) != MPG123_OK
        || mpg123_format2(decoder.get(), 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16)
            != MPG123_OK
        || mpg123_open_fd(decoder.get(), fd) != MPG123_OK
        || mpg123_getformat(decoder.get(), &format.rate, &format.channels, &encoding) != MPG123_OK)
        return {};
    return decoder;
}

Pcm openDevice(const Format &format)
{
    snd_pcm_t *pcm = nullptr;
    // Non-blocking, so that a device that takes no more samples cannot hold the worker.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return {};
    Pcm device(pcm);
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(format.channels),
                           static_cast<unsigned>(format.rate), 1, latencyUs)
        < 0)
        return {};
    return device;
}

// One player reused for every sound; a new sound stops the one still playing.
class AlsaSound final : public platform::Sound
{
public:
    AlsaSound()
    {
        snd_lib_error_set_handler(ignoreAlsaError);
        m_worker = std::thread([this] { run(); });
    }

    ~AlsaSound() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    void play(const QString &fileName) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_next = QFile::encodeName(fileName).toStdString();
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_next; });
            if (m_quit)
                return;
            const std::string path = std::move(*m_next);
            m_next.reset();
            lock.unlock();
            playFile(path);
            lock.lock();
        }
    }

    // Whether the sound playing is to stop, for a new one or for the end, waiting up to
    // `wait` for either.
    bool interrupted(std::chrono::milliseconds wait = 0ms)
    {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, wait, [this] { return m_quit || m_next.has_value(); });
    }

    void playFile(const std::string &path)
    {
        // A sound file planted by someone else, or a link in its place, is not decoded.
        const platform::UniqueFd file(platform::openOwnFile(path.c_str()));
        if (file.get() < 0)
            return;
        Format format;
        const Decoder decoder = openDecoder(file.get(), format);
        if (!decoder)
            return;
        const Pcm device = openDevice(format);
        if (!device)
            return;
        std::array<std::int16_t, 8192> samples;
        for (;;) {
            if (interrupted())
                return;
            size_t bytes = 0;
            const int result
                = mpg123_read(decoder.get(), samples.data(), sizeof samples, &bytes);
            const auto frames = static_cast<snd_pcm_uframes_t>(
                bytes / sizeof(std::int16_t) / static_cast<size_t>(format.channels));
            if (frames > 0 && !write(device.get(), samples.data(), frames, format.channels))
                return;
            if (result != MPG123_OK)
                break; // the end of the file, or a part that does not decode
        }
        playOut(device.get(), format.rate);
    }

    // Hands `frames` frames to the device as it takes them; false when it fails or the
    // sound is interrupted.
    bool write(snd_pcm_t *pcm, const std::int16_t *data, snd_pcm_uframes_t frames,
               int channels)
    {
        while (frames > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, frames);
            if (written == -EAGAIN) {
                const int waited = snd_pcm_wait(pcm, deviceWaitMs);
                if (interrupted())
                    return false;
                if (waited >= 0)
                    continue;
                written = waited;
            }
            if (written < 0) {
                if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
                    return false;
                continue;
            }
            data += written * channels;
            frames -= static_cast<snd_pcm_uframes_t>(written);
        }
        return true;
    }

    // Waits until what is buffered has been played, as closing the device drops it. Not
    // snd_pcm_drain(): in blocking mode it could wait on a stuck device for ever, and in
    // non-blocking mode some devices (dmix) do not drain at all.
    void playOut(snd_pcm_t *pcm, long rate)
    {
        // A sound shorter than the buffer has not started yet.
        if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED)
            snd_pcm_start(pcm);
        snd_pcm_sframes_t left = 0;
        if (snd_pcm_delay(pcm, &left) < 0)
            return;
        const auto msOf = [rate](snd_pcm_sframes_t frames) {
            return std::chrono::milliseconds(frames * 1000 / rate + 1);
        };
        const auto deadline = std::chrono::steady_clock::now() + msOf(left) + 1s;
        while (snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm, &left) == 0
               && left > 0 && std::chrono::steady_clock::now() < deadline) {
            if (interrupted(std::min(msOf(left), std::chrono::milliseconds(deviceWaitMs))))
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // The file to play next, and whether the player is going away; guarded by m_mutex.
    std::optional<std::string> m_next;
    bool m_quit = false;
    // Started last, once the members it uses exist.
    std::thread m_worker;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::Sound *ambrolinCreateMediaSound()
{
    return new AlsaSound;
}
