/*
 * Shows the current zone's record as text fields, labels and sliders, and writes edits straight
 * back into it. refresh() carries values from the record to the controls. An edit goes the other
 * way: it is limited, stored, announced through directMemory.fieldChanged, and then refresh()
 * shows what was really kept. A callback over the whole records block asks for the same refresh
 * when something else changes a record. Nearly everything starts from zone(), which is null while
 * there is no current zone, so each user of it has to check first.
 */
#include "gui/pages/usersamples/GUI_Info.h"

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/pages/usersamples/SampleEditorFields.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

#include <cmath>
#include <map>
#include <set>

namespace Tarq
{
namespace
{
// The least distance in frames that the time fields keep between start and end, and between loop
// start and end.
constexpr int kMinZoneFrames = 1024;
constexpr int kTextColourId = 0x2000004;

// Two decimals give steps of 10 ms, which is 441 frames at 44100 Hz. The unit may stay in the
// text, as applyTime() reads only the leading number.
juce::String seconds(double s)
{
    return juce::String::formatted("%.2f s", s);
}

// Several enabled zones on one root key: the count of each root.
std::map<int, int> rootCounts(SampleEditorEngine& engine, int v)
{
    std::map<int, int> counts;
    // Disabled zones are not counted, so a root held by one enabled and one disabled zone counts
    // as 1 and is no duplicate.
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
        if (const auto& zone = engine.getZone(v, z); zone.enabled != 0) ++counts[zone.rootKey];
    return counts;
}
} // namespace

// Creates the controls and wires them before the callback is registered and refresh() runs,
// because refresh() uses every control pointer without testing it.
GUI_Info::GUI_Info(OrvelEditor& e, SampleEditorEngine& model)
    : GUI_LCD_Group("info", 0x200000D), editor(e), engine(model)
{
    addAndMakeVisible(header);
    header.setFont(juce::Font(14.0f, juce::Font::bold));
    addChildComponent(warning);
    warning.setColours(juce::Colour(0xffff0000).withAlpha(0.8f), juce::Colour(0xffff0000), juce::Colour(0xffff0000).withAlpha(0.8f));
    warning.onClickWithModifiers = [this](const juce::ModifierKeys& mods) { warningClicked(mods.isShiftDown()); };
    // The order has to match the values array in resized(), which pairs captions and values by
    // index.
    for (const auto* text : {"Variation:", "Sample:", "Start:", "Length:", "Loop start:", "Loop length:", "Crossfade:",
                             "Low:", "Root:", "High:", "Tune:", "Volume:", "Pan:"})
        captions.add(addLabel(text));
    errorV = addNamedLabel("errorV", {});
    errorV->fontWeight = 700;
    variationV = addNamedLabel("variationV", {});
    sampleV = addNamedLabel("sampleV", {});
    // Return and loss of focus both apply the text; Escape drops what was typed by reading the
    // record again.
    const auto timeField = [this](const char* name)
    {
        auto* field = addTextEditor(name);
        field->setName(name);
        field->onReturnKey = [this, field] { applyTime(*field); };
        field->onFocusLost = [this, field] { applyTime(*field); };
        field->onEscapeKey = [this] { refresh(); };
        return field;
    };
    startV = timeField("startV");
    lengthV = timeField("lengthV");
    loopStartV = timeField("loop startV");
    loopLengthV = timeField("loop lengthV");
    crossfadeV = timeField("crossfadeV");
    lowV = addNamedLabel("lowV", {});
    rootV = addButton({});
    rootV->setName("rootV");
    rootV->onClick = [this] { showRootMenu(); };
    highV = addNamedLabel("highV", {});
    // One handler serves tune, volume and pan through a member pointer. It looks the zone up at
    // every change, since the current zone can be a different one by then.
    const auto numberField = [this](const char* name, int limit, i8 SAMPLE_PRESET::*field)
    {
        auto* slider = addNumberSlider(name, -limit, limit);
        slider->setName(name);
        slider->onValueChange = [this, slider, limit, field]
        {
            auto* z = zone();
            if (z == nullptr) return;
            // Limited before the cast: the widest limit is 127, which still fits an i8.
            const int v = juce::jlimit(-limit, limit, juce::roundToInt(slider->getValue()));
            (z->*field) = i8(v);
            edited(&(z->*field));
        };
        return slider;
    };
    tuneV = numberField("tuneV", 100, &SAMPLE_PRESET::tune);
    volumeV = numberField("volumeV", 127, &SAMPLE_PRESET::volume);
    panV = numberField("panV", 64, &SAMPLE_PRESET::pan);
    // The callback only triggers an async update, so a burst of field changes ends in one refresh
    // on the message loop.
    editor.directMemory.addCallbackObject([this] { triggerAsyncUpdate(); }, this, &engine.getRecords(),
                                          i32(sizeof(UserSampleRecords)), false);
    refresh();
}

// The callback captures this, so it is removed here under the same owner and address it was added
// with.
GUI_Info::~GUI_Info()
{
    cancelPendingUpdate();
    editor.directMemory.removeCallbackObject(this, &engine.getRecords());
}

void GUI_Info::handleAsyncUpdate()
{
    refresh();
}

// Null when there are no variations or when currentZone lies past the variation's zone count. The
// variation is held to 0..15 so that a stray number can't index outside the sixteen slots.
SAMPLE_PRESET* GUI_Info::zone() const
{
    const auto& props = engine.getProps();
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    if (props.variationCount == 0 || props.currentZone >= engine.getVariation(v).prop.zoneCount) return nullptr;
    return &engine.getZone(v, props.currentZone);
}

// Name and number are padded to four characters, so key 5 gives "(5) " and key 60 gives "(60)".
juce::String GUI_Info::keyText(int key) const
{
    return editor.engine->getNoteName(juce::jlimit(0, 127, key)).paddedRight(' ', 4) + " "
           + ("(" + juce::String(key) + ")").paddedRight(' ', 4);
}

// Sets fields and sliders without notification; otherwise showing a value would count as an edit
// and write it back.
void GUI_Info::refresh()
{
    auto* z = zone();
    if (z == nullptr)
    {
        warning.setVisible(false);
        for (auto* label : {errorV, variationV, sampleV, lowV, highV})
            label->setText({});
        rootV->setButtonText({});
        for (auto* field : {startV, lengthV, loopStartV, loopLengthV, crossfadeV})
            field->setText({}, false);
        for (auto* slider : {tuneV, volumeV, panV})
            slider->setValue(0.0, juce::dontSendNotification);
        recolour(Tarq::findSkinColour(*this, "text", juce::Colours::white));
        return;
    }
    const auto& props = engine.getProps();
    const int v = props.currentVariation;
    // The sixteen colours repeat: zone index 17 gets the colour of index 1.
    recolour(layerPalette()[size_t(props.currentZone % 16)]);
    const auto check = engine.checkZones(u32(v));
    warning.setVisible(check.duplicateRoots || check.tooManyZones);
    // Duplicate roots win over too many samples, the same precedence warningClicked() uses, so the
    // text names what a click will go to.
    errorV->setText(check.duplicateRoots ? juce::String(check.duplicates) + " DUPLICATE ROOT NOTES!"
                    : check.tooManyZones ? juce::String("TOO MANY SAMPLES!")
                                         : juce::String());
    variationV->setText(juce::String::formatted("%d / %d", v + 1, int(props.variationCount)));
    sampleV->setText(juce::String::formatted("%d / %d", props.currentZone + 1, int(engine.getVariation(v).prop.zoneCount)));
    // At least 1, so that a record without a sample rate can't cause a division by zero.
    const float rate = float(juce::jmax(1, z->sampleRate));
    // Length and loop start count from the zone's start. At 44100 Hz a zone from 22050 to 66150
    // shows a start of 0.50 s and a length of 1.00 s.
    startV->setText(seconds(float(z->start) / rate), false);
    lengthV->setText(seconds(float(z->end - z->start) / rate), false);
    tuneV->setValue(z->tune, juce::dontSendNotification);
    volumeV->setValue(z->volume, juce::dontSendNotification);
    panV->setValue(z->pan, juce::dontSendNotification);
    const bool loop = z->loopOn != 0;
    loopStartV->setText(loop ? seconds(float(z->loopStart - z->start) / rate) : juce::String("---"), false);
    loopLengthV->setText(loop ? seconds(float(z->end - z->loopStart) / rate) : juce::String("---"), false);
    crossfadeV->setText(loop && z->crossfadeOn != 0
                            ? juce::String(juce::roundToInt(double(z->crossfadeLength) * 1000.0 / rate)) + " ms"
                            : juce::String("---"),
                        false);
    // applyTime() ignores disabled fields, so without a loop the "---" is not read as a time of 0.
    for (auto* field : {loopStartV, loopLengthV, crossfadeV})
        field->setEnabled(loop);
    lowV->setText(keyText(z->lowKey));
    rootV->setButtonText(keyText(z->rootKey));
    highV->setText(keyText(z->highKey));
}

// Turns the text into frames, limits it for the field it came from, then trims the crossfade and
// lets edited() store and show the result.
void GUI_Info::applyTime(TextEditorEx& field)
{
    auto* z = zone();
    if (z == nullptr || !field.isEnabled()) return;
    const double x = field.getText().getDoubleValue();
    const double rate = double(juce::jmax(1, z->sampleRate));
    const auto round = [](double d) { return i32(std::llround(d)); };
    void* written = nullptr;
    if (&field == startV)
    {
        const i32 s = round(x * rate);
        // At the latest kMinZoneFrames before the end: with the end at 44100, a typed 1.00 s at
        // 44100 Hz becomes 43076. The next line brings a negative result back to 0 when the end
        // itself lies below 1024.
        z->start = s < 0 ? 0 : juce::jmin(z->end - kMinZoneFrames, s);
        z->start = juce::jmax(0, z->start);
        if (z->loopStart < z->start) z->loopStart = z->start;
        written = &z->start;
    }
    else if (&field == lengthV)
    {
        // The source's length is the upper limit for the end; without its audio the old text is
        // put back.
        auto* source = engine.getSourceBuffer(z->getSourceName());
        if (source == nullptr)
        {
            refresh();
            return;
        }
        const i32 e = round(x * rate + z->start);
        // The earliest end allowed, with a second minimum added for a loop. From start 10000 with
        // a loop that is 12048, so a typed 0.01 s is raised to it.
        const i32 m = z->start + kMinZoneFrames + kMinZoneFrames * (z->loopOn != 0 ? 1 : 0);
        z->end = m > e ? m : juce::jmin(source->getNumSamples(), e);
        // A shorter zone pulls the loop start back with its end, though not ahead of the zone's
        // start.
        if (z->loopStart >= z->end - kMinZoneFrames) z->loopStart = juce::jmax(z->start, z->end - kMinZoneFrames);
        written = &z->end;
    }
    else if (&field == loopStartV || &field == loopLengthV)
    {
        // Loop length is counted back from the end, which stays put: with the end at 100000, 1.00
        // s at 44100 Hz puts the loop start at 55900.
        const i32 l = &field == loopStartV ? round(x * rate + z->start) : round(z->end - x * rate);
        z->loopStart = l < z->start ? z->start : juce::jmin(z->end - kMinZoneFrames, l);
        written = &z->loopStart;
    }
    else if (&field == crossfadeV)
    {
        // This field is in milliseconds: 50 at 44100 Hz is 2205 frames.
        const i32 c = round(x * 0.001 * rate);
        z->crossfadeLength = c < 10 ? 10 : juce::jmin(engine.getMaxLoopCrossfade(*z), c);
        written = &z->crossfadeLength;
        if (lockCrossfadeFlag(engine.getProps()) != 0) applyCrossfadeToAllZones(*z, c);
    }
    if (written == nullptr) return;
    // A moved start, end or loop start changes how much crossfade fits. With room for only 4
    // frames this goes below the 10 set above.
    z->crossfadeLength = juce::jmin(z->crossfadeLength, juce::jmax(0, engine.getMaxLoopCrossfade(*z)));
    edited(written);
}

// Takes the length as typed, before the edited zone's own limit, so that a short loop there
// doesn't shorten the crossfade of zones with more room.
void GUI_Info::applyCrossfadeToAllZones(const SAMPLE_PRESET& edited, i32 wanted)
{
    forEveryOtherZone(engine, edited, [&](SAMPLE_PRESET& other)
    {
        // Each zone keeps within its own loop.
        other.crossfadeLength = wanted < 10 ? 10 : juce::jmin(engine.getMaxLoopCrossfade(other), wanted);
        editor.directMemory.fieldChanged(&other.crossfadeLength);
    });
}

void GUI_Info::edited(void* field)
{
    editor.directMemory.fieldChanged(field);
    refresh();
}

void GUI_Info::showRootMenu()
{
    auto* z = zone();
    if (z == nullptr) return;
    const int v = engine.getProps().currentVariation;
    // Disabled zones count here too, unlike in rootCounts(), so their roots can't be picked
    // either.
    std::set<int> used;
    for (int i = 0; i < engine.getVariation(v).prop.zoneCount; ++i)
        used.insert(engine.getZone(v, i).rootKey);
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    for (int key = 0; key < 128; ++key)
    {
        const bool mine = key == z->rootKey;
        // Ids start at 1 because the menu answers 0 when it is dismissed. The zone's own root
        // stays selectable and ticked.
        menu.addItem(key + 1, keyText(key), mine || used.count(key) == 0, mine);
        if (key % 12 == 11) menu.addColumnBreak();
    }
    juce::Component::SafePointer<GUI_Info> safe(this);
    // Eleven octave columns are wider than a small window: drawn in the skin root, the menu takes the window's
    // scale as the page does and fits wherever the page fits.
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(rootV).withParentComponent(&PopupPlacement::hostFor(*rootV)),
        [safe](int id)
        {
            if (safe != nullptr && id > 0) safe->chooseRoot(id - 1);
        });
}

