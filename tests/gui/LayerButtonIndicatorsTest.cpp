// The strip-look layer buttons of the modulation and routing pages: their colour bar brightens with the
// layer's activity on the front panel's tick and settles again; tab-look buttons and Main stay at level 0.
#include "LayerPageFixture.h"

#include "gui/editor/GUI_LayerButton.h"
#include "gui/pages/mod/GUI_Modulation.h"
#include "gui/pages/routing/GUI_Routing.h"

namespace
{
struct LayerButtonIndicators : LayerPageFixture
{
    GUI_LayerButtonBar& showHeader(int pageId)
    {
        editor->getFront().showPage(pageId);
        GuiTest::pump(20);
        auto* shown = editor->getFront().getPage(pageId);
        if (auto* mod = dynamic_cast<GUI_Modulation*>(shown)) return mod->getHeader();
        if (auto* routing = dynamic_cast<GUI_Routing*>(shown)) return routing->header;
        throw std::runtime_error("no page with a layer bar");
    }

    // Brightness of the colour bar at the button's left edge, as painted.
    static float barBrightness(GUI_LayerButton& b)
    {
        const auto image = b.createComponentSnapshot(b.getLocalBounds(), false, 1.0f);
        return image.getPixelAt(1, image.getHeight() / 3).getPerceivedBrightness();
    }

    void tick()
    {
        ASSERT_TRUE(GuiTest::runUntil([&] { return editor->getFront().tick(); }));
    }
};
} // namespace

TEST_F(LayerButtonIndicators, StripButtonsFollowTheLayersActivity)
{
    for (const int pageId : {int(PluginEditor_Front::modulationPage), int(PluginEditor_Front::routingPage)})
    {
        SCOPED_TRACE(pageId);
        auto& bar = showHeader(pageId);
        auto& layer = bar.getButton(1);
        ASSERT_TRUE(layer.isShowing());
        // Quiet: nothing played for a while.
        play(400, false);
        tick();
        EXPECT_FLOAT_EQ(layer.getLevel(), 0.0f);
        const float quiet = barBrightness(layer);

        play(2, true);
        tick();
        EXPECT_GT(layer.getLevel(), 0.5f) << "a note that starts lights the layer's bar";
        EXPECT_FLOAT_EQ(bar.getButton(0).getLevel(), 0.0f);
        EXPECT_GT(barBrightness(layer), quiet + 0.05f);

        // Still animations: no level at all.
        engine().settings->limitAnimations = true;
        tick();
        EXPECT_FLOAT_EQ(layer.getLevel(), 0.0f);
        engine().settings->limitAnimations = false;

        // The activity runs out while the note is held; the bar settles.
        play(400, false);
        tick();
        EXPECT_FLOAT_EQ(layer.getLevel(), 0.0f);
        processor->reset();
    }
}

TEST_F(LayerButtonIndicators, TabButtonsKeepLevelZero)
{
    play(2, true);
    tick();
    auto& b = page().getHeader().getButton(1);
    EXPECT_FLOAT_EQ(b.getLevel(), 0.0f);
}
