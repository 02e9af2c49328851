// The retro front-end inside a real editor over a content folder the engine wrote: switching to it and back,
// its controls turned as a user turns them (engine fields and rendered sound), its lock menus, and its
// librarian loading, renaming and deleting presets on disk.
#include "GuiTestSupport.h"

#include "engine/OSHelpersFX.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/LibrarianViewRecord.h"
#include "gui/retro/GUI_Retro.h"
#include "gui/retro/GUI_RetroWrapper.h"
#include "tests/gui/NoteRender.h"
#include "tests/gui/EditorLibraryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Tarq;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

using test::actionOf;
using test::presetChunk;

void click(juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown(GuiTest::mouseAt(c, centre, mods));
    c.mouseUp(GuiTest::mouseAt(c, centre, mods));
    GuiTest::pump(20);
}

// Drags a dial vertically by the given pixels from its centre.
void dragDial(GUI_Dial& dial, float pixels)
{
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    dial.mouseDown(GuiTest::mouseAt(dial, centre));
    for (int step = 1; step <= 10; ++step)
        dial.mouseDrag(GuiTest::mouseAt(dial, centre.translated(0.0f, -pixels * float(step) / 10.0f),
                                        juce::ModifierKeys::leftButtonModifier, 1, true));
    dial.mouseUp(GuiTest::mouseAt(dial, centre.translated(0.0f, -pixels)));
}

void type(juce::TextEditor& field, const juce::String& text)
{
    field.selectAll();
    for (auto c : text)
        field.keyPressed(juce::KeyPress(int(c), {}, c));
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    GuiTest::pump(40);
}

class RetroFrontEnd : public test::EditorLibraryFixture
{
  protected:
    // Three sounds that differ in their output level, so a load shows in the engine's fields.
    void writeLibrary() override
    {
        writeSound(presets().getChildFile("Leads").getChildFile("LD Bright Lead.fxp"), 90);
        writeSound(presets().getChildFile("Leads").getChildFile("LD Soft Lead.fxp"), 60);
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 30);
    }

    GUI_Retro& retro() { return front().getRetro(); }
    retro::GUI_Retro_Librarian& retroLibrarian() { return retro().getLibrarian(); }
    OS_PRESET& preset() { return engine().preset; }

    void showRetro()
    {
        click(*header().getPageButton(PluginEditor_Front::retroPage));
        ASSERT_EQ(front().getCurrentPageId(), PluginEditor_Front::retroPage);
    }

    // A click on a row of the retro folder list, as the mouse gives it.
    void selectRetroFolder(const juce::String& key)
    {
        auto& folders = retroLibrarian().getFolders();
        const int row = folders.findRow(key);
        ASSERT_GE(row, 0) << key;
        folders.selectRow(row);
        GuiTest::pump(20);
    }

    int retroRowOf(const juce::String& name)
    {
        const auto& rows = retroLibrarian().getResults().rows;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.getReference(i).path.endsWith("/" + name)) return i;
        return -1;
    }

    void doubleClickRetroRow(int row)
    {
        auto& results = retroLibrarian().getResults();
        results.selectRow(row);
        results.listBoxItemDoubleClicked(row, GuiTest::mouseAt(results, {10.0f, 10.0f}));
    }

    std::vector<float> render(int note, double seconds) { return test::renderHeldNote(*processor, note, seconds, rate, block, 400); }
    static double rms(const std::vector<float>& x) { return test::rmsFrom(x); }
    static double energyAbove(const std::vector<float>& x, double hz) { return test::energyAbove(x, hz, rate); }
};
} // namespace

