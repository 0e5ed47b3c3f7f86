#pragma once

// A TCP port on 127.0.0.1 that never answers, for tests of fetches that must end when
// cancelled before any answer arrives.

#include <string>

namespace fixture {

class SilentListener
{
public:
    enum class Mode {
        // Connections complete (the system accepts them) but no byte ever comes back.
        Silent,
        // The accept queue is full, so a new connection never completes: a client stays
        // in the connecting phase until it gives up.
        NeverConnects,
    };

    // Raises std::runtime_error when the socket cannot be set up.
    explicit SilentListener(Mode mode);
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    int port() const { return m_port; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};

} // namespace fixture
