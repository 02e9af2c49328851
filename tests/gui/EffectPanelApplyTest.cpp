// Every effect panel applies its record through the engine's entry for it (engine/FxGroupApply), which leaves an
// apply made while a load holds the loads' lock to that load: a panel that applied its record to a chain itself
// would change the chain under the load, on the editor's thread.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/FxChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace
{
using namespace Tarq;

// Its test holds the loads' lock on a thread of its own while the panels are edited here.
class EffectPanelsThreaded : public test::FxPanelFixture
{
  protected:
    // What the chain runs of the effect: the parameters its applies set (the filter's are the chain's own).
    static std::vector<float> applied(FxChain& chain, int id)
    {
        std::vector<float> v;
        if (id == FXId::kFilter)
            for (int k = 0; k < 3; ++k)
                v.push_back(chain.getFilter().getParameter(k));
        if (auto* effect = chain.effect(id))
            for (int k = 0; k < 40; ++k)
                v.push_back(effect->getParameter(k));
        v.push_back(float(chain.impulseResponseRevision));
        return v;
    }

    // Every control of the panel that edits a field of the record.
    std::vector<juce::Component::SafePointer<juce::Component>> boundControls(juce::Component& panel)
    {
        std::vector<juce::Component::SafePointer<juce::Component>> found;
        std::function<void(juce::Component&)> walk = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (registry().getBinding(child) != nullptr) found.emplace_back(child);
                walk(*child);
            }
        };
        walk(panel);
        return found;
    }
};
} // namespace

// Each control of each kind of panel is moved while another thread holds the loads' lock, as a load does: the chain
// is not applied to on this thread (no change reported, the effect's settings as they were), the editor never
// waits for the load, and the applies left to it are made on its thread once it lets go.
TEST_F(EffectPanelsThreaded, EveryPanelsApplyIsLeftToALoadThatHoldsTheLoadsLock)
{
    const char* kinds[] = {"insert1", "tg",     "filter", "eq1",       "delay",        "reverb",       "impulse",
                           "glitch",  "otter",  "boost",  "follower",  "ducker",       "vinylizer",    "bucket delay",
                           "particle", "hex eq", "vowel filter"};
    int madeByTheLoad = 0;
    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        loadChain({kind});
        auto* panel = openPanel(0);
        ASSERT_NE(panel, nullptr);
        const auto controls = boundControls(*panel);
        EXPECT_FALSE(controls.empty());
        const int id = FXId::fromName(kind, kChainEntryLength);
        auto& chain = engine().fxChains[kMainFxGroup];

        std::mutex changersLock;
        std::vector<std::thread::id> changers;
        const auto reported = chain.onChanged;
        chain.onChanged = [&, reported]
        {
            {
                const std::lock_guard lock(changersLock);
                changers.push_back(std::this_thread::get_id());
            }
            if (reported) reported();
        };
        std::atomic<bool> held{false}, letGo{false}, waitedFor{false};
        std::thread load(
            [&]
            {
                auto loads = engine().lockStateLoads();
                held = true;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!letGo && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                waitedFor = !letGo;
            });
        while (!held)
            std::this_thread::yield();
        const auto before = applied(chain, id);
        for (const auto& control : controls)
            if (control != nullptr) move(*control);
        const auto here = std::this_thread::get_id();
        {
            const std::lock_guard lock(changersLock);
            EXPECT_EQ(std::count(changers.begin(), changers.end(), here), 0) << "applied here, under the load";
        }
        EXPECT_EQ(applied(chain, id), before) << "the effect changed under the load";
        letGo = true;
        const auto loadThread = load.get_id();
        load.join();
        EXPECT_FALSE(waitedFor) << "the editor waited for the load";
        chain.onChanged = reported;
        madeByTheLoad += int(std::count(changers.begin(), changers.end(), loadThread));
        GuiTest::pump(20);
    }
    EXPECT_GT(madeByTheLoad, 0) << "the applies left to the load were made when it let go";
}