TEST_F(RetroFrontEnd, SwitchingToRetroAndBackKeepsSoundPresetAndLibrarianState)
{
    const int folderRow = librarian().indexOfFolder("dir/Leads");
    librarian().getFolderGrid().selectItemsBasedOnModifierKeys(librarian().getFolderGrid().itemOfRow(folderRow), {}, true);
    GuiTest::pump(40);
    int row = -1;
    for (int i = 0; i < librarian().getResults().size(); ++i)
        if (librarian().getResults().getReference(i).path.endsWith("/LD Soft Lead")) row = i;
    ASSERT_GE(row, 0);
    librarian().selectResultRow(row);
    front().loadPresetFile(presets().getChildFile("Leads/LD Soft Lead.fxp"));
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    GuiTest::pump(100);

    const auto sound = presetChunk(engine());
    const auto path = io().getPresetPath();
    const auto presetId = librarian().getSelectedPresetId();
    ASSERT_NE(presetId, 0u);

    showRetro();
    // The retro librarian shows the same preset selected, from the view the main one handed over.
    auto& lib = retroLibrarian();
    EXPECT_EQ(lib.getSelectedPresetId(), presetId);
    EXPECT_EQ(&*front().getCurrentLibrarian(), static_cast<GUI_LibrarianBase*>(&lib));
    // The retro family's skin support with its own pictures and colours.
    auto& wrapper = front().getRetroWrapper();
    EXPECT_EQ(wrapper.getFamily(), "O5 Retro");
    EXPECT_TRUE(wrapper.isShowing());
    auto* cutoff = dynamic_cast<GUI_RetroDial*>(retro().findControl("filter", "cutoff"));
    ASSERT_NE(cutoff, nullptr);
    EXPECT_TRUE(cutoff->frames[0].isValid() && cutoff->frames[129].isValid()) << "dial film strip loaded";
    EXPECT_EQ(cutoff->frames[0].getWidth(), 134) << "100-pixel frames get their margin";
    EXPECT_TRUE(retro().getMidiLed().images[10].isValid() && retro().getMidiLed().images[11].isValid());
    auto* type = dynamic_cast<GUI_RetroButton*>(retro().findControl("filter", "type"));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->images[2][0].isValid() && type->images[2][3].isValid());
    EXPECT_TRUE(wrapper.getBackground().isAvailable()) << "the built-in background stands in";
    EXPECT_NE(wrapper.findColour(0x2000043, true), juce::Colour()) << "groupTitleBackground from the definitions";
    EXPECT_EQ(presetChunk(engine()), sound) << "showing the retro page changes no sound";

    click(*header().getPageButton(PluginEditor_Front::librarianPage));
    ASSERT_EQ(front().getCurrentPageId(), PluginEditor_Front::librarianPage);
    EXPECT_EQ(presetChunk(engine()), sound);
    EXPECT_EQ(io().getPresetPath(), path);
    EXPECT_EQ(librarian().getSelectedPresetId(), presetId);
    EXPECT_EQ(front().getSelectedFolderKey(), "dir/Leads");
    EXPECT_EQ(loadedName(), "LD Soft Lead");
}

TEST_F(RetroFrontEnd, ControlsMoveTheEngineFieldsAndAPresetLoadMovesThem)
{
    showRetro();
    auto& chain = preset().fxGroups[kMainFxGroup].chain;
    const std::tuple<const char*, const char*, const void*> bound[] = {
        {"filtermod", "env", &preset().filterMod.envelope}, {"filtermod", "rel", &preset().filterMod.release},
        {"ampmod", "spread", &preset().ampMod.spread},      {"filter", "cutoff", &chain.filter.cutoff},
        {"delay", "f-back", &chain.delay.feedback},         {"delay", "time", &chain.delay.time},
        {"reverb", "pre-dly", &chain.reverb.preDelay},      {"reverb", "hi-cut", &chain.reverb.highCut},
        {"ampmod", "power", &preset().ampMod.enable},       {"reverb", "power", &chain.reverb.enable},
    };
    for (const auto& [section, name, field] : bound)
    {
        const auto* binding = editor->directMemory.getBinding(retro().findControl(section, name));
        ASSERT_NE(binding, nullptr) << section << " " << name;
        EXPECT_EQ(binding->field, field) << section << " " << name;
    }
    auto& outputDial = retro().getOutputDial();
    ASSERT_NE(editor->directMemory.getBinding(&outputDial), nullptr);
    EXPECT_EQ(editor->directMemory.getBinding(&outputDial)->field, &preset().properties.output);
    auto* modifier = dynamic_cast<GUI_Dial*>(retro().findControl("ampmod", "pan"));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->getMinimum(), -127.0);
    EXPECT_EQ(modifier->getMaximum(), 127.0);

    // Loading a preset moves the bound dial.
    selectRetroFolder("dir/Pads");
    const int row = retroRowOf("PD Warm Pad");
    ASSERT_GE(row, 0);
    doubleClickRetroRow(row);
    ASSERT_TRUE(waitForLoad("PD Warm Pad"));
    GuiTest::pump(60);
    EXPECT_EQ(int(outputDial.getValue()), 30);

    // Turning the output dial down moves the field the header's dial shows and makes the sound quieter.
    outputDial.setValue(120.0, juce::sendNotificationSync);
    GuiTest::pump(60);
    ASSERT_EQ(preset().properties.output, 120);
    const double loud = rms(render(60, 0.5));
    dragDial(outputDial, -400.0f);
    GuiTest::pump(60);
    EXPECT_LE(preset().properties.output, 10);
    const double quiet = rms(render(60, 0.5));
    EXPECT_GT(loud, 0.001);
    EXPECT_LT(quiet, loud * 0.3) << "loud " << loud << ", quiet " << quiet;
}

