// Saving and loading arpeggiator presets from the page: name checks, the overwrite question, loading anywhere.
#include "engine/OrvelAudioProcessor.h"
#include "state/presets/ComponentPresetIO.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/ArpPresetActions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;

namespace
{
// Stands in for the page: it records message keys instead of showing them, and answers questions
// from `answer`, which is false unless a test changes it. `loaded` starts at -99, so a missing
// `presetLoaded` call shows.
struct FakeHost : ArpPageHost
{
    OrvelAudioProcessor processor;
    TolvenDirectMemory registry;
    juce::StringArray messages;
    bool answer = false;
    int loaded = -99;

    OS& getEngine() override { return processor.getEngine(); }
    TolvenDirectMemory& getRegistry() override { return registry; }
    juce::MidiKeyboardState& getKeyboardState() override { return processor.keyboardState; }
    void showMessage(const juce::String& key, const juce::String&) override { messages.add(key); }
    void confirm(const juce::String& key, const juce::String&, std::function<void(bool)> fn) override
    {
        messages.add(key);
        // Answers before `confirm` returns, so the checks can follow a save directly without
        // pumping messages.
        fn(answer);
    }
    void presetLoaded(int level) override { loaded = level; }
};
} // namespace

TEST(ArpPresetActions, SaveChecksNamesAndAsksBeforeOverwriting)
{
    auto host = std::make_unique<FakeHost>();
    auto& p = host->getEngine().preset;
    p.layers[3].arp.speed = 9;

    // A slash and an empty name are each refused with the same message, and no overwrite question
    // follows.
    ArpPresetActions::save(*host, 3, "a/b");
    ArpPresetActions::save(*host, 3, "");
    EXPECT_EQ(host->messages, juce::StringArray({"plb_rename_error", "plb_rename_error"}));

    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Pulse.ova");
    // A file left from an earlier run would turn the first save into an overwrite, which the
    // default answer refuses.
    file.deleteFile();
    host->messages.clear();
    ArpPresetActions::save(*host, 3, "Pulse");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(host->messages.isEmpty());

    // A speed unlike the saved 9 reveals, after the load below, whether the cancelled save wrote
    // anyway.
    p.layers[3].arp.speed = 11;
    ArpPresetActions::save(*host, 3, "Pulse"); // cancelled
    EXPECT_EQ(host->messages, juce::StringArray({"prs_overwrite"}));

    // Saved from layer 3, loaded into layer 5 under the file's name; the cancelled save kept speed 9.
    ASSERT_TRUE(ArpPresetActions::load(*host, 5, file));
    EXPECT_EQ(host->loaded, 5);
    EXPECT_EQ(p.layers[5].arp.speed, 9);
    EXPECT_STREQ(p.layers[5].arp.name, "Pulse");

    const auto junk = file.getSiblingFile("junk.ova");
    junk.replaceWithText("not an arpeggiator preset at all");
    // Marks the layer with a value of its own: a failed load must report the format and leave this
    // 4 in place.
    p.layers[5].arp.speed = 4;
    EXPECT_FALSE(ArpPresetActions::load(*host, 5, junk));
    EXPECT_EQ(host->messages.strings.getLast(), "arp_unknown_format");
    EXPECT_EQ(p.layers[5].arp.speed, 4);
    file.deleteFile();
    junk.deleteFile();
}
