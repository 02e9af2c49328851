/*
 * Draws and runs the bar under the pages. The constructor binds the hold, octave and keyboard
 * controls to fields of the engine instance through editor.directMemory, and the destructor undoes
 * those bindings. Voice, CPU and MIDI readings go the other way: updateStatus() polls the engine
 * and repaints a text label once its wording changes. Octave steps and panic act on the engine
 * straight from the button handlers. Positions come from JSON layout files, and colours are looked
 * up in the skin while painting.
 */
#include "gui/editor/GUI_Footer.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "gui/editor/EditorUiHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

using namespace Tarq;

#include <limits>

namespace
{
constexpr u32 onOffField = 0x60000, int8Field = TolvenDirectMemory::typeInt8;

// Falls back to JUCE's default typeface at the same height when the component's look and feel is
// not the skinned one.
juce::Font skinFont(juce::Component& c, float height)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel())) return lf->getFont(500, height);
    return juce::Font(height);
}

// A disabled colour keeps its hue value and alpha but loses its saturation and most of its
// brightness: pure white (brightness 1.0) becomes a grey of 0.375.
juce::Colour greyedIfDisabled(const juce::Component& c, juce::Colour colour)
{
    if (c.isEnabled()) return colour;
    return juce::Colour::fromHSV(colour.getHue(), 0.0f, colour.getBrightness() * 0.375f, colour.getFloatAlpha());
}
} // namespace

// ---- small parts ----

GUI_Footer::GUI_ActiveFooterLabel::GUI_ActiveFooterLabel(const juce::String& name, float warning, float critical)
    : warningThreshold(warning), criticalThreshold(critical)
{
    setName(name);
    setAccessible(false);
    setWantsKeyboardFocus(false);
    // Purely a display: clicks fall through to whatever lies behind the label.
    setInterceptsMouseClicks(false, false);
}

juce::Colour GUI_Footer::GUI_ActiveFooterLabel::currentColour() const
{
    // The critical threshold is tested first because a value that reaches it has normally passed
    // the warning threshold as well; in the other order red would not show.
    if (value >= criticalThreshold) return Tarq::findSkinColour(*this, "red");
    if (value >= warningThreshold) return Tarq::findSkinColour(*this, "yellow");
    return Tarq::findSkinColour(*this, "textOnSecondary");
}

void GUI_Footer::GUI_ActiveFooterLabel::paint(juce::Graphics& g)
{
    const auto colour = currentColour();
    if (colour.isTransparent()) return;
    g.setColour(colour);
    g.setFont(getSkinFont(1));
    g.drawText(text, getLocalBounds(), juce::Justification(33), false);
}

void GUI_Footer::GUI_PanicButton::buttonStateChanged()
{
    // JUCE calls this on a change between normal, over and down, so the caption turns into the
    // warning as soon as the mouse is over the button and back when it leaves.
    setButtonText(getState() == buttonNormal ? "Midi" : "PANIC!");
}

void GUI_Footer::GUI_PanicButton::paintButton(juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto b = getLocalBounds().toFloat();
    // At rest the button is plain text without a background, so it reads like the status labels
    // beside it; the filled shape below belongs to hover and press.
    if (!highlighted && !pressed)
    {
        g.setColour(greyedIfDisabled(*this, Tarq::findSkinColour(*this, "textOnSecondary")));
        if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(1));
        g.drawText(getButtonText(), b, juce::Justification::centred, false);
        return;
    }
    const auto accent = greyedIfDisabled(*this, Tarq::findSkinColour(*this, "productLogoAccent"));
    // The same accent serves as fill and text; the fill is thinned to 30% on hover and 50% when
    // pressed so that the caption stays readable on it.
    g.setColour(accent.withMultipliedAlpha(pressed ? 0.5f : 0.3f));
    g.fillRoundedRectangle(b, 3.0f);
    g.setColour(accent);
    g.setFont(skinFont(*this, 8.0f));
    g.drawText(getButtonText(), b, juce::Justification::centred, true);
}

void GUI_Footer::TransposeButton::paintButton(juce::Graphics& g, bool, bool pressed)
{
    const auto b = getLocalBounds().toFloat();
    const auto textColour = Tarq::findSkinColour(*this, "text");
    auto fill = Tarq::findSkinColour(*this, "containerFG");
    if (pressed) fill = fill.interpolatedWith(textColour, 0.2f);
    g.setColour(fill);
    g.fillRoundedRectangle(b, 2.0f);
    g.setColour(textColour);
    g.setFont(skinFont(*this, 12.0f));
    g.drawText(getButtonText(), b, juce::Justification::centred, true);
}

void GUI_Footer::TransposeFrame::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(Tarq::findSkinColour(*this, "containerBG"));
    g.fillRoundedRectangle(b, 3.0f);
    g.setColour(Tarq::findSkinColour(*this, "text"));
    g.setFont(skinFont(*this, 12.0f));
    g.drawText(juce::String(int(value)), b, juce::Justification::centred, true);
}

