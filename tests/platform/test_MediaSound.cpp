// The sound loads its decoder and audio library only when it first plays a file, and plays
// the shipped sound through them.

#include "platform/Sound.h"
#include "tests/support/LoadedLibraries.h"
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using fixture::processHasLoaded;

// The libraries the player module brings in.
constexpr const char *soundLibraries[] = { "libmpg123", "libasound" };

bool loadedAnySoundLibrary()
{
    for (const char *library : soundLibraries)
        if (processHasLoaded(library))
            return true;
    return false;
}

// ALSA configured by `text` alone for one scope, in place of the system's configuration.
class AlsaConfig
{
public:
    explicit AlsaConfig(const QByteArray &text)
        : m_env("ALSA_CONFIG_PATH", path())
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    QString path() const { return m_folder.filePath(QStringLiteral("asound.conf")); }

private:
    QTemporaryDir m_folder;
    ScopedEnv m_env;
};

// A default device that takes every sample and plays none, so that no test makes a sound.
const QByteArray nullSink = "pcm.!default { type null }\n";

// Whether ALSA, as now configured, opens its default device. Looked up at run time: the
// test program itself must not link ALSA, since these tests check when it is loaded.
bool alsaOpensDefaultDevice()
{
    void *alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa)
        return false;
    using Open = int (*)(void **, const char *, int, int);
    using Close = int (*)(void *);
    const auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"));
    const auto close = reinterpret_cast<Close>(dlsym(alsa, "snd_pcm_close"));
    void *pcm = nullptr;
    const bool opened = open && close && open(&pcm, "default", 0 /* playback */, 0) == 0;
    if (opened)
        close(pcm);
    dlclose(alsa);
    return opened;
}

// Notices when a file is read: opened and closed again without writing.
class FileReads
{
public:
    explicit FileReads(const QString &path)
        : m_fd(inotify_init1(IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE);
    }
    FileReads(const FileReads &) = delete;
    FileReads &operator=(const FileReads &) = delete;
    ~FileReads()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // Waits for a read, up to a bound long enough for any working machine.
    bool waitForOne() const
    {
        pollfd ready { m_fd, POLLIN, 0 };
        return m_fd >= 0 && poll(&ready, 1, 30000) == 1;
    }

private:
    int m_fd;
};

// Sends what the process writes to stderr into a file for one scope.
class CapturedStderr
{
public:
    CapturedStderr()
    {
        if (m_file.open() && (m_saved = dup(STDERR_FILENO)) >= 0)
            dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

TEST(MediaSound, stays_silent_when_its_module_is_missing)
{
    const std::unique_ptr<platform::Sound> sound
        = platform::createMediaSound(QStringLiteral("/nonexistent"));
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    EXPECT_FALSE(loadedAnySoundLibrary());
}

TEST(MediaSound, loads_no_module_file_of_another_name)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString module = QStringLiteral(AMBROLIN_MEDIA_SOUND_DIR "/")
        + QLatin1StringView(platform::mediaSoundModuleFileName);
    for (const char *other : { "ambrolin_media_sound", "libambrolin_media_sound.so" })
        ASSERT_TRUE(QFile::copy(module, folder.filePath(QLatin1StringView(other)))) << other;
    const std::unique_ptr<platform::Sound> sound = platform::createMediaSound(folder.path());
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    EXPECT_FALSE(processHasLoaded(qPrintable(folder.path())));
    EXPECT_FALSE(loadedAnySoundLibrary());
}

TEST(MediaSound, loads_the_decoder_and_audio_library_at_the_first_sound_only)
{
    ASSERT_FALSE(loadedAnySoundLibrary());
    const AlsaConfig config(nullSink);
    const std::unique_ptr<platform::Sound> sound
        = platform::createMediaSound(QStringLiteral(AMBROLIN_MEDIA_SOUND_DIR));
    sound->play(QStringLiteral("/nonexistent/notify.mp3"));
    EXPECT_FALSE(loadedAnySoundLibrary()) << "a missing file plays nothing";

    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    EXPECT_TRUE(processHasLoaded("ambrolin_media_sound"));
    for (const char *library : soundLibraries)
        EXPECT_TRUE(processHasLoaded(library)) << library;
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND)); // the same player again
}

TEST(MediaSound, a_sound_that_cannot_play_writes_no_message)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString garbage = folder.filePath(QStringLiteral("notify.mp3"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    const struct
    {
        const char *what;
        QByteArray alsaConfig;
        QString soundFile;
    } cases[] = {
        { "no audio device", "", QStringLiteral(AMBROLIN_NOTIFY_SOUND) },
        { "a file that is no sound", nullSink, garbage },
    };
    for (const auto &c : cases) {
        const AlsaConfig config(c.alsaConfig);
        FileReads soundReads(c.soundFile);
        CapturedStderr captured;
        {
            const std::unique_ptr<platform::Sound> sound
                = platform::createMediaSound(QStringLiteral(AMBROLIN_MEDIA_SOUND_DIR));
            sound->play(c.soundFile);
            // The player closes the file when it gives the sound up; ending the player
            // then waits until it has.
            ASSERT_TRUE(soundReads.waitForOne()) << c.what;
        }
        EXPECT_EQ(captured.text().toStdString(), "") << c.what;
    }
}

TEST(MediaSound, plays_the_shipped_sound_into_the_audio_device)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString raw = folder.filePath(QStringLiteral("played.raw"));
    const AlsaConfig config("pcm.!default { type file slave.pcm { type null } file \""
                            + QFile::encodeName(raw) + "\" format raw }\n");
    if (!alsaOpensDefaultDevice())
        GTEST_SKIP() << "ALSA cannot open a file sink here";

    const std::unique_ptr<platform::Sound> sound
        = platform::createMediaSound(QStringLiteral(AMBROLIN_MEDIA_SOUND_DIR));
    // Each sound stops the one before; the last plays to its end.
    for (int i = 0; i < 10; ++i)
        sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    // The chime is 1.4 s of 16-bit mono at 44.1 kHz; the sink takes it as fast as it comes.
    constexpr qint64 oneSecond = 44100 * 2;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(raw).size() >= oneSecond; }, 30000))
        << QFileInfo(raw).size() << " bytes written";
}

} // namespace
