/*
 * Draws what an oscillator slot plays, lets the user browse for another sample or wavetable, and
 * runs the section of controls around both. The viewer rebuilds its paths when a key string made
 * from the slot's state changes, and other code forces a rebuild by clearing that key. The browser
 * hands a chosen path to a callback, through which the section loads it into the engine, announces
 * the changed name field and refreshes the viewer. Wavetable imports run on a worker thread and
 * report back on the message thread, where a successful result is discarded if the section is gone
 * by then.
 */
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"

#include "dsp/generators/Generator_VirtualAnalog.h"
#include "dsp/generators/WavetableGenerator.h"
#include "dsp/generators/WavetablePreset.h"
#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/OscillatorHelpers.h"
#include "foundation/Logging.h"
#include "foundation/SampleNameCache.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/skin/PanelFrame.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/Modal.h"
#include "gui/pages/layer/EditorLayerHost.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "gui/pages/osc/SampleInfoText.h"
#include "gui/pages/osc/SampleZoneBuffer.h"
#include "gui/pages/usersamples/GUI_SamplesTarget.h"
#include "gui/pages/usersamples/ImportGate.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "foundation/TextUtilities.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/widgets/OscillatorMenus.h"
#include "gui/toolkit/dialogs/FileDialog.h"

#include <cmath>

namespace
{
juce::String slotName(OrvelEditor& editor, int osc)
{
    // Binding by reference keeps the field's own type, so sizeof gives its full capacity. A plain
    // auto would turn a character array into a pointer and measure that instead.
    const auto& field = editor.engine->preset.oscNames[osc].name;
    return Tarq::EditorText::readField(field, sizeof(field));
}

// Why a slot holds nothing playable, in the words the user sees; empty when it plays.
juce::String loadFailureText(const ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    // The status is an atomic that a load can change meanwhile, so it is read once. Values other
    // than 0 and 3 all read as missing, and a status added later would land there too.
    switch (slot.loadStatus.load())
    {
    case 0: return {};
    case 3: return "Loading failed: " + name;
    default: return "Missing: Can't load " + name;
    }
}
} // namespace

// ---- viewer ----

GUI_OSCViewer::InvisibleDial::InvisibleDial()
{
    // Without snapping, a press leaves the value alone and a drag moves it from where it was,
    // which frees the plain click for another use. The whole steps from 0 to 127 fit the signed
    // byte the dial is bound to.
    setSliderStyle(juce::Slider::LinearHorizontal);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setSliderSnapsToMousePosition(false);
    setRange(0.0, 127.0, 1.0);
}

void GUI_OSCViewer::InvisibleDial::mouseUp(const juce::MouseEvent& e)
{
    // The slider ends its own drag first, then the click is reported. A press that moved counts as
    // a drag and has already changed the value, so it must not toggle anything as well.
    juce::Slider::mouseUp(e);
    if (e.mouseWasClicked() && onClick) onClick();
}

GUI_OSCViewer::GUI_OSCViewer(OrvelEditor& e, int slot)
    : GUI_SamplesTarget(e, slot), editor(e), osc(slot), info(e, slot), fmView(e, slot)
{
    // Only the pickers and the position dial take the mouse; the drawing lets clicks through to the tile or
    // button it previews in. The oscillator page's viewer takes them, and so the files dropped on it.
    setInterceptsMouseClicks(false, true);
    // No voice is followed until a layer is given.
    fmView.setLayer(currentLayer);
    // All children start hidden, and updateDisplay and refreshPickers show those the current view
    // needs. The order is also the stacking order, so the pickers lie over the info panel and the
    // FM view, and the position dial lies on top.
    for (juce::Component* child : {static_cast<juce::Component*>(&info), static_cast<juce::Component*>(&fmView),
                                   static_cast<juce::Component*>(&variationPicker),
                                   static_cast<juce::Component*>(&zonePicker),
                                   static_cast<juce::Component*>(&positionDial)})
        addChildComponent(child);
    variationPicker.setName("variations");
    zonePicker.setName("zones");
    positionDial.setName("position");
    // A new variation starts from its first zone, because the zone picked in the old variation
    // need not exist in the new one.
    variationPicker.onChange = [this] { pick(variationPicker.getValue(), 0); };
    zonePicker.onChange = [this] { pick(variation, zonePicker.getValue()); };
    positionDial.onClick = [this]
    {
        // A click switches between the stack of all frames and the single frame at the current
        // position. A drag on the same dial writes the position byte in the preset, which
        // followWavetable picks up.
        allFrames = !allFrames;
        updateVisibleViewer();
    };
    editor.directMemory.bind(positionDial, &editor.engine->preset.osc[osc].wavetablePosition,
                             Tarq::TolvenDirectMemory::typeInt8);
    // The drawings follow every edit of what shapes them: a sample through the drive and post filter, a
    // virtual-analog shape or a wavetable through those and its own settings.
    for (const auto& [field, type] : shapeFields())
        editor.directMemory.addCallback([this] { updateVisibleViewer(); }, this, field, type, false);
    // The start range follows its dials while it shows.
    for (void* field : startFields())
        editor.directMemory.addCallback(
            [this]
            {
                // A repaint is enough here: the range is worked out from the preset while painting
                // and is not part of the curves that rebuild prepares.
                if (hoverFade > 0.0f) repaint();
            },
            this, field, Tarq::TolvenDirectMemory::typeInt8, false);
}

// The callbacks capture this viewer, so they must be gone before it is. They are removed through
// the same two field lists that registered them, and a field added to either list is therefore
// covered at both ends.
GUI_OSCViewer::~GUI_OSCViewer()
{
    for (const auto& watched : shapeFields())
        editor.directMemory.removeCallbacks(this, watched.first);
    for (void* field : startFields())
        editor.directMemory.removeCallbacks(this, field);
    editor.directMemory.unbind(positionDial);
}

// The preset fields whose edits force a new drawing, each paired with the type that matches its
// width. The wavetable position and the pulse width are left out on purpose: followWavetable
// tracks the first, and the second is part of stateKey.
std::vector<std::pair<void*, std::uint32_t>> GUI_OSCViewer::shapeFields() const
{
    using Dm = Tarq::TolvenDirectMemory;
    auto& r = editor.engine->preset.osc[osc];
    std::vector<std::pair<void*, std::uint32_t>> fields;
    for (void* byte : {static_cast<void*>(&r.drive), static_cast<void*>(&r.asymmetry), static_cast<void*>(&r.fold),
                       static_cast<void*>(&r.amDepth), static_cast<void*>(&r.polygonTeeth),
                       static_cast<void*>(&r.polygonRotation), static_cast<void*>(&r.polygonPhase),
                       static_cast<void*>(&r.syncMode), static_cast<void*>(&r.wavetableBend),
                       static_cast<void*>(&r.formant), static_cast<void*>(&r.remix),
                       static_cast<void*>(&r.wavetableSync), static_cast<void*>(&r.mirror)})
        fields.emplace_back(byte, Dm::typeInt8);
    fields.emplace_back(&r.syncOn, Dm::typeUInt8);
    // These two need two bytes. The rate is divided by 2400 when drawn, which is far beyond what a
    // signed byte holds.
    fields.emplace_back(&r.amRate, Dm::typeInt16);
    fields.emplace_back(&r.syncAmount, Dm::typeInt16);
    return fields;
}

std::array<void*, 3> GUI_OSCViewer::startFields() const
{
    auto& r = editor.engine->preset.osc[osc];
    return {&r.phaseMode, &r.phaseMin, &r.phaseMax};
}

void GUI_OSCViewer::resized()
{
    info.setBounds(getLocalBounds().removeFromBottom(23).reduced(1, 1));
    fmView.setBounds(getLocalBounds());
    positionDial.setBounds(getLocalBounds());
    auto top = getLocalBounds().reduced(4).removeFromTop(16);
    // The variation picker takes a third of the row up to 160 pixels, and the zone picker takes
    // what is left up to 320. In a viewer 400 wide the row is 392, so they get 130 and 254; at 600
    // wide both reach their limits.
    variationPicker.setBounds(top.removeFromLeft(std::min(160, top.getWidth() / 3)));
    top.removeFromLeft(8);
    zonePicker.setBounds(top.removeFromLeft(std::min(320, top.getWidth())));
}

// Shared by the pickers and followVoice. Clearing the key makes updateDisplay rebuild for the new
// pair. While a preset loads, updateDisplay returns early, and the cleared key keeps the rebuild
// due for a later call.
void GUI_OSCViewer::pick(int newVariation, int newZone)
{
    variation = newVariation;
    zone = newZone;
    refreshPickers();
    info.setSelection(variation, zone);
    lastKey.clear();
    updateDisplay();
}

void GUI_OSCViewer::refreshPickers()
{
    const auto& slot = editor.engine->oscillators[size_t(osc)];
    // Turns a count into the item text of a picker, counting from 1 for the user: 3 gives "1|2|3",
    // and 0 gives an empty list.
    const auto numbered = [](int count)
    {
        juce::StringArray items;
        for (int i = 1; i <= count; ++i)
            items.add(juce::String(i));
        return items.joinIntoString("|");
    };
    const bool sample = view == View::sample;
    // A slot that reports no variations still counts as having one. In views other than the sample
    // view both counts are 0, which empties the pickers and hides them.
    const int variations = sample ? std::max(1, int(slot.variationCount)) : 0;
    const int zones = sample ? slot.zoneCountOf(variation) : 0;
    variationPicker.setItems(numbered(variations));
    variationPicker.setValue(variation, false);
    // A picker shows only when there are at least two items to choose from, and only under display
    // option 0.
    variationPicker.setVisible(variations >= 2 && displayOption == 0);
    // Zones are named by their root notes; two zones on one root share the name.
    juce::StringArray roots;
    for (int z = 0; z < zones; ++z)
        roots.add(editor.engine->getNoteName(slot.zoneAt(variation, z)->rootKey));
    zonePicker.setItems(roots.joinIntoString("|"));
    zonePicker.setValue(zone, false);
    zonePicker.setVisible(zones >= 2 && displayOption == 0);
}

// Option 0 brings the info panel and the pickers over a sample drawing; any other value leaves the
// drawing without them.
void GUI_OSCViewer::setDisplayOption(int option)
{
    displayOption = option;
    info.setVisible(view == View::sample && displayOption == 0);
    refreshPickers();
}