void GUI_Footer::GUI_KeyboardVisButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    // The two halves leave a one pixel gap: at a width of 41 each half is 20 wide, the left
    // covering 0 to 20 and the right 21 to 41.
    const float half = juce::jmin(b.getWidth(), b.getWidth() / 2.0f - 0.5f);
    const juce::Rectangle<float> left(b.getX(), b.getY(), half, b.getHeight());
    const juce::Rectangle<float> right(b.getRight() - half, b.getY(), half, b.getHeight());
    const auto fill = Tarq::findSkinColour(*this, "containerBG");
    fillRoundedRectangle(g, fill, 9, juce::Colours::transparentBlack, left, 3.0f, 1.0f);
    fillRoundedRectangle(g, fill, 6, juce::Colours::transparentBlack, right, 3.0f, 1.0f);
    g.setColour(Tarq::findSkinColour(*this, "text"));
    // Keys of a small keyboard, and a chevron that says where the keyboard goes on a click.
    const auto keys = left.withSizeKeepingCentre(12.0f, 12.0f);
    g.drawRect(keys, 1.0f);
    // Three dividers split the 12 pixel box into four keys. They are centred on 3, 6 and 9, so
    // each starts half a pixel earlier, at 2.5, 5.5 and 8.5.
    for (int k = 1; k < 4; ++k)
        g.fillRect(keys.getX() + 3.0f * float(k) - 0.5f, keys.getY(), 1.0f, keys.getHeight());
    const auto c = right.withSizeKeepingCentre(12.0f, 12.0f);
    juce::Path chevron;
    const bool downward = getToggleState();
    // y0 is the height of both ends and y1 that of the tip. Within the 12 pixel box, the toggled
    // state puts the ends at 4 and the tip at 8, which points down; untoggled swaps the two and
    // points up.
    const float y0 = downward ? c.getY() + 4.0f : c.getBottom() - 4.0f, y1 = downward ? c.getBottom() - 4.0f : c.getY() + 4.0f;
    chevron.startNewSubPath(c.getX() + 2.0f, y0);
    chevron.lineTo(c.getCentreX(), y1);
    chevron.lineTo(c.getRight() - 2.0f, y0);
    g.strokePath(chevron, juce::PathStrokeType(1.5f));
}

// ---- footer ----

GUI_Footer::GUI_Footer(OrvelEditor& e)
    : editor(e), info("info", "info", findSkinColourId("textOnSecondary"), 1, 33),
      div1({}, findSkinColourId("text"), 0, 15, 0.1f), div2({}, findSkinColourId("text"), 0, 15, 0.1f),
      div3({}, findSkinColourId("text"), 0, 15, 0.1f), macros(e), modSources(e),
      midiLedOff({}, findSkinColourId("primary"), 2, 15, 1.0f), midiLedOn({}, findSkinColourId("productLogoAccent"), 2, 15, 0.0f),
      hold("Hold", 11)
{
    setName("footer");
    setTitle("footer");
    setDescription("footer");
    setFocusContainerType(FocusContainerType::focusContainer);
    div1.setName("div1");
    div2.setName("div2");
    div3.setName("div3");
    midiLedOff.setName("midiLED_off");
    midiLedOn.setName("midiLED_on");
    for (juce::Component* c : std::initializer_list<juce::Component*>{&info, &div1, &div2, &div3, &voices, &cpu,
                                                                      &midiLedOff, &midiLedOn, &midi, &frame})
        c->setAccessible(false);
    // hold is not in this list, so its focus setting stays as GUI_Toggle leaves it.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&voices, &cpu, &midi, &up, &down, &keyboard})
        c->setWantsKeyboardFocus(false);
    // Later children are drawn in front, so midiLedOn has to follow midiLedOff: the lit layer
    // covers the unlit one and its alpha alone decides how bright the light looks. The panic
    // button, added afterwards, lies in front of both.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&info, &div1, &voices, &cpu, &div2, &div3,
                                                                      &macros, &modSources, &midiLedOff, &midiLedOn})
        addAndMakeVisible(c);

    midi.setButtonText("Midi");
    midi.setTooltip("Press to stop all sounds!");
    midi.onClick = [this] { panic(); };
    addAndMakeVisible(midi);

    auto& sound = editor.engine->instance.sound;
    hold.setName("hold");
    hold.setClickingTogglesState(true);
    editor.directMemory.bind(&hold, &sound.keyboardHold, onOffField);
    // The processor's note tracker reads the flag before it takes the engine lock.
    editor.directMemory.addCallback([this, &sound] { editor.engine->keyboardHoldOn.store(sound.keyboardHold != 0); },
                                    this, &sound.keyboardHold, onOffField, false);
    addAndMakeVisible(hold);
    // The frame shows the octave but does not change it; transpose() writes the field and reports
    // the change.
    editor.directMemory.bind(&frame, &sound.octave, int8Field);
    up.setButtonText("+");
    down.setButtonText("-");
    up.onClick = [this] { transpose(1); };
    down.onClick = [this] { transpose(-1); };
    for (juce::Component* c : std::initializer_list<juce::Component*>{&frame, &up, &down, &keyboard})
        addAndMakeVisible(c);

    keyboard.setClickingTogglesState(true);
    editor.directMemory.bind(&keyboard, &editor.engine->instance.ui.keyboardExpanded, onOffField);
    keyboard.onClick = [this]
    {
        // The window is fitted when the keyboard opens, not when it closes.
        if (keyboard.getToggleState()) editor.fitWindowForKeyboard();
        if (auto& prefs = editor.engine->preferences)
        {
            // The saved value is taken from the bound engine field, not from the button, so this
            // relies on the binding having stored the new toggle state before onClick runs.
            prefs->keyboardExpanded = editor.engine->instance.ui.keyboardExpanded != 0;
            prefs->save();
        }
    };

    // resized() uses layout without a null check, so nothing above this line may give the footer a
    // size.
    layout = std::make_unique<LayoutSupport>(*this);
    updateInfo();
}

