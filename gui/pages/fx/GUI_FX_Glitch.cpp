/*
 * Edits the glitch effect's pattern slots and shows the pattern as it plays. selectSlot makes a
 * slot current by storing it in record.wholeSetting and loading its points into the editor; a
 * drawing comes back through patternEdited, which hands it to the engine and redraws the slot's
 * thumbnail. Changes made elsewhere arrive by registry callbacks. refresh moves the playhead and
 * follows patterns started by notes. updateContent brings the whole panel in line with the record,
 * which the constructor does not do: it loads no points.
 */
#include "gui/pages/fx/GUI_FX_Glitch.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "dsp/effects/Glitch.h"
#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/GUI_EnvelopeEditor.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_ToolbarButton.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
using namespace Tarq;

constexpr int kFx3 = 0x2000092, kDisplay = 0x200000f, kSelectorBack = 0x2000015, kText = 0x2000004;
constexpr u32 kByte = TolvenDirectMemory::signedByte;
constexpr int kThumbnailPoints = 64;
const char* const kLengths =
    "1/8 | 1/4 | 1/2 | 1/1 | 2/1 | 1/8T | 1/4T | 1/2T | 1/1T | 2/1T | 1/8D | 1/4D | 1/2D | 1/1D | 2/1D";

// A slot keeps up to 256 points (x, y, curve) and their count in its first two setting bytes.
int pointCount(const GLITCH_PATTERN& p)
{
    // Low byte first: a full pattern of 256 points is stored as 0 and 1. A larger stored count is
    // cut to 256.
    return std::min(256, p.settings[0] | p.settings[1] << 8);
}

const ShapePoint* pointsOf(const GLITCH_PATTERN& p)
{
    // patternEdited fills steps by copying ShapePoint values, so this cast reads back the same
    // layout; changing ShapePoint would change the meaning of stored patterns.
    return reinterpret_cast<const ShapePoint*>(p.steps);
}
} // namespace

void GUI_FX_Glitch::SlotButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto b = getLocalBounds().toFloat();
    const auto textColour = findColour(kText, true), accent = findColour(0x2000002, true);
    const bool on = getToggleState();
    g.setColour(on ? accent.withMultipliedAlpha(0.3f) : findColour(0x2000017, true).brighter(highlighted ? 0.2f : 0.0f));
    g.fillRoundedRectangle(b, 3.0f);
    g.setColour(on ? accent : textColour.brighter(highlighted ? 0.4f : 0.0f));
    const auto area = b.reduced(4.0f);
    // The thumbnail lives in a unit square with y pointing up; the negative height flips it and
    // the translation puts its 0 on the bottom edge. The transform acts before stroking, so the
    // line stays one pixel wide.
    g.strokePath(thumbnail, juce::PathStrokeType(1.0f),
                 juce::AffineTransform::scale(area.getWidth(), -area.getHeight())
                     .translated(area.getX(), area.getBottom()));
}