TEST_F(RetroFrontEnd, MainFilterPowerTypeAndSlopeReachTheChainAndTheSpectrum)
{
    showRetro();
    auto& chain = preset().fxGroups[kMainFxGroup].chain;
    const double open = energyAbove(render(48, 0.6), 2000.0);

    // Power on: a main chain without a filter gets one.
    chain.filter.enable = 0;
    OSHelpers::FX::removeEffect(engine(), kMainFxGroup, FXId::kFilter);
    editor->directMemory.updateAll();
    ASSERT_FALSE(OSHelpers::FX::isInChain(chain, FXId::kFilter));
    auto& power = *retro().findControl("filter", "power");
    click(power);
    EXPECT_EQ(chain.filter.enable, 1);
    EXPECT_TRUE(OSHelpers::FX::isInChain(chain, FXId::kFilter));

    // The labels set kind and slope; the LEDs follow.
    click(*retro().findControl("filter", "lpC"));
    click(*retro().findControl("filter", "24C"));
    EXPECT_STREQ(chain.filter.type, "lp24");
    EXPECT_EQ(dynamic_cast<GUI_RetroLED*>(retro().findControl("filter", "lp"))->level, 1.0f);
    EXPECT_EQ(dynamic_cast<GUI_RetroLED*>(retro().findControl("filter", "24"))->level, 1.0f);
    EXPECT_EQ(dynamic_cast<GUI_RetroLED*>(retro().findControl("filter", "hp"))->level, 0.0f);
    dragDial(*dynamic_cast<GUI_Dial*>(retro().findControl("filter", "cutoff")), -400.0f);
    GuiTest::pump(60);
    EXPECT_LE(chain.filter.cutoff, 10);
    const double closed = energyAbove(render(48, 0.6), 2000.0);
    EXPECT_LT(closed, open * 0.2) << "open " << open << ", closed " << closed;

    // "type" steps the kind and keeps the slope; "slope" steps the slope and keeps the kind.
    const std::pair<const char*, const char*> steps[] = {{"type", "hp24"}, {"slope", "hp6"}, {"type", "bp6"},
                                                         {"type", "ntch6"}, {"type", "lp6"}};
    for (const auto& [button, expected] : steps)
    {
        click(*retro().findControl("filter", button));
        EXPECT_STREQ(chain.filter.type, expected) << button;
    }
    // A text without a known slope: "slope" leaves it alone.
    EditorText::copyUtf8Bounded(chain.filter.type, 16, "lp");
    click(*retro().findControl("filter", "slope"));
    EXPECT_STREQ(chain.filter.type, "lp");

    // Delay and reverb "type" cycles: a delay mode outside the four stays, a reverb type outside the list
    // becomes "room".
    EditorText::copyUtf8Bounded(chain.delay.mode, 16, "pingpong");
    click(*retro().findControl("delay", "type"));
    EXPECT_STREQ(chain.delay.mode, "mono");
    EditorText::copyUtf8Bounded(chain.delay.mode, 16, "Mono");
    click(*retro().findControl("delay", "type"));
    EXPECT_STREQ(chain.delay.mode, "Mono");
    EditorText::copyUtf8Bounded(chain.reverb.type, 16, "singularity");
    click(*retro().findControl("reverb", "type"));
    EXPECT_STREQ(chain.reverb.type, "room");
    EXPECT_EQ(retro().getReverbNames().getIndex(), 0);
    EXPECT_TRUE(retro().findControl("reverb", "hall")->isVisible());
    EXPECT_FALSE(retro().findControl("reverb", "nova")->isVisible());
    EditorText::copyUtf8Bounded(chain.reverb.type, 16, "arena");
    click(*retro().findControl("reverb", "type"));
    EXPECT_STREQ(chain.reverb.type, "nuclear");
    click(*retro().findControl("reverb", "novaC"));
    EXPECT_STREQ(chain.reverb.type, "nova");
    EXPECT_EQ(retro().getReverbNames().getIndex(), 1);
    EXPECT_TRUE(retro().findControl("reverb", "novaC")->isVisible());
    EXPECT_FALSE(retro().findControl("reverb", "roomC")->isVisible());
}

TEST_F(RetroFrontEnd, GlobalOffGreysOutOnlyItsSectionAndLockedOnlyTogglesItsBit)
{
    showRetro();
    auto& amp = retro().getSection("ampmod");
    auto& filter = retro().getSection("filter");
    auto& flags = engine().instance.sound.ampModFlags;
    flags = 0;
    retro().updateCoverEnablement();
    ASSERT_TRUE(amp.cover.isEnabled());

    bool ticked = true;
    actionOf(retro().buildLockMenu(amp), "locked", nullptr, &ticked)();
    EXPECT_FALSE(ticked);
    EXPECT_EQ(flags, 1);
    EXPECT_TRUE(amp.cover.isEnabled());

    actionOf(retro().buildLockMenu(amp), "global off", nullptr, &ticked)();
    EXPECT_EQ(flags, 3);
    EXPECT_FALSE(amp.cover.isEnabled()) << "the whole section, power included, is blocked";
    EXPECT_TRUE(filter.cover.isEnabled());
    actionOf(retro().buildLockMenu(amp), "global off", nullptr, &ticked)();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(flags, 1);
    EXPECT_TRUE(amp.cover.isEnabled());

    // A right click on the section that turned into a drag opens no menu; a plain right click does.
    int opened = 0;
    amp.group.menuCallback = [&opened] { ++opened; };
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto centre = amp.group.getLocalBounds().getCentre().toFloat();
    amp.group.mouseDown(GuiTest::mouseAt(amp.group, centre, right));
    amp.group.mouseUp(GuiTest::mouseAt(amp.group, centre.translated(40, 40), right, 1, true));
    EXPECT_EQ(opened, 0);
    click(amp.group);
    EXPECT_EQ(opened, 0) << "a left click opens nothing";
    click(amp.group, right);
    EXPECT_EQ(opened, 1);
}

