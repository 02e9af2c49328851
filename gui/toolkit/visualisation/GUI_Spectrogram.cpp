/*
 * Turns spectrum frames into coloured columns of an image used as a ring. setSpectrum() draws at
 * the write column and moves on, and paint() tiles the image from an offset, so scrolling moves no
 * pixels. The colours come from a 256-entry palette that skinChanged() rebuilds, which also wipes
 * the image because old columns hold colours of the old palette.
 */
#include "gui/toolkit/visualisation/GUI_Spectrogram.h"

#include <cmath>

namespace Tarq
{
GUI_Spectrogram::GUI_Spectrogram(int lowColourId) : colourId(lowColourId) {}

int GUI_Spectrogram::paletteIndex(float dB)
{
    if (!(dB > -60.0f)) return 0;
    // Full brightness is reached at -12 dB: 256 * (1.25 - 0.25) - 1 = 255. At -36 dB the index is
    // 127.
    return juce::jlimit(0, 255, int(256.0f * (1.25f + juce::jmin(dB, 0.0f) / 48.0f) - 1.0f));
}

void GUI_Spectrogram::skinChanged()
{
    juce::ColourGradient gradient(findColour(colourId, true).withAlpha(1.0f), 0.0f, 0.0f, juce::Colours::white, 1.0f, 0.0f, false);
    const juce::uint32 stops[] = {0xFF1C1045, 0xFF50127B, 0xFF802582, 0xFFB73779, 0xFFE55064, 0xFFFC8961, 0xFFFCFBBD};
    for (int i = 0; i < 7; ++i)
        gradient.addColour(0.125 * (i + 1), juce::Colour(stops[i]));
    juce::PixelARGB table[256];
    gradient.createLookupTable(table, 256);
    for (int i = 0; i < 256; ++i)
    {
        auto p = table[i];
        p.unpremultiply();
        palette[size_t(i)] = juce::Colour(p.getRed(), p.getGreen(), p.getBlue(), p.getAlpha()).getARGB();
    }
    clear();
}

void GUI_Spectrogram::resized()
{
    GUI_AudioVisualization::resized();
    // Two columns wider than the view, so the column arithmetic never divides by zero.
    image = juce::Image(juce::Image::ARGB, juce::jmax(0, getWidth()) + 2, juce::jmax(0, getHeight()) + 1, true);
    clear();
}

void GUI_Spectrogram::clear()
{
    image.clear(image.getBounds(), juce::Colour(palette[0]));
    repaint();
}

void GUI_Spectrogram::drawColumn(juce::Graphics& g, int x, int height, const float* db, int n)
{
    const float H = float(height);
    if (n < 2 || H <= 0.0f) return;
    auto colourOf = [&](float d) { return juce::Colour(palette[size_t(paletteIndex(d))]); };
    // Position 0 is the top of the column and 1 the bottom, which takes the colour of bin 1.
    juce::ColourGradient gradient(juce::Colour{palette[0]}, 0.0f, 0.0f, colourOf(db[1]), 0.0f, H, false);
    const float lo = std::log10(minFrequency), hi = std::log10(maxFrequency);
    float lastY = H, peak = -60.0f;
    for (int i = 1; i < n; ++i)
    {
        const float f = float(i) * 0.5f * sampleRate / float(n);
        const float y = (1.0f - (std::log10(f) - lo) / (hi - lo)) * H;
        if (y > H) continue;
        if (y < 0.0f) break;
        if (std::isfinite(db[i])) peak = juce::jmax(db[i], peak);
        // Add a stop only after a full pixel of travel, coloured by the loudest bin since the last
        // one, so narrow peaks survive where many bins share a pixel.
        if (lastY - y >= 1.0f)
        {
            gradient.addColour(juce::jlimit(0.0, 1.0, double(y / H)), colourOf(peak));
            lastY = y;
            peak = -60.0f;
        }
    }
    g.setGradientFill(gradient);
    g.fillRect(juce::Rectangle<float>(float(x), 0.0f, 1.0f, H));
}

void GUI_Spectrogram::setSpectrum(const float* decibels)
{
    if (decibels == nullptr) return;
    {
        juce::Graphics g(image);
        // A resize may have left the write column beyond a narrower image.
        writeColumn %= image.getWidth();
        drawColumn(g, writeColumn, getHeight(), decibels);
    }
    writeColumn = (writeColumn + 1) % image.getWidth();
    repaint();
}

void GUI_Spectrogram::updateFromFifo(SpectrumFifo& fifo)
{
    float frame[SpectrumFifo::kBins];
    const int advance = juce::jmax(1, int(sampleRate / juce::jmax(1.0f, frameRate)));
    while (fifo.getSpectrum(frame, advance))
        setSpectrum(frame);
}

void GUI_Spectrogram::paint(juce::Graphics& g)
{
    GUI_AudioVisualization::paint(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.setOpacity(1.0f);
    // Older columns fall on the left and newer ones to the right, and tiling crosses the ring's
    // seam. With an image 102 wide and write column 10, x = 0 shows column 11 and x = 91 shows
    // column 0.
    g.setTiledImageFill(image, -((writeColumn + 1) % image.getWidth()), 0, 1.0f);
    g.fillAll();
}
} // namespace Tarq