// Names what the slot holds: its kind, name and load status plus the addresses of its zone data
// and its wavetable. The addresses catch a reload that keeps the name but puts the data elsewhere.
// Size and selection stay out because setNotice stores this key, and a resize must not end a
// notice.
juce::String GUI_OSCViewer::slotKey() const
{
    const auto& p = editor.engine->preset.osc[osc];
    const auto& slot = editor.engine->oscillators[osc];
    const void* table = slot.wavetableMain != nullptr ? slot.wavetableMain->getWavetable().get() : nullptr;
    return juce::String(int(p.type)) + "|" + slotName(editor, osc) + "|" + juce::String(slot.loadStatus.load()) + "|" +
           juce::String::toHexString(juce::pointer_sized_int(slot.zones.data())) + "|" +
           juce::String::toHexString(juce::pointer_sized_int(table));
}

// Adds to slotKey what alters the drawing but not the content. With pulse width 64, a viewer of
// 300 by 135, the first zone, all frames on and no notice, the added text is
// "|64|300x135|0/0|all|". The shaping fields are missing here because their callbacks clear
// lastKey directly.
juce::String GUI_OSCViewer::stateKey() const
{
    const auto& p = editor.engine->preset.osc[osc];
    return slotKey() + "|" + juce::String(int(p.pulseWidth)) + "|" + juce::String(getWidth()) + "x" +
           juce::String(getHeight()) + "|" + juce::String(variation) + "/" + juce::String(zone) +
           (allFrames ? "|all" : "") + "|" + notice;
}

// Serves both the display tick and forced updates. Live values are followed first, then the key is
// compared and the drawing rebuilt if it differs, and the play heads are placed last, on a drawing
// that is up to date.
void GUI_OSCViewer::updateDisplay()
{
    // While a preset loads the slots are being rewritten on the loading thread.
    if (editor.orvelProcessor.getPresetIO().isBusy()) return;
    // These followers run before the key comparison because some of them store live values and
    // clear lastKey. The rebuild then happens in this same pass with the values just stored.
    if (view == View::sample || view == View::virtualAnalog) fadeHover();
    if (view == View::fm) fmView.updateDisplay();
    if (view == View::virtualAnalog) followVoicePitch();
    // This asks the preset for the kind because `view` still names the previous one until the
    // rebuild. So liveTable is already filled when the first wavetable drawing of a slot is made.
    if (editor.engine->preset.osc[osc].type == kOscWavetable) followWavetable();
    // A notice is about what the slot held when it was given: another kind, sample or load ends it.
    if (notice.isNotEmpty() && slotKey() != noticeSlot) notice.clear();
    if (const auto key = stateKey(); key != lastKey)
    {
        lastKey = key;
        // A slot that holds fewer variations or zones than the picked ones starts again from the first.
        const auto& slot = editor.engine->oscillators[size_t(osc)];
        // The lower limit of 1 lets the pair 0/0 stand even in an empty slot. With variation 2
        // picked and a newly loaded slot that has a single variation, both indices fall back to 0.
        if (variation >= std::max(1, int(slot.variationCount)) || zone >= std::max(1, slot.zoneCountOf(variation)))
            variation = zone = 0;
        // The rebuild must come before the visibility calls below, since it decides `view`.
        rebuild();
        info.setVisible(view == View::sample && displayOption == 0);
        fmView.setVisible(view == View::fm);
        positionDial.setVisible(view == View::wavetable);
        info.setSelection(variation, zone);
        refreshPickers();
        repaint();
    }
    // Runs on every pass, not just after a rebuild, because play positions move while the drawing
    // stays the same. It comes last so that the picked zone has been checked against the slot.
    followVoice();
}

// Switches the view to the zone the newest voice plays and turns its play positions and grains
// into pixel positions. Everything is gathered in local lists and compared with what is on screen,
// so a still picture causes no repaint.
void GUI_OSCViewer::followVoice()
{
    const auto& slot = editor.engine->oscillators[size_t(osc)];
    // The value -1 stands for no voice, and it is also used when the view shows no sample or is
    // hidden. The lists then stay empty, which removes heads left over from a voice that ended.
    const int voice = view == View::sample && isShowing() ? EditorLayerHost::newestVoice(editor, currentLayer) : -1;
    std::vector<float> heads;
    std::vector<Tarq::BufferRenderer::GrainMarker> now;
    Tarq::PublishedOscillatorVoice::Values values;
    if (voice >= 0 && editor.engine->readOscillatorVoice(osc, voice, values) && values.zoneRecord >= 0)
    {
        // The record number packs both indices. With N zones per variation, record N + 3 means
        // variation 1, zone 3.
        const int v = values.zoneRecord / ORVEL_OSCILLATOR::kZonesPerVariation;
        const int z = values.zoneRecord % ORVEL_OSCILLATOR::kZonesPerVariation;
        // Calling pick leads through updateDisplay back into this method. The inner pass finds the
        // indices already equal and does not pick again. The null check keeps a published record
        // that the slot no longer holds from being selected.
        if ((v != variation || z != zone) && slot.zoneAt(v, z) != nullptr) pick(v, z);
        if (const auto* shown = slot.zoneAt(variation, zone);
            v == variation && z == zone && shown != nullptr && shown->length > 0)
        {
            const auto area = sampleArea();
            // Pixels per sample. In an area 300 wide, a zone of 60,000 samples gives 0.005, so a
            // head at sample 30,000 lands 150 pixels from the left edge.
            const float scale = area.getWidth() / float(shown->length);
            for (int i = 0; i < values.playPositionCount; ++i)
                heads.push_back(area.getX() + scale * float(values.playPositions[size_t(i)]));
            for (int i = 0; i < values.grainCount; ++i)
            {
                const auto& g = values.grains[size_t(i)];
                now.push_back({area.getX() + scale * g.position, g.level, g.pan});
            }
        }
    }
    // Comparing both lists also covers the moment the last head disappears: empty lists differ
    // from the old ones once, cause a repaint and are stored.
    if (heads == playPositions && now == grains) return;
    playPositions = std::move(heads);
    grains = std::move(now);
    repaint();
}

// Forces a rebuild even when nothing in stateKey changed, as after an edit of a shaping field. If
// a preset is loading, the rebuild waits for the next call that gets through.
void GUI_OSCViewer::updateVisibleViewer()
{
    lastKey.clear();
    updateDisplay();
}

// The slot's key is stored with the text so that updateDisplay can drop the notice once the slot
// holds something else. An empty text removes the notice.
void GUI_OSCViewer::setNotice(const juce::String& text)
{
    notice = text;
    noticeSlot = slotKey();
    updateVisibleViewer();
}

void GUI_OSCViewer::rebuild()
{
    // All prepared drawing data is emptied first, because each kind fills only the parts it uses
    // and the rest would otherwise show the previous kind.
    curve.clear();
    shapeFill.clear();
    otherFrames.clear();
    markers.clear();
    message.clear();
    shapeSamples.clear();
    buildView();
    // Over what the slot plays, the notice is a strip; in place of a message, it is the message.
    if (notice.isNotEmpty() && (view == View::none || view == View::message))
    {
        view = View::message;
        message = notice;
    }
}

// The view starts as none, and each build method sets its own view only after finding something to
// draw. An early return there leaves the panel empty, or leaves room for a notice.
void GUI_OSCViewer::buildView()
{
    const int type = editor.engine->preset.osc[osc].type;
    const auto name = slotName(editor, osc);
    const auto& slot = editor.engine->oscillators[osc];
    view = View::none;
    if (type == kOscFM)
    {
        view = View::fm;
        return;
    }
    // Virtual-analog shapes are generated and not loaded, so the load status is checked for the
    // other kinds alone. A load failure takes precedence over the prompt to choose something.
    if (type != kOscVirtualAnalog)
    {
        message = loadFailureText(slot, name);
        if (message.isEmpty() && Tarq::SampleBrowserLists::namePart(name).isEmpty())
            message = type == kOscWavetable ? "Choose a wavetable" : "Choose a sample";
        if (message.isNotEmpty())
        {
            view = View::message;
            return;
        }
    }
    if (type == kOscVirtualAnalog)
        buildVirtualAnalog();
    else if (type == kOscWavetable)
        buildWavetable();
    else
        buildSample();
}

void GUI_OSCViewer::buildSample()
{
    const auto& slot = editor.engine->oscillators[osc];
    const auto* z = slot.zoneAt(variation, zone);
    // An empty zone leaves the view at none, and it also guarantees that the length used below is
    // positive.
    if (z == nullptr || z->length <= 0) return;
    view = View::sample;
    auto audio = Tarq::SampleZoneBuffer::fromZone(*z);
    // The slot's shaping is applied to the local buffer before the peaks are taken, so the outline
    // shows the sample as drive and post filter change it.
    Tarq::SampleZoneBuffer::shapeLikeSlot(audio, editor.engine->preset.osc[osc]);
    const auto area = sampleArea();
    const int n = audio.getNumSamples(), width = std::max(1, int(area.getWidth()));
    const auto* data = audio.getReadPointer(0);
    // One column per pixel: its peak above the centre line and its trough below.
    juce::Path top, bottom;
    for (int x = 0; x < width; ++x)
    {
        // The 64-bit product avoids an overflow with long samples. For 1,000 samples over 300
        // columns, column 0 covers samples 0 to 2 and column 2 covers 6 to 9. With fewer samples
        // than columns, b is raised to a + 1 so that each column still reads one.
        const int a = int(std::int64_t(x) * n / width), b = std::max(a + 1, int(std::int64_t(x + 1) * n / width));
        // Both extremes start at 0, so a column reaches the centre line even where its samples all
        // lie on one side of it.
        float lo = 0.0f, hi = 0.0f;
        for (int i = a; i < std::min(b, n); ++i)
        {
            lo = std::min(lo, data[i]);
            hi = std::max(hi, data[i]);
        }
        const float px = area.getX() + float(x);
        curve.addLineSegment({px, area.getCentreY() - hi * area.getHeight() * 0.5f, px,
                              area.getCentreY() - lo * area.getHeight() * 0.5f},
                             1.0f);
    }
    // Only the kinds that play the loop mark where it starts.
    const int type = editor.engine->preset.osc[osc].type;
    // The marker is placed by proportion: a loop start at 12,000 of 48,000 samples lies a quarter
    // of the way across, 100 pixels into an area 400 wide.
    if (z->loops() && (type == kOscSample || type == kOscTimestretch))
        markers.push_back(area.getX() + area.getWidth() * float(z->loopStart) / float(n));
}

