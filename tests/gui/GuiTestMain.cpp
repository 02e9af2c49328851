// Widget test runner: JUCE's GUI set-up for the whole run, ORVEL_HOME always under a scratch folder.
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/dialogs/FileDialog.h"
#include "support/ThreadStarts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// A bare virtual display has no window manager, so the atoms JUCE only looks up are missing and setting
// window properties fails. Create them before JUCE connects.
void createWindowManagerAtoms()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_SKIP_TASKBAR"})
        XInternAtom(display, name, False);
    XSync(display, False);
    // Kept open: the server forgets its atoms when its last client leaves.
}

// JUCE installs its forgiving X error handler only in a standalone application, so here Xlib's default one would
// end the process on the first error: a query about a window that another test process has just closed (the
// display is shared) is one, and says nothing about the test. Such errors are reported and the run goes on.
int reportXError(Display*, XErrorEvent* event)
{
    std::fprintf(stderr, "X error %d (request %d) ignored\n", int(event->error_code), int(event->request_code));
    return 0;
}

// A file dialog keeps itself until it is answered and stays modal on the desktop: one a test leaves open would
// take the clicks of the tests after it. Each is named and cancelled when its test ends.
class LeftOpenDialogs : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo& test) override
    {
        const auto open = Tarq::FileDialog::openDialogs();
        for (const auto& dialog : open)
        {
            std::fprintf(stderr, "%s.%s left the file dialog \"%s\" open\n", test.test_suite_name(), test.name(),
                         dialog->getTitle().toRawUTF8());
            dialog->answer({});
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("ORVEL_HOME") == nullptr)
    {
        const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("orvel-gui-tests-" + juce::String(juce::Time::currentTimeMillis()));
        home.createDirectory();
        ::setenv("ORVEL_HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    // Editors here poll only what a test gives them, not this machine's installation.
    OrvelEditor::defaultStatusPoll() = nullptr;
    testing::InitGoogleTest(&argc, argv);
    orvel::test::recordThreadStarts();
    testing::UnitTest::GetInstance()->listeners().Append(new LeftOpenDialogs());
    XSetErrorHandler(reportXError);
    createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
