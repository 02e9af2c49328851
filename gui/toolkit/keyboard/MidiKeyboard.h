#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace Tarq
{
// The on-screen keyboard with flat, slightly rounded keys in fixed colours and one optional highlight.
class MidiKeyboard : public juce::MidiKeyboardComponent
{
  public:
    MidiKeyboard(juce::MidiKeyboardState& state, juce::KeyboardComponentBase::Orientation orientation);

    void drawWhiteNote(int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote(int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour noteFillColour) override;

    int highlightedNote = -1;
};
} // namespace Tarq
