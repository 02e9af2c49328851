// The editor shell's tables and pure rules: placeholders, commands, MIDI-learn menu, colours, undo info.
#include "GuiTestSupport.h"

#include "gui/editor/EditorColours.h"
#include "gui/editor/EditorCommands.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/GUI_AudioProcessorEditor.h"
#include "gui/editor/GUI_Backside.h"
#include "gui/editor/GUI_UserAvatar.h"
#include "gui/editor/MidiLearnMenu.h"
#include "gui/editor/UndoInfoBlock.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

#include <gtest/gtest.h>

#include <cstring>

using Tarq::GUI_AudioProcessorEditor;

// Substitution runs again on its own output, so a value may name another placeholder: {a} becomes
// {b}, which becomes done. Unknown names stay as written, and {plugin} resolves although the case
// passes no value for it.
TEST(EditorPlaceholders, FillTable)
{
    struct Case
    {
        const char* text;
        Tarq::PlaceholderMap values;
        const char* expected;
    };
    // The self-referencing case pins the limit. Each round wraps one more pair of brackets around
    // {name}, and after eight rounds the placeholder that is left stays in the text.
    const Case cases[] = {
        {"*{name}* from *{folder}*", {{"name", "Lead"}, {"folder", "User"}}, "*Lead* from *User*"},
        {"for {plugin} {ver}", {{"ver", "6"}}, "for Orvel 6"},
        {"{unknown} stays", {{"name", "x"}}, "{unknown} stays"},
        {"{Name} is case-sensitive", {{"name", "x"}}, "{Name} is case-sensitive"},
        {"{a}", {{"a", "{b}"}, {"b", "done"}}, "done"},
        // A value holding its own placeholder must end, not loop.
        {"{name}", {{"name", "<{name}>"}}, "<<<<<<<<{name}>>>>>>>>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GUI_AudioProcessorEditor::fillPlaceholders(c.text, c.values), c.expected)
            << c.text;
    // Doubling values stop growing as well.
    const auto grown = GUI_AudioProcessorEditor::fillPlaceholders("{n}", {{"n", "{n}{n}"}});
    // Each round doubles the number of three-character placeholders, so eight rounds leave at most
    // 2^8 = 256 of them, or 768 characters.
    EXPECT_LE(grown.length(), 3 * 256);
    EXPECT_EQ(GUI_AudioProcessorEditor::splitButtons("Cancel | Delete").size(), 2);
    // An empty list gives no buttons, not one button with a blank label.
    EXPECT_EQ(GUI_AudioProcessorEditor::splitButtons("").size(), 0);
}

TEST(EditorCommands, TableAndKeyModes)
{
    const auto& table = Tarq::EditorCommands::table();
    // Asserted rather than expected, because front() and back() below are undefined on an empty
    // table.
    ASSERT_EQ(table.size(), 23u);
    EXPECT_STREQ(table.front().shortName, "Move Up");
    EXPECT_STREQ(table.back().shortName, "Redo");
    const auto* drag = Tarq::EditorCommands::find(juce::CommandID(3447128661u));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->flags, 4);

    // A target that registers every command, as the pattern editors together do.
    struct AllCommands : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands(juce::Array<juce::CommandID>& ids) override
        {
            for (const auto& c : Tarq::EditorCommands::table())
                ids.add(c.id);
        }
        void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            Tarq::EditorCommands::fillInfo(id, info);
        }
        bool perform(const InvocationInfo&) override { return true; }
    } all;
    juce::ApplicationCommandManager manager;
    // Registration has to come before setUpKeyMappings, since keys are given only to commands the
    // manager knows. The bare manager at the end shows the other case.
    manager.registerAllCommandsForTarget(&all);
    // Reads the mappings afresh on every call, so the same helper serves after each change of
    // mode.
    const auto keysOf = [&](juce::CommandID id) { return manager.getKeyMappings()->getKeyPressesAssignedToCommand(id); };

    Tarq::EditorCommands::setUpKeyMappings(manager, 1);
    const auto deleteKeys = keysOf(juce::CommandID(1035893169u));
    ASSERT_EQ(deleteKeys.size(), 2);
    EXPECT_EQ(deleteKeys[0].getKeyCode(), juce::KeyPress::deleteKey);
    EXPECT_EQ(deleteKeys[1].getKeyCode(), juce::KeyPress::backspaceKey);
    ASSERT_EQ(keysOf(Tarq::EditorCommands::redo).size(), 1);
    EXPECT_TRUE(keysOf(Tarq::EditorCommands::redo)[0].getModifiers().isShiftDown());

    // The same manager is reused on purpose: a mode has to replace the keys of the one before it,
    // not add to them. Undo must come out empty here.
    Tarq::EditorCommands::setUpKeyMappings(manager, 0);
    EXPECT_EQ(keysOf(juce::CommandID(2397533739u)).size(), 1);
    EXPECT_TRUE(keysOf(Tarq::EditorCommands::undo).isEmpty());

    // This command had one key in mode 0, so finding none now proves that -1 also clears what was
    // there.
    Tarq::EditorCommands::setUpKeyMappings(manager, -1);
    EXPECT_TRUE(keysOf(juce::CommandID(2397533739u)).isEmpty());

    // Commands nobody registered get no keys.
    juce::ApplicationCommandManager bare;
    Tarq::EditorCommands::setUpKeyMappings(bare, 1);
    EXPECT_TRUE(bare.getKeyMappings()->getKeyPressesAssignedToCommand(Tarq::EditorCommands::undo).isEmpty());
}

