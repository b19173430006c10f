// A top-level window of another program, as the tests need one: it announces its id on
// stdout ("ready 0x..."), answers a ping with "pong", and ends as soon as it is asked to
// close, whether or not it listed that request among its protocols, so a request that
// should not have been sent shows.
//
//   test_x11_window_fixture [--wm-name TEXT] [--net-name TEXT] [--no-delete] [--unmapped]
//                           [--ignore-close] [--inner-name TEXT] [--deep N] [--map-after MS]
//                           [--quiet]
//
// --wm-name sets WM_NAME as Latin-1 STRING (the argument is UTF-8), --net-name sets
// _NET_WM_NAME as UTF8_STRING; --quiet keeps stdout empty for a start that does not read it.
// --ignore-close lists the close request but only answers it with "ignored". --inner-name
// puts a window inside the top-level one, titled TEXT and taking close requests as a
// top-level window would; a request to either ends the program. --deep nests N windows
// inside the top-level one, each in the one before. --map-after shows the window only that
// long after the start, as a program that takes its time to come up.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string latin1FromUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            const unsigned code =
                ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
            out += code < 0x100 ? char(code) : '?';
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* wmName = nullptr;
    const char* netName = nullptr;
    bool acceptsDelete = true;
    bool mapped = true;
    bool quiet = false;
    bool ignoresClose = false;
    const char* innerName = nullptr;
    long depth = 0;
    long mapAfterMs = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--wm-name") && i + 1 < argc) {
            wmName = argv[++i];
        } else if (!std::strcmp(argv[i], "--net-name") && i + 1 < argc) {
            netName = argv[++i];
        } else if (!std::strcmp(argv[i], "--no-delete")) {
            acceptsDelete = false;
        } else if (!std::strcmp(argv[i], "--unmapped")) {
            mapped = false;
        } else if (!std::strcmp(argv[i], "--ignore-close")) {
            ignoresClose = true;
        } else if (!std::strcmp(argv[i], "--inner-name") && i + 1 < argc) {
            innerName = argv[++i];
        } else if (!std::strcmp(argv[i], "--deep") && i + 1 < argc) {
            depth = std::strtol(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--map-after") && i + 1 < argc) {
            mapAfterMs = std::strtol(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--quiet")) {
            quiet = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 200, 100, 0, 0,
                                         WhitePixel(d, DefaultScreen(d)));
    XSelectInput(d, w, StructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    const Atom ping = XInternAtom(d, "_QUELMORIN_TEST_PING", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);

    // The owner first: a window found by its name, even before it is shown, already says
    // whose it is.
    const long pid = getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (wmName) {
        const std::string latin1 = latin1FromUtf8(wmName);
        XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
    }
    if (netName)
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(netName), int(std::strlen(netName)));
    if (acceptsDelete) {
        Atom list[] = {deleteWindow};
        XSetWMProtocols(d, w, list, 1);
    }
    if (innerName) {
        const Window inner = XCreateSimpleWindow(d, w, 5, 5, 50, 30, 0, 0, 0);
        const std::string latin1 = latin1FromUtf8(innerName);
        XChangeProperty(d, inner, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
        Atom list[] = {deleteWindow};
        XSetWMProtocols(d, inner, list, 1);
        XMapWindow(d, inner);
    }
    for (Window parent = w; depth-- > 0;) {
        parent = XCreateSimpleWindow(d, parent, 0, 0, 1, 1, 0, 0, 0);
        XMapWindow(d, parent);
    }

    if (mapped) {
        usleep(useconds_t(mapAfterMs * 1000));
        XMapWindow(d, w);
        // With a window manager the map takes effect once it has framed the window.
        XEvent event;
        do XNextEvent(d, &event);
        while (event.type != MapNotify);
    }
    XSync(d, False);
    if (quiet) std::freopen("/dev/null", "w", stdout);
    std::printf("ready 0x%lx\n", w);
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != ClientMessage) continue;
        if (event.xclient.message_type == protocols &&
            Atom(event.xclient.data.l[0]) == deleteWindow && ignoresClose) {
            std::printf("ignored\n");
            std::fflush(stdout);
        } else if (event.xclient.message_type == protocols &&
                   Atom(event.xclient.data.l[0]) == deleteWindow) {
            std::printf("closing\n");
            std::fflush(stdout);
            XDestroyWindow(d, w);
            XCloseDisplay(d);
            return 0;
        }
        if (event.xclient.message_type == ping) {
            std::printf("pong\n");
            std::fflush(stdout);
        }
    }
}