// The binding manager belongs to the editor and knows the controls by address, so they are unbound
// before the members are destroyed. removeOwner() drops the hold callback, whose lambda captures
// this.
GUI_Footer::~GUI_Footer()
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{&hold, &frame, &keyboard})
        editor.directMemory.unbind(c);
    editor.directMemory.removeOwner(this);
}

void GUI_Footer::updateInfo()
{
    juce::String format = juce::AudioProcessor::getWrapperTypeDescription(editor.orvelProcessor.wrapperType);
    // The plug-in formats keep their JUCE names in lower case, such as "vst3"; the standalone
    // build reads "app".
    format = format.replace("Standalone", "app", true).toLowerCase();
    info.setText(juce::String(productVersion) + "   " + format + "   "
                 + OSHelpers::UI::getSampleMemoryText(editor, {}));
}

void GUI_Footer::updateStatus()
{
    auto& engine = *editor.engine;
    const int count = engine.getShownVoiceCount();
    const auto voiceText = "Voices: " + juce::String(count);
    if (voiceText != voices.text)
    {
        // A voice limit of 0 shows red while voices play and the normal colour while none do.
        const int limit = engine.getShownVoiceLimit();
        // The value is a percentage of the limit: with a limit of 16, 12 voices give 75, 16 give
        // 100 and 17 give 106.25. Infinity lies above any finite threshold, which yields the red.
        voices.value = limit > 0 ? float(count) * 100.0f / float(limit)
                                 : (count > 0 ? std::numeric_limits<float>::infinity() : 0.0f);
        voices.text = voiceText;
        voices.repaint();
    }
    const float load = float(engine.getCpuLoad() * 100.0);
    // The percentage is cut off, not rounded, so 59.9 shows as 59%. With thresholds on whole
    // numbers, a colour change always coincides with a change of text, and skipping the repaint
    // for equal text cannot miss one.
    const auto cpuText = "CPU: " + juce::String(int(load)) + "%";
    if (cpuText != cpu.text)
    {
        cpu.value = load;
        cpu.text = cpuText;
        cpu.repaint();
    }
    const float midiLevel = engine.midiActivityLevel.load(std::memory_order_relaxed);
    // Squaring makes the light fade faster at low levels: a level of 0.5 gives an alpha of 0.25,
    // while 0 and 1 stay as they are.
    midiLedOn.setFillAlpha(midiLevel * midiLevel);
}

void GUI_Footer::transpose(int direction)
{
    auto& octave = editor.engine->instance.sound.octave;
    // A step is refused only if it leads further out: at 3 a step up does nothing and a step down
    // still works, and likewise mirrored at -3.
    if ((direction > 0 && octave > 2) || (direction < 0 && octave < -2)) return;
    octave = Tarq::i8(octave + (direction > 0 ? 1 : -1));
    // The field is written first, then announced to its bindings so the frame can follow, and last
    // applied by the engine, which would otherwise go on with the old pitch.
    editor.directMemory.fieldChanged(&octave);
    editor.engine->applyTransposeAndTuning();
}

void GUI_Footer::panic()
{
    editor.engine->panic();
    ++panicCount;
}

void GUI_Footer::resized()
{
    layout->setLayout({"constants.json", "footer.json"});
}

void GUI_Footer::skinChanged()
{
    // A colour set directly on a component does not follow the skin by itself, so it is set again
    // after each skin change.
    hold.setColour(0x200002c, Tarq::findSkinColour(*this, "productLogoAccent"));
}

void GUI_Footer::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "headerBackground"));
}