namespace
{
// A private wavetable generator on the slot's table (shared, not copied) and its shaping settings: each call
// plays one voice at a position and keeps the left channel.
class FramePlayer
{
  public:
    FramePlayer(std::shared_ptr<Tarq::WavetablePreset> table, const OSC_PRESET& r)
        : generator(std::make_unique<Tarq::WavetableGenerator>()), scratch(size_t(16 * kBlock + 64), 0.0f)
    {
        generator->init();
        generator->setSampleRate(44100.0f);
        // The generator is given a bare pointer into `scratch`, which is why the buffer is a
        // member and not a local of this constructor. It must not be resized afterwards, as that
        // could move it.
        generator->setBuffers(scratch.data(), kBlock);
        generator->setWavetable(table);
        // Maps a preset byte to the generator's unit range: 127 becomes 1 and 64 about 0.504.
        const auto byte = [](int v) { return float(v) / 127.0f; };
        generator->setParameter(1, 0.0f);
        // Bend is stored around zero and shifted to the middle of the range, so 0 becomes 0.5 and
        // 63 about 0.996.
        generator->setParameter(2, byte(r.wavetableBend) + 0.5f);
        generator->setParameter(3, byte(r.formant));
        generator->setParameter(4, byte(r.remix));
        generator->setParameter(5, byte(r.wavetableSync));
        generator->setParameter(6, byte(r.mirror));
        generator->setParameter(16, byte(r.drive));
        generator->setParameter(12, byte(r.asymmetry));
        generator->setParameter(13, byte(r.fold));
        generator->setParameter(14, byte(r.amDepth));
        // The rate has its own scale: 1200 becomes 0.5.
        generator->setParameter(15, float(r.amRate) / 2400.0f);
    }

    std::vector<float> play(const GUI_OSCViewer::LiveTable& at, float position, float note, int discard, int keep)
    {
        // The note and the four voice values are set before the tick and the first block, so that
        // all samples of this call are made with them. One player can thus be asked for many
        // positions in turn.
        generator->noteOn(0);
        generator->setNote(0, note);
        const float voice[4] = {position, at.sync, at.bend, at.formant};
        for (int i = 0; i < 4; ++i)
            generator->setVoiceParameter(4 + i, 0, voice[i]);
        generator->tick(0);
        std::vector<float> kept, left(static_cast<size_t>(kBlock)), right(static_cast<size_t>(kBlock));
        for (int done = 0; done < discard + keep;)
        {
            // The last block is cut to what is left. For 674 discarded and 2048 kept samples, 2722
            // in all, that is 42 blocks of 64 and one of 34.
            const int n = std::min(kBlock, discard + keep - done);
            // Each block starts from silence, so nothing of the previous block can remain in it,
            // whether the generator adds to the buffer or overwrites it.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            float* out[2] = {left.data(), right.data()};
            generator->process(out, n, 0);
            // The end of the discarded stretch may fall inside a block: with 674 it lies 34
            // samples into the eleventh. Values that are not finite become 0, because they would
            // spoil the path built from them.
            for (int i = 0; i < n; ++i)
                if (done + i >= discard) kept.push_back(std::isfinite(left[size_t(i)]) ? left[size_t(i)] : 0.0f);
            done += n;
        }
        return kept;
    }

  private:
    static constexpr int kBlock = 64;
    std::unique_ptr<Tarq::WavetableGenerator> generator;
    std::vector<float> scratch;
};

// One frame of the stack as a slice skewed into depth by its position; closed down to its base line for the
// highlighted one.
juce::Path stackSlice(const std::vector<float>& v, float p, bool closed, bool oneFrame, float width, float height)
{
    // In a view of 320 by 180 the shorter side is 180, so a slice is 162 wide, the depth is 72 and
    // a full-scale sample rises 40 pixels. Position 0 starts at x 43, y 105.75 and position 1 at x
    // 115, y 33.75, so later slices lie further right and higher up.
    const float s = std::min(width, height);
    const float sliceWidth = oneFrame ? width : 0.9f * s, xStep = sliceWidth / 128.0f;
    // A table with one frame has no stack to tilt: the slope is zero and the slice takes the full
    // width. The caller passes position 0.5 for it, which in a view of 320 by 180 puts the start
    // at x 0, y 90, on the centre line.
    const float yStep = oneFrame ? 0.0f : 0.225f * s / 128.0f, depth = oneFrame ? s : 0.4f * s;
    const float x0 = (width - (sliceWidth + depth)) / 2.0f + p * depth;
    const float y0 = (height - depth - 128.0f * yStep) / 2.0f + depth - p * depth;
    const float a = s * 2.0f / 9.0f;
    juce::Path path;
    // The loop below reads 128 samples without a check, so a shorter input gives an empty path.
    if (v.size() < 128) return path;
    if (closed)
    {
        path.startNewSubPath(x0, y0);
        path.lineTo(x0, y0 - v[0] * a);
    }
    else
        path.startNewSubPath(x0, y0 - v[0] * a);
    for (int i = 1; i < 128; ++i)
        path.lineTo(x0 + float(i - 1) * xStep, y0 + float(i - 1) * yStep - v[size_t(i)] * a);
    if (closed) path.lineTo(x0 + 126.0f * xStep, y0 + 127.0f * yStep);
    return path;
}

// One period is 128 samples at 44,100 Hz.
constexpr float kSliceNote = 64.76558f;
} // namespace

int GUI_OSCViewer::sliceCount() const
{
    // Taller views get a denser stack, within limits because each slice costs a run of the
    // generator. A height of 54 gives 32 slices, 90 gives 96, and from 108 upwards it stays at
    // 128.
    return std::clamp(int(float(getHeight()) * 16.0f / 9.0f - 64.0f), 32, 128);
}

float GUI_OSCViewer::lineScale() const
{
    // Thins the strokes in small previews: a height of 54 gives 0.6, 81 gives 0.8, and from 108 on
    // the full width of 1 is used.
    return std::clamp(float(getHeight()) / 135.0f + 0.2f, 0.6f, 1.0f);
}

void GUI_OSCViewer::buildWavetable()
{
    const auto& slot = editor.engine->oscillators[osc];
    // The local copy shares ownership of the table, so it stays alive for the whole build even if
    // the slot lets go of it.
    const auto table = slot.wavetableMain != nullptr ? slot.wavetableMain->getWavetable() : nullptr;
    if (table == nullptr || table->frames.empty()) return;
    view = View::wavetable;
    // Records the live values this drawing is made from. followWavetable compares against them to
    // decide how much has to be drawn again.
    shownTable = liveTable;
    // The stacked frames are drawn once per change of the table or its settings; a move of the position only
    // draws the highlighted frame again.
    if (allFrames && table->frames.size() > 1)
    {
        FramePlayer player(table, editor.engine->preset.osc[osc]);
        const int count = sliceCount();
        for (int i = 0; i < count; ++i)
        {
            // Dividing by one less than the count makes the slices run from exactly 0 to exactly
            // 1. There are at least 32 slices, so the divisor cannot be zero.
            const float p = float(i) / float(count - 1);
            otherFrames.addPath(stackSlice(player.play(liveTable, p, kSliceNote, 0, 128), p, false, false,
                                           float(getWidth()), float(getHeight())));
        }
    }
    buildWavetableFrame();
}

// Called at the end of a full build and alone when just the position moved. It clears only what it
// refills and leaves `otherFrames` untouched, which makes following a moving position cheap.
void GUI_OSCViewer::buildWavetableFrame()
{
    curve.clear();
    shapeSamples.clear();
    const auto& slot = editor.engine->oscillators[osc];
    const auto table = slot.wavetableMain != nullptr ? slot.wavetableMain->getWavetable() : nullptr;
    if (table == nullptr || table->frames.empty()) return;
    const bool oneFrame = table->frames.size() == 1;
    // For a single frame the middle position centres the slice in stackSlice. Otherwise the live
    // position is clamped, since modulation could carry it past either end.
    const float position = oneFrame ? 0.5f : std::clamp(liveTable.position, 0.0f, 1.0f);
    FramePlayer player(table, editor.engine->preset.osc[osc]);
    // The position is stored as it came, not clamped, so that the comparison in followWavetable
    // finds it equal next time and does not draw the same frame on every tick.
    shownTable.position = liveTable.position;
    if (allFrames)
    {
        shapeSamples = player.play(liveTable, position, kSliceNote, 0, 128);
        curve = stackSlice(shapeSamples, position, true, oneFrame, float(getWidth()), float(getHeight()));
        return;
    }
    // The frame alone, a few periods of it across the view.
    shapeSamples = player.play(liveTable, position, 32.0f, 674, 2048);
    // At note 32 one period is about 850 samples, so the 2048 kept ones show roughly 2.4 periods.
    curve = buildWaveformCurve(shapeSamples, getLocalBounds().toFloat(), 1.0f);
}

void GUI_OSCViewer::followWavetable()
{
    const auto& r = editor.engine->preset.osc[osc];
    LiveTable now;
    // Without a usable voice the drawing follows the preset byte, 64 giving about 0.504, with the
    // other live values at their defaults. A voice that publishes a position of 0 or more takes
    // over all four values below.
    now.position = float(r.wavetablePosition) / 127.0f;
    Tarq::PublishedOscillatorVoice::Values voice;
    if (const int v = EditorLayerHost::newestVoice(editor, currentLayer);
        v >= 0 && editor.engine->readOscillatorVoice(osc, v, voice) && voice.wavetablePosition >= 0.0f)
        now = {voice.wavetablePosition, voice.wavetableSync, voice.wavetableBend, voice.wavetableFormant};
    liveTable = now;
    // Sync, bend and formant change every frame of the stack, so a change clears the key and leads
    // to a full rebuild. A change of position alone redraws just the highlighted frame.
    if (now.sync != shownTable.sync || now.bend != shownTable.bend || now.formant != shownTable.formant)
        lastKey.clear();
    else if (now.position != shownTable.position && view == View::wavetable)
    {
        buildWavetableFrame();
        repaint();
    }
}

