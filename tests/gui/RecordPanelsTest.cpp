// The panels of the reverb, bucket-brigade delay, boost, ducker, follower, group filter, three-band compressor
// and particle effects: each control edits its field of the effect's record, and moving it reaches the effect.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/FxChain.h"
#include "gui/pages/fx/GUI_FX_RecordPanel.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tarq;

struct Case
{
    const char* slot;
    const char* component; // the panel's component ID
    const char* controls;  // "Name@byte" in the panel's order; "#id" for a modulation destination of group 0
};

const Case kCases[] = {
    {"reverb", "reverb",
     "Mix@2#82456 Pre-Delay@8 Decay@3#82458 Modulation@7#82457 Low-Cut@5#82459 High-Cut@6#82460 "
     "Damping@26#82461 Early-Late@27 Shimmer@28 Feedback@29#82462 Shift@30#82463 Split@31 type@10"},
    {"bucket delay", "bbd",
     "Mix@1#82549 Time@2#82550 High-Cut@9#82552 Low-Cut@8#82551 Feedback@3#82553 Drive@4#82554 Age@5#82555 "
     "Width@6#82556 sync@7"},
    {"boost", "boost", "Low@1 Mid@2 Freq@3 High@4"},
    {"ducker", "ducker", "Depth@1#82528 Length@2#82530 Shape@3#82529"},
    {"follower", "follower", "Gain@1 Attack@2 Release@3 Delay@4"},
    {"filter", "filter", "Cutoff@2#82449 Res@3#82450 type@4"},
    {"otter", "otter",
     "Dry@1#82477 Wet@2#82478 Mid-Threshold@3#82485 Mid-Ratio@4#82481 Low-Split@5#82487 High-Split@6#82488 "
     "Low-Gain@7#82489 Mid-Gain@8#82490 High-Gain@9#82491 Env-Scale@10#82492 Low-Threshold@11#82484 "
     "High-Threshold@12#82486 Low-Ratio@13#82480 High-Ratio@14#82482"},
    {"particle", "particle",
     "Mix@1#82561 Density@2#82562 Lifetime@3#82563 Feedback@4#82564 Width@5#82565 Low-Range@6#82566 "
     "High-Range@7#82567 Low-Cut@8#82568 High-Cut@9#82569 Noise@10#82570 Motion@11#82571 Space@12#82572 "
     "Variation@13#82573 Pre-Delay@14#82574"},
};

void move(juce::Component& c)
{
    if (auto* s = dynamic_cast<juce::Slider*>(&c))
        s->setValue(s->getValue() >= s->getMaximum() ? s->getMinimum() : s->getMaximum(), juce::sendNotificationSync);
    else if (auto* b = dynamic_cast<juce::Button*>(&c))
        b->setToggleState(!b->getToggleState(), juce::sendNotificationSync);
    else if (auto* box = dynamic_cast<juce::ComboBox*>(&c))
        box->setSelectedItemIndex(box->getSelectedItemIndex() == box->getNumItems() - 1 ? 0 : box->getNumItems() - 1,
                                  juce::sendNotificationSync);
}

class RecordPanels : public test::FxPanelFixture
{
};
} // namespace

TEST_F(RecordPanels, EachControlEditsItsFieldAndReachesTheEffect)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.slot);
        loadChain({c.slot});
        auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getComponentID(), c.component);
        EXPECT_GT(panel->getHeight(), 60);
        const int id = FXId::fromName(c.slot, kChainEntryLength);
        const auto block = OSHelpers::FX::getFXPresetBlock(mainChain(), id);
        ASSERT_NE(block.data, nullptr);
        auto& chain = engine().fxChains[kMainFxGroup];
        auto* effect = chain.effect(id);
        auto parameters = [&chain, effect, id]
        {
            std::vector<float> v;
            // The filter is a module: read what the chain set on it.
            if (id == FXId::kFilter)
                return std::vector<float>{chain.getFilter().getParameter(0), chain.getFilter().getParameter(1)};
            for (int k = 0; effect != nullptr && k < 40; ++k)
                v.push_back(effect->getParameter(k));
            return v;
        };
        for (const auto& token : juce::StringArray::fromTokens(c.controls, " ", ""))
        {
            const auto name = token.upToFirstOccurrenceOf("@", false, false);
            const int byte = token.fromFirstOccurrenceOf("@", false, false).getIntValue();
            const int destination = token.contains("#") ? token.fromFirstOccurrenceOf("#", false, false).getIntValue() : 0;
            SCOPED_TRACE(name.toStdString());
            auto* control = panel->findControl(name);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->isVisible());
            const auto* binding = registry().getBinding(control);
            ASSERT_NE(binding, nullptr);
            EXPECT_EQ(static_cast<const u8*>(binding->field) - static_cast<const u8*>(block.data), byte);
            int registered = 0;
            for (const auto& [target, target_id] : panel->getModulationTargets())
                if (target == control) registered = target_id;
            EXPECT_EQ(registered, destination == 0 ? 0 : destination + GUI_FX_Base::kGroupDestinationStride * kMainFxGroup);

            std::vector<u8> before(static_cast<const u8*>(block.data), static_cast<const u8*>(block.data) + block.size);
            tick();
            const auto beforeParameters = parameters();
            move(*control);
            int changed = 0;
            for (size_t k = 0; k < block.size; ++k)
                changed += before[k] != static_cast<const u8*>(block.data)[k] ? 1 : 0;
            EXPECT_GE(changed, 1);
            if (name != "type") EXPECT_NE(before[size_t(byte)], static_cast<const u8*>(block.data)[byte]);
            tick();
            // The shimmer split, the routing texts and the sync switch change how the effect runs, not a
            // parameter; the follower keeps its parameters to itself.
            if (name != "Split" && name != "type" && name != "sync" && id != FXId::kFollower)
                EXPECT_NE(parameters(), beforeParameters) << "the effect never saw it";
        }
    }
}
