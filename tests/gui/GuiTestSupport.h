#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
// Not in the module header: the run loop's descriptor callbacks, which plug-in hosts drive.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>

#include <functional>

namespace GuiTest
{
// One short turn of the message loop. A window's painting reads the X connection while it waits for its own
// drawing to complete, which moves pointer events that came meanwhile into the connection's queue: the socket is
// then empty, and the loop, which wakes only on a readable descriptor, leaves them unread until a later event.
// So each registered descriptor's callback also gets a turn, as a host whose run loop polls on a timer gives
// it; the callbacks read only what is there.
inline void turn(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

// Runs the message loop until the condition holds or the time is up; true when it held. The default bound is
// only for a condition that never comes: a sanitizer on a busy machine may take seconds.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end) return false;
        turn(5);
    }
    return true;
}

inline void pump(int ms = 20)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    for (double left = ms; left > 0; left = end - juce::Time::getMillisecondCounterHiRes())
        turn(std::min(10, std::max(1, int(left))));
}

// The first component of type T in the tree under `c`, `c` itself included.
template <typename T> T* findChild(juce::Component& c)
{
    if (auto* t = dynamic_cast<T*>(&c)) return t;
    for (auto* child : c.getChildren())
        if (auto* t = findChild<T>(*child)) return t;
    return nullptr;
}

// Paints a component into an image of its own size (at least 1 x 1).
inline juce::Image paintToImage(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

// Writes a picture of a test, for a look, as build/tests/gui-snapshots/<name>.png: always in the build folder,
// wherever the test runs from. False when it could not be written.
inline bool writeSnapshot(const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File(ORVEL_TEST_OUTPUT).getChildFile("gui-snapshots").getChildFile(name + ".png");
    if (!file.getParentDirectory().createDirectory()) return false;
    juce::FileOutputStream out(file);
    return out.openedOk() && out.setPosition(0) && out.truncate().wasOk() &&
           juce::PNGImageFormat().writeImageToStream(image, out);
}

// Whether anything at all was drawn into a cleared image.
inline bool hasInk(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0) return true;
    return false;
}

// Sizes from none at all to larger than any screen; from 37 x 41 on a widget has room to show itself.
inline const juce::Rectangle<int> oddSizes[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 3, 200}, {0, 0, 200, 3},
                                                {0, 0, 37, 41}, {0, 0, 2000, 1500}};
} // namespace GuiTest

namespace GuiTest
{
// A window on the (virtual) desktop whose content uses the given look-and-feel.
struct Window
{
    explicit Window(juce::LookAndFeel* lf = nullptr, int w = 400, int h = 300)
    {
        // The display's own pointer is parked outside the window: a crossing or motion event of it, which the
        // server may deliver late (after a popup comes or goes), would otherwise release a button the test holds
        // down with its own events.
        juce::Desktop::setMousePosition({0, 0});
        content.setLookAndFeel(lf);
        content.setBounds(1, 1, w, h);
        content.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        content.setVisible(true);
    }
    ~Window()
    {
        content.removeFromDesktop();
        content.setLookAndFeel(nullptr);
    }
    juce::Component content;

    // A fresh display gives a new window no keyboard focus of its own, and menus close themselves and focus
    // grabs fail without it: this sets the focus on the window and waits until the server has given it.
    bool takeKeyboardFocus()
    {
        auto* peer = content.getPeer();
        return peer != nullptr && runUntil([peer] {
                   if (!peer->isFocused()) peer->grabFocus();
                   return peer->isFocused() && juce::Process::isForegroundProcess();
               });
    }
};
} // namespace GuiTest