void GUI_OSCViewer::buildVirtualAnalog()
{
    const auto name = slotName(editor, osc);
    // The shape is the part after the last slash, so "OSC/POLYGONAL" gives "POLYGONAL". A name
    // that matches no known shape leaves the view at none.
    const auto shape = name.fromLastOccurrenceOf("/", false, false);
    const auto& shapes = Tarq::OscillatorHelpers::getVirtualAnalogShapes();
    if (std::none_of(shapes.begin(), shapes.end(), [&](const auto& s) { return shape == s.name; })) return;
    view = View::virtualAnalog;

    // A private generator plays one voice offline with the slot's settings.
    constexpr int kBlock = 64, kKept = 2048, kLead = 1024;
    const auto& r = editor.engine->preset.osc[osc];
    Tarq::Generator_VirtualAnalog generator;
    generator.init();
    generator.setSampleRate(44100.0f);
    // This buffer is handed over by pointer and has to outlive the last process call, which it
    // does as a local of the whole method.
    std::vector<float> scratch(size_t(16 * kBlock + 64), 0.0f);
    generator.setBuffers(scratch.data(), kBlock);
    generator.setShape(shape.toRawUTF8());
    const auto byte = [](int v) { return float(v) / 127.0f; };
    // The sounding voice's pulse-width modulation moves the drawn pulse as it moves the played one.
    generator.setParameter(2, juce::jlimit(0.0f, 1.0f, byte(r.pulseWidth) + live.pulseWidth));
    // A negative live drive means that no voice supplies one, and the preset's value is drawn
    // instead.
    generator.setParameter(8, live.drive >= 0.0f ? live.drive : byte(r.drive));
    generator.setParameter(9, byte(r.polygonTeeth));
    generator.setParameter(10, byte(r.polygonRotation));
    generator.setParameter(11, byte(r.polygonPhase));
    generator.setParameter(12, byte(r.asymmetry));
    generator.setParameter(13, byte(r.fold));
    generator.setParameter(14, byte(r.amDepth));
    generator.setParameter(15, float(r.amRate) / 2400.0f);
    generator.setParameter(16, float(r.syncAmount));
    generator.setParameter(17, byte(r.syncMode));
    generator.setParameter(18, byte(r.syncOn));
    // The start phase is fixed so that two builds with equal settings give the same curve.
    // Otherwise the picture would jump with each redraw.
    generator.setStartPhase(0, 0.0f, 0.0f);
    // The live phase is -1 for shapes other than the polygon, and is raised to 0 here.
    generator.setRotationPhase(0, std::max(live.polygonPhase, 0.0f));
    generator.noteOn(0);
    // High notes still show a few periods.
    const float note = live.note < 0.0f ? 52.0f : 25.2f + 0.4666667f * std::clamp(live.note, 36.0f, 96.0f);
    // The live note is limited to 36 to 96 and squeezed into 42 to 70, so 60 is drawn as 53.2.
    // Without a voice the note is 52. The curve therefore tightens with the pitch, but much less
    // than the sound does.
    generator.setNote(0, note);
    generator.setVoiceParameter(12, 0, live.syncModulation);

    // Sample 1024 of the kept stretch lies half a period into a period, the same every time.
    const double period = 44100.0 / (220.0 * std::pow(2.0, (double(note) - 69.0) / 12.0));
    // Note 69 counts as 220 Hz here. Note 52 then has a period of about 535 samples, and the lead
    // is 267 + 46 = 313. Kept sample 1024 is number 1337 overall, which is two and a half periods
    // in. getStartRange relies on this when it centres a period in the view.
    const int lead = int(period / 2.0) + int(period * (1.0 - std::fmod(kLead / period, 1.0)));
    std::vector<float> left, right, blockLeft(static_cast<size_t>(kBlock)), blockRight(static_cast<size_t>(kBlock));
    // Renders in blocks of at most 64 samples and stores them only when asked. The lead and the
    // kept stretch go through the same generator one after the other, so the kept part continues
    // where the lead stopped.
    const auto run = [&](int count, bool keep)
    {
        for (int done = 0; done < count;)
        {
            const int n = std::min(kBlock, count - done);
            std::fill(blockLeft.begin(), blockLeft.end(), 0.0f);
            std::fill(blockRight.begin(), blockRight.end(), 0.0f);
            float* out[2] = {blockLeft.data(), blockRight.data()};
            generator.setNote(0, note);
            generator.process(out, n, 0);
            if (keep)
            {
                left.insert(left.end(), blockLeft.begin(), blockLeft.begin() + n);
                right.insert(right.end(), blockRight.begin(), blockRight.begin() + n);
            }
            done += n;
        }
    };
    run(std::max(0, lead), false);
    run(kKept, true);
    // A value that is not finite would break the path, so it is drawn as silence.
    for (auto* channel : {&left, &right})
        for (auto& v : *channel)
            if (!std::isfinite(v)) v = 0.0f;
    const auto area = getLocalBounds().toFloat();
    // The width of one drawn period, which getStartRange needs to place the start phases. With a
    // period of 535 samples and a view 400 wide it is about 104 pixels.
    pixelsPerPeriod = area.getWidth() * float(period) / float(kKept);
    shapeSamples = left;
    // The polygon's two channels, one above the other.
    const auto add = [this](const std::vector<float>& channel, juce::Rectangle<float> lane)
    {
        // The open path goes to `curve` for the outline, and the same path is then closed and
        // added to `shapeFill`. Stroking the closed one would draw a line from its end back to its
        // start.
        auto path = buildWaveformCurve(channel, lane, 1.0f);
        curve.addPath(path);
        path.closeSubPath();
        shapeFill.addPath(path);
    };
    // For this shape the left channel fills the upper half and the right channel the lower half.
    // The other shapes are drawn from the left channel alone.
    if (name == "OSC/POLYGONAL")
    {
        add(left, area.withHeight(area.getHeight() / 2.0f));
        add(right, area.withTrimmedTop(area.getHeight() / 2.0f));
    }
    else
        add(left, area);
}

// Copies the newest voice's values into `live` when they differ visibly and clears the key, so the
// pass of updateDisplay that called it redraws with them. When no voice sounds, the default values
// take over and the drawing returns to the slot's own settings.
void GUI_OSCViewer::followVoicePitch()
{
    if (editor.engine->oscillators[size_t(osc)].vaMain == nullptr || !isShowing()) return;
    LiveShape now;
    // What the slot's generator took for the voice at the last control tick, as the engine published it.
    Tarq::PublishedOscillatorVoice::Values voice;
    if (const int v = EditorLayerHost::newestVoice(editor, currentLayer);
        v >= 0 && editor.engine->readOscillatorVoice(osc, v, voice))
    {
        const auto name = slotName(editor, osc);
        // Noise has no period to hold still: it is drawn afresh every tick.
        if (name.contains("NOISE_"))
        {
            lastKey.clear();
            return;
        }
        // Written as a negated comparison so that a note that is not a number is rejected together
        // with negative ones. The last drawing then stays as it is.
        if (!(voice.note >= 0.0f)) return;
        now = {voice.pulseWidth, voice.drive, voice.note, name == "OSC/POLYGONAL" ? voice.polygonPhase : -1.0f,
               voice.syncModulation};
    }
    // Differences below 0.0001 count as standing still, which avoids a rebuild for tiny modulation
    // steps. Because of the negation, a value that is not a number counts as moved.
    const auto moved = [](float a, float b) { return !(std::abs(a - b) < 0.0001f); };
    if (!moved(now.pulseWidth, live.pulseWidth) && !moved(now.drive, live.drive) && !moved(now.note, live.note)
        && !moved(now.polygonPhase, live.polygonPhase) && !moved(now.syncModulation, live.syncModulation))
        return;
    live = now;
    lastKey.clear();
}

// The fade starts again from nothing, even if an earlier one was still running out. fadeHover then
// raises it as updateDisplay is called.
void GUI_OSCViewer::beginPhaseDrag()
{
    hover = true;
    hoverFade = 0.0f;
    repaint();
}

// The fade level is kept, so the range disappears gradually and not at the moment the mouse is
// released.
void GUI_OSCViewer::endPhaseDrag()
{
    hover = false;
    repaint();
}

std::optional<std::pair<float, float>> GUI_OSCViewer::getStartRange() const
{
    // There is no range while the fade is at zero, nor in views that have no start point to show.
    if (!(hoverFade > 0.0f) || (view != View::sample && view != View::virtualAnalog)) return {};
    const auto& r = editor.engine->preset.osc[osc];
    // The limits are stored in hundredths, so 25 becomes 0.25 of the sample or of the period.
    float low = float(r.phaseMin) * 0.01f, high = float(r.phaseMax) * 0.01f;
    float x1 = 0.0f, x2 = 0.0f;
    if (view == View::sample)
    {
        // A sample played backwards starts from its end.
        if (r.playMode == 1 || r.playMode == 2)
        {
            // Each end is mirrored on its own: 0.1 and 0.3 become 0.9 and 0.7. The first position
            // can therefore lie right of the second, and the painter has to cope with either
            // order.
            low = 1.0f - low;
            high = 1.0f - high;
        }
        const auto area = sampleArea();
        x1 = area.getX() + low * area.getWidth();
        x2 = area.getX() + high * area.getWidth();
    }
    else
    {
        // The period drawn in the middle of the view.
        const float start = float(getWidth()) / 2.0f - pixelsPerPeriod / 2.0f;
        // With a view 400 wide and 100 pixels per period the middle period starts at 150, so a
        // minimum of 0.25 lies at 175.
        x1 = start + low * pixelsPerPeriod;
        x2 = start + high * pixelsPerPeriod;
    }
    // A fixed start is the minimum alone.
    if (r.phaseMode == 2) x2 = x1;
    return std::pair{x1, x2};
}

void GUI_OSCViewer::fadeHover()
{
    const float target = hover ? 1.0f : 0.0f;
    // Comparing floats for equality works here because the steps below are clamped to exactly 0 or
    // 1. From nothing to full takes 13 steps of 0.08.
    if (hoverFade == target) return;
    hoverFade = hover ? std::min(1.0f, hoverFade + 0.08f) : std::max(0.0f, hoverFade - 0.08f);
    repaint();
}

void GUI_OSCViewer::paintStartRange(juce::Graphics& g)
{
    const auto range = getStartRange();
    if (!range) return;
    const auto colour = Tarq::findSkinColour(*this, "dialValue", juce::Colour(0xff5fb4ff)).withAlpha(hoverFade);
    const auto [x1, x2] = *range;
    const float h = float(getHeight());
    // The shade grows stronger from the minimum towards the maximum. With a fixed start both ends
    // coincide, and the second point is moved by one pixel so that the gradient keeps a direction.
    g.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.25f), x1, 0.0f, colour.withMultipliedAlpha(0.5f),
                                           x2 == x1 ? x1 + 1.0f : x2, 0.0f, false));
    g.fillRect(juce::Rectangle<float>(std::min(x1, x2), 0.0f, std::abs(x2 - x1), h));
    g.setColour(colour);
    // Both limits are drawn two pixels wide. For a fixed start they fall on each other, and this
    // line is all that shows, as the filled area has no width.
    for (const float x : {x1, x2})
        g.fillRect(x - 1.0f, 0.0f, 2.0f, h);
}