// Its loads run on the preset thread while the front panel ticks the retro page.
class RetroFrontEndThreaded : public RetroFrontEnd
{
};

TEST_F(RetroFrontEndThreaded, LibrarianLoadsRenamesAndDeletesPresetsOnDisk)
{
    engine().preferences->confirmFileOps = false;
    showRetro();
    auto& lib = retroLibrarian();
    auto& results = lib.getResults();
    selectRetroFolder("dir/Leads");
    // The preference sorts by name, without separators; the sort button switches to the category order.
    ASSERT_TRUE(results.sortButton.getToggleState());
    EXPECT_EQ(results.rows.size(), 2);
    click(results.sortButton);
    ASSERT_TRUE(GuiTest::runUntil([&] { return results.rows.size() == 3; }))
        << "a category separator and the two leads";
    EXPECT_FALSE(results.sortButton.getToggleState());
    EXPECT_FALSE(engine().preferences->sortByName) << "the new order is stored";
    EXPECT_TRUE(results.rows.getReference(0).path.startsWith("sep/"));
    EXPECT_FALSE(results.isRowSelectable(0));

    // Load from the list: the engine plays it and the history records it.
    doubleClickRetroRow(retroRowOf("LD Bright Lead"));
    ASSERT_TRUE(waitForLoad("LD Bright Lead"));
    EXPECT_TRUE(PresetNameCache::getInstance()->getHistory().getLast().path.endsWith("LD Bright Lead"));

    EXPECT_NE(actionOf(results.buildRowMenu(retroRowOf("LD Bright Lead")), "Show in File Manager..."), nullptr)
        << "this platform's file manager";

    // Rename through the row menu and the field: the file moves, the row follows.
    const auto leads = presets().getChildFile("Leads");
    actionOf(results.buildRowMenu(retroRowOf("LD Bright Lead")), "Rename...")();
    GuiTest::pump(40);
    ASSERT_GE(results.getEditingRow(), 0);
    EXPECT_EQ(results.getRenameField().getText(), "Bright Lead") << "the name without its code";
    type(results.getRenameField(), "Glass Lead");
    EXPECT_FALSE(leads.getChildFile("LD Bright Lead.fxp").exists());
    EXPECT_TRUE(leads.getChildFile("LD Glass Lead.fxp").existsAsFile());
    ASSERT_GE(retroRowOf("LD Glass Lead"), 0);
    EXPECT_EQ(results.getSelectedRow(), retroRowOf("LD Glass Lead"));

    // A name another preset has is refused and both files stay; a name with a reserved character is refused
    // with its dialog and changes nothing.
    results.renamePreset(retroRowOf("LD Glass Lead"));
    type(results.getRenameField(), "Soft Lead");
    EXPECT_TRUE(leads.getChildFile("LD Glass Lead.fxp").existsAsFile());
    EXPECT_TRUE(leads.getChildFile("LD Soft Lead.fxp").existsAsFile());
    results.renamePreset(retroRowOf("LD Glass Lead"));
    type(results.getRenameField(), "../Escape");
    EXPECT_TRUE(leads.getChildFile("LD Glass Lead.fxp").existsAsFile());
    EXPECT_EQ(presets().getChildFile("Escape.fxp").exists() || presets().getChildFile("LD ..").exists(), false);
    EXPECT_EQ(leads.findChildFiles(juce::File::findFiles, false, "*.fxp").size(), 2);

    // Delete through the row menu (confirmations are off): the file and its row go, the separator stays for
    // the remaining lead.
    results.grabKeyboardFocus();
    GuiTest::pump(20);
    actionOf(results.buildRowMenu(retroRowOf("LD Glass Lead")), "Delete...")();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !leads.getChildFile("LD Glass Lead.fxp").exists(); }));
    EXPECT_EQ(retroRowOf("LD Glass Lead"), -1);
    EXPECT_TRUE(leads.getChildFile("LD Soft Lead.fxp").existsAsFile());
    EXPECT_EQ(results.rows.size(), 2);

    // A folder renamed onto an existing one changes nothing on disk.
    EXPECT_EQ(lib.commitFolderRename("dir/Leads", "dir/Pads"), -1);
    EXPECT_TRUE(leads.getChildFile("LD Soft Lead.fxp").existsAsFile());
    EXPECT_TRUE(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp").existsAsFile());
}

