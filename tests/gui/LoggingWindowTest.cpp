// The logging window: its rows, level filter, clearing, state file and support report, and the list of the
// batch tools' dialogs.
#include "tests/gui/GuiTestSupport.h"

#include "foundation/Paths.h"
#include "gui/toolkit/dialogs/LoggingWindow.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct LogWindowTest : testing::Test
{
    // The logger is shared by the whole process and a window changes its level when it reads the
    // state file. Both are reset here, which also runs after a failed assertion, so that no test
    // inherits a level or a position.
    void TearDown() override
    {
        Tarq::Logging::getInstance()->minimumLevel = 0;
        stateFile().deleteFile();
    }
    static juce::File stateFile()
    {
        // The path is built independently of the window, so it has to stay equal to the one the
        // window reads and writes.
        return Tarq::Paths::applicationDataFolder().getChildFile("Tarq").getChildFile("logging_window_orvel_gui_tests.json");
    }
    static Tarq::LoggingWindow::Options options()
    {
        Tarq::LoggingWindow::Options o;
        o.font = juce::Font(14.0f);
        return o;
    }
    // Lists only the rows that pass the window's filters, not everything the logger holds.
    static juce::StringArray messages(const Tarq::LoggingWindow& w)
    {
        juce::StringArray out;
        for (const auto& e : w.getVisibleEntries()) out.add(e.message);
        return out;
    }
};
} // namespace

TEST_F(LogWindowTest, OneWindowPerProcessStyledAfterItsFirstRequester)
{
    juce::Component first, second;
    auto* window = Tarq::getLogWindow(first);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Tarq::getLogWindow(second), window);
    EXPECT_EQ(window->getName(), "Tarq Orvel logging window");
    EXPECT_FALSE(window->isVisible()) << "showing is the caller's business";
    EXPECT_FALSE(Tarq::Logging::getInstance()->isWindowVisible());
    window->setVisible(true);
    EXPECT_TRUE(Tarq::Logging::getInstance()->isWindowVisible());
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible()) << "closing hides it";
    // Logged while the window is hidden: it must keep collecting rows. They arrive through the
    // message loop, hence the polling.
    Tarq::Logging::logMessage("entry for the shared window", Tarq::LogLevel::warn);
    EXPECT_TRUE(GuiTest::runUntil([&] { return messages(*window).contains("entry for the shared window"); }));
    // The last engine going closes it.
    juce::Component::SafePointer<juce::Component> watch(window);
    // The safe pointer turns null only when the component is deleted, so this tells closing from
    // hiding. The raw window pointer must not be used after this call.
    Tarq::Logging::getInstance()->closeWindow();
    EXPECT_EQ(watch, nullptr);
    EXPECT_FALSE(Tarq::Logging::getInstance()->isWindowVisible());
}

