#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <array>

// The pictures of the insert effects whose character is movement. Each reads its effect's parameters and the
// slot's output level pair, repaints on every refresh and lets the pair fall by 2 % per paint.

// Two wobbling tape strips with dark stripes across them.
class GUI_MagneticVisualizer : public GUI_LevelPairVisualizer
{
  public:
    using GUI_LevelPairVisualizer::GUI_LevelPairVisualizer;
    void paint(juce::Graphics&) override;
    // One strip's band in unit space for the present phases.
    juce::Path buildBand() const;

  private:
    double slow = 0.0, fast = 0.0;
};

// A scrolling band of rounded humps; the ring modulator and the talk box differ only in their constants.
class GUI_RingmodVisualizer : public GUI_LevelPairVisualizer
{
  public:
    GUI_RingmodVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks, bool isTalkbox = false)
        : GUI_LevelPairVisualizer(fx, peaks), talkbox(isTalkbox)
    {
    }
    void paint(juce::Graphics&) override;
    // Advances the two edges' phases and builds the band in unit space (y up).
    juce::Path advanceAndBuild();
    float getUpperPhase() const { return upper; }

  private:
    bool talkbox;
    float upper = 0.0f, lower = 0.0f;
};

class GUI_TalkboxVisualizer : public GUI_RingmodVisualizer
{
  public:
    GUI_TalkboxVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
        : GUI_RingmodVisualizer(fx, peaks, true)
    {
    }
};

// The rotary speaker from above: the housing, the horn and the drum at their live angles.
class GUI_RotaryVisualizer : public GUI_LevelPairVisualizer
{
  public:
    using GUI_LevelPairVisualizer::GUI_LevelPairVisualizer;
    void resized() override;
    void paint(juce::Graphics&) override;
    // The horn's rotation in turns and the drum's value, as the model turns them.
    std::pair<float, float> getRotations() const;

  private:
    juce::Path horn, drum;
};

// The wah-wah's two filter positions as two bars.
class GUI_WahWahVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_WahWahVisualizer(Tarq::IEffect* fx) : GUI_FX_Visualisation(fx) {}
    void update() override { repaint(); }
    void paint(juce::Graphics&) override;
    std::pair<float, float> getPositions() const;
};

// A mouth morphing between the vowels of the sequence as the fader moves.
class GUI_VowelVisualizer : public GUI_LevelPairVisualizer
{
  public:
    // The model's parameters: the five vowels, the fader, the mix, the output and the brightness.
    enum
    {
        kFirstVowel = 0,
        kFader = 5,
        kMix = 6,
        kBrightness = 8
    };
    using GUI_LevelPairVisualizer::GUI_LevelPairVisualizer;
    void paint(juce::Graphics&) override;
    // The fader position, 0..1.
    float getPosition() const;
    // The two mouth shapes (0..5) the position lies between and how far it is from the first.
    struct Morph
    {
        int from, to;
        float fraction;
    };
    Morph getMorph() const;

  private:
    float phase = 0.0f;
};

// The vowel panel's dotted guide with a 12-pixel marker on its bottom edge at the fader's position; it lets
// clicks through to the controls below.
class GUI_VowelDashed : public juce::Component
{
  public:
    GUI_VowelDashed();
    // Repaints only for a move of more than 0.001.
    void setPosition(float p);
    float getPosition() const { return position; }
    juce::Rectangle<float> getMarkerBounds() const;
    void resized() override;
    void paint(juce::Graphics&) override;

  private:
    juce::Path dotted;
    float position = 0.0f;
};

// Two rows of eight cells lit in the rhythm of the chosen pattern.
class GUI_RazorVisualizer : public GUI_LevelPairVisualizer
{
  public:
    using GUI_LevelPairVisualizer::GUI_LevelPairVisualizer;
    void paint(juce::Graphics&) override;
    // Which cells of the two rows are lit at the present phase (bit k of entry r: cell k of row r).
    std::array<int, 2> litCells() const;

  private:
    float phase = 0.0f;
};

// The noise's envelope outline with twinkling dots and crackle lines inside.
class GUI_NoiseVisualizer : public GUI_LevelPairVisualizer
{
  public:
    using GUI_LevelPairVisualizer::GUI_LevelPairVisualizer;
    void paint(juce::Graphics&) override;
    // The envelope's half height at x (0..1).
    float envelope(float x) const;

  private:
    float phase = 0.0f;
};