void GUI_Info::chooseRoot(int key)
{
    auto* z = zone();
    if (z == nullptr || key < 0 || key > 127) return;
    z->rootKey = key;
    const int v = engine.getProps().currentVariation;
    // The ranges follow the roots; the zones are kept in root order, and the current zone goes with its zone.
    engine.updateKeyRanges(v);
    // Looked up afresh: after the reordering z may point at another zone's record.
    editor.directMemory.fieldChanged(&engine.getZone(v, engine.getProps().currentZone).rootKey);
    refresh();
}

void GUI_Info::warningClicked(bool backwards)
{
    auto& props = engine.getProps();
    const int v = props.currentVariation;
    const auto check = engine.checkZones(u32(v));
    const int count = engine.getVariation(v).prop.zoneCount;
    if (check.duplicateRoots && count > 0)
    {
        const auto counts = rootCounts(engine, v);
        const int step = backwards ? -1 : 1;
        int z = props.currentZone;
        // Starts one step from the current zone and takes at most count steps, so the search ends.
        // Adding count keeps the index positive: from zone 0 of 5, backwards gives 4.
        for (int n = 0; n < count; ++n)
        {
            z = ((z + step) % count + count) % count;
            const auto& zone = engine.getZone(v, z);
            const auto it = counts.find(zone.rootKey);
            if (it != counts.end() && it->second >= 2) break;
        }
        props.currentZone = u16(z);
        props.selectedSource = -1;
        editor.directMemory.fieldChanged(&props.currentZone);
        zoomToZone(editor, engine, engine.getZone(v, z));
        return;
    }
    if (check.tooManyZones)
    {
        // Indices start at 0, so the limit itself is the index of the first zone beyond it.
        props.currentZone = u16(UserSampleRecords::kMaxRenderedZones);
        props.selectedSource = -1;
        editor.directMemory.fieldChanged(&props.currentZone);
    }
}

