#pragma once

#include <QString>
#include <memory>

namespace platform {

// Plays a sound file from its beginning without blocking; a missing or unplayable file
// is silent and reports nothing.
class Sound
{
public:
    virtual ~Sound() = default;
    virtual void play(const QString &fileName) = 0;
};

// One reused Qt Multimedia player, loaded at the first sound from the module
// ambrolin_media_sound in `moduleFolder` (the program's own folder when empty). Lives on
// the GUI thread.
std::unique_ptr<Sound> createMediaSound(const QString &moduleFolder = {});

} // namespace platform