bool GUI_OSCViewer::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Besides answering, this remembers whether the drag is a single PNG file, since dropZones has
    // no file list of its own. The answer does not depend on the file type, so an unsuitable drag
    // can still be told that it is unsupported.
    pngDrop = files.size() == 1 && juce::File(files[0]).hasFileExtension("png");
    return acceptingDrops;
}

void GUI_OSCViewer::fileDragMove(const juce::StringArray&, int x, int y)
{
    // Repainting on each move lets the highlighted half follow the files.
    dragPosition = {x, y};
    repaint();
}

bool GUI_OSCViewer::isWavetableDrop(const juce::StringArray& files, int x, int)
{
    // A single PNG counts as a wavetable wherever it is dropped. For other files the half decides:
    // in a viewer 400 wide, x 200 still means a sample and 201 a wavetable.
    if (files.size() == 1 && juce::File(files[0]).hasFileExtension("png")) return true;
    return getWidth() / 2 < x;
}

std::vector<std::pair<juce::Rectangle<int>, juce::String>> GUI_OSCViewer::dropZones() const
{
    const auto all = getLocalBounds();
    if (getDropState() == 2) return {{all, "Unsupported file type"}};
    if (getDropState() != 1) return {};
    if (pngDrop) return {{all, "Import as wavetable"}};
    // The halves leave a gap of two pixels at an even width: at 400 each is 199 wide, one from 0
    // and the other from 201.
    const int half = std::min(getWidth(), getWidth() / 2 - 1);
    return {{all.withWidth(half), "Import as sample"}, {all.withLeft(all.getRight() - half), "Import as wavetable"}};
}

void GUI_OSCViewer::paintDropZones(juce::Graphics& g)
{
    // The start range is painted first, so that drop zones cover it while files are dragged.
    paintStartRange(g);
    const auto zones = dropZones();
    for (const auto& [zoneArea, text] : zones)
    {
        // The colour is chosen by the text, so these strings must stay identical to the ones
        // dropZones returns. A text that matches neither gets the wavetable colour.
        auto colour = text == "Unsupported file type" ? juce::Colour(0xffff0000)
                      : text == "Import as sample"   ? juce::Colour(0xff00ff00)
                                                     : juce::Colour(0xff00b5fd);
        // Of the two halves, the one the files are not over is dimmed and dashed.
        const bool dim = zones.size() == 2 && !zoneArea.contains(dragPosition);
        if (dim) colour = colour.darker(0.7f);
        // The fill is the zone's colour mixed four fifths towards black, so the bright outline and
        // text stand out while the hue still tells the zones apart.
        const auto fill = colour.interpolatedWith(juce::Colours::black, 0.8f);
        g.setColour(fill.withAlpha(fill.getFloatAlpha() * 0.9f));
        g.fillRoundedRectangle(zoneArea.toFloat(), 4.0f);
        g.setColour(colour);
        // The half-pixel inset puts the middle of the one-pixel stroke at pixel centres, which
        // keeps the edges sharp.
        const auto edge = juce::Rectangle<float>(float(zoneArea.getX()) + 0.5f, float(zoneArea.getY()) + 0.5f,
                                                 std::max(0.0f, float(zoneArea.getWidth()) - 1.0f),
                                                 std::max(0.0f, float(zoneArea.getHeight()) - 1.0f));
        juce::Path outline;
        outline.addRoundedRectangle(edge, 3.5f);
        if (dim)
        {
            const float dashes[] = {4.0f, 4.0f};
            juce::Path dashed;
            juce::PathStrokeType(1.0f).createDashedStroke(dashed, outline, dashes, 2);
            g.fillPath(dashed);
        }
        else
            g.strokePath(outline, juce::PathStrokeType(1.0f));
        g.drawFittedText(text, zoneArea.reduced(4), juce::Justification::centred, 1);
    }
}

// Both the measuring in noticeArea and the drawing in paintOverChildren use this layout, so the
// lines break at the same places and the strip fits its text. The width is kept at 1 or more.
juce::TextLayout GUI_OSCViewer::noticeLayout(float width) const
{
    juce::AttributedString text(notice);
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    text.setFont(lf != nullptr ? lf->getFont(500, 13.0f) : juce::Font(13.0f));
    text.setColour(findColour(juce::Label::textColourId, true));
    text.setJustification(juce::Justification::centred);
    juce::TextLayout layout;
    layout.createLayout(text, std::max(1.0f, width));
    return layout;
}

juce::Rectangle<int> GUI_OSCViewer::noticeArea() const
{
    // In the message view the notice is already the message itself, and a strip would show it
    // twice.
    if (notice.isEmpty() || view == View::message) return {};
    // As tall as the whole text, along the top.
    const auto area = getLocalBounds().reduced(4);
    // The 12 and the 8 are the margins paintOverChildren takes off again, 6 at each side and 4
    // above and below. A text 15.6 high gives 16 + 8 = 24. Both places must change together.
    const int height = int(std::ceil(noticeLayout(float(area.getWidth() - 12)).getHeight())) + 8;
    return area.withHeight(std::min(area.getHeight(), height));
}

void GUI_OSCViewer::paintOverChildren(juce::Graphics& g)
{
    // The strip is painted after the children so that it also lies over the FM view and the
    // pickers. The drop zones follow and cover the strip as well.
    if (const auto strip = noticeArea(); !strip.isEmpty())
    {
        g.setColour(juce::Colours::black.withAlpha(0.75f));
        g.fillRoundedRectangle(strip.toFloat(), 3.0f);
        const auto inner = strip.reduced(6, 4).toFloat();
        noticeLayout(inner.getWidth()).draw(g, inner);
    }
    paintDropZones(g);
}

void GUI_OSCViewer::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    if (view == View::message)
    {
        g.setColour(findColour(juce::Label::textColourId, true));
        g.drawFittedText(message, getLocalBounds().reduced(8), juce::Justification::centred, 2);
        return;
    }
    if (view == View::wavetable)
    {
        paintWavetable(g);
        return;
    }
    const auto lime = juce::Colour(0xff32cd32);
    if (view == View::virtualAnalog)
    {
        // Lime: each curve stroked, then closed on itself and filled with a gradient that fades out mid-height.
        const float h = float(getHeight());
        juce::ColourGradient fill(lime.withAlpha(0.5f), 0.0f, 0.0f, lime.withAlpha(0.5f), 0.0f, h, false);
        fill.addColour(0.5, lime.withMultipliedAlpha(0.2f));
        g.setColour(lime);
        g.strokePath(curve, juce::PathStrokeType(1.5f));
        g.setGradientFill(fill);
        g.fillPath(shapeFill);
        return;
    }
    g.setColour(lime);
    // The sample's curve is filled and not stroked, because its columns are already outlines one
    // pixel wide. A view with nothing to draw also gets this far, with empty paths and lists.
    g.fillPath(curve);
    g.setColour(juce::Colours::orange);
    for (const float x : markers)
        g.drawVerticalLine(juce::roundToInt(x), 2.0f, float(getHeight() - 2));
    g.setColour(juce::Colour(0xffffff00));
    for (const float x : playPositions)
        g.fillRect(x, 0.0f, 1.5f, float(getHeight()));
    Tarq::BufferRenderer::drawGrainMarkers(g, grains, 1.0f, float(getHeight()));
}

void GUI_OSCViewer::paintWavetable(juce::Graphics& g)
{
    const float scale = lineScale();
    // The fill needs a closed path, while the stroke uses the open one so that no closing line is
    // drawn.
    auto closed = curve;
    closed.closeSubPath();
    if (!allFrames)
    {
        const auto wave = juce::Colour(0xff32cd32);
        g.setColour(wave);
        g.strokePath(curve, juce::PathStrokeType(2.0f * scale));
        g.setColour(wave.withMultipliedAlpha(0.3f));
        g.fillPath(closed);
        return;
    }
    if (!otherFrames.isEmpty())
    {
        // A denser stack gets fainter lines, or they would merge into a solid area: 32 slices give
        // 0.3 and 128 give 0.15.
        const float alpha = std::clamp(0.35f - 0.0015625f * float(sliceCount()), 0.15f, 0.3f);
        g.setColour(juce::Colour(0x2800ff00).withAlpha(alpha));
        g.strokePath(otherFrames, juce::PathStrokeType(scale));
    }
    // The frame at the position, over the stack.
    const auto frame = juce::Colour(0xffffff00);
    g.setColour(frame);
    g.strokePath(curve, juce::PathStrokeType((otherFrames.isEmpty() ? 2.0f : 1.5f) * scale));
    g.setColour(frame.withAlpha(0.3f));
    g.fillPath(closed);
}

// ---- browser ----

class GUI_SampleBrowser::RowModel : public juce::ListBoxModel
{
  public:
    explicit RowModel(GUI_SampleBrowser& b) : browser(b) {}
    int getNumRows() override { return browser.rows.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        const auto& text = browser.rows[row];
        if (text == Tarq::SampleBrowserLists::kSeparator)
        {
            g.setColour(juce::Colours::grey.withAlpha(0.4f));
            g.drawHorizontalLine(height / 2, 4.0f, float(width - 4));
            return;
        }
        if (selected) g.fillAll(juce::Colour(0xff3a6ea5));
        g.setColour(juce::Colours::white);
        g.drawText(text, 6, 0, width - 8, height, juce::Justification::centredLeft, true);
    }
    void selectedRowsChanged(int) override
    {
        // While refresh or refilter replaces the rows, the selection changes it causes are
        // ignored. Both call filter once themselves after the new selection is in place.
        if (!browser.updating) browser.filter();
    }

  private:
    GUI_SampleBrowser& browser;
};

GUI_SampleBrowser::EntryList::EntryList(GUI_SampleBrowser& owner) : browser(owner)
{
    setModel(this);
    setRowHeight(24);
    // The browser's panel shows through.
    setColour(0x3000400, juce::Colours::transparentBlack);
    useTextHeader();
}

GUI_SampleBrowser::EntryList::~EntryList()
{
    // The list is its own model. Detaching it while the object is still whole keeps the base
    // destructor from reaching methods whose derived part is already gone.
    setModel(nullptr);
}

juce::String GUI_SampleBrowser::EntryList::getNameForRow(int row)
{
    return juce::isPositiveAndBelow(row, browser.shown.size())
               ? Tarq::SampleBrowserLists::namePart(browser.shown[row])
               : juce::String();
}