GUI_FX_Glitch::GUI_FX_Glitch(OrvelEditor& e, int p, int g)
    : GUI_FX_Base(e, p, FXId::kGlitch, g, "glitch", kFx3), record(e.engine->currentPreset->fxGroups[g].chain.glitch)
{
    dry = std::make_unique<GUI_Dial>();
    wet = std::make_unique<GUI_Dial>();
    length = std::make_unique<GUI_DropdownMenu>("Lengthdd");
    depth = std::make_unique<GUI_Dial>();
    shift = std::make_unique<GUI_Dial>();
    smooth = std::make_unique<GUI_Dial>();
    visBack = std::make_unique<GUI_Filler>("visBack", kDisplay, 9, 2, 1.0f);
    patternEditor = std::make_unique<GUI_EnvelopeEditor>();
    gridX = std::make_unique<GUI_NumberSlider>("Gridx");
    gridY = std::make_unique<GUI_NumberSlider>("Gridy");
    toolbar = std::make_unique<GUI_Filler>("toolbar", kSelectorBack, 8, 15, 1.0f);
    const char* toolNames[3] = {"pencil", "lasso", "eraser"};
    const char* toolIcons[3] = {"cursor-pencil-alt.svg", "cursor-select.svg", "cursor-delete.svg"};
    for (int k = 0; k < 3; ++k)
        tools[size_t(k)] = std::make_unique<GUI_ToolbarButton>(toolNames[k], toolIcons[k], 15);
    midiTrigger = std::make_unique<GUI_FXHeader_ToggleButton>("midi-trg", "MIDI-TRIG");
    for (auto& s : slots)
        s = std::make_unique<SlotButton>();

    for (auto* d : {dry.get(), wet.get(), depth.get(), shift.get()})
        d->setRange(0.0, 127.0, 1.0);
    // Set before addControls, which picks Smooth's display mode from its minimum of 0.
    smooth->setRange(0.0, 64.0, 1.0);
    gridX->setRange(2.0, 64.0, 1.0);
    gridY->setRange(2.0, 32.0, 1.0);
    length->addItems(kLengths);
    length->numColumns = 3;

    registry->bind(dry.get(), &record.dry, kByte);
    registry->bind(wet.get(), &record.wet, kByte);
    registry->bind(midiTrigger.get(), &record.midiTrigger, TolvenDirectMemory::onOffByte);
    registry->bind(length.get(), &record.lengthChoice, kByte);
    registry->bind(depth.get(), &record.depth, kByte);
    registry->bind(shift.get(), &record.shift, kByte);
    registry->bind(smooth.get(), &record.smooth, kByte);
    registry->bind(gridX.get(), &record.gridX, kByte);
    registry->bind(gridY.get(), &record.gridY, kByte);
    for (void* field : {static_cast<void*>(&record.gridX), static_cast<void*>(&record.gridY)})
        registry->addCallback([this] { applyGrid(); }, this, field, kByte, false);
    // A pattern edited elsewhere (a second view of this group): its thumbnail, and the editor when it shows it.
    registry->addCallbackObject(
        [this]
        {
            if (storingPattern) return;
            for (int k = 0; k < kSlots; ++k)
                updateSlotThumbnail(k);
            const auto& shown = record.patterns[juce::jlimit(0, kSlots - 1, int(record.wholeSetting))];
            // Replacing the points in the middle of a drag would pull them away from the user's
            // hand.
            if (!patternEditor->isInteracting()) patternEditor->setPoints(pointsOf(shown), pointCount(shown));
        },
        this, record.patterns, i32(sizeof record.patterns), false);

    addControls({{dry.get(), "Dry", 82473},
                 {wet.get(), "Wet", 82474},
                 {length.get(), "Lengthdd", 0},
                 {depth.get(), "Depth", 82476},
                 {shift.get(), "Shift", 82475},
                 {midiTrigger.get(), "Midi-trg", 0},
                 {smooth.get(), "Smooth", 0},
                 {toolbar.get(), "Toolbar", 0},
                 {&presets, "Presets", 0},
                 {gridX.get(), "Gridx", 0},
                 {gridY.get(), "Gridy", 0}},
                true);
    // addControls has replaced the button's text with the short label of "Midi-trg".
    midiTrigger->setButtonText("MIDI-TRIG");
    currentContainer->addAndMakeVisible(*visBack);
    addVisualisation(*patternEditor);

    for (int k = 0; k < 3; ++k)
    {
        auto& b = *tools[size_t(k)];
        b.setName(toolNames[k]);
        b.colourId = 0;
        b.onClick = [this, k] { setTool(k); };
        toolbar->addAndMakeVisible(b);
    }
    // Every glitch panel of the instance shows and sets the same tool.
    updateTools();
    registry->addCallback([this] { updateTools(); }, this, &editor->engine->glitchTool, kByte, false);

    for (int k = 0; k < kSlots; ++k)
    {
        auto& b = *slots[size_t(k)];
        b.setName("preset" + juce::String(k + 1));
        b.setClickingTogglesState(true);
        // The radio group lets one slot be on at a time; selectSlot sets the states without
        // notification, so it does not trigger the clicks again.
        b.setRadioGroupId(1, juce::dontSendNotification);
        b.onClick = [this, k] { selectSlot(k); };
        presets.addAndMakeVisible(b);
    }
    patternEditor->onPointsChanged = [this](const GUI_EnvelopeEditor::EditorPoint*, int) { patternEdited(); };
}

