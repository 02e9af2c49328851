/*
 * Checks how skins reach components and drawing code, and how the skin browser switches between
 * them. A component's skin hook is driven by look-and-feel changes, the look-and-feel reads its
 * options from preferences, and frames and scroll bars are checked pixel by pixel on small images.
 * The browser talks to the skin through a host interface, which a small adapter implements here
 * over the test skin. Thumbnails and closing finish later on the message loop, so the test waits
 * for them.
 */
#include "GuiTestSupport.h"
#include "SkinTestSupport.h"
#include "foundation/Preferences.h"
#include "gui/skin/GUI_SkinBrowser.h"
#include "gui/skin/PanelFrame.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/GUI_Dial.h"

#include <gtest/gtest.h>

namespace
{
struct CountingSkinned : Tarq::SkinnedComponent
{
    void skinChanged() override { ++hooks; }
    int hooks = 0;
};

// The editor's side of the browser over one skin support.
struct BrowserHost : Tarq::SkinBrowserHost
{
    explicit BrowserHost(SkinTest::MainSkin& s) : skin(s) {}
    juce::StringArray getSkinNames() override { return names; }
    juce::String getCurrentSkinName() override { return skin.skin->getSkinName(); }
    void loadSkin(const juce::String& name) override { skin.skin->loadSkin(name); }
    void writeSkinThumbnail() override { skin.skin->writeThumbnail(); }
    juce::File getSkinThumbnailFile(const juce::String& name) override { return skin.skin->getThumbnailFile(name); }
    juce::File getSkinFamilyFolder() override { return skin.skin->getFamilyFolder(); }
    juce::Component& getSkinRoot() override { return *skin.skin; }
    // Destroys the browser, which must therefore not touch its own members after making this call.
    void closeSkinBrowser() override { browser.reset(); }

    SkinTest::MainSkin& skin;
    juce::StringArray names;
    // Declared last so it goes first, while the skin reference and the names it reads through the
    // host still exist.
    std::unique_ptr<Tarq::GUI_SkinBrowser> browser;
};
} // namespace

TEST(SkinnedComponent, HookRunsOnlyUnderTheSkinnedLookAndFeel)
{
    SkinTest::MainSkin s;
    CountingSkinned plain;
    {
        GuiTest::Window window;
        window.content.addAndMakeVisible(plain);
        // The window has no skinned look-and-feel, so even an explicit change message must leave
        // the hook alone.
        window.content.sendLookAndFeelChange();
        EXPECT_EQ(plain.hooks, 0);
        window.content.removeChildComponent(&plain);
    }
    CountingSkinned added;
    int callbacks = 0;
    // Fixes the order of the two notifications: callbacks++ yields the count before this call, so
    // it equals hooks only if onSkinChanged runs before skinChanged. On the first change both are
    // 0.
    added.onSkinChanged = [&] { EXPECT_EQ(callbacks++, added.hooks); };
    added.colourSlots = {0x2000002};
    s.skin->addAndMakeVisible(added);
    EXPECT_EQ(added.hooks, 1);
    s.skin->loadSkin("---");
    EXPECT_EQ(added.hooks, 2);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(added.findSkinColour(0).getARGB(), 0xfffc8152u); // slot 0 stands for "accent"
    // A full colour ID is looked up directly and does not go through colourSlots.
    EXPECT_EQ(added.findSkinColour(0x2000004).getARGB(), 0xffdfe9f4u);
    s.skin->removeChildComponent(&added);
}

TEST(SkinLookAndFeel, OptionsFollowThePreferences)
{
    GUI_OrvelLookAndFeel lf;
    GUI_RetroLookAndFeel retro;
    Preferences prefs;
    // The look-and-feel keeps the pointer, so the changes to prefs below take effect without
    // another call.
    lf.setPreferences(&prefs);
    Tarq::GUI_Dial dial;
    juce::Slider slider;
    EXPECT_TRUE(lf.shouldHideMouseOnDrag(dial));
    EXPECT_FALSE(lf.shouldHideMouseOnDrag(slider));
    EXPECT_FALSE(retro.shouldHideMouseOnDrag(dial));
    prefs.unboundedMouse = false;
    EXPECT_FALSE(lf.shouldHideMouseOnDrag(dial));
    EXPECT_FALSE(lf.isKeyboardFocusEnabled());
    prefs.accessibleKeyboard = true;
    EXPECT_TRUE(lf.isKeyboardFocusEnabled());
    EXPECT_EQ(lf.findColour(juce::PopupMenu::highlightedTextColourId).getARGB(), 0xffacbdd5u);
    juce::TextButton button;
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 20).getHeight(), lf.getDefaultFont(12.0f).getHeight());
    // The font does not grow in proportion to the button: height 20 gives size 12, but height 40
    // gives 16, not 24.
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 40).getHeight(), lf.getDefaultFont(16.0f).getHeight());

    // A scroll bar whose thumb fills it draws only its hover track.
    juce::ScrollBar bar(true);
    bar.setSize(10, 100);
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colours::red);
    bar.getProperties().set("inset", 2);
    juce::Image image(juce::Image::ARGB, 10, 100, true);
    {
        juce::Graphics g(image);
        // The thumb starts at 20 and is 30 long, so y 30 lies within it, and the mouse counts as
        // over the bar. With the inset of 2 the thumb leaves x 0 and 1 to the red track and covers
        // x 5.
        lf.drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 30, true, false);
    }
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::red); // square track with an inset
    EXPECT_EQ(image.getPixelAt(1, 30), juce::Colours::red); // the thumb stays 2 pixels inside
    EXPECT_NE(image.getPixelAt(5, 30), juce::Colours::red);
}