void GUI_Info::recolour(juce::Colour c)
{
    panelColour = c;
    setColour(kTextColourId, c);
    for (auto* field : {startV, lengthV, loopStartV, loopLengthV, crossfadeV})
    {
        // In a JUCE text editor this colour only applies to text entered later; what is already
        // shown needs the second call.
        field->setColour(juce::TextEditor::textColourId, c);
        field->applyColourToAllText(c);
    }
    for (auto* slider : {tuneV, volumeV, panV})
        slider->setColour(0x2000017, c.withMultipliedAlpha(0.2f));
    if (onColour) onColour(c);
    repaint();
}

void GUI_Info::resized()
{
    auto area = getLocalBounds().reduced(8, 6);
    auto top = area.removeFromTop(22);
    warning.setBounds(top.removeFromRight(22));
    header.setBounds(top);
    errorV->setBounds(area.removeFromTop(20));
    juce::Component* values[] = {variationV, sampleV, startV, lengthV, loopStartV, loopLengthV, crossfadeV,
                                 lowV, rootV, highV, tuneV, volumeV, panV};
    // The 13 rows share the height within 16 to 22 pixels: 260 pixels give 20 each.
    const int rowHeight = juce::jmax(16, juce::jmin(22, area.getHeight() / int(std::size(values))));
    for (int i = 0; i < int(std::size(values)); ++i)
    {
        auto row = area.removeFromTop(rowHeight);
        captions[i]->setBounds(row.removeFromLeft(juce::jmin(90, row.getWidth() / 2)));
        values[i]->setBounds(row.reduced(0, 1));
    }
}
} // namespace Tarq
