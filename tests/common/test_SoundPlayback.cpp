// A sound that cannot be played.

#include "common/SoundPlayback.h"
#include "platform/Sound.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A player whose every play call throws. playSound must swallow that, so a missing sound device
// never reaches the caller.
class ThrowingSound final : public platform::Sound
{
public:
    void play(const QString &) override { throw std::runtime_error("no device"); }
};

TEST(PlaySound, a_failing_player_is_silent)
{
    ThrowingSound sound;
    EXPECT_NO_THROW(playSound(sound, u"/nonexistent/notify.mp3"_s));
}

} // namespace