void GUI_SampleBrowser::EntryList::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (row < 0 || row >= browser.shown.size()) return;
    if (rowIsSelected) g.fillAll(juce::Colour(0xff3a6ea5));
    // The text is changed for display alone, and `shown` keeps the raw entry that chooseEntry
    // looks up. An entry with folder part Pack and name #Pad is drawn as Pack/Pad.
    auto text = browser.shown[row];
    const auto name = Tarq::SampleBrowserLists::namePart(text);
    if (name.startsWithChar('&'))
        text = Tarq::SampleBrowserLists::folderPart(text) + "/" + Tarq::SampleBrowserLists::wavetableDisplayName(name, ": ");
    else if (name.startsWithChar('#'))
        text = Tarq::SampleBrowserLists::folderPart(text) + "/" + name.substring(1);
    g.setColour(juce::Colours::white);
    g.drawText(text, 6, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void GUI_SampleBrowser::EntryList::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    // The list handles the click first. The choice may delete the browser together with this list,
    // so nothing may follow it.
    Tarq::GUI_Listbox::listBoxItemClicked(row, e);
    browser.chooseEntry(row);
}

GUI_SampleBrowser::GUI_SampleBrowser(OrvelEditor& e, int slot, std::function<void(const juce::String&)> chosen)
    : GUI_SampleBrowser(e, Tarq::SampleBrowserLists::Kind::oscillator, [&e, slot] { return slotName(e, slot); },
                        std::move(chosen))
{
    // The delegated constructor fixes the kind, which is undone here: refresh then works it out
    // from the slot each time, so the browser can follow a change between samples and wavetables.
    osc = slot;
    fixedKind.reset();
    refresh();
}

GUI_SampleBrowser::GUI_SampleBrowser(OrvelEditor& e, Tarq::SampleBrowserLists::Kind k,
                                     std::function<juce::String()> path, std::function<void(const juce::String&)> chosen)
    : editor(e), fixedKind(k), kind(k), currentPath(std::move(path)), onChosen(std::move(chosen)),
      rowModel(std::make_unique<RowModel>(*this))
{
    // This constructor only sets up the controls. The lists stay empty until refresh is called,
    // and the slot constructor does that itself once the kind is no longer fixed.
    setName("sampleBrowser");
    rowList.setName("rows");
    entryList.setName("entries");
    entryList.setTitle("samples");
    searchBox.setName("search");
    search.setName("search text");
    search.setFontFollowsHeight(false);
    search.setInputRestrictions(128);
    searchBox.setShowHistory(true);
    // The terms live with the sample names, so every browser and impulse browser offers the same ones.
    searchBox.getHistory = [this]
    {
        return editor.engine->sampleNames != nullptr ? editor.engine->sampleNames->getSearchTerms()
                                                     : juce::StringArray();
    };
    searchBox.onDeleteHistoryItem = [this](const juce::String& term)
    {
        if (editor.engine->sampleNames != nullptr) editor.engine->sampleNames->removeSearchTerm(term);
    };
    rowList.setModel(rowModel.get());
    rowList.setMultipleSelectionEnabled(true);
    search.addListener(this);
    close.onClick = [this] { closeRequested(); };
    like.setButtonText("like button");
    // The filter has three states and is kept in the engine, so the next browser starts with the
    // same one. The remainder keeps the stored byte between 0 and 2.
    like.setTagState(editor.engine->sampleBrowserLikeFilter % 3);
    // The button has moved on to its next state when this runs.
    like.onClick = [this]
    {
        filter();
        editor.engine->sampleBrowserLikeFilter = Tarq::u8(like.getTagState());
    };
    for (juce::Component* c : {static_cast<juce::Component*>(&rowList), static_cast<juce::Component*>(&entryList),
                               static_cast<juce::Component*>(&close), static_cast<juce::Component*>(&like),
                               static_cast<juce::Component*>(&searchBox)})
        addAndMakeVisible(c);
}

GUI_SampleBrowser::~GUI_SampleBrowser()
{
    if (listensToEditor) editor.removeMouseListener(this);
    search.removeListener(this);
    // The next browser opens on "All Samples" when this one showed it.
    editor.engine->sampleBrowserShowAll = !rows.isEmpty() && rowList.isRowSelected(0) ? 1 : 0;
    // The row model belongs to this browser, so the list lets go of it before the members are
    // destroyed, whatever their order.
    rowList.setModel(nullptr);
}

void GUI_SampleBrowser::closeOnPressOutside(juce::Component& opener)
{
    anchor = &opener;
    // The listener hears presses on the editor and its nested children. The flag prevents a second
    // registration and tells the destructor whether there is one to remove.
    if (!listensToEditor) editor.addMouseListener(this, true);
    listensToEditor = true;
}

void GUI_SampleBrowser::mouseDown(const juce::MouseEvent& e)
{
    auto* clicked = e.eventComponent;
    if (!listensToEditor || !isVisible() || Tarq::Modal::isModalShowing() || clicked == this || isParentOf(clicked))
        return;
    // A press on the opener is left to the opener's own click, which closes an open browser.
    // Closing it here first would make that click open it again.
    if (anchor != nullptr && (clicked == anchor.getComponent() || anchor->isParentOf(clicked))) return;
    closeRequested();
}

void GUI_SampleBrowser::refresh()
{
    using Kind = Tarq::SampleBrowserLists::Kind;
    // With no fixed kind the slot decides: a wavetable slot lists wavetables and the other kinds
    // list samples.
    kind = fixedKind ? *fixedKind
           : editor.engine->preset.osc[osc].type == kOscWavetable ? Kind::wavetable
                                                                 : Kind::oscillator;
    lists = std::make_unique<Tarq::SampleBrowserLists>(Tarq::SampleBrowserLists::fromEngine(*editor.engine), kind);
    allRows = lists->buildExpansionRows();
    {
        // The guard covers this block alone. It has ended when filter runs below, so the entries
        // are built once and not for each intermediate selection.
        const juce::ScopedValueSetter<bool> quiet(updating, true);
        rows = Tarq::SampleBrowserLists::filterExpansions(allRows, search.getText());
        rowList.updateContent();
        // The row of the current pack is selected when the browser opens, else every sample.
        const auto path = currentPath();
        // A current path normally needs a folder to point at a row, but an impulse path counts
        // without a slash. If no row is found, or the last browser was left on all samples, `own`
        // is -1 and the first row is selected.
        const bool named = path.containsChar('/') || (kind == Kind::impulse && path.isNotEmpty());
        const auto folder = named ? Tarq::SampleBrowserLists::folderPart(lists->entryForPath(path)) : juce::String();
        const int own = folder.isEmpty() || editor.engine->sampleBrowserShowAll != 0 ? -1 : rows.indexOf(folder);
        rowList.selectRow(std::max(0, own));
    }
    filter();
}

juce::String GUI_SampleBrowser::getSelectedEntry() const
{
    const int row = entryList.getSelectedRow();
    return row >= 0 && row < shown.size() ? shown[row] : juce::String();
}

void GUI_SampleBrowser::selectRow(const juce::String& row)
{
    const int r = rows.indexOf(row);
    if (r >= 0) rowList.selectRow(r);
}

void GUI_SampleBrowser::setSearchText(const juce::String& text)
{
    // The true sends a change message, so listeners hear about this text as they do about typed
    // text.
    search.setText(text, true);
}

void GUI_SampleBrowser::refilter()
{
    if (lists == nullptr) return;
    // The chosen rows are remembered by text and not by number, because a different search shifts
    // or removes rows.
    juce::StringArray chosen;
    for (int i = 0; i < rowList.getNumSelectedRows(); ++i)
        if (const int r = rowList.getSelectedRow(i); r >= 0 && r < rows.size() && rows[r] != Tarq::SampleBrowserLists::kSeparator)
            chosen.add(rows[r]);
    {
        const juce::ScopedValueSetter<bool> quiet(updating, true);
        rows = Tarq::SampleBrowserLists::filterExpansions(allRows, search.getText());
        rowList.updateContent();
        // One row stays chosen: the last of the earlier ones that is still listed, else every sample.
        bool found = false;
        for (const auto& text : chosen)
            if (const int r = rows.indexOf(text); r >= 0)
            {
                rowList.selectRow(r);
                found = true;
            }
        if (!found) rowList.selectRow(0);
    }
    filter();
}

void GUI_SampleBrowser::filter()
{
    juce::StringArray selected;
    for (int i = 0; i < rowList.getNumSelectedRows(); ++i)
        if (const int r = rowList.getSelectedRow(i); r >= 0 && r < rows.size()) selected.add(rows[r]);
    // No selected row counts as the row for everything, so the entry list does not go blank when
    // the user clears the selection.
    if (selected.isEmpty()) selected.add(Tarq::SampleBrowserLists::kAll);
    // Filtering has two stages: the selected rows decide which entries are candidates, then the
    // search text and the like state narrow them down. `shown` holds the result, and its indices
    // are the row numbers of the entry list.
    entries = lists->buildEntries(selected);
    shown = lists->filterSamples(entries, search.getText(), like.getTagState());
    entryList.updateContent();
    // The current sample stays marked; without it the list starts from the top.
    if (const int current = shown.indexOf(lists->entryForPath(currentPath())); current >= 0)
        entryList.selectRow(current, false, true);
    else
    {
        entryList.deselectAllRows();
        entryList.scrollToEnsureRowIsOnscreen(0);
    }
    updateHeader();
    entryList.repaint();
}

void GUI_SampleBrowser::updateHeader()
{
    using Kind = Tarq::SampleBrowserLists::Kind;
    // Separators can be part of a multiple selection, but they name nothing and are left out. Two
    // rows with 12 results read like "Drums, Bass: 12 samples", and a single result drops the
    // plural s.
    juce::StringArray named;
    for (int i = 0; i < rowList.getNumSelectedRows(); ++i)
        if (const int r = rowList.getSelectedRow(i); r >= 0 && r < rows.size() && rows[r] != Tarq::SampleBrowserLists::kSeparator)
            named.add(rows[r]);
    if (named.isEmpty()) named.add(Tarq::SampleBrowserLists::kAll);
    const juce::String noun = kind == Kind::wavetable ? "wavetable" : kind == Kind::impulse ? "impulse" : "sample";
    entryList.setHeaderText(named.joinIntoString(", ") + ": " + juce::String(shown.size()) + " " + noun +
                            (shown.size() == 1 ? "" : "s"));
}

