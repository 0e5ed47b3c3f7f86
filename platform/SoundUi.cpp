#include "platform/Sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <memory>

namespace platform {

namespace {

// Loads the sound player module (platform/mediasound) at the first sound and hands every
// sound to it. A module that cannot be loaded leaves the program silent, as an unplayable
// file does.
class LazyMediaSound final : public Sound
{
public:
    explicit LazyMediaSound(QString moduleFolder)
        : m_moduleFolder(std::move(moduleFolder))
    { }

    void play(const QString &fileName) override
    {
        if (!QFileInfo::exists(fileName))
            return;
        if (!m_sound && !m_tried)
            load();
        if (m_sound)
            m_sound->play(fileName);
    }

private:
    void load()
    {
        m_tried = true;
        const QString folder
            = m_moduleFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_moduleFolder;
        const QString module = folder + u'/' + QLatin1StringView(mediaSoundModuleFileName);
        // Given a file that exists, QLibrary loads that file or nothing; given a missing
        // one, it would go on to try other names (with "lib" before it, say).
        if (!QFileInfo::exists(module))
            return;
        m_library.setFileName(module);
        using Create = Sound *(*)();
        if (const auto create
            = reinterpret_cast<Create>(m_library.resolve("ambrolinCreateMediaSound")))
            m_sound.reset(create());
    }

    QString m_moduleFolder;
    // The module stays loaded for as long as the player made by it lives.
    QLibrary m_library;
    std::unique_ptr<Sound> m_sound;
    bool m_tried = false;
};

} // namespace

std::unique_ptr<Sound> createMediaSound(const QString &moduleFolder)
{
    return std::make_unique<LazyMediaSound>(moduleFolder);
}

} // namespace platform
