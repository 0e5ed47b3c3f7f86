#pragma once

// Playing a sound where a failure must stay silent.

#include <QString>

namespace platform {
class Sound;
} // namespace platform

// Starts the sound file; a missing or unplayable file is silent.
void playSound(platform::Sound &sound, const QString &fileName);
