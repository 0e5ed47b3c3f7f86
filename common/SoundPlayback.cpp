#include "common/SoundPlayback.h"

#include "platform/Sound.h"

void playSound(platform::Sound &sound, const QString &fileName)
{
    try {
        sound.play(fileName);
    } catch (...) {
        // No sound is all a failure may mean.
    }
}
