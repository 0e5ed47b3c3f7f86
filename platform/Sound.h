#pragma once

#include <QString>
#include <memory>

namespace platform {

// Plays a sound file from its beginning without blocking; a missing or unplayable file
// is silent and reports nothing, and so is anything but a regular file of the user's (see
// openOwnFile()).
class Sound
{
public:
    virtual ~Sound() = default;
    virtual void play(const QString &fileName) = 0;
};

// The file name of the sound player module, which the program loads from its own folder.
inline constexpr char mediaSoundModuleFileName[] = "ambrolin_media_sound.so";

// One reused player (libmpg123 and ALSA, on a worker thread of its own), loaded at the
// first sound from the module file mediaSoundModuleFileName in `moduleFolder` (the
// program's own folder when empty), and from no other file. Lives on the GUI thread.
std::unique_ptr<Sound> createMediaSound(const QString &moduleFolder = {});

} // namespace platform
