// The parameter registry: value texts, steps, field conversion, controller map and host parameters.
#include "engine/EngineParameters.h"
#include "framework/Tolven.h"
#include "framework/TolvenAutoParameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

using namespace Tarq;

namespace
{
// A row's position is its parameter index, and the fields after the name are controller, lowest
// and highest value, default and display kind. The empty row ends the table, leaving a count of
// eight. The tests rely on this order, on the two rows sharing controller 7 and on the equal
// limits of the last named row.
const TolvenParameterRow kRows[] = {
    {"percent", kControllerNone, 0, 100, 0.0f, 5},
    {"switch", 7, 0, 1, 0.0f, 1},
    {"yesno", 7, 0, 1, 0.0f, 2},
    {"bipolar", kControllerNone, -127, 127, 0.5f, 0},
    {"byte", 74, 0, 127, 0.0f, 0},
    {"macro", kControllerNone, 0, 1, 0.25f, 6},
    {"nothing", kControllerNone, 0, 127, 0.0f, 4},
    {"flat", kControllerNone, 5, 5, 0.0f, 0},
    {},
};

TolvenDescription describe(const TolvenParameterRow* rows)
{
    TolvenDescription d;
    d.parameters = rows;
    d.pluginCode = fourCC("ORVE");
    d.vendor = "Tarq";
    d.product = "Orvel";
    d.version = 0x05021200;
    return d;
}

std::string textOf(TolvenAutomation& r, int index, float v)
{
    // Zeroed first, so a call that writes nothing comes back as an empty string instead of stack
    // contents.
    char text[64] = {};
    r.getParameterTextFor(index, text, sizeof(text), v);
    return text;
}
} // namespace