TEST_F(RetroFrontEnd, SteppingSkipsSeparatorsAndWrapsAndTheInfoAreaCyclesItsPages)
{
    showRetro();
    auto& lib = retroLibrarian();
    selectRetroFolder("dir/Leads");
    auto& results = lib.getResults();
    click(results.sortButton); // the category order, with its separator in front
    ASSERT_TRUE(GuiTest::runUntil([&] { return results.rows.size() == 3; }));
    ASSERT_TRUE(results.isSeparator(0));
    results.selectRow(retroRowOf("LD Soft Lead"));
    lib.loadPresetByOffset(1);
    ASSERT_TRUE(waitForLoad("LD Bright Lead")) << "wraps past the separator to the first lead";
    lib.loadPresetByOffset(1);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));

    // The LCD's arrows step through the engine's event queue like a controller; the Right arrow key loads the
    // selected row.
    click(retro().getInfoArea().next);
    ASSERT_TRUE(waitForLoad("LD Bright Lead"));
    click(retro().getInfoArea().previous);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    results.selectRow(retroRowOf("LD Bright Lead"));
    EXPECT_TRUE(results.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    ASSERT_TRUE(waitForLoad("LD Bright Lead"));

    // A click on the shown page's header brings the next page; three clicks bring the info page back.
    auto& info = retro().getInfoArea();
    const std::pair<retro::GUI_RetroHeader*, juce::Component*> clicks[] = {
        {&info.infoHeader, &info.memory}, {&info.memoryHeader, &info.author}, {&info.authorHeader, &info.info}};
    for (const auto& [header, shown] : clicks)
    {
        click(*header);
        EXPECT_TRUE(shown->isVisible()) << shown->getName();
    }
    EXPECT_EQ(info.getPageIndex(), 0);
    EXPECT_FALSE(info.memory.isVisible());
    info.refresh();
    EXPECT_EQ(info.memoryDisplay.text, "0 MB") << "the default sound holds no samples";
}

// ---- controls without an editor ----

TEST(RetroControls, MeterFallsByFullScalePerSecondAndLightsItsSegments)
{
    GUI_RetroMeter meter("meterL");
    meter.setLevelAt(1.0f, 10.0);
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(meter.segment(i).level, 1.0f) << i;
    meter.setLevelAt(0.0f, 10.5);
    EXPECT_NEAR(meter.getShownValue(), 0.5f, 1e-4f) << "half a second falls by half";
    meter.setLevelAt(0.0f, 11.0);
    EXPECT_EQ(meter.getShownValue(), 0.0f);
    meter.setLevelAt(0.0005f, 11.1);
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(meter.segment(i).level, 0.0f) << "about -66 dB shows nothing";
}

TEST(RetroControls, FramesAreCutRowByRowAndControlsWithoutPicturesDrawNothing)
{
    juce::Image strip(juce::Image::ARGB, 1300, 500, true);
    strip.setPixelAt(0, 0, juce::Colours::red);
    strip.setPixelAt(1299, 499, juce::Colours::blue);
    juce::Array<juce::Image> frames;
    splitIntoFrames(frames, 13, 5, strip);
    ASSERT_EQ(frames.size(), 65);
    EXPECT_EQ(frames[0].getBounds(), juce::Rectangle<int>(100, 100));
    EXPECT_EQ(frames[0].getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(frames[64].getPixelAt(99, 99), juce::Colours::blue);
    strip.setPixelAt(0, 0, juce::Colours::green);
    EXPECT_EQ(frames[0].getPixelAt(0, 0), juce::Colours::red) << "each frame is a copy";
    frames.clear();
    splitIntoFrames(frames, 0, 5, strip);
    EXPECT_TRUE(frames.isEmpty());
    splitIntoFrames(frames, 3, 1, juce::Image(juce::Image::ARGB, 100, 10, true));
    EXPECT_EQ(frames[0].getWidth(), 33) << "the rightmost pixel is never used";

    // Dial frames: minimum 0, maximum 64; an LED without pictures, a dial and a button paint nothing.
    GUI_RetroDial dial;
    dial.setRange(0, 127, 1);
    dial.setValue(127);
    EXPECT_EQ(dial.frameIndex(), 64);
    dial.setValue(0);
    EXPECT_EQ(dial.frameIndex(), 0);
    GUI_RetroScrew screw("lcdContrast");
    screw.setValue(100);
    EXPECT_EQ(screw.frameIndex(), 64);
    GUI_RetroLED led;
    led.level = 0.5f;
    GUI_RetroButton button(0);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&dial, &led, &button})
    {
        c->setSize(40, 40);
        const auto image = GuiTest::paintToImage(*c);
        EXPECT_TRUE(GuiTest::inkBounds(image).isEmpty()) << c->getName();
    }
}