GUI_FX_Glitch::~GUI_FX_Glitch()
{
    // Cleared first, so that the editor cannot call patternEdited while the panel is being taken
    // apart.
    patternEditor->onPointsChanged = nullptr;
    for (juce::Component* c : std::initializer_list<juce::Component*>{dry.get(), wet.get(), midiTrigger.get(),
                                                                       length.get(), depth.get(), shift.get(),
                                                                       smooth.get(), gridX.get(), gridY.get()})
        registry->unbind(c);
    registry->removeAllCallbacks(this);
    registry->removeCallbackObject(this, record.patterns);
}

juce::Button& GUI_FX_Glitch::getToolButton(int k) const { return *tools[size_t(juce::jlimit(0, 2, k))]; }

// Looks at direct children only, ignoring case: the tool and slot buttons sit inside toolbar and
// presets and are not found. Null when nothing matches.
juce::Component* GUI_FX_Glitch::findControl(const juce::String& name) const
{
    for (auto* c : getChildren())
        if (c->getName().equalsIgnoreCase(name)) return c;
    return nullptr;
}

// Writes the engine's field and announces it; the buttons and the editor follow in updateTools,
// through the callback registered on that field.
void GUI_FX_Glitch::setTool(int t)
{
    editor->engine->glitchTool = i8(juce::jlimit(0, 2, t));
    registry->fieldChanged(&editor->engine->glitchTool);
}

