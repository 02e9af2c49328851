#include "gui/pages/fx/GUI_ImpulseWaveformDisplay.h"

#include "dsp/primitives/AudioFormatRegistration.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>

void GUI_ImpulseWaveformDisplay::setData(const Tarq::i16* left, const Tarq::i16* right, int frames)
{
    samples.clear();
    if (left != nullptr && frames > 0)
    {
        samples.resize(size_t(frames));
        for (int i = 0; i < frames; ++i)
        {
            const int m = std::max(std::abs(int(left[i])), right != nullptr ? std::abs(int(right[i])) : 0);
            samples[size_t(i)] = float(m) / 32768.0f;
        }
    }
    rebuildPeaks();
    repaint();
}

void GUI_ImpulseWaveformDisplay::setMarkerA(float v)
{
    markerA = v;
    repaint();
}

void GUI_ImpulseWaveformDisplay::setMarkerB(float v)
{
    markerB = v;
    repaint();
}

void GUI_ImpulseWaveformDisplay::setLevel(float v)
{
    if (juce::approximatelyEqual(v, level)) return;
    level = v;
    repaint();
}

void GUI_ImpulseWaveformDisplay::setPosition(float v) { position = v; }

void GUI_ImpulseWaveformDisplay::resized() { rebuildPeaks(); }

void GUI_ImpulseWaveformDisplay::rebuildPeaks()
{
    const int w = getWidth();
    peaks.assign(size_t(std::max(0, w)), 0.0f);
    if (samples.empty() || w <= 0) return;
    const size_t n = samples.size();
    for (int x = 0; x < w; ++x)
    {
        const size_t a = n * size_t(x) / size_t(w), b = std::max(a + 1, n * size_t(x + 1) / size_t(w));
        float m = 0.0f;
        for (size_t i = a; i < b && i < n; ++i)
            m = std::max(m, samples[i]);
        peaks[size_t(x)] = m;
    }
}

void GUI_ImpulseWaveformDisplay::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto text = findColour(0x2000004, true);
    const float mid = bounds.getCentreY(), half = bounds.getHeight() * 0.5f - 2.0f;
    if (!peaks.empty() && !samples.empty())
    {
        juce::Path outline;
        outline.startNewSubPath(0.0f, mid);
        for (size_t x = 0; x < peaks.size(); ++x)
            outline.lineTo(float(x), mid - peaks[x] * half * level);
        for (size_t x = peaks.size(); x-- > 0;)
            outline.lineTo(float(x), mid + peaks[x] * half * level);
        outline.closeSubPath();
        g.setColour(findColour(0x2000002, true).withMultipliedAlpha(0.8f));
        g.fillPath(outline);
        g.setColour(text.withAlpha(0.5f));
        g.setFont(juce::Font(9.0f));
        const auto info = juce::String(markerA > 0.0f ? "+" : "") + juce::String(markerA, 1) + " db   " +
                          (markerB > 0.0f ? "+" : "") + juce::String(int(markerB)) + " pitch";
        g.drawText(info, bounds.reduced(4.0f, 2.0f), juce::Justification::topRight, true);
    }
    g.setColour(text.withAlpha(0.15f));
    g.fillRect(bounds.getX(), mid - 0.375f, bounds.getWidth(), 0.75f);

    if (dropState == noDrop) return;
    const auto colour = dropState == acceptDrop ? juce::Colour(0xFF00FF00) : juce::Colour(0xFFFF0000);
    const auto* message = dropState == acceptDrop ? "Drop here to import" : "Unsupported file type";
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
    static const auto formats = []
    {
        juce::AudioFormatManager manager;
        Tarq::registerAudioFormats(manager);
        return juce::StringArray::fromTokens(manager.getWildcardForAllFormats().toLowerCase(), ";", "");
    }();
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
    if (dropState == acceptDrop && onFileDropped && !files.isEmpty()) onFileDropped(juce::File(files[0]));
    dropState = noDrop;
    repaint();
}
