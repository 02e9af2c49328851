/*
 * Assembles the keyboard strip and ties it to the edit buffer: the wheels are bound to their
 * preset fields, and a change in the key zones triggers an asynchronous reload through update().
 * The layout depends on whether the editor shows the keyboard, and the key width is fitted again
 * after each layout.
 */
#include "gui/editor/GUI_Keyboard.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"

namespace
{
constexpr Tarq::u32 floatField = 0x10000;
}

void GUI_Keyboard::KeyboardFrame::paint(juce::Graphics& g)
{
    // The corner mask 9 is 1 | 8, the left pair, and 6 is 2 | 4, the right pair.
    const auto text = Tarq::findSkinColour(*this, "text");
    Tarq::fillRoundedRectangle(g, Tarq::findSkinColour(*this, "display"), roundedLeft ? 9 : 6,
                               text.withMultipliedAlpha(0.1f), getLocalBounds().toFloat(), 5.0f, 1.0f);
}

GUI_Keyboard::GUI_Keyboard(OrvelEditor& e)
    : editor(e), keyboard(e.orvelProcessor.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard),
      keyzones(keyboard, e.orvelProcessor.keyboardState)
{
    keyFrame.setName("keyFrame");
    modFrame.setName("modFrame");
    keyboard.setAvailableRange(lowestNote, highestNote);
    setName("keyboard");
    setOpaque(true);
    keyzones.setName("keyzones");
    keyzones.setAccessible(false);
    for (auto* logo : {&companyLogo, &productLogo})
    {
        logo->setAccessible(false);
        logo->onClick = [this] { editor.showBackPanel(); };
    }
    // Later children lie in front: the frames come before what they surround, and the key-zone
    // strip comes last to stay above the keyboard.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&keyFrame, &keyboard, &modFrame, &pitchBend,
                                                                      &modWheel, &companyLogo, &productLogo, &keyzones})
        addAndMakeVisible(c);

    auto& preset = editor.getEditBuffer();
    editor.directMemory.bind(&pitchBend, &preset.pitchBendWheel, floatField);
    editor.directMemory.bind(&modWheel, &preset.modWheel, floatField);
    // The whole zone array is watched as one block. Several changes before the message loop runs
    // are merged into one reload.
    editor.directMemory.addCallbackObject([this] { triggerAsyncUpdate(); }, this, &preset.keyZones,
                                          Tarq::i32(sizeof(preset.keyZones)), false);

    // resized() uses the layout without a null check, so no size may be set before this point.
    layout = std::make_unique<Tarq::LayoutSupport>(*this);
    update();
}

GUI_Keyboard::~GUI_Keyboard()
{
    // A pending reload must not reach a destroyed object.
    cancelPendingUpdate();
    editor.directMemory.unbind(&pitchBend);
    editor.directMemory.unbind(&modWheel);
    editor.directMemory.removeOwner(this);
}

void GUI_Keyboard::update()
{
    keyzones.clearZones();
    if (editor.engine == nullptr) return;
    for (const auto& zone : editor.engine->getEnabledKeyZones())
        keyzones.setZoneRange(zone.index, zone.low, zone.high, zone.index);
    keyzones.repaint();
}

void GUI_Keyboard::resized()
{
    const bool expanded = editor.isKeyboardShown();
    // Set before the layout is loaded, so that its files can refer to it.
    layout->addVariable("expanded", expanded ? 1 : 0);
    layout->setLayout({"constants.json", "keyboard.json"});
    layout->onLayoutDone = [this] { fitKeyWidth(); };
    fitKeyWidth();
    if (expanded)
        keyzones.setRounding(3, 3.0f);
    else
        keyzones.setRounding(0, 0.0f);
}

void GUI_Keyboard::fitKeyWidth()
{
    // The total width grows in proportion to the key width, so one measurement at 10 gives the
    // scale. If the 36 white keys from 36 to 96 measure 360 there, a keyboard 720 pixels wide
    // needs 10 * 720 / 360 = 20.
    keyboard.setLowestVisibleKey(lowestNote);
    keyboard.setKeyWidth(10.0f);
    const float total = keyboard.getTotalKeyboardWidth();
    if (total > 0.0f) keyboard.setKeyWidth(10.0f * float(keyboard.getWidth()) / total);
}

void GUI_Keyboard::skinChanged()
{
    // The order matters: name i colours the id 0x3000000 + i.
    const char* keys[] = {"midiWhiteKeys", "midiWhiteMouse", "midiWhiteDown", "midiBlackKeys", "midiBlackMouse",
                          "midiBlackDown"};
    for (int i = 0; i < 6; ++i)
        keyboard.setColour(0x3000000 + i, Tarq::findSkinColour(*this, keys[i]));
    const int text = Tarq::findSkinColourId("text"), accent = Tarq::findSkinColourId("midiWhiteKeys");
    for (auto* logo : {&companyLogo, &productLogo})
        logo->setColourIds(text, accent, accent);
}

void GUI_Keyboard::paint(juce::Graphics& g)
{
    // The component is declared opaque, so it has to cover its whole area itself.
    g.fillAll(Tarq::findSkinColour(*this, "background"));
}
