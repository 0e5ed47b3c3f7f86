#pragma once

#include <unistd.h>
#include <utility>

namespace platform {

// Owns a file descriptor from open(2) and its kin and closes it when it goes out of scope; a
// negative one (a failed open) is held as it is and closed never.
class UniqueFd
{
public:
    explicit UniqueFd(int fd)
        : m_fd(fd)
    { }
    UniqueFd(UniqueFd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace platform