// The remove entry appears only while a controller is assigned, and the reset entry only while the
// assignment differs from the factory one. With 25 assigned and 130 as factory value both show;
// with 130 for both, neither does.
TEST(EditorMidiLearnMenu, ItemsBySlotState)
{
    using Tarq::MidiLearn::Action;
    struct Case
    {
        bool engine;
        // 130 stands for no controller, which is why a reset to it reads ccNone and why a current
        // value of 130 offers nothing to remove.
        int current, factory;
        // Being disabled greys the entries but does not shorten the list: the case with 7 and 1
        // still expects all three texts.
        bool enabled;
        std::vector<juce::String> texts;
    };
    const Case cases[] = {
        {true, 74, 74, true, {"start learning", "remove midi cc74"}},
        {true, 25, 130, true, {"start learning", "remove midi cc25", "reset to ccNone"}},
        {true, 130, 1, true, {"start learning", "reset to cc1"}},
        {true, 130, 130, true, {"start learning"}},
        {true, 7, 1, false, {"start learning", "remove midi cc7", "reset to cc1"}},
        {false, 7, 1, true, {"not assignable"}},
    };
    for (const auto& c : cases)
    {
        const auto items = Tarq::MidiLearn::buildItems(c.engine, c.current, c.factory, c.enabled);
        // Stops the test on a mismatch, as the loop indexes both lists by the same i.
        ASSERT_EQ(items.size(), c.texts.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i].text, c.texts[i]);
            // Without an engine the single entry is disabled even though the case passes enabled
            // as true.
            EXPECT_EQ(items[i].enabled, c.engine && c.enabled);
        }
    }
    EXPECT_EQ(Tarq::MidiLearn::buildItems(true, 25, 130, true)[2].action, Action::reset);
}

TEST(EditorMidiLearnHighlighter, PulsesOverTargetAndFollowsVisibility)
{
    // The declaration order matters for teardown: locals are destroyed in reverse, so the
    // highlighter goes before the target it points at and before the window content that is its
    // root.
    GuiTest::Window window(nullptr, 400, 300);
    juce::Component target;
    target.setBounds(100, 100, 40, 40);
    window.content.addAndMakeVisible(target);
    Tarq::MidiLearnHighlighter highlighter;
    highlighter.setRoot(&window.content);

    highlighter.highlight(&target, Tarq::MidiLearnHighlighter::learning);
    EXPECT_TRUE(highlighter.isVisible());
    EXPECT_TRUE(highlighter.isPulsing());
    // The square is centred on the target and reaches 21 pixels past each edge: 100 - 21 = 79 and
    // 40 + 2 * 21 = 82.
    EXPECT_EQ(highlighter.getBounds(), juce::Rectangle<int>(79, 79, 82, 82));
    // The highlighter must notice the target's visibility by itself; highlight() is not called
    // again, and the mode has to survive the hiding.
    target.setVisible(false);
    EXPECT_FALSE(highlighter.isVisible());
    target.setVisible(true);
    EXPECT_TRUE(highlighter.isVisible());
    EXPECT_EQ(highlighter.getMode(), Tarq::MidiLearnHighlighter::learning);

    // A finishing pulse ends by itself after 78 ticks.
    highlighter.highlight(&target, Tarq::MidiLearnHighlighter::learned);
    // The pulse advances with time, so the wait has to keep running until the highlighter hides
    // itself. The checks after it confirm that it really ended and reset its mode.
    GuiTest::runUntil([&] { return !highlighter.isVisible(); });
    EXPECT_FALSE(highlighter.isVisible());
    EXPECT_EQ(highlighter.getMode(), Tarq::MidiLearnHighlighter::off);
    EXPECT_EQ(Tarq::MidiLearnHighlighter::colourOfMode(0).getAlpha(), 0);
}