// Whole-number texts follow min + v * (max - min) with the fraction dropped: bipolar at 0.5 is
// -127 + 127 = 0, and byte at 0.5 is 63.5, shown as 63. Display kind 4 and index -1 both give an
// empty text.
TEST(TolvenRegistry, ValueTextsByDisplayKind)
{
    const auto d = describe(kRows);
    Tolven t(&d);
    struct Case
    {
        int index;
        float v;
        const char* text;
    } cases[] = {
        {0, 1.0f, "100%"}, {0, 0.5f, "50%"}, {1, 1.0f, "true"}, {1, 0.0f, "false"}, {2, 1.0f, "yes"},
        {3, 0.5f, "0"},    {3, 0.0f, "-127"}, {4, 0.5f, "63"},  {5, 0.5f, "0.50"},  {6, 0.7f, ""},
        {-1, 0.5f, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(t, c.index, c.v), c.text) << "index " << c.index << " v " << c.v;
}

TEST(TolvenRegistry, StepsNamesAndLookup)
{
    const auto d = describe(kRows);
    Tolven t(&d);
    EXPECT_EQ(t.getNumParameters(), 8);
    EXPECT_EQ(t.getParameterSteps(4), 128);
    EXPECT_EQ(t.getParameterSteps(1), 2);
    // The limits 0 and 1 would make two steps, as they do for "switch"; this row answers with
    // JUCE's step count for a continuous parameter instead.
    EXPECT_EQ(t.getParameterSteps(5), 0x7fffffff);
    // The lookup ignores case. A miss is the largest unsigned value, so callers have to compare it
    // before using it as an index.
    EXPECT_EQ(t.findParameter("BYTE"), 4u);
    EXPECT_EQ(t.findParameter("missing"), 0xFFFFFFFFu);
    char name[24];
    t.getParameterName(3, name);
    EXPECT_STREQ(name, "bipolar");
    EXPECT_EQ(t.getParameterNameText(-1), nullptr);
    EXPECT_FLOAT_EQ(t.getParameterDefault(5), 0.25f);
}

TEST(TolvenRegistry, FieldWritesAndReadsByStorageKind)
{
    const auto d = describe(kRows);
    Tolven t(&d);
    i8 byteField = 0;
    t.bindParameter("byte", &byteField, TolvenAutomation::kStoreInt8);
    t.setParameter(4, 1.0f);
    EXPECT_EQ(byteField, 127);
    t.setParameter(4, 0.5f);
    EXPECT_EQ(byteField, 63);
    // Changed behind the registry's back: the read gives 1.0 because it converts the bound field,
    // 127 / 127, and does not return the 0.5 set last.
    byteField = 127;
    EXPECT_FLOAT_EQ(t.getParameter(4), 1.0f);

    i8 signedField = -127;
    t.bindParameter("bipolar", &signedField, TolvenAutomation::kStoreInt8);
    EXPECT_FLOAT_EQ(t.getParameter(3), 0.0f);
    t.setParameter(3, 0.5f);
    EXPECT_EQ(signedField, 0);

    float macro = 0.0f;
    t.bindParameter("macro", &macro, TolvenAutomation::kStoreFloat);
    t.setParameter(5, 0.3f);
    EXPECT_FLOAT_EQ(macro, 0.3f);

    // Unbound parameters keep the value they were given.
    t.setParameter(0, 0.42f);
    EXPECT_FLOAT_EQ(t.getParameter(0), 0.42f);

    // A parameter without range never divides by zero.
    i8 flat = 5;
    t.bindParameter("flat", &flat, TolvenAutomation::kStoreInt8);
    EXPECT_EQ(t.getParameter(7), 0.0f);
    EXPECT_EQ(t.normaliseParameter(7, 5.0f), 0.0f);
}

TEST(TolvenRegistry, ControllerMapLaterRowWins)
{
    const auto d = describe(kRows);
    Tolven t(&d);
    // Rows 1 and 2 both name controller 7, and an entry holds one index, so the later row stays.
    // Controller 1 is in no row and keeps -1.
    EXPECT_EQ(t.controllerMap[7], 2);
    EXPECT_EQ(t.controllerMap[74], 4);
    EXPECT_EQ(t.controllerMap[1], -1);
}

TEST(TolvenRegistry, VersionNameAndVendor)
{
    auto d = describe(kRows);
    Tolven t(&d);
    EXPECT_STREQ(t.getVersionText(), "5.2.18");
    // The version holds one byte per part, here 5, 2, 18 and 0. The decimal form has one digit for
    // each, so 18 counts as 9: 5000 + 200 + 90 + 0. The second version below has no part above 9
    // and gives 1234.
    EXPECT_EQ(t.getVendorVersion(), 5290);
    char text[64];
    ASSERT_TRUE(t.getEffectName(text, 64));
    EXPECT_STREQ(text, "Tarq Orvel");
    EXPECT_STREQ(t.getBuildText(), "");

    d.version = 0x01020304;
    Tolven other(&d);
    EXPECT_EQ(other.getVendorVersion(), 1234);
}

TEST(TolvenRegistry, EngineTableMatchesHostParameterList)
{
    const auto& d = engineDescription();
    Tolven t(&d);
    // This stops the test on a wrong count, since the fixed indices below, up to 44, would then
    // point at other parameters.
    ASSERT_EQ(t.getNumParameters(), kNumEngineParameters);
    EXPECT_STREQ(t.getParameterNameText(0), "main filter");
    EXPECT_STREQ(t.getParameterNameText(28), "automation source 1");
    EXPECT_STREQ(t.getParameterNameText(44), "aftertouch");
    EXPECT_EQ(textOf(t, 3, 0.5f), "63");
    EXPECT_EQ(textOf(t, 0, 1.0f), "enabled");
    EXPECT_EQ(textOf(t, 0, 0.0f), "bypass");
    EXPECT_EQ(textOf(t, 14, 0.5f), "0");
    EXPECT_EQ(t.controllerMap[kControllerPitchBend], 42);
    EXPECT_EQ(t.controllerMap[kControllerChannelPressure], 44);
    EXPECT_EQ(t.controllerMap[1], 43);
    EXPECT_EQ(t.controllerMap[74], 1);
}

TEST(TolvenAutoParameter, AnswersThroughTheRegistry)
{
    const auto& d = engineDescription();
    Tolven t(&d);
    TolvenAutoParameter delayMix(&t, 3, "delay mix", true, false);
    TolvenAutoParameter macro(&t, 36, "macro 1", true, false);
    EXPECT_EQ(delayMix.getParameterID(), "3");
    EXPECT_EQ(delayMix.getName(100), "delay mix");
    EXPECT_EQ(delayMix.getText(0.5f, 10), "63");
    // The text loses precision: 0.5 is shown as 63, but 63 reads back as 63 / 127, about 0.496.
    EXPECT_FLOAT_EQ(delayMix.getValueForText("63"), 63.0f / 127.0f);
    EXPECT_EQ(macro.getNumSteps(), 0x7fffffff);
    EXPECT_EQ(t.getParameterObject(3), &delayMix);
    delayMix.valueToText = [](float) { return juce::String("custom"); };
    EXPECT_EQ(delayMix.getText(0.1f, 10), "custom");
}

TEST(TolvenAutoParameterThreaded, ChangesFromOtherThreadsAreAnnouncedOnTheMessageThread)
{
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } listener;
    const auto& d = engineDescription();
    Tolven t(&d);
    TolvenAutoParameter p(&t, 3, "delay mix", true, false);
    p.addChangeListener(&listener);
    std::thread audio([&] { p.setValue(0.5f); });
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(listener.calls, 0); // nothing was posted from the other thread
    // setValue on the other thread only left the change pending; this call announces it. Delivery
    // is asynchronous, so the loop must run before the count is checked. The second flush finds
    // nothing pending and the count stays at 1.
    p.flushPendingChange();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(listener.calls, 1);
    p.flushPendingChange();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(listener.calls, 1);
    p.removeChangeListener(&listener);
}