TEST_F(LogWindowTest, TheStateFilePlacesTheWindowAndFiltersByLevelAndRoundTrips)
{
    const auto primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case
    {
        const char* what;
        juce::String file;
        juce::Rectangle<int> bounds;
        int level;
    };
    // A position off every display falls back relative to the primary display, while text that is
    // too small or malformed gives the fixed 100, 100. With a user area starting at 0, 25 the
    // first would be at 100, 125.
    const juce::Rectangle<int> fallback(primary.getX() + 100, primary.getY() + 100, 600, 800);
    const Case cases[] = {
        {"full screen text", R"({"/window_pos": "fs 120 130 640 480", "/log_level": 3})", {120, 130, 640, 480}, 3},
        {"plain", R"({"/window_pos": "50 60 300 250"})", {50, 60, 300, 250}, 0},
        {"too small", R"({"/window_pos": "50 60 150 900"})", {100, 100, 600, 800}, 0},
        {"past every display", R"({"/window_pos": "5000 10 640 480"})", fallback, 0},
        {"malformed", "{not json", {100, 100, 600, 800}, 0},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(stateFile().getParentDirectory().createDirectory());
        // Written before the window is constructed, because the constructor is what reads the
        // position and level.
        ASSERT_TRUE(stateFile().replaceWithText(c.file));
        Tarq::LoggingWindow window(options());
        EXPECT_EQ(window.getBounds(), c.bounds) << c.what;
        EXPECT_EQ(Tarq::Logging::getInstance()->minimumLevel.load(), c.level) << c.what;
        // The level outlives the window. Without the reset, the 3 from the first case could still
        // be in place when the next case expects 0.
        Tarq::Logging::getInstance()->minimumLevel = 0;
    }

    // With level 3, rows below it are hidden (they still reach the log).
    ASSERT_TRUE(stateFile().replaceWithText(R"({"/window_pos": "120 130 640 480", "/log_level": 3, "other": "kept"})"));
    {
        Tarq::LoggingWindow window(options());
        for (auto [text, level] : {std::pair{"a debug line", Tarq::LogLevel::debug}, {"an info line", Tarq::LogLevel::info},
                                   {"a warning", Tarq::LogLevel::warn}, {"an error", Tarq::LogLevel::error}})
            Tarq::Logging::logMessage(text, level);
        // The error is logged last, so once it shows, the earlier messages have had their turn and
        // their absence means they were filtered.
        ASSERT_TRUE(GuiTest::runUntil([&] { return messages(window).contains("an error"); }));
        EXPECT_TRUE(messages(window).contains("a warning"));
        EXPECT_FALSE(messages(window).contains("an info line"));
        EXPECT_FALSE(messages(window).contains("a debug line"));
        window.setTopLeftPosition(140, 150);
        // Showing and then hiding makes the window write its state. The move comes first so that
        // the new position, 140 150, is what gets saved with the unchanged size.
        window.setVisible(true);
        window.setVisible(false);
    }
    const auto written = juce::JSON::parse(stateFile());
    // Only the end is compared, as other text may stand before the numbers, like the "fs" in the
    // first case above.
    EXPECT_TRUE(written.getProperty("/window_pos", "").toString().endsWith("140 150 640 480"));
    EXPECT_EQ(int(written.getProperty("/log_level", -1)), 3) << "read only, and kept";
    EXPECT_EQ(written.getProperty("other", "").toString(), "kept");
    EXPECT_TRUE(stateFile().loadFileAsString().contains("\r\n"));
    // A window that was never shown or hidden leaves the file alone.
    ASSERT_TRUE(stateFile().replaceWithText("{}"));
    {
        Tarq::LoggingWindow window(options());
    }
    EXPECT_EQ(stateFile().loadFileAsString(), "{}");

    // A file that does not read is kept aside with its bytes, not written over.
    const auto kept = stateFile().getSiblingFile(stateFile().getFileNameWithoutExtension() + ".unreadable.json");
    // Removes a copy left by an earlier run, which could otherwise satisfy the check below.
    kept.deleteFile();
    ASSERT_TRUE(stateFile().replaceWithText("{\"/log_level\": 3,"));
    {
        Tarq::LoggingWindow window(options());
        window.setVisible(true);
        window.setVisible(false);
    }
    // The broken text has to survive unchanged in the copy, while the state file itself becomes
    // readable JSON again.
    EXPECT_EQ(kept.loadFileAsString(), "{\"/log_level\": 3,");
    EXPECT_TRUE(juce::JSON::parse(stateFile()).hasProperty("/window_pos"));
}

