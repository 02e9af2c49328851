/*
 * Adds a gain and pitch caption and a drop overlay to the waveform display. A drag is judged once
 * when it enters; that verdict picks the overlay's colour and text, and later decides whether the
 * drop reaches onFileDropped. Leaving or dropping clears it.
 */
#include "gui/pages/fx/GUI_ImpulseWaveformDisplay.h"

#include "dsp/primitives/AudioFormatRegistration.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>

// A null left channel or a frame count of zero or less becomes zero frames, which also keeps a
// negative count from turning into a huge unsigned one.
void GUI_ImpulseWaveformDisplay::setData(const Tarq::i16* left, const Tarq::i16* right, int frames)
{
    setSamples(left, right, left != nullptr && frames > 0 ? Tarq::u32(frames) : 0u);
}

void GUI_ImpulseWaveformDisplay::setPosition(float v) { position = v; }

void GUI_ImpulseWaveformDisplay::paint(juce::Graphics& g)
{
    GUI_WaveformDisplay::paint(g);
    const auto bounds = getLocalBounds().toFloat();
    if (hasSamples())
    {
        const float a = getMarkerA(), b = getMarkerB();
        g.setColour(findColour(0x2000004, true).withAlpha(0.5f));
        g.setFont(juce::Font(9.0f));
        // Only positive values get an explicit plus, as negative ones bring their own sign. Gain
        // keeps one decimal, while pitch is cut to a whole number: 2.7 shows as +2.
        const auto info = juce::String(a > 0.0f ? "+" : "") + juce::String(a, 1) + " db   " +
                          (b > 0.0f ? "+" : "") + juce::String(int(b)) + " pitch";
        g.drawText(info, bounds.reduced(4.0f, 2.0f), juce::Justification::topRight, true);
    }

    if (dropState == noDrop) return;
    const auto colour = dropState == acceptDrop ? juce::Colour(0xFF00FF00) : juce::Colour(0xFFFF0000);
    const auto* message = dropState == acceptDrop ? "Drop here to import" : "Unsupported file type";
    // Goes 80 % of the way to black, leaving about a fifth of the green or red as a dark backing
    // for the bright text.
    const auto back = colour.interpolatedWith(juce::Colours::black, 0.8f);
    g.setColour(back.withAlpha(back.getFloatAlpha() * 0.9f));
    g.fillRoundedRectangle(bounds, 4.0f);
    g.setColour(colour);
    g.drawRoundedRectangle(bounds.reduced(0.5f), 3.5f, 1.0f);
    g.setFont(juce::Font(13.0f));
    g.drawText(message, bounds, juce::Justification::centred, true);
}

bool GUI_ImpulseWaveformDisplay::isSupportedDrop(const juce::StringArray& files)
{
    if (files.size() != 1) return false;
    // The format list is built on the first call and kept, so later drags do not register the
    // formats again.
    static const auto formats = []
    {
        juce::AudioFormatManager manager;
        Tarq::registerAudioFormats(manager);
        return juce::StringArray::fromTokens(manager.getWildcardForAllFormats().toLowerCase(), ";", "");
    }();
    // The wildcards look like *.wav, and the extension includes its dot, so a star in front makes
    // them comparable; both sides are lower case. Only the name is tested, not the content of the
    // file.
    const auto extension = juce::File(files[0]).getFileExtension().toLowerCase();
    return extension.isNotEmpty() && formats.contains("*" + extension);
}

void GUI_ImpulseWaveformDisplay::fileDragEnter(const juce::StringArray& files, int, int)
{
    dropState = isSupportedDrop(files) ? acceptDrop : rejectDrop;
    repaint();
}

void GUI_ImpulseWaveformDisplay::fileDragExit(const juce::StringArray&)
{
    dropState = noDrop;
    repaint();
}

void GUI_ImpulseWaveformDisplay::filesDropped(const juce::StringArray& files, int, int)
{
    // Relies on the verdict from fileDragEnter instead of testing again. The state is cleared
    // afterwards in either case, so the overlay goes away after a rejected drop too.
    if (dropState == acceptDrop && onFileDropped && !files.isEmpty()) onFileDropped(juce::File(files[0]));
    dropState = noDrop;
    repaint();
}
