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

// One reused Qt Multimedia player. Lives on the GUI thread.
std::unique_ptr<Sound> createMediaSound();

} // namespace platform
