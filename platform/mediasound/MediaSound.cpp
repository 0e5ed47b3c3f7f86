// The Qt Multimedia player behind platform::Sound, built as a module of its own that the
// program loads at the first sound (see SoundUi.cpp): linking the media framework into the
// program would load it, its audio libraries and codecs at every start.

#include "platform/Sound.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QtGlobal>

namespace {

// One player reused for every sound; a new sound stops the one still playing.
class MediaSound final : public platform::Sound
{
public:
    MediaSound() { m_player.setAudioOutput(&m_output); }

    void play(const QString &fileName) override
    {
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

extern "C" Q_DECL_EXPORT platform::Sound *ambrolinCreateMediaSound()
{
    return new MediaSound;
}
