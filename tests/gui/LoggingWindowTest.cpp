#include "tests/gui/GuiTestSupport.h"

#include "foundation/Paths.h"
#include "gui/toolkit/dialogs/LoggingWindow.h"

#include <gtest/gtest.h>

TEST(LoggingWindow, OneWindowPerProcessThatListsAndSavesTheLog)
{
    juce::Component first, second;
    auto* window = Tarq::getLogWindow(first);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Tarq::getLogWindow(second), window);
    EXPECT_EQ(window->getName(), "Tarq Orvel logging window");
    EXPECT_FALSE(window->isVisible()); // showing is the caller's business
    Tarq::Logging::logMessage("widget test entry", Tarq::LogLevel::warn);
    ASSERT_TRUE(GuiTest::runUntil([&] { return window->getRows().joinIntoString("\n").contains("widget test entry"); }));
    const auto file = window->saveToDesktop();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.isAChildOf(Tarq::Paths::desktopFolder()));
    EXPECT_TRUE(file.loadFileAsString().contains("WARN widget test entry"));
    window->clearEntries();
    EXPECT_EQ(window->getNumRows(), 0);
}
