// Start-up time as the X server sees it: starts a program and prints the milliseconds from
// just before its exec to the first MapNotify of a top-level window it made, then ends it.
//
//   ambrolin-time-to-map PROGRAM [ARGUMENTS...]
//
// The rule: the first window mapped on the root window that was created after the start and
// is not override-redirect (tooltips and menus are). Without a window manager, as under
// xvfb-run, a program's top-level windows are the root's children, and on a display of its
// own no other client makes any. The tool learns of them by selecting SubstructureNotify on
// the root, so it waits for the server's events instead of polling the program.
//
// The program's own output goes to stderr, so that stdout holds only the figure. Exit status:
// 0 with the milliseconds on stdout; 1 when the program ended or 60 s passed before a map;
// 2 on a usage or X error.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_set>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto giveUpAfter = std::chrono::seconds(60);

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Selects the root window's structure events and waits until the server has applied it, so
// that no window of the program can be created before the tool listens.
bool listenOnRoot(xcb_connection_t *connection, xcb_window_t root)
{
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection,
        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
    return !error;
}

pid_t startProgram(char **argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Only the figure goes to stdout: the program writes to stderr.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

// Handles one event; true when it is the first map of a top-level window of the program.
bool isFirstMap(const xcb_generic_event_t &event, std::unordered_set<xcb_window_t> &created)
{
    switch (event.response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_create_notify_event_t &>(event);
        if (!e.override_redirect)
            created.insert(e.window);
        return false;
    }
    case XCB_MAP_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_map_notify_event_t &>(event);
        return !e.override_redirect && created.contains(e.window);
    }
    default:
        return false;
    }
}

// Waits for the first map; nothing when the program ended, the time ran out or X went away.
std::optional<Clock::time_point> waitForFirstMap(xcb_connection_t *connection, pid_t pid)
{
    std::unordered_set<xcb_window_t> created;
    const auto deadline = Clock::now() + giveUpAfter;
    pollfd fd { xcb_get_file_descriptor(connection), POLLIN, 0 };
    while (Clock::now() < deadline) {
        while (const XcbReply<xcb_generic_event_t> event { xcb_poll_for_event(connection) }) {
            if (isFirstMap(*event, created))
                return Clock::now();
        }
        if (xcb_connection_has_error(connection))
            return std::nullopt;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return std::nullopt;
        // The timeout only notices a program that ended without a window.
        poll(&fd, 1, 100);
    }
    return std::nullopt;
}

void endProgram(pid_t pid)
{
    if (kill(pid, SIGTERM) != 0)
        return;
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        usleep(100'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    if (!listenOnRoot(connection, screens.data->root)) {
        std::fprintf(stderr, "%s: cannot select the root window's events\n", argv[0]);
        return 2;
    }

    // The program must not hold the tool's connection open.
    fcntl(xcb_get_file_descriptor(connection), F_SETFD, FD_CLOEXEC);
    const auto start = Clock::now();
    const pid_t pid = startProgram(argv + 1);
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    const std::optional<Clock::time_point> mapped = waitForFirstMap(connection, pid);
    endProgram(pid);
    xcb_disconnect(connection);
    if (!mapped) {
        std::fprintf(stderr, "%s: %s mapped no window\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(*mapped - start).count());
    return 0;
}