TEST_F(RetroFrontEnd, FolderListMakesUniqueFoldersRenamesThemSafelyAndOffersTheRightMenus)
{
    showRetro();
    auto& folders = retroLibrarian().getFolders();

    // Two new folders: the second takes a number; both exist on disk and in the list.
    const int first = folders.newFolder();
    ASSERT_GE(first, 0);
    EXPECT_EQ(folders.getEditRow(), first) << "the name field opens on the new row";
    const int second = folders.newFolder();
    ASSERT_GE(second, 0);
    EXPECT_EQ(folders.rows.getReference(second).entry.path, "dir/New folder (2)");
    EXPECT_TRUE(presets().getChildFile("New folder").isDirectory());
    EXPECT_TRUE(presets().getChildFile("New folder (2)").isDirectory());

    // Renaming drops the reserved characters; a name of only such characters changes nothing.
    folders.renameFolder(folders.findRow("dir/New folder"));
    type(folders.getNameEditor(), "My: Pads/");
    EXPECT_TRUE(presets().getChildFile("My Pads").isDirectory());
    EXPECT_FALSE(presets().getChildFile("New folder").exists());
    EXPECT_GE(folders.findRow("dir/My Pads"), 0);
    folders.renameFolder(folders.findRow("dir/My Pads"));
    type(folders.getNameEditor(), ":/");
    EXPECT_TRUE(presets().getChildFile("My Pads").isDirectory());

    // The history row offers only "Clear History"; an empty user folder's delete item is greyed; a folder with
    // presets asks before deleting ("Delete...").
    const auto texts = [](const juce::PopupMenu& menu)
    {
        juce::StringArray found;
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (!it.getItem().isSeparator) found.add(it.getItem().text);
        return found;
    };
    const int history = folders.findRow("his/History");
    ASSERT_GE(history, 0);
    EXPECT_EQ(texts(folders.buildRowMenu(history)), juce::StringArray("Clear History"));
    bool enabled = true;
    const int user = folders.findRow("usr/User presets");
    ASSERT_GE(user, 0);
    EXPECT_TRUE(actionOf(folders.buildRowMenu(user), "Delete", &enabled) != nullptr);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(texts(folders.buildRowMenu(folders.findRow("dir/Leads"))).contains("Delete..."));
    for (int r = 0; r < folders.rows.size(); ++r)
        if (folders.isSeparator(r))
        {
            EXPECT_EQ(folders.buildRowMenu(r).getNumItems(), 0) << "separator " << r;
        }

    // An empty folder goes at once; the list selects the row above.
    folders.deleteFolder(folders.findRow("dir/New folder (2)"));
    EXPECT_FALSE(presets().getChildFile("New folder (2)").exists());
    EXPECT_EQ(folders.findRow("dir/New folder (2)"), -1);
}

TEST_F(RetroFrontEnd, TheLcdFollowsTheContrastScrewAndTheKnobUnderTheMouse)
{
    showRetro();
    constexpr float alphaStep = 1.0f / 255.0f; // components keep their alpha in eight bits
    auto& screw = retro().getContrastScrew();
    screw.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().instance.ui.retroContrast, 40);
    EXPECT_NEAR(retroLibrarian().getAlpha(), 0.55f, alphaStep);
    EXPECT_NEAR(retro().getInfoArea().getAlpha(), 0.55f, alphaStep);
    screw.setValue(0.0, juce::sendNotificationSync);
    EXPECT_NEAR(retroLibrarian().getAlpha(), 0.25f, alphaStep);
    screw.setValue(100.0, juce::sendNotificationSync);
    EXPECT_NEAR(retroLibrarian().getAlpha(), 1.0f, alphaStep);
    ASSERT_TRUE(GuiTest::runUntil([&] { return engine().preferences->retroContrast == 100; }))
        << "the shared setting follows once the screw rests";

    // The mouse over a knob shows its name and value in place of the preset name; leaving shows the name again.
    auto& info = retro().getInfoArea();
    auto* cutoff = dynamic_cast<GUI_Dial*>(retro().findControl("filtermod", "cutoff"));
    ASSERT_NE(cutoff, nullptr);
    cutoff->setValue(0.0, juce::sendNotificationSync);
    const auto at = GuiTest::mouseAt(*cutoff, {10.0f, 10.0f});
    info.mouseEnter(at);
    EXPECT_TRUE(info.data.isVisible());
    EXPECT_FALSE(info.preset.isVisible());
    EXPECT_TRUE(info.dataDisplay.text.startsWith("fltmod cutoff ")) << info.dataDisplay.text;
    info.mouseExit(at);
    EXPECT_TRUE(info.preset.isVisible());
    EXPECT_FALSE(info.data.isVisible());

    // While a preset loads, hovering changes nothing; when loading ends over a knob, its line shows at once.
    info.showLoading();
    info.mouseEnter(at);
    EXPECT_TRUE(info.loading.isVisible());
    EXPECT_FALSE(info.data.isVisible());
    info.hideLoading();
    EXPECT_TRUE(info.data.isVisible());
    EXPECT_FALSE(info.loading.isVisible());
}