TEST(PanelFrame, BandsAndOutline)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        // The red header is 10 pixels high and the corner size is 0, so the corner pixel is
        // filled, y 5 is red and y 30 shows the blue body.
        Tarq::drawFrame(g, juce::Colours::transparentBlack, juce::Colours::red, juce::Colours::blue, {0, 0, 40, 40}, 10, 0);
    }
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(20, 5), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(20, 30), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(38, 38), juce::Colours::blue);

    juce::Image tall(juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g(tall);
        // A header of 50 is taller than the frame of 20, so it is limited to the frame. The corner
        // size of 8 rounds the top, while the lower corners stay square.
        Tarq::drawFrame(g, juce::Colours::transparentBlack, juce::Colours::red, juce::Colours::transparentBlack,
                        {0, 0, 40, 20}, 50, 8);
    }
    EXPECT_EQ(tall.getPixelAt(20, 19), juce::Colours::red); // the header covers it all
    EXPECT_TRUE(tall.getPixelAt(0, 0).isTransparent());     // rounded at the top
    EXPECT_EQ(tall.getPixelAt(0, 19), juce::Colours::red);   // square at the bottom
}

TEST(SkinBrowser, TilesKeysAndThumbnails)
{
    SkinTest::MainSkin s;
    for (const char* name : {"A.json", "B.json", "C.json", "D.json", "E.json"})
        s.familyFolder().getChildFile(name).replaceWithText("{}");
    s.skin->getThumbnailFile("A.json"); // makes the thumbnail folder
    BrowserHost host(s);
    host.names = {"A.json", "B.json", "C.json", "D.json", "E.json"};
    s.skin->loadSkin("---");
    // The position is static and shared by every browser in the process, so it is reset here to
    // keep an earlier browser from affecting this one.
    Tarq::GUI_SkinBrowser::lastScrollPosition = -1;
    host.browser = std::make_unique<Tarq::GUI_SkinBrowser>(host);
    auto& b = *host.browser;
    // The five files and the built-in skin "---" make six tiles, with "---" first.
    EXPECT_EQ(b.getTitle(), "Skin Browser [ 6 ]");
    // The browser sits flush with the lower right corner of a 1466 by 1112 area, at x 713 and y
    // 258.
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(1466 - 753, 1112 - 854, 753, 854));
    EXPECT_EQ(b.getTile(0)->getSkinName(), "---");
    EXPECT_FALSE(b.getTile(2)->hasImage());

    // Four tiles fit in a row, so D.json is index 4, right below "---". Down from D.json would be
    // index 8 and is limited to the last tile, E.json at 5; Up from there is 5 - 4 = 1, A.json.
    // Left and Right stop at the ends without wrapping.
    const std::pair<int, const char*> keys[] = {
        {juce::KeyPress::upKey, "---"},  {juce::KeyPress::leftKey, "---"}, {juce::KeyPress::downKey, "D.json"},
        {juce::KeyPress::downKey, "E.json"}, {juce::KeyPress::rightKey, "E.json"}, {juce::KeyPress::upKey, "A.json"},
        {juce::KeyPress::leftKey, "---"}, {juce::KeyPress::rightKey, "A.json"}};
    for (auto [key, expected] : keys)
    {
        // A key counts as handled even when the selection cannot move, and each move loads the
        // skin at once through the host.
        EXPECT_TRUE(b.keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(s.skin->getSkinName(), expected);
    }

    // The skin chosen had no thumbnail: one is written shortly after and the tile shows it.
    auto* tile = b.getTile(1);
    EXPECT_TRUE(GuiTest::runUntil([&] { return tile->hasImage(); }));
    EXPECT_TRUE(s.skin->getThumbnailFile("A.json").existsAsFile());
    EXPECT_FALSE(tile->isThumbnailOutdated());
    // Dating the skin file an hour ahead makes it newer than the thumbnail just written.
    s.familyFolder().getChildFile("A.json").setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::hours(1));
    EXPECT_TRUE(tile->isThumbnailOutdated()); // the skin is found in its family folder
    GuiTest::paintToImage(b);

    // Closing keeps the scroll position for the next browser; closing twice is harmless.
    b.getViewport().setViewPosition(0, 40);
    // Read back instead of assuming 40, because a viewport limits the position to what its content
    // allows.
    const int kept = b.getViewport().getViewPositionY();
    // The request is carried out later on the message loop, so b still exists for the second call;
    // after the wait below it must not be used.
    b.inputAttemptWhenModal();
    b.inputAttemptWhenModal();
    EXPECT_TRUE(GuiTest::runUntil([&] { return host.browser == nullptr; }));
    EXPECT_EQ(Tarq::GUI_SkinBrowser::lastScrollPosition, kept);
    host.browser = std::make_unique<Tarq::GUI_SkinBrowser>(host);
    EXPECT_EQ(host.browser->getViewport().getViewPositionY(), kept);
    host.browser.reset();
}
