#include "platform/Sound.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

namespace {

// One player reused for every sound; a new sound stops the one still playing.
class MediaSound final : public Sound
{
public:
    MediaSound() { m_player.setAudioOutput(&m_output); }

    void play(const QString &fileName) override
    {
        if (!QFileInfo::exists(fileName))
            return;
        m_player.setSource(QUrl::fromLocalFile(fileName));
        m_player.setPosition(0);
        m_player.play();
    }

private:
    // Declared before the player, which keeps a pointer to it.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<Sound> createMediaSound()
{
    return std::make_unique<MediaSound>();
}

} // namespace platform
