/*
 * Checks how a Markdown viewer splits text into items, lays them out and reports scrolling, and
 * how an image's chain of halved copies is built, chosen from and drawn. The parsing test relies
 * on one item per source line, blank lines included, so its indexes follow the order of lines in
 * the text.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/text/MarkdownViewerComponent.h"

#include <gtest/gtest.h>

using Tarq::MarkdownText;

TEST(MarkdownViewer, LinesBecomeTheRightItems)
{
    Tarq::MarkdownViewerComponent viewer("");
    viewer.setBounds(0, 0, 412, 300);
    EXPECT_EQ(viewer.getDocument()->getHeight(), 0);
    EXPECT_EQ(viewer.getContent().getHeight(), 40);

    // The eleven lines give items 0 to 10. The first ends in CR LF, so the title check also proves
    // that the carriage return is removed.
    viewer.setText("# Title\r\n---\n--\n\n* one\ncontinued\n\nafter\n#### four\n1999 was a year\n### small");
    const auto& items = viewer.getDocument()->items;
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items[1]->getHeight(), 15); // rule
    EXPECT_NE(dynamic_cast<Tarq::MarkdownLine*>(items[1]), nullptr);
    EXPECT_NE(dynamic_cast<MarkdownText*>(items[2]), nullptr); // two dashes are text
    EXPECT_NE(dynamic_cast<Tarq::MarkdownVSpace*>(items[3]), nullptr);
    auto* title = dynamic_cast<MarkdownText*>(items[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Title");
    EXPECT_EQ(title->spaceAbove, 15);
    auto* bullet = dynamic_cast<MarkdownText*>(items[4]);
    auto* continued = dynamic_cast<MarkdownText*>(items[5]);
    auto* after = dynamic_cast<MarkdownText*>(items[7]);
    EXPECT_EQ(bullet->text, "one");
    EXPECT_EQ(bullet->bulletWidth, 14);
    EXPECT_EQ(bullet->indent, 14);
    EXPECT_EQ(continued->indent, 14); // lines up with the list item's text
    EXPECT_EQ(after->indent, 0);      // not after a blank line
    // Four hashes do not make a heading, so the line keeps them as plain text.
    EXPECT_EQ(dynamic_cast<MarkdownText*>(items[8])->text, "#### four");
    EXPECT_EQ(MarkdownText::listMarker("1999 was a year"), "1999");
    EXPECT_EQ(dynamic_cast<MarkdownText*>(items[10])->spaceAbove, 5);
    EXPECT_TRUE(viewer.getDocument()->getText().contains("Title\n"));
}

TEST(MarkdownViewer, PaintsAtOddSizesAndReportsScrolling)
{
    Tarq::MarkdownViewerComponent viewer("# A\n" + juce::String::repeatedString("word ", 400));
    // Starts outside the expected result, so a callback that never runs fails the test.
    double last = -1.0;
    viewer.onScroll = [&](double p) { last = p; };
    for (const auto& r : GuiTest::oddSizes)
    {
        viewer.setBounds(r);
        GuiTest::paintToImage(viewer);
    }
    viewer.setBounds(0, 0, 300, 100);
    // Far past the end of the text, so the view stops at the bottom and reports 1.
    viewer.setViewPosition(0, 1 << 20);
    EXPECT_NEAR(last, 1.0, 1e-9);
}

TEST(ImageMipmaps, HalvesUntilSmallAndPicksTheLevelForTheScale)
{
    juce::Image image(juce::Image::ARGB, 1000, 600, true);
    Tarq::ImageMipmaps maps(image, 5);
    // The original plus five halvings, rounded down: 125 becomes 62, then 31.
    ASSERT_EQ(maps.getNumLevels(), 6);
    const int widths[] = {1000, 500, 250, 125, 62, 31};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(maps.getLevel(i).getWidth(), widths[i]);
    // For a width of 100 the 125 level would be enough, yet 250 is expected; likewise 500 rather
    // than 250 for 200.
    EXPECT_EQ(maps.getLevel(maps.chooseLevel(100, 60)).getWidth(), 250);
    EXPECT_EQ(maps.getLevel(maps.chooseLevel(200, 120)).getWidth(), 500);

    const char junk[] = "not an image";
    Tarq::ImageMipmaps broken(junk, sizeof junk, 5);
    EXPECT_TRUE(broken.getBounds().isEmpty());
    juce::Image target(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(target);
    // An undecodable image and an empty target area must both be harmless to draw.
    broken.draw(g, {0, 0, 10, 10});
    maps.draw(g, {0, 0, 0, 0});
    maps.draw(g, {0, 0, 10, 10});
    juce::Image tiny(juce::Image::SingleChannel, 40, 40, true);
    EXPECT_EQ(Tarq::ImageMipmaps(tiny, 5).getNumLevels(), 1);
}
