// The sound loads the media framework only when it first plays a file.

#include "platform/Sound.h"
#include "tests/support/LoadedLibraries.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixture::processHasLoaded;

TEST(MediaSound, stays_silent_when_its_module_is_missing)
{
    // The module folder does not exist, so playing does nothing, both times, and Qt Multimedia is
    // never loaded.
    const std::unique_ptr<platform::Sound> sound
        = platform::createMediaSound(QStringLiteral("/nonexistent"));
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    EXPECT_FALSE(processHasLoaded("libQt6Multimedia"));
}

TEST(MediaSound, loads_no_module_file_of_another_name)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The built module sits under its exact file name in AMBROLIN_MEDIA_SOUND_DIR and is copied
    // from there.
    const QString module = QStringLiteral(AMBROLIN_MEDIA_SOUND_DIR "/")
        + QLatin1StringView(platform::mediaSoundModuleFileName);
    // Both copies differ from mediaSoundModuleFileName, one without the lib prefix and suffix and
    // one with them, so neither may be picked up.
    for (const char *other : { "ambrolin_media_sound", "libambrolin_media_sound.so" })
        ASSERT_TRUE(QFile::copy(module, folder.filePath(QLatin1StringView(other)))) << other;
    const std::unique_ptr<platform::Sound> sound = platform::createMediaSound(folder.path());
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    // Looks for any library loaded from the temporary folder, which would match a copy under
    // either name.
    EXPECT_FALSE(processHasLoaded(qPrintable(folder.path())));
    EXPECT_FALSE(processHasLoaded("libQt6Multimedia"));
}

TEST(MediaSound, loads_the_media_framework_at_the_first_sound_only)
{
    // Must run before any sound in this process has played a real file, since the framework cannot
    // be unloaded.
    ASSERT_FALSE(processHasLoaded("libQt6Multimedia"));
    const std::unique_ptr<platform::Sound> sound
        = platform::createMediaSound(QStringLiteral(AMBROLIN_MEDIA_SOUND_DIR));
    // A file that does not exist triggers no loading.
    sound->play(QStringLiteral("/nonexistent/notify.mp3"));
    EXPECT_FALSE(processHasLoaded("libQt6Multimedia")) << "a missing file plays nothing";

    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND));
    // The first real file loads both the module and Qt Multimedia.
    EXPECT_TRUE(processHasLoaded("ambrolin_media_sound"));
    EXPECT_TRUE(processHasLoaded("libQt6Multimedia"));
    sound->play(QStringLiteral(AMBROLIN_NOTIFY_SOUND)); // the same player again
}

} // namespace
