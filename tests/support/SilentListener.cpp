#include "tests/support/SilentListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fixture {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string("silent listener: ") + what);
}

} // namespace

SilentListener::SilentListener(Mode mode)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        fail("socket");
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fail("bind");
    m_port = ntohs(address.sin_port);
    // Nothing ever calls accept(). With a backlog of 0 one queued connection fills the
    // queue, and the system then drops every further connection request unanswered.
    if (::listen(m_listener, mode == Mode::NeverConnects ? 0 : 16) != 0)
        fail("listen");
    if (mode == Mode::Silent)
        return;

    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(m_port);
    if (m_filler < 0
        || (::connect(m_filler, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0
            && errno != EINPROGRESS))
        fail("fill the queue");
    // Once the filler is connected it sits in the queue, and the queue is full.
    pollfd connected = { m_filler, POLLOUT, 0 };
    if (::poll(&connected, 1, 2000) != 1)
        fail("fill the queue");
}

SilentListener::~SilentListener()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

std::string SilentListener::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

} // namespace fixture