TEST_F(RetroFrontEnd, HistoryListsNewestFirstUnderAgeSeparatorsAndItsLoadsAddNothing)
{
    showRetro();
    auto& lib = retroLibrarian();
    selectRetroFolder("dir/Leads");
    doubleClickRetroRow(retroRowOf("LD Soft Lead"));
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    doubleClickRetroRow(retroRowOf("LD Bright Lead"));
    ASSERT_TRUE(waitForLoad("LD Bright Lead"));
    auto db = PresetNameCache::getInstance();
    const int visits = db->getHistory().size();

    selectRetroFolder("his/History");
    const auto& rows = lib.getResults().rows;
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.getReference(0).path, "sep/---Today");
    EXPECT_TRUE(rows.getReference(1).path.endsWith("LD Bright Lead")) << "the newest first";
    EXPECT_TRUE(rows.getReference(2).path.endsWith("LD Soft Lead"));
    doubleClickRetroRow(2);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    EXPECT_EQ(db->getHistory().size(), visits) << "a load from the history is not recorded again";
}

TEST_F(RetroFrontEnd, ALoadShowsTheDiskIconUntilItEndsThenItFadesAndASkinReplacesPictures)
{
    showRetro();
    selectRetroFolder("dir/Pads");
    doubleClickRetroRow(retroRowOf("PD Warm Pad"));
    ASSERT_TRUE(GuiTest::runUntil([&] { return retro().getShownIcon() != nullptr; })) << "the load icon shows";
    EXPECT_EQ(retro().getShownIcon()->getName(), "retro_hdd_load");
    ASSERT_TRUE(waitForLoad("PD Warm Pad"));
    // One more second at full strength, then a second of fading.
    EXPECT_TRUE(GuiTest::runUntil([&] { return retro().getShownIcon() == nullptr; })) << "the icon fades out";

    // A retro skin that brings its own type LED: every type LED takes its pictures, the others keep the
    // built-in ones.
    auto& wrapper = front().getRetroWrapper();
    const auto skin = wrapper.getFamilyFolder().getChildFile("Red LEDs");
    ASSERT_TRUE(skin.createDirectory());
    skin.getChildFile("skin.json").replaceWithText("{}");
    juce::Image pair(juce::Image::ARGB, 20, 10, true);
    pair.clear({0, 0, 10, 10}, juce::Colours::red);
    pair.clear({10, 0, 10, 10}, juce::Colours::blue);
    {
        juce::FileOutputStream out(skin.getChildFile("led_type.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(pair, out));
    }
    editor->selectSkin("Red LEDs");
    ASSERT_TRUE(GuiTest::runUntil([&] { return wrapper.getSkinName() == "Red LEDs"; }));
    auto* lp = dynamic_cast<GUI_RetroLED*>(retro().findControl("filter", "lp"));
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->images[8].getPixelAt(5, 5), juce::Colours::red);
    EXPECT_EQ(lp->images[9].getPixelAt(5, 5), juce::Colours::blue);
    EXPECT_GT(lp->images[6].getWidth(), 10) << "the power LED keeps the built-in picture";
}

// On a busy message thread the preset thread's messages are read after the load has ended: still a load's icon.
TEST_F(RetroFrontEnd, ALoadThatEndsBeforeTheEditorHearsOfItShowsTheLoadIcon)
{
    showRetro();
    selectRetroFolder("dir/Pads");
    doubleClickRetroRow(retroRowOf("PD Warm Pad"));
    for (int waited = 0; io().isBusy() && waited < 20000; waited += 5)
        juce::Thread::sleep(5);
    ASSERT_FALSE(io().isBusy());
    ASSERT_TRUE(GuiTest::runUntil([&] { return retro().getShownIcon() != nullptr; })) << "the load icon shows";
    EXPECT_EQ(retro().getShownIcon()->getName(), "retro_hdd_load");
    ASSERT_TRUE(waitForLoad("PD Warm Pad"));
}

TEST_F(RetroFrontEnd, APresetDroppedOnTheFolderListGoesToABookmarkListMadeForIt)
{
    showRetro();
    auto& lib = retroLibrarian();
    auto& folders = lib.getFolders();
    selectRetroFolder("dir/Leads");
    const auto key = lib.getResults().rows.getReference(retroRowOf("LD Soft Lead")).path;
    const juce::DragAndDropTarget::SourceDetails drop("\"" + key + "\"", &lib.getResults(), {20, 20});
    ASSERT_TRUE(folders.isInterestedInDragSource(drop));
    EXPECT_FALSE(folders.isInterestedInDragSource({"\"" + key + "\"", &folders, {20, 20}})) << "only result rows";

    // With no bookmark list the drop makes one and adds the preset to it.
    ASSERT_EQ(folders.getDropTargetRow({20, 20}), 0);
    folders.itemDropped(drop);
    const int list = folders.findRow("fav/New bookmarks");
    ASSERT_GE(list, 0);
    auto db = PresetNameCache::getInstance();
    EXPECT_TRUE(db->isBookmarked("New bookmarks/Leads/LD Soft Lead"));
    EXPECT_EQ(folders.rows.getReference(folders.findRow("fav/New bookmarks")).count, 1);
    // A plain folder row sends the drop to the last bookmark list; one that holds the preset takes no second copy.
    EXPECT_EQ(folders.getDropTargetRow(folders.getRowPosition(folders.findRow("dir/Pads"), false).getCentre()),
              folders.findRow("fav/New bookmarks"));
    EXPECT_FALSE(folders.rowAcceptsDrop(folders.findRow("fav/New bookmarks"), "\"" + key + "\""));
}

// A library folder renamed in either librarian: its presets keep what the user marked and, once their sample
// references are redirected, find their samples under the new folder name.
class LibraryFolderRename : public RetroFrontEnd
{
  protected:
    void writeLibrary() override
    {
        RetroFrontEnd::writeLibrary();
        writePreset(presets().getChildFile("Pads/PD Piano.fxp"), "Pads/Piano");
        const auto container = library.getChildFile("Samples/Pads/Piano.ovs");
        container.getParentDirectory().createDirectory();
        container.replaceWithText(juce::String::repeatedString("x", 64));
    }

    void markPresets()
    {
        auto db = PresetNameCache::getInstance();
        db->toggleLike("Pads/PD Piano");
        db->addToHistory("Pads/PD Warm Pad");
    }

    // The preset as a fresh engine reads it, and whether that engine finds the file its sample names.
    void expectMovedWithSamples(const juce::String& folder)
    {
        const auto file = presets().getChildFile(folder + "/PD Piano.fxp");
        ASSERT_TRUE(file.existsAsFile());
        EXPECT_FALSE(presets().getChildFile("Pads").exists());
        ASSERT_TRUE(GuiTest::runUntil([&] { return readNames(file).first == folder + "/Piano"; }))
            << "sample reference still " << readNames(file).first;
        EXPECT_EQ(readCollection(file), folder);
        auto reader = std::make_unique<OrvelAudioProcessor>(true);
        auto& other = reader->getEngine();
        ASSERT_TRUE(other.loadFXP(file));
        ORVEL_OSCILLATOR slot;
        EXPECT_TRUE(other.loadSample_readFile(slot, readNames(file).first, false)) << "the sample is found";
        EXPECT_NE(slot.loadStatus.load(), OS::kLoadMissing);

        auto db = PresetNameCache::getInstance();
        EXPECT_TRUE(db->isLiked(folder + "/PD Piano"));
        EXPECT_FALSE(db->isLiked("Pads/PD Piano"));
        bool inHistory = false;
        for (const auto& entry : db->getHistory())
            inHistory = inHistory || entry.path == folder + "/PD Warm Pad";
        EXPECT_TRUE(inHistory);
    }
};

TEST_F(LibraryFolderRename, TheMainLibrariansRenameItemRedirectsThePresetsSamples)
{
    markPresets();
    front().showPage(PluginEditor_Front::librarianPage);
    GuiTest::pump(100);
    auto& grid = librarian().getFolderGrid();
    const int row = librarian().indexOfFolder("dir/Pads");
    ASSERT_GE(row, 0);
    auto rename = actionOf(grid.buildMenu(row), "Rename...");
    ASSERT_TRUE(rename != nullptr);
    rename();
    GuiTest::pump(40);
    auto* field = grid.getRenameEditor();
    ASSERT_NE(field, nullptr);
    type(*field, "Soft Pads");
    expectMovedWithSamples("Soft Pads");
}

TEST_F(LibraryFolderRename, TheRetroLibrariansRenameRedirectsThePresetsSamples)
{
    markPresets();
    showRetro();
    auto& folders = retroLibrarian().getFolders();
    const int row = folders.findRow("dir/Pads");
    ASSERT_GE(row, 0);
    auto rename = actionOf(folders.buildRowMenu(row), "Rename...");
    ASSERT_TRUE(rename != nullptr);
    rename();
    GuiTest::pump(40);
    type(folders.getNameEditor(), "Soft Pads");
    expectMovedWithSamples("Soft Pads");
}