// The block starts with the counters and holds the path as UTF-8 from byte 206 to a closing NUL.
// Anything shorter than those 206 bytes is rejected as a whole.
TEST(EditorUndoInfo, RoundTripAndBlocksWithoutTerminator)
{
    std::uint8_t counters[Tarq::UndoInfoBlock::counterBytes];
    // Counting values reveal a shifted or partial copy, which equal bytes would hide.
    for (size_t i = 0; i < sizeof(counters); ++i)
        counters[i] = std::uint8_t(i);
    // The character 0xE4 takes two bytes in UTF-8, so the path has 17 characters but 18 bytes.
    const auto path = juce::String("/presets/B") + juce::String::charToString(0xE4) + "ss.fxp";
    const auto block = Tarq::UndoInfoBlock::make(counters, 42, path);
    // The size counts bytes, not characters: 206 + 18 + 1 = 225.
    EXPECT_EQ(block.getSize(), 206u + std::strlen(path.toRawUTF8()) + 1);
    EXPECT_EQ(std::memcmp(block.getData(), counters, sizeof(counters)), 0);
    const auto read = Tarq::UndoInfoBlock::read(block);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->presetId, 42u);
    EXPECT_EQ(read->presetPath, path);

    // Without its NUL the path ends with the block: a block cut to an exact size.
    juce::MemoryBlock cut(block.getData(), 206 + 5);
    EXPECT_EQ(Tarq::UndoInfoBlock::read(cut)->presetPath, "/pres");
    // Exactly 206 bytes is the shortest valid block and reads as an empty path; one byte less,
    // below, gives no result.
    EXPECT_TRUE(Tarq::UndoInfoBlock::read(juce::MemoryBlock(block.getData(), 206))->presetPath.isEmpty());
    EXPECT_FALSE(Tarq::UndoInfoBlock::read(juce::MemoryBlock(block.getData(), 205)).has_value());
    EXPECT_FALSE(Tarq::UndoInfoBlock::read({}).has_value());
}

TEST(EditorColours, LayerAndOscillatorRules)
{
    const auto base = juce::Colour(0xFF202020), muted = juce::Colour(0x80808080);
    const auto palette = Tarq::layerColourForIndexByte(9);
    EXPECT_EQ(palette, juce::Colour(0xFF7594FF));
    // The last argument moves the colours between two ends: at 1.0 the layer colour covers the
    // base at 0.6 and the accent is a fifth of the way to white, at 0.0 it covers at 0.3 and the
    // accent is the plain layer colour.
    auto [accent, fill] = Tarq::EditorColours::compose(base, muted, palette, false, false, false, 1.0f);
    EXPECT_EQ(fill, base.overlaidWith(palette.withAlpha(0.6f)));
    EXPECT_EQ(accent, palette.interpolatedWith(juce::Colours::white, 0.2f));
    std::tie(accent, fill) = Tarq::EditorColours::compose(base, muted, palette, false, false, false, 0.0f);
    EXPECT_EQ(fill, base.overlaidWith(palette.withAlpha(0.3f)));
    EXPECT_EQ(accent, palette);
    // With all three flags set the layer colour drops out, even at 1.0: the accent becomes the
    // base, and the fill is the muted colour laid over the base with its own alpha.
    std::tie(accent, fill) = Tarq::EditorColours::compose(base, muted, palette, true, true, true, 1.0f);
    EXPECT_EQ(accent, base);
    EXPECT_EQ(fill, base.overlaidWith(muted));

    // A valid reference is a folder and a name with exactly one slash between them and neither
    // side empty.
    const std::pair<const char*, bool> references[] = {
        {"Factory/Piano", true}, {"Piano", false}, {"Factory/", false}, {"a/b/c", false}, {"", false}};
    for (const auto& [text, valid] : references)
        EXPECT_EQ(Tarq::EditorColours::isValidSampleReference(text, 128), valid) << text;
    EXPECT_FALSE(Tarq::EditorColours::oscillatorNeedsSample(0));
    EXPECT_FALSE(Tarq::EditorColours::oscillatorNeedsSample(6));
    EXPECT_TRUE(Tarq::EditorColours::oscillatorNeedsSample(1));
}