TEST_F(LogWindowTest, ClearHidesWhatCameBeforeItsSecondAndRowsAreColouredByLevel)
{
    Tarq::LoggingWindow window(options());
    Tarq::Logging::logMessage("before the clear", Tarq::LogLevel::info);
    ASSERT_TRUE(GuiTest::runUntil([&] { return messages(window).contains("before the clear"); }));
    // Clearing works in whole seconds: entries from the second of the click stay visible. The loop
    // waits for the next second, so a message logged at 12.4 is hidden by a click at 13.0; without
    // the wait both could fall in second 12 and the row would remain.
    const auto second = juce::Time::currentTimeMillis() / 1000;
    while (juce::Time::currentTimeMillis() / 1000 == second) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The click is delivered through the message loop, so its effect has to be waited for.
    window.getClearButton().triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !messages(window).contains("before the clear"); }));
    Tarq::Logging::logMessage("after the clear", Tarq::LogLevel::info);
    EXPECT_TRUE(GuiTest::runUntil([&] { return messages(window).contains("after the clear"); })) << "same second stays";
    EXPECT_TRUE(Tarq::Logging::getInstance()->getEntries().size() > 1) << "the logger keeps every entry";

    struct Case
    {
        Tarq::LogLevel level;
        // Expected ARGB value behind the text; 0 means that nothing is painted there and the
        // cleared image shows through.
        juce::uint32 back;
    };
    for (const auto& c : {Case{Tarq::LogLevel::debug, 0xFFEBFD5A}, Case{Tarq::LogLevel::log, 0}, Case{Tarq::LogLevel::info, 0xFF43A047},
                          Case{Tarq::LogLevel::warn, 0xFFECBF54}, Case{Tarq::LogLevel::error, 0xFFFC5454}})
    {
        juce::Image row(juce::Image::ARGB, 400, 22, true);
        juce::Graphics g(row);
        Tarq::LoggingWindow::paintEntry(g, {0, "message", c.level}, juce::Font(14.0f), 400, 22);
        // Samples near the left edge at mid-height for the background, then at x 390 of 400, far
        // beyond the short text, where the row must still be transparent.
        EXPECT_EQ(row.getPixelAt(2, 11).getARGB(), c.back) << int(c.level);
        EXPECT_EQ(row.getPixelAt(390, 11).getAlpha(), 0) << "behind the text only";
    }
    EXPECT_TRUE(Tarq::LoggingWindow::rowText({0, "hello", Tarq::LogLevel::warn}).endsWith(" - hello"));
}

TEST_F(LogWindowTest, SaveToDesktopWritesTheSupportReport)
{
    Tarq::LoggingWindow window(options());
    window.setName("Tarq Orvel logging window");
    // No message loop runs between this and the save, so the report must include the line even if
    // the window has not yet received it as a row.
    Tarq::Logging::logMessage("report line", Tarq::LogLevel::warn);
    const auto file = window.saveToDesktop();
    EXPECT_EQ(file, Tarq::Paths::desktopFolder().getChildFile("Tarq Orvel Support Info.txt"));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("Timestamp: ")) << text;
    EXPECT_TRUE(text.contains("Cores:     "));
    EXPECT_TRUE(text.contains("Display:   ")) << "one line per display";
    EXPECT_TRUE(text.contains(Tarq::Logging::supportSeparator));
    EXPECT_TRUE(text.contains(": WARN - report line\r\n"));
    // Once every CR LF pair is removed, a remaining line feed must have stood alone: "a\r\nb\n"
    // would leave "ab\n" and fail.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line ends in CR LF";
}

TEST_F(LogWindowTest, TheToolsListShowsOnlyNewEntriesFromInfoUp)
{
    Tarq::Logging::logMessage("old warning", Tarq::LogLevel::warn);
    // Delivers the old warning before the list exists, so that it can't arrive late and pass for a
    // new entry.
    GuiTest::pump();
    Tarq::LoggingComponent list;
    for (auto [text, level] : {std::pair{"d", Tarq::LogLevel::debug}, {"l", Tarq::LogLevel::log}, {"i", Tarq::LogLevel::info},
                               {"e", Tarq::LogLevel::error}})
        Tarq::Logging::logMessage(text, level);
    ASSERT_TRUE(GuiTest::runUntil([&] { return list.getEntries().size() == 2; }));
    // Gives late entries another chance to arrive: the wait above ends as soon as there are two,
    // so the count is checked again afterwards.
    GuiTest::pump();
    ASSERT_EQ(list.getEntries().size(), 2);
    EXPECT_EQ(list.getEntries()[0].message, "i");
    EXPECT_EQ(list.getEntries()[1].message, "e");
    list.setBounds(0, 0, 300, 100);
    GuiTest::paintToImage(list);
}