void GUI_FX_Glitch::updateTools()
{
    tool = juce::jlimit(0, 2, int(editor->engine->glitchTool));
    for (int k = 0; k < 3; ++k)
        tools[size_t(k)]->setToggleState(k == tool, juce::dontSendNotification);
    patternEditor->setEditMode(tool);
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void GUI_FX_Glitch::applyGrid()
{
    GUI_EnvelopeEditor::Settings s;
    // Counts become steps over the unit range: 16 columns give 0.0625. The clamp keeps a stored 0
    // from dividing by zero.
    s.gridStepX = 1.0f / float(juce::jlimit(2, 64, int(record.gridX)));
    s.gridStepY = 1.0f / float(juce::jlimit(2, 32, int(record.gridY)));
    patternEditor->setSettings(s);
}

void GUI_FX_Glitch::selectSlot(int slot)
{
    // updateContent passes the stored byte as it is, so a value out of range is clamped here and
    // stored back corrected.
    slot = juce::jlimit(0, kSlots - 1, slot);
    // The chain's tick reads the choice while it renders: one whole-byte store.
    storeShared(record.wholeSetting, i8(slot));
    registry->fieldChanged(&record.wholeSetting);
    const auto& pattern = record.patterns[slot];
    patternEditor->setPoints(pointsOf(pattern), pointCount(pattern));
    for (int k = 0; k < kSlots; ++k)
        slots[size_t(k)]->setToggleState(k == slot, juce::dontSendNotification);
}

void GUI_FX_Glitch::patternEdited()
{
    const int slot = juce::jlimit(0, kSlots - 1, int(record.wholeSetting));
    const auto& points = patternEditor->getPoints();
    const int n = std::min(256, int(points.size()));
    // Points past n stay zero, and the vector is 256 long because the copy below takes the full
    // size of steps whatever n is.
    std::vector<ShapePoint> shape(256, ShapePoint{0.0f, 0.0f, 0.0f});
    for (int i = 0; i < n; ++i)
        shape[size_t(i)] = {points[size_t(i)].x, points[size_t(i)].y, points[size_t(i)].curve};
    GLITCH_PATTERN drawn{};
    std::memcpy(drawn.steps, shape.data(), sizeof drawn.steps);
    // 256 points become 0 and 1, the order pointCount reads.
    drawn.settings[0] = u8(n & 0xff);
    drawn.settings[1] = u8(n >> 8);
    // The record and the table the effect plays go in together; while a load rewrites the records both are left
    // to it, and the panel is shown the loaded sound when it ends.
    const bool made = OSHelpers::FX::applyFxGroupGlitchPattern(*editor->engine, getGroup(), slot, drawn);
    // Drawn from the local copy: when made is false the record has not taken this drawing.
    updateSlotThumbnail(slot, drawn);
    if (made)
    {
        // Another view of the same pattern follows the edit.
        storingPattern = true;
        registry->fieldChanged(&record.patterns[slot]);
        storingPattern = false;
    }
    editor->scheduleUndoSnapshot(false);
}

void GUI_FX_Glitch::updateSlotThumbnail(int slot)
{
    updateSlotThumbnail(slot, record.patterns[slot]);
}

void GUI_FX_Glitch::updateSlotThumbnail(int slot, const GLITCH_PATTERN& pattern)
{
    float table[kThumbnailPoints] = {};
    GUI_EnvelopeEditor::renderPointsToTable(pointsOf(pattern), u16(pointCount(pattern)), table, kThumbnailPoints);
    auto& path = slots[size_t(slot)]->thumbnail;
    path.clear();
    for (int k = 0; k < kThumbnailPoints; ++k)
    {
        // Dividing by 63 puts the last of the 64 samples at x = 1, so the line spans the full
        // width.
        const juce::Point<float> at(float(k) / float(kThumbnailPoints - 1), juce::jlimit(0.0f, 1.0f, table[k]));
        if (k == 0)
            path.startNewSubPath(at);
        else
            path.lineTo(at);
    }
    slots[size_t(slot)]->repaint();
}

void GUI_FX_Glitch::updateContent()
{
    // selectSlot changes button states and editor points but no thumbnail, so all of them are
    // redrawn here.
    for (int k = 0; k < kSlots; ++k)
        updateSlotThumbnail(k);
    applyGrid();
    selectSlot(record.wholeSetting);
    updateTools();
}

void GUI_FX_Glitch::refresh()
{
    if (!isEffectEnabled()) return;
    patternEditor->update();
    auto* glitch = dynamic_cast<fx::Glitch*>(chain->effect(FXId::kGlitch));
    if (glitch == nullptr) return;
    const int shown = juce::jlimit(0, kSlots - 1, int(record.wholeSetting));
    const auto now = glitch->shown();
    // A note that starts another pattern shows it, unless the user is drawing in the editor.
    if (now.keyTriggered && now.playing && now.pattern != followedPattern && !patternEditor->isInteracting())
    {
        // Remembers the last pattern a note brought up. If a note shows pattern 0 and the user
        // then picks slot 1, the reported pattern staying at 0 does not pull the view back; a
        // change to another pattern does.
        followedPattern = now.pattern;
        if (followedPattern != shown) selectSlot(followedPattern);
    }
    // The playhead runs while notes sound through the effect and it plays the shown pattern.
    const bool sounding = editor->engine->getShownVoiceCount() > 0 && now.pattern == int(record.wholeSetting);
    // sounding tests record.wholeSetting and not shown, which is out of date once selectSlot has
    // run above; -1 is passed when no playhead applies.
    patternEditor->setPosition(sounding ? now.position : -1.0f);
    // The shape as the effect plays it: shifted and scaled by Shift and Depth with their modulation.
    const int base = kGroupDestinationStride * group;
    // The stored byte is scaled to 0..1 before the modulation is added: 64 with +0.3 gives 0.504 +
    // 0.3 = 0.804, and a sum above 1 stops at 1. The ids repeat those given to addControls, offset
    // by group: Shift in group 1 is 83395.
    auto shown01 = [&](i8 stored, int id)
    { return juce::jlimit(0.0f, 1.0f, float(stored) / 127.0f + editor->engine->getModulatedParameterValue(base + id, 0xFFFF)); };
    patternEditor->setDisplayOffset(shown01(record.shift, 82475));
    patternEditor->setDisplayScale(shown01(record.depth, 82476));
}
