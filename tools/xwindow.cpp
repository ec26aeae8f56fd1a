// A small X client for the tests and the start-up benchmark that run the real program, doing
// what a window manager would: watch the X event stream for a top-level window being mapped,
// and ask a window to close.
//
//   xwindow wait <title> <timeout-ms>    prints the window's id once it is mapped
//   xwindow close <id>                   sends WM_DELETE_WINDOW
//   xwindow measure <title> <settle-ms> <program> [args...]
//       starts the program and prints, on one line: the time from exec to the MapNotify of its
//       window (map_ms; map_ns on CLOCK_MONOTONIC), VmRSS, VmHWM and RssAnon in kB read
//       settle-ms after the map, and its exit code once its window is closed

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC, as the program's own trace

std::string titleOf(Display *display, Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    for (const auto &[property, type] :
         {std::pair{netName, utf8}, std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data) {
            std::string title(reinterpret_cast<char *>(data), count);
            XFree(data);
            return title;
        }
    }
    return {};
}

bool isMappedWithTitle(Display *display, Window window, const std::string &title)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable && titleOf(display, window) == title;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0; // a window may vanish between the event and the look at it
}

// Listens to the root window's children being mapped; call before the window may appear.
void watchRoot(Display *display)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

struct Mapped {
    Window window;
    Clock::time_point at; // when its MapNotify was read off the connection
};

// The first window with `title` mapped from now on (or already mapped), before the deadline.
std::optional<Mapped> waitForMap(Display *display, const std::string &title,
                                 Clock::time_point deadline)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        std::optional<Mapped> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (isMappedWithTitle(display, children[i], title))
                found = Mapped{children[i], Clock::now()};
        }
        if (children)
            XFree(children);
        if (found)
            return found;
    }

    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const auto at = Clock::now();
            if (event.type == MapNotify && isMappedWithTitle(display, event.xmap.window, title))
                return Mapped{event.xmap.window, at};
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval tick{0, 50000};
        select(fd + 1, &readable, nullptr, nullptr, &tick);
    }
    return std::nullopt;
}

void closeWindow(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

long statusKb(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// The child's exit code, killing it (by its PID) if it has not ended within `seconds`.
int reap(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 124;
}

long long nanoseconds(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

int measure(Display *display, const std::string &title, int settleMs, char *program[])
{
    watchRoot(display);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("KUROMINE_TRACE_EXEC_NS", std::to_string(nanoseconds(start)).c_str(), 1);
        execv(program[0], program);
        std::perror("xwindow: exec");
        _exit(127);
    }
    const auto mapped = waitForMap(display, title, start + std::chrono::seconds(20));
    if (!mapped) {
        std::fprintf(stderr, "xwindow: no window '%s' was mapped\n", title.c_str());
        reap(pid, 0);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = statusKb(pid, "VmRSS"), hwm = statusKb(pid, "VmHWM"),
               anon = statusKb(pid, "RssAnon");
    closeWindow(display, mapped->window);
    const int exitCode = reap(pid, 10);
    std::printf("map_ms=%.3f map_ns=%lld rss_kb=%ld hwm_kb=%ld anon_kb=%ld exit=%d\n",
                std::chrono::duration<double, std::milli>(mapped->at - start).count(),
                nanoseconds(mapped->at), rss, hwm, anon, exitCode);
    return exitCode == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwindow: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int result = 2;
    if (argc == 4 && std::strcmp(argv[1], "wait") == 0) {
        watchRoot(display);
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::atoi(argv[3]));
        if (const auto mapped = waitForMap(display, argv[2], deadline)) {
            std::printf("%lu\n", mapped->window);
            result = 0;
        } else {
            std::fprintf(stderr, "xwindow: no window '%s' was mapped\n", argv[2]);
            result = 1;
        }
    } else if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        closeWindow(display, std::strtoul(argv[2], nullptr, 0));
        result = 0;
    } else if (argc >= 5 && std::strcmp(argv[1], "measure") == 0) {
        result = measure(display, argv[2], std::atoi(argv[3]), argv + 4);
    } else {
        std::fprintf(stderr, "usage: xwindow wait <title> <timeout-ms> | close <id> | "
                             "measure <title> <settle-ms> <program> [args...]\n");
    }
    XCloseDisplay(display);
    return result;
}
