// The editor on a screen smaller than its design: showing the on-screen keyboard leaves the whole window on the
// screen. The ctest "editor_small_screen" runs these on a 1280 x 800 display of their own.
#include "GuiTestSupport.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Settings.h"
#include "gui/editor/GUI_Footer.h"
#include "gui/editor/GUI_Keyboard.h"
#include "gui/editor/OrvelEditor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A host's plug-in window: the editor at its top left, the window following the editor's size.
struct HostWindow : juce::Component, juce::ComponentListener
{
    explicit HostWindow(juce::Component& e) : editor(e)
    {
        setOpaque(true);
        addAndMakeVisible(editor);
        editor.addComponentListener(this);
        setBounds(40, 30, editor.getWidth(), editor.getHeight());
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~HostWindow() override
    {
        editor.removeComponentListener(this);
        removeChildComponent(&editor);
        removeFromDesktop();
    }
    void componentMovedOrResized(juce::Component&, bool, bool wasResized) override
    {
        if (wasResized) setSize(editor.getWidth(), editor.getHeight());
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    juce::Component& editor;
};

struct SmallScreen : testing::Test
{
    void SetUp() override
    {
        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        OrvelEditor::defaultStatusPoll() = [](OrvelAudioProcessor&) { return OrvelEditor::Notification{}; };
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(48000.0, 256);
        if (auto& settings = processor->getEngine().settings)
            settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        // A new instance at the design size with its keyboard hidden, as the user last left it.
        auto& ui = processor->getEngine().instance.ui;
        ui.keyboardExpanded = 0;
        ui.value128 = 1.0f;
        juce::Desktop::setMousePosition({0, 0});
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window = std::make_unique<HostWindow>(*editor);
        // The editor fits itself to the screen once it is shown.
        GuiTest::pump(300);
    }
    void TearDown() override
    {
        window.reset();
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
        OrvelEditor::defaultStatusPoll() = nullptr;
    }

    // The user clicks the footer's keyboard switch.
    void clickKeyboardButton()
    {
        auto& button = editor->getFront().getFooter().getKeyboardButton();
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        GuiTest::sendPointer(button, centre, juce::ModifierKeys::leftButtonModifier);
        GuiTest::sendPointer(button, centre, {});
        GuiTest::pump(200);
    }

    juce::Rectangle<int> screenArea() const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window->getScreenBounds());
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<HostWindow> window;
};
} // namespace

TEST_F(SmallScreen, ShowingTheKeyboardKeepsTheWholeWindowOnTheScreen)
{
    const auto screen = screenArea();
    ASSERT_FALSE(screen.isEmpty());
    // The case at hand: the screen is shorter than the window at its first fit with the keyboard added.
    ASSERT_LT(screen.getHeight(), juce::roundToInt(float(editor->getWidth()) / 1466.0f * 1112.0f))
        << "run on a display smaller than the editor (ctest editor_small_screen)";
    ASSERT_TRUE(screen.contains(window->getScreenBounds())) << "the first fit leaves the window on the screen";

    // The user shows the keyboard with the footer's button.
    clickKeyboardButton();

    ASSERT_TRUE(editor->isKeyboardShown());
    EXPECT_TRUE(screen.contains(window->getScreenBounds()))
        << "window " << window->getScreenBounds().toString() << " on a screen of " << screen.toString();
    EXPECT_TRUE(screen.contains(editor->getScreenBounds()));
    // The keys show whole, at the bottom of the window.
    auto& keys = editor->getFront().getKeyboard().getKeyboard();
    EXPECT_TRUE(keys.isShowing());
    EXPECT_TRUE(screen.contains(keys.getScreenBounds())) << keys.getScreenBounds().toString();
    EXPECT_TRUE(editor->getScreenBounds().contains(keys.getScreenBounds()));
    // The window is scaled down for it, not moved: the editor lays out the whole design at the new scale.
    EXPECT_NEAR(editor->getHeight(), float(editor->getWidth()) / 1466.0f * 1112.0f, 1.0f);
    // The window with its keyboard, for a look: build/tests/gui-snapshots/small-screen-keyboard.png.
    auto shot = juce::File::getCurrentWorkingDirectory().getChildFile("gui-snapshots/small-screen-keyboard.png");
    shot.getParentDirectory().createDirectory();
    if (juce::FileOutputStream out(shot); out.openedOk() && out.setPosition(0) && out.truncate().wasOk())
        juce::PNGImageFormat().writeImageToStream(GuiTest::paintToImage(*editor), out);
}

// A host's window low on the screen: the keyboard takes scale only down to a bound, and hidden again it gives the
// scale back. Neither the instance nor the user's default keeps the shrunk scale.
TEST_F(SmallScreen, KeyboardShownLowInAHostWindowGivesItsScaleBackWhenHidden)
{
    auto& engine = processor->getEngine();
    window->setTopLeftPosition(40, 90);
    GuiTest::pump(50);
    const float chosen = editor->getSkinSupport()->getScale();
    const float stored = engine.instance.ui.value128;
    const float userDefault = engine.settings->defaultScale;
    ASSERT_TRUE(screenArea().contains(window->getScreenBounds()));
    ASSERT_GT(window->getScreenBounds().getBottom() + juce::roundToInt(142 * chosen), screenArea().getBottom())
        << "the keyboard does not fit below this place";

    clickKeyboardButton();
    ASSERT_TRUE(editor->isKeyboardShown());
    const float shown = editor->getSkinSupport()->getScale();
    EXPECT_LT(shown, chosen);
    // Never below the scale at which the window with its keyboard fits the whole screen (5 % steps of 95 %).
    EXPECT_GE(shown, std::floor(float(screenArea().getHeight() - 40) * 0.95f / 1112.0f * 20.0f) / 20.0f - 0.001f);
    EXPECT_EQ(engine.instance.ui.value128, stored);

    clickKeyboardButton();
    ASSERT_FALSE(editor->isKeyboardShown());
    EXPECT_FLOAT_EQ(editor->getSkinSupport()->getScale(), chosen);
    EXPECT_EQ(engine.instance.ui.value128, stored);
    EXPECT_EQ(engine.settings->defaultScale, userDefault);
}

// The Standalone's window is its own: shown low on the screen, the keyboard moves the window up instead of
// shrinking it, and the whole window stays on the screen.
TEST_F(SmallScreen, KeyboardShownLowInTheAppsOwnWindowMovesTheWindow)
{
    window.reset();
    juce::DocumentWindow own("Orvel", juce::Colours::black, juce::DocumentWindow::closeButton);
    own.setContentNonOwned(editor.get(), true);
    editor->resizeToScale(0.5f);
    own.setTopLeftPosition(40, 250);
    own.setVisible(true);
    GuiTest::pump(100);
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect(own.getScreenBounds())->userArea;
    ASSERT_TRUE(screen.contains(own.getScreenBounds())) << own.getScreenBounds().toString();
    ASSERT_GT(own.getBottom() + 71, screen.getBottom()) << "the keyboard does not fit below this place";

    clickKeyboardButton();
    ASSERT_TRUE(editor->isKeyboardShown());
    EXPECT_FLOAT_EQ(editor->getSkinSupport()->getScale(), 0.5f);
    EXPECT_TRUE(screen.contains(own.getScreenBounds())) << own.getScreenBounds().toString();
    EXPECT_LT(own.getY(), 250);
    own.clearContentComponent();
}