void GUI_SampleBrowser::styleSearch()
{
    const auto text = Tarq::findSkinColour(*this, "text", juce::Colours::white);
    // The font is applied to all the text, because setting it alone would leave characters already
    // typed in the old one.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) search.applyFontToAllText(lf->getDefaultFont(12.0f));
    search.setTextToShowWhenEmpty("Search samples", Tarq::findSkinColour(*this, "textSecondary", juce::Colours::grey));
    search.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    search.setColour(juce::TextEditor::textColourId, text);
    search.setColour(juce::TextEditor::focusedOutlineColourId, text);
    searchBox.getProperties().set("borderWidth", 1.0);
    searchBox.historyBackground = Tarq::findSkinColour(*this, "containerBG", juce::Colour(0xff202428));
    searchBox.clearButton.setColour(Tarq::PathButton::iconColourId, text.withMultipliedAlpha(0.33f));
    searchBox.clearButton.setColour(Tarq::PathButton::iconHoverColourId, text.withMultipliedAlpha(0.66f));
    searchBox.repaint();
}

void GUI_SampleBrowser::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // Only a search that finds something is worth offering again.
    const auto text = search.getText();
    if (text.isNotEmpty() && !shown.isEmpty() && editor.engine->sampleNames != nullptr)
        editor.engine->sampleNames->addSearchTerm(text);
}

void GUI_SampleBrowser::chooseEntry(int index)
{
    if (index < 0 || index >= shown.size()) return;
    const auto path = lists->pathForEntry(shown[index]);
    if (path.isEmpty()) return;
    // A pick also stores the search term, not just the return key, since it shows that the search
    // led somewhere.
    const auto text = search.getText().trim();
    if (text.isNotEmpty() && editor.engine->sampleNames != nullptr) editor.engine->sampleNames->addSearchTerm(text);
    // Last, and from a copy: the choice refreshes the page around the browser, which may delete it.
    if (auto chosen = onChosen) chosen(path);
}

void GUI_SampleBrowser::paint(juce::Graphics& g)
{
    Tarq::drawPopupPanel(*this, g, "Samples", 3.0f);
}

bool GUI_SampleBrowser::hitTest(int x, int y)
{
    // The component is 20 pixels larger than its panel on each side. Presses in that margin or
    // outside the rounded corners go to whatever lies beneath and so count as presses outside the
    // browser.
    juce::Path panel;
    panel.addRoundedRectangle(getLocalBounds().reduced(20).toFloat(), 22.0f);
    return panel.contains(float(x), float(y)) && juce::Component::hitTest(x, y);
}

void GUI_SampleBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 540 by 540 the content is 480 wide, the search field gets 407 beside the 65 of the like
    // button, and the lists are 412 high and 240 wide each.
    const int x0 = 30, y0 = 30, w0 = std::max(0, w - 60), h0 = std::max(0, h - 60);
    const int listHeight = std::max(0, h0 - 68);
    close.setBounds(w - 40, 24, 16, 16);
    like.setBounds(x0 + w0 - 65, y0 + 25 + 4, 65, 25);
    // The field grows downwards over the lists while its history is open; it keeps its row's height otherwise.
    const juce::Rectangle<int> field(x0, y0 + 25, std::max(0, w0 - 65 - 8), 33);
    searchBox.setBounds(field.withHeight(searchBox.isHistoryOpen() ? searchBox.getHeight() : field.getHeight()));
    rowList.setBounds(x0, y0 + 68, w0 / 2, listHeight);
    // The second list takes the remainder instead of another half, so an odd width leaves no gap
    // of one pixel.
    entryList.setBounds(x0 + w0 / 2, y0 + 68, w0 - w0 / 2, listHeight);
}

// ---- section ----