namespace GuiTest
{
// A pointer event at a point of a component, fed to its window's peer as the windowing system feeds it. JUCE asks
// the display where the pointer is (a button that gains the focus or repaints between press and release checks
// that it is still under the pointer, and drops the click when it is not), so a press first moves the display's
// pointer there and waits for the display's own motion event: a late one would release the press or drop the
// keys the test holds. Every widget-test process has a display of its
// own (tests/support/own-display.sh), so moving it reaches no other test. The buttons are held in the modifier
// state as a real press leaves them; the keys are the caller's.
// JUCE takes a press held over 300 ms for a long press, not a click (`mouseWasClicked` is false). The test's own
// pumping between its press and its release stretches under a sanitizer on a busy machine where a user's hand does
// not, so a release that has not moved from the press is stamped as a quick click's: at most 100 ms after the press.
inline void sendPointer(juce::Component& c, juce::Point<float> p, juce::ModifierKeys buttons)
{
    auto* top = c.getTopLevelComponent();
    const auto held = buttons.withOnlyMouseButtons();
    const auto keys = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    const auto screen = c.localPointToGlobal(p).roundToInt();
    // Pressed as the test's own events left it (a query of the display's buttons clears the modifier state's).
    const bool pressed = juce::Desktop::getInstance().getMainMouseSource().isDragging();
    if (held.isAnyMouseButtonDown() && !pressed && juce::Desktop::getMousePosition() != screen)
    {
        struct MotionSeen : juce::MouseListener
        {
            juce::Point<int> at;
            bool seen = false;
            void mouseMove(const juce::MouseEvent& e) override { seen = seen || e.getScreenPosition() == at; }
            void mouseEnter(const juce::MouseEvent& e) override { seen = seen || e.getScreenPosition() == at; }
        } motion;
        motion.at = screen;
        top->addMouseListener(&motion, true);
        juce::Desktop::setMousePosition(screen);
        // The display does not always send it: a short wait, not a guard.
        runUntil([&] { return motion.seen; }, 1000);
        top->removeMouseListener(&motion);
    }
    else if (held.isAnyMouseButtonDown() && pressed && juce::Desktop::getMousePosition() != juce::Point<int>())
    {
        // A drag: the pointer goes back out of every window (the test windows start at 1, 1), or the drag
        // image's window passing over it would bring crossing events that end the drag. The query sends the move
        // at once and the pump takes its crossing event while the button is held, which ignores it: sent later,
        // with the next query of the real buttons (a drag off the windows makes one), it would end the drag.
        juce::ModifierKeys::currentModifiers = keys.withFlags(held.getRawFlags());
        juce::Desktop::setMousePosition({});
        juce::Desktop::getMousePosition();
        pump(5);
    }
    auto time = juce::Time::currentTimeMillis();
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    if (!held.isAnyMouseButtonDown() && pressed && !source.hasMovedSignificantlySincePressed())
        time = std::min(time, source.getLastMouseDownTime().toMilliseconds() + 100);
    juce::ModifierKeys::currentModifiers = keys.withFlags(held.getRawFlags());
    top->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, top->getLocalPoint(&c, p), held,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     time);
}

// A left click at the component's centre, pressed and let go at once as the user's (a triggered click would wait for
// the message loop).
inline void clickWithPointer(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    sendPointer(c, centre, juce::ModifierKeys::leftButtonModifier);
    sendPointer(c, centre, {});
}

// A synthetic mouse event at a position of the component (left button unless other modifiers are given).
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, p, now, clicks, dragged);
}

// A left-button drag in even steps; every event knows where the press was, as a real drag's do.
inline void dragAlong(juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps = 10)
{
    const auto event = [&c, from](juce::Point<float> at, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from, now, 1, dragged);
    };
    c.mouseDown(event(from, false));
    for (int k = 1; k <= steps; ++k) c.mouseDrag(event(from + (to - from) * (float(k) / float(steps)), true));
    c.mouseUp(event(to, true));
}
} // namespace GuiTest

namespace GuiTest
{
// Paints a component as the editor would at a scale (the whole editor is drawn through one transform).
inline juce::Image paintScaled(juce::Component& c, float scale)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, juce::roundToInt(c.getWidth() * scale)),
                      juce::jmax(1, juce::roundToInt(c.getHeight() * scale)), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    c.paintEntireComponent(g, false);
    return image;
}

// The editor scales a user can choose, 50 % to 200 %.
inline const float editorScales[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

// The smallest rectangle holding every pixel with some alpha; empty for an all-transparent image.
inline juce::Rectangle<int> inkBounds(const juce::Image& image)
{
    juce::Rectangle<int> ink;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y).getAlpha() > 0)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
    return ink;
}
} // namespace GuiTest
