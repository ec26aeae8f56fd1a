// A small X client for the tests that start the real program, doing what a window manager
// would: wait until a top-level window with a given title is mapped, and ask a window to close.
//
//   xwindow wait <title> <timeout-ms>   prints the window's id once it is mapped
//   xwindow close <id>                  sends WM_DELETE_WINDOW

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Tries the UTF-8 _NET_WM_NAME first and falls back to WM_NAME of whatever type; a window with
// neither gives an empty string.
std::string titleOf(Display *display, Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    for (const auto &[property, type] : {std::pair{netName, utf8}, std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        // The length 1024 counts 32-bit units, so at most 4096 bytes of a title are read. Success
        // is also returned for a property the window lacks, with data left null, hence the second
        // test.
        if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format,
                               &count, &after, &data) == Success && data) {
            std::string title(reinterpret_cast<char *>(data), count);
            XFree(data);
            return title;
        }
    }
    return {};
}

// IsViewable needs the window and all its ancestors to be mapped. A window already gone fails the
// first call, and its title is then not asked for.
bool isMappedWithTitle(Display *display, Window window, const std::string &title)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable && titleOf(display, window) == title;
}

// Xlib's default handler would end the process; with this one the failing call just reports
// failure to its caller.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0; // a window may vanish between the event and the look at it
}

int wait(Display *display, const std::string &title, int timeoutMs)
{
    const Window root = DefaultRootWindow(display);
    // Events are selected before the tree is read, so a window mapped in between is still
    // reported; the other order could miss it.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (isMappedWithTitle(display, children[i], title)) {
                std::printf("%lu\n", children[i]);
                XFree(children);
                return 0;
            }
        }
        if (children)
            XFree(children);
    }

    // A timeout of 0 still finds a window that is already there, as the tree was searched first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < deadline) {
        // Events Xlib has already queued would not wake select, which sees only the socket, so the
        // queue is emptied before each sleep.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && isMappedWithTitle(display, event.xmap.window, title)) {
                std::printf("%lu\n", event.xmap.window);
                return 0;
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        // Sleeps at most 50 ms so that the deadline is checked again: with a timeout of 120 ms and
        // no events, the loop ends after about 150. select may change both the set and the time,
        // so they are built anew each round.
        timeval tick{0, 50000};
        select(fd + 1, &readable, nullptr, nullptr, &tick);
    }
    std::fprintf(stderr, "xwindow: no window '%s' was mapped\n", title.c_str());
    return 1;
}

// A result of 0 means the request was sent, not that the window has closed.
int close(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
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
    // Exit status 2 stands for a bad call or no display, 1 for a wait that timed out.
    int result = 2;
    if (argc == 4 && std::strcmp(argv[1], "wait") == 0)
        result = wait(display, argv[2], std::atoi(argv[3]));
    else if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        result = close(display, std::strtoul(argv[2], nullptr, 0));
    else
        std::fprintf(stderr, "usage: xwindow wait <title> <timeout-ms> | xwindow close <id>\n");
    XCloseDisplay(display);
    return result;
}