GUI_OscSampleDisplay::GUI_OscSampleDisplay(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "Sample", "Sample")
{
    // The controls are made here but placed by the layout, which knows them by the ids given in
    // addControls below.
    selector = &own<GUI_SampleSelector>(editor, osc);
    waveform = &own<Tarq::GUI_DropdownMenu>("*wave");
    buildVirtualAnalogShapeMenu(*waveform);
    viewer = &own<GUI_OSCViewer>(editor, osc);
    viewer->setInterceptsMouseClicks(true, true);
    previous = &own<juce::ArrowButton>("Previous sample", 0.5f, juce::Colours::white.withAlpha(0.7f));
    next = &own<juce::ArrowButton>("Next sample", 0.0f, juce::Colours::white.withAlpha(0.7f));
    edit = &own<GUI_SampleEditButton>();
    auto& importButton = own<Tarq::PathButton>("inline:importFile", 1, 0.2f);
    importButton.setTitle("import audio files");
    importButton.setTooltip("Create new sample");
    importButton.onClick = [this] { importOrCreate(); };
    import = &importButton;
    previous->setTooltip("Previous sample");
    next->setTooltip("Next sample");
    mode = &own<Tarq::GUI_DropdownMenu>("Mode");
    variation = &own<Tarq::GUI_DropdownMenu>("Var");
    // Bound menus store the item id minus one: the play mode and the variation mode of a multisample.
    int id = 1;
    for (const char* text : {"Fwd", "Rsv", "Revs 1", "Alt"})
        mode->addItem(text, id++);
    // The ids fix what is stored, while the order is only what the user sees. "Random" with id 6
    // stores 5, although it comes second in the menu. New entries need new ids, or stored sounds
    // would change their meaning.
    for (const auto& [text, itemId] : {std::pair<const char*, int>{"Random > RR", 1}, {"Random", 6}, {"Round-Robin", 2},
                                       {"Round-Robin Rev", 7}, {"Always First", 3}, {"Arp-Index", 4}, {"Velocity", 5},
                                       {"Velocity Rev", 8}})
        variation->addItem(text, itemId);
    auto& r = record();
    // In the layout's order of the row; the viewer before the menus and the button that lie over its corners.
    // The layout files place them all (the kind files show the row's sample controls or the waveform menu).
    addControls({{import, "*import", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {next, "*next", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {previous, "*prev", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {selector, "*sample", 0, 0, 0, &preset().oscNames[osc].name,
                  Tarq::TolvenDirectMemory::typeText + sizeof(preset().oscNames[osc].name), 0, 0, nullptr},
                 {waveform, "*wave", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {viewer, "*osc", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {mode, "Mode", 0, 3, 0, &r.playMode, Tarq::TolvenDirectMemory::typeInt8, 0, 0, nullptr},
                 {variation, "Var", 0, 7, 0, &r.variation, Tarq::TolvenDirectMemory::typeInt8, 0, 0, nullptr},
                 {edit, "Edit", 0, 1, 0, nullptr, 0, 0, 0, nullptr}});
    edit->setButtonText("Sample Editor");
    previous->onClick = [this] { stepSample(-1); };
    next->onClick = [this] { stepSample(1); };
    edit->onClick = [this] { openSampleEditor(slotName(editor, osc)); };
    selector->getClickSurface().onClick = [this] { showBrowser(); };
    waveform->onChange = [this]
    {
        // The menu shows display names while the slot is loaded by internal name, so the chosen
        // text has to be looked up in the shape table first.
        const auto text = waveform->getText();
        for (const auto& shape : Tarq::OscillatorHelpers::getVirtualAnalogShapes())
            if (text == shape.displayName) loadIntoSlot("OSC/" + juce::String(shape.name));
    };
    // A drag over the wavetable is an edit of the section's like any other.
    viewer->getPositionDial().addListener(this);
    auto& p = preset();
    // The viewer follows every edit that changes what it draws.
    for (void* field : {static_cast<void*>(&p.oscNames[osc]), static_cast<void*>(&p.osc[osc].type)})
        watch(field, Tarq::TolvenDirectMemory::typeUInt8, [this] { updateValues(); });
    // For these two the viewer's own update is enough, because it follows the position and has the
    // pulse width in its key. A full updateValues would force a rebuild on each step of a drag.
    for (void* field : {static_cast<void*>(&p.osc[osc].wavetablePosition), static_cast<void*>(&p.osc[osc].pulseWidth)})
        watch(field, Tarq::TolvenDirectMemory::typeInt8, [this] { viewer->updateDisplay(); });
}

GUI_OscSampleDisplay::~GUI_OscSampleDisplay()
{
    // A running import stops at its next step and removes what it wrote; one that has just finished finds no
    // section, and its sample is removed on the message thread.
    importer.stopAll(kImportStopWaitMs);
    // The controls are owned by the section's base and still exist here, so the listener and the
    // bindings can be taken off them.
    viewer->getPositionDial().removeListener(this);
    releaseBindings();
}

void GUI_OscSampleDisplay::openSampleEditor(const juce::String& sampleName)
{
    // The layer comes from the item around this section, or is 0 when the section stands
    // elsewhere. An empty sample name starts a new sample, as importOrCreate asks for.
    auto* item = findParentComponentOfClass<GUI_OscItem>();
    editor.getFront().showSampleEditor(item != nullptr ? item->getLayer() : 0, osc, sampleName);
}

void GUI_OscSampleDisplay::importOrCreate()
{
    // A wavetable comes from an audio file; every other sample kind starts a new user sample in the editor.
    if (record().type == kOscWavetable)
        importWavetable();
    else
        openSampleEditor({});
}

void GUI_OscSampleDisplay::importWavetable()
{
    // Every audio file the importer reads, as the drop targets take them.
    Tarq::FileDialog::open(*this,
                           {"Import Wavetable",
                            {},
                            editor.engine->getSampleEditor().getFormatManager().getWildcardForAllFormats(),
                            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                           [this](const juce::Array<juce::File>& files)
                           {
                               // A cancelled dialog gives an empty list, whose first element is an
                               // empty file that does not exist, so nothing is imported.
                               if (files.getFirst().existsAsFile()) importWavetableFile(files.getFirst());
                           });
}

void GUI_OscSampleDisplay::importWavetableFile(const juce::File& file)
{
    // One import at a time. The claim taken next is held in a member until finishImport takes it
    // over, and if it is refused nothing has been started yet.
    if (importing) return;
    importClaim = Tarq::ImportGate::claimOrRefuse(editor);
    if (importClaim == nullptr) return;
    importing = true;
    viewer->setNotice("Importing " + file.getFileName() + " ...");
    // The last confirmed import's settings, read here: the worker touches no engine state. The user's own folder
    // is named so that the worker needs no look-up in the shared content list.
    auto options = editor.engine->instance.import;
    Tarq::copyStringZeroed(options.destination, "User Samples", int(sizeof(options.destination)));
    // The worker and the closing callback share this model, so it lives until the later of the two
    // is done. Its note-name function captures nothing and stays valid even if the editor closes
    // meanwhile.
    auto model = std::make_shared<Tarq::SampleEditorEngine>(
        [](int key) { return juce::MidiMessage::getMidiNoteName(key, true, true, 4); });
    // Reading, analysing and writing the new sample take long for a big file: the page stays live meanwhile. The
    // worker holds only what it owns; the claim on the sound stays here, on the message thread.
    const bool started = importer.launch(
        "WavetableImport",
        [target = juce::Component::SafePointer<GUI_OscSampleDisplay>(this), file, model, options](juce::Thread& thread)
        {
            bool ok = false;
            juce::String name;
            // This runs on the worker thread. The last argument is asked whether to stop, which is
            // how stopAll in the destructor reaches a running import.
            Tarq::OSHelpers::Samples::importWavetable(
                *model, &options, file,
                [&](bool written, const juce::String& sample)
                {
                    ok = written;
                    name = sample;
                },
                [&thread] { return thread.threadShouldExit(); });
            // The result is passed by copy, because the worker's locals are gone when the message
            // thread gets to it. The section's pointer is looked at only there, where the section
            // is also deleted, so it cannot vanish between the test and the call.
            juce::MessageManager::callAsync(
                [target, ok, name, file, model]
                {
                    if (auto* section = target.getComponent())
                        section->finishImport(ok, name, file, model);
                    else if (ok)
                        Tarq::OSHelpers::Samples::discardImportedSample(*model);
                });
        });
    // If no worker could start, no callback will come. Finishing here with an empty name resets
    // the flag, gives up the claim and removes the notice.
    if (!started) finishImport(false, {}, file, model);
}

void GUI_OscSampleDisplay::finishImport(bool ok, const juce::String& name, const juce::File& file,
                                        std::shared_ptr<Tarq::SampleEditorEngine> model)
{
    // Taking the claim out of the member means that it ends with this method on failure and passes
    // to the completion on success. Either way a new import can start afterwards.
    importing = false;
    auto claim = std::move(importClaim);
    if (!ok)
    {
        // The importer's own reason, as the sample editor gives it; nothing when the import was stopped.
        viewer->setNotice(name);
        return;
    }
    viewer->setNotice({});
    // The slot plays the new wavetable while the import dialog cuts it; its answer keeps or discards it.
    Tarq::wavetableImportCompletion(editor, osc, std::move(claim), std::move(model), file)(true, name);
}

void GUI_OscSampleDisplay::loadIntoSlot(const juce::String& name)
{
    viewer->setNotice({});
    auto& field = preset().oscNames[osc];
    editor.engine->loadOscillatorSample(osc, name.toRawUTF8());
    // The engine wrote the name itself, so the controls bound to that field have to be told about
    // it.
    editor.directMemory.fieldChanged(&field);
    updateValues();
}

void GUI_OscSampleDisplay::stepSample(int direction)
{
    // From the sample the slot plays when the edit runs: a load meanwhile may have put another one there.
    if (!Tarq::OscillatorHelpers::stepSample(*editor.engine, osc, direction)) return;
    viewer->setNotice({});
    editor.directMemory.fieldChanged(&preset().oscNames[osc]);
    updateValues();
    editor.getFront().updateAll();
}

void GUI_OscSampleDisplay::showBrowser()
{
    // A second click on the selector closes an open browser.
    if (browser != nullptr && browser->isVisible())
    {
        hideBrowser();
        return;
    }
    // Each pick is heard at once and the browser stays open for the next; it closes on its close button or a
    // press elsewhere in the editor, and is deleted when the next one opens, never inside its own click.
    browser = std::make_unique<GUI_SampleBrowser>(editor, osc,
                                                  [this](const juce::String& path)
                                                  {
                                                      if (path == slotName(editor, osc)) return;
                                                      loadIntoSlot(path);
                                                      editor.getFront().updateAll();
                                                  });
    // Over the whole skin: the panel's left edge on the selector's, its bottom on the selector's top, kept inside.
    juce::Component& anchor = selector != nullptr ? static_cast<juce::Component&>(*selector) : *this;
    auto& root = Tarq::PopupPlacement::hostFor(anchor);
    browser->closeOnPressOutside(anchor);
    root.addAndMakeVisible(*browser);
    // The panel is 500 wide with a margin of 20 on each side, the same margin hitTest and the
    // placement below use. With the selector at 300, 600 the browser goes to 280, 80, so the
    // visible panel starts at x 300 and ends at y 600, right on top of the selector.
    constexpr int kSize = 500 + 40;
    const auto a = root.getLocalArea(&anchor, anchor.getLocalBounds());
    browser->setBounds(
        Tarq::PopupPlacement::keepInside(root, a, {a.getX() - 20, a.getY() - kSize + 20, kSize, kSize}, 20));
    browser->toFront(true);
}

void GUI_OscSampleDisplay::hideBrowser()
{
    // Deletes the browser at once, so this must not be called from one of the browser's own
    // callbacks.
    browser.reset();
}

void GUI_OscSampleDisplay::updateValues()
{
    // The base class brings the bound controls up to date first, then the kind decides which of
    // them show.
    GUI_OscSection::updateValues();
    const int type = record().type;
    const auto name = slotName(editor, osc);
    const bool va = type == kOscVirtualAnalog;
    selector->setVisible(!va);
    previous->setVisible(!va);
    next->setVisible(!va);
    waveform->setVisible(va);
    // The play and variation modes are the sample player's; the editor opens on samples, not shapes or tables.
    mode->setVisible(type == kOscSample);
    // Variations are chosen among only by the sample player.
    variation->setVisible(type == kOscSample && hasVariations());
    // Comparing with the present state keeps the log to real changes, as this method runs after
    // many kinds of edit.
    if (const bool shown = !va && type != kOscFM; shown != import->isVisible())
    {
        import->setVisible(shown);
        Tarq::Logging::logMessage(juce::String("oscillator import button: ") + (shown ? "shown" : "hidden"),
                                  Tarq::LogLevel::debug);
    }
    edit->setVisible(!va && type != kOscWavetable && type != kOscFM);
    selector->repaint();
    // The stored name is translated back to the menu's display text to find its item. The
    // selection is made without a notification, since onChange would load the shape again.
    if (va)
        for (const auto& shape : Tarq::OscillatorHelpers::getVirtualAnalogShapes())
            if (name == "OSC/" + juce::String(shape.name))
                for (int i = 0; i < waveform->getNumItems(); ++i)
                    if (waveform->getItemText(i) == shape.displayName)
                        waveform->setSelectedItemIndex(i, juce::dontSendNotification);
    // The insets depend on which menus and buttons are visible, so they are measured after the
    // calls above have settled that.
    updateInfoInsets();
    viewer->updateVisibleViewer();
}

bool GUI_OscSampleDisplay::isUserSample() const
{
    const auto name = slotName(editor, osc);
    const auto part = Tarq::SampleBrowserLists::namePart(name);
    // The name "---" counts as no sample. The search for a file on disk comes last, so it is
    // skipped when a cheaper test has already failed.
    return part.isNotEmpty() && part != "---" && Tarq::SampleInfoText::isSampleBased(editor.engine->preset.osc[osc].type)
           && Tarq::OSHelpers::Samples::userSampleExists(name);
}

bool GUI_OscSampleDisplay::hasVariations() const
{
    if (!Tarq::SampleInfoText::isSampleBased(editor.engine->preset.osc[osc].type)) return false;
    const auto name = slotName(editor, osc);
    // For samples that are not the user's own, the name itself tells: a leading "+" marks several
    // variations. User samples have to be answered from their file.
    if (!isUserSample()) return Tarq::SampleBrowserLists::namePart(name).startsWithChar('+');
    const auto file = Tarq::OSHelpers::Samples::getUserSampleFile(name);
    if (!file.existsAsFile()) return false;
    // Current files say it in their first byte ("+" several variations, "-" one); older ones must be read.
    if (juce::FileInputStream in(file); in.openedOk())
        if (const char first = in.readByte(); first == '+' || first == '-') return first == '+';
    // Reached when the first byte gives no answer. The file is loaded into a model that exists for
    // this question alone and does not touch the one the sample editor uses.
    Tarq::SampleEditorEngine model([this](int note) { return editor.engine->getNoteName(note); });
    model.setFileQuietly(file);
    model.load(false);
    return model.getRecords().props.variationCount >= 2;
}

void GUI_OscSampleDisplay::updateInfoInsets()
{
    auto& strip = viewer->getInfoPanel();
    // The strip's bounds are relative to the viewer, while the menus and the button are placed in
    // this section. Adding the viewer's position brings both into one coordinate space.
    const auto stripArea = strip.getBounds() + viewer->getPosition();
    int left = 0, right = 0;
    for (auto* menu : {static_cast<juce::Component*>(mode), static_cast<juce::Component*>(variation)})
        if (menu->isVisible()) left = std::max(left, menu->getRight() - stripArea.getX() + 4);
    // The text of the strip has to end 4 pixels before the button. With the strip ending at 309
    // and the button starting at 250, the inset is 63.
    if (edit->isVisible()) right = stripArea.getRight() - edit->getX() + 4;
    // A control that lies completely beside the strip would give a negative inset, which is raised
    // to 0.
    strip.setLeftInset(std::max(0, left));
    strip.setRightInset(std::max(0, right));
}

void GUI_OscSampleDisplay::skinChanged()
{
    GUI_OscSection::skinChanged();
    // The cast holds because the constructor made this button as a PathButton; the member only
    // remembers it as a more general type.
    auto& button = static_cast<Tarq::PathButton&>(*import);
    const auto text = Tarq::findSkinColour(*this, "text", juce::Colours::white);
    const auto back = Tarq::findSkinColour(*this, "containerFG");
    button.setBackgroundRoundness(-3.0f);
    for (const int id : {Tarq::PathButton::iconColourId, Tarq::PathButton::iconHoverColourId,
                         Tarq::PathButton::iconOnColourId, Tarq::PathButton::iconOnHoverColourId})
        button.setColour(id, text);
    for (const int id : {Tarq::PathButton::backgroundColourId, Tarq::PathButton::backgroundHoverColourId,
                         Tarq::PathButton::backgroundOnColourId, Tarq::PathButton::backgroundOnHoverColourId})
        button.setColour(id, back.withMultipliedAlpha(0.8f));
}

void GUI_OscSampleDisplay::updateDisplay()
{
    viewer->updateDisplay();
}

void GUI_OscSampleDisplay::resized()
{
    // The base class places the controls first, so the viewer already has its new size when its
    // drawing is built again.
    GUI_OscSection::resized();
    viewer->updateVisibleViewer();
}