TEST(EditorText, BoundedCopyNeverSplitsACharacter)
{
    // Eight bytes leave room for seven bytes of text and the NUL.
    char field[8];
    // "abcdef" + a three-byte character needs 9 bytes: the character is dropped whole.
    Tarq::EditorText::copyUtf8Bounded(field, sizeof(field), "abcdef" + juce::String::charToString(0x20AC));
    EXPECT_STREQ(field, "abcdef");
    // Four letters and the three-byte character make seven bytes, so with the NUL the field is
    // exactly full and nothing is dropped.
    Tarq::EditorText::copyUtf8Bounded(field, sizeof(field), "abcd" + juce::String::charToString(0x20AC));
    EXPECT_EQ(Tarq::EditorText::readField(field, sizeof(field)), "abcd" + juce::String::charToString(0x20AC));
    // This array has no NUL, so readField has to stop at the given size.
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(Tarq::EditorText::readField(full, sizeof(full)), "abcd");
}

TEST(EditorBackPanel, LinkOpensLegalDialogAndOtherClicksClose)
{
    // The format name Standalone is shown as App, while VST3 passes unchanged; the flag chooses
    // between Intel and Rosetta.
    EXPECT_EQ(Tarq::GUI_Backside::versionLine("5.2.18", "VST3", false), "5.2.18 / VST3 / Intel");
    EXPECT_EQ(Tarq::GUI_Backside::versionLine("5.2.18", "Standalone", true), "5.2.18 / App / Rosetta");

    GuiTest::Window window(nullptr, 1466, 942);
    Tarq::GUI_Backside back(1466, 942, "5.2.18", 2008, {});
    int closes = 0;
    back.onClose = [&] { ++closes; };
    window.content.addAndMakeVisible(back);
    EXPECT_TRUE(back.hasPicture());
    const auto link = back.getLinkArea();
    // An empty area has no point inside it to click, so the test cannot go on without one.
    ASSERT_FALSE(link.isEmpty());

    // Calls mouseUp directly with a made-up event in the panel's own coordinates. Press and
    // release share one position and the drag flag is false, so it counts as a plain click.
    auto click = [&](juce::Point<int> at)
    {
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &back, &back, juce::Time::getCurrentTime(), at.toFloat(),
                                 juce::Time::getCurrentTime(), 1, false);
        back.mouseUp(e);
    };
    click(link.getCentre());
    EXPECT_TRUE(back.getLegalDialog().isOpen());
    EXPECT_EQ(closes, 0);
    // Closed first so that the corner click meets the panel with no dialog open.
    back.getLegalDialog().close();
    click({5, 5});
    EXPECT_EQ(closes, 1);
    // Hiding the panel has to let go of its picture.
    back.setVisible(false);
    EXPECT_FALSE(back.hasPicture());
}

TEST(EditorUserAvatar, PulseRates)
{
    // The ring fades in and out: state 1 once every pi seconds, state 2 (an error) five times as fast.
    struct Case
    {
        int state;
        float ms, alpha;
    };
    // The expected values follow the sine of the time in seconds, with state 2 running five times
    // as fast: 1000 ms gives sin(1) = 0.8415, and 100 ms in state 2 gives sin(0.5) = 0.4794.
    for (const auto& c : {Case{1, 0.0f, 0.0f}, Case{1, 1570.8f, 1.0f}, Case{1, 3141.59f, 0.0f}, Case{1, 1000.0f, 0.8415f},
                          Case{2, 314.16f, 1.0f}, Case{2, 628.32f, 0.0f}, Case{2, 100.0f, 0.4794f}})
        EXPECT_NEAR(Tarq::GUI_UserAvatar::pulseAlpha(c.state, c.ms), c.alpha, 1e-4) << c.state << " " << c.ms;
}

TEST(EditorScaling, FitOnFirstAppearanceAndHostFactors)
{
    // Height is the tighter side here, 900 / 1112 = 0.81, against 1200 / 1466 = 0.82 for the
    // width. The result is the lower 0.75, not the ratio itself.
    EXPECT_FLOAT_EQ(GUI_AudioProcessorEditor::fitScale({0, 0, 1200, 900}, 1466, 1112, 1.0f), 0.75f);
    // The area would hold the editor more than twice over, yet the scale stays at 1.0: fitting
    // shrinks here but does not enlarge.
    EXPECT_FLOAT_EQ(GUI_AudioProcessorEditor::fitScale({0, 0, 4000, 3000}, 1466, 1112, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GUI_AudioProcessorEditor::hostScaleFactor(9), 0.9f);
    EXPECT_FLOAT_EQ(GUI_AudioProcessorEditor::hostScaleFactor(21), 0.85f);
    EXPECT_FLOAT_EQ(GUI_AudioProcessorEditor::hostScaleFactor(41), 1.0f);
}
