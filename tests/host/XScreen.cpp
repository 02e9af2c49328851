#include "XScreen.h"

#include <cstdio>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace XScreen
{
namespace
{
// JUCE leaves X errors to the application unless it is a JUCE application itself; a host that embeds
// plug-in windows must not die of an error one of them provokes (a window manager atom missing on a bare
// display, for instance), so this host notes them and goes on.
int noteError(Display*, XErrorEvent* event)
{
    static int reported = 0;
    if (reported++ < 5) std::fprintf(stderr, "X error %d (request %d) ignored\n", int(event->error_code), int(event->request_code));
    return 0;
}

Display* display()
{
    static Display* d = []
    {
        XSetErrorHandler(noteError);
        return XOpenDisplay(nullptr);
    }();
    return d;
}
} // namespace

bool available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display() != nullptr && XTestQueryExtension(display(), &event, &error, &major, &minor);
}

void moveTo(int x, int y)
{
    if (display() == nullptr) return;
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    XFlush(display());
}

void click(int x, int y)
{
    if (display() == nullptr) return;
    moveTo(x, y);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XFlush(display());
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XFlush(display());
}

bool grab(int x, int y, int width, int height, Grab& out)
{
    if (display() == nullptr || width <= 0 || height <= 0) return false;
    XSync(display(), False);
    XImage* image = XGetImage(display(), DefaultRootWindow(display()), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    out.width = width;
    out.height = height;
    out.argb.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            out.argb[size_t(row) * size_t(width) + size_t(col)] = 0xff000000u | (std::uint32_t(XGetPixel(image, col, row)) & 0xffffffu);
    XDestroyImage(image);
    return true;
}
} // namespace XScreen
