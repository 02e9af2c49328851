// The impulse waveform's outline: one point per pixel column on each side, both channels folded into one min/max
// per column, every column reaching the centre line, and the samples past the last whole column left out.
#include "GuiTestSupport.h"

#include "gui/pages/oscillator/GUI_WaveformDisplay.h"

#include <gtest/gtest.h>

namespace
{
int pointsOf(const juce::Path& path)
{
    int n = 0;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType != juce::Path::Iterator::closePath) ++n;
    return n;
}
} // namespace

TEST(WaveformDisplay, OutlineFollowsTheSamplesColumnByColumn)
{
    GUI_WaveformDisplay display;
    display.setSize(400, 80);
    struct Case
    {
        const char* what;
        int count;
        bool stereo;
        float top, bottom; // outline extent in unit coordinates (up is negative)
    };
    // A ramp from 0 up to half scale, and for stereo a second channel mirrored below zero.
    const Case cases[] = {{"mono ramp", 48000, false, -0.25f, 0.0f},
                          {"stereo", 48000, true, -0.25f, 0.25f},
                          {"fewer samples than columns", 300, false, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Tarq::i16> first(size_t(c.count)), second(size_t(c.count));
        for (int i = 0; i < c.count; ++i)
        {
            first[size_t(i)] = Tarq::i16(16384 * i / c.count);
            second[size_t(i)] = Tarq::i16(-first[size_t(i)]);
        }
        display.setSamples(first.data(), c.stereo ? second.data() : nullptr, Tarq::u32(c.count));
        EXPECT_EQ(pointsOf(display.getOutline()), 2 * 400 + 2);
        const auto b = display.getOutline().getBounds();
        // Peak 0.5, drawn at peak times peak.
        EXPECT_NEAR(b.getY(), c.top, 0.001f);
        EXPECT_NEAR(b.getBottom(), c.bottom, 0.001f);
    }

    // 100 samples past the last whole column are not drawn: a spike there changes nothing.
    std::vector<Tarq::i16> quiet(48100, 0);
    quiet[48050] = 30000;
    display.setSamples(quiet.data(), nullptr, 48100);
    EXPECT_NEAR(display.getOutline().getBounds().getY(), 0.0f, 1e-6f);

    // No impulse: only the centre line.
    display.setSamples(nullptr, nullptr, 0);
    EXPECT_FALSE(display.hasSamples());
    EXPECT_TRUE(display.getOutline().isEmpty());
}
