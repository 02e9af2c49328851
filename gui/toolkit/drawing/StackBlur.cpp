#include "gui/toolkit/drawing/StackBlur.h"

#include <vector>

namespace Tarq
{
namespace
{
// One line of one channel: sum of weights (r + 1 − |i|) over the neighbours, normalised by (r + 1)²,
// kept up to date with running sums so the cost does not grow with the radius.
void blurLine(juce::uint8* data, int n, int stride, int r, std::vector<juce::uint32>& in)
{
    if (n <= 0) return;
    in.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = data[i * stride];
    auto at = [&](int i) { return in[size_t(juce::jlimit(0, n - 1, i))]; };
    juce::uint64 sum = 0, sumIn = 0, sumOut = 0;
    for (int k = -r; k <= r; ++k)
    {
        const auto px = at(k);
        sum += juce::uint64(px) * juce::uint64(r + 1 - std::abs(k));
        if (k <= 0) sumOut += px;
        else sumIn += px;
    }
    const juce::uint64 div = juce::uint64(r + 1) * juce::uint64(r + 1);
    for (int x = 0; x < n; ++x)
    {
        data[x * stride] = juce::uint8(juce::jmin<juce::uint64>(255, (sum + div / 2) / div));
        sum -= sumOut;
        sumOut -= at(x - r);
        sumIn += at(x + r + 1);
        sum += sumIn;
        const auto c = at(x + 1);
        sumOut += c;
        sumIn -= c;
    }
}
} // namespace

void applyStackBlur(juce::Image& image, int radius)
{
    if (!image.isValid() || radius < 1) return;
    radius = juce::jmin(radius, 254);
    const int w = image.getWidth(), h = image.getHeight();
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::readWrite);
    const int channels = bits.pixelStride;
    std::vector<juce::uint32> scratch;
    for (int c = 0; c < channels; ++c)
    {
        for (int y = 0; y < h; ++y)
            blurLine(bits.getLinePointer(y) + c, w, bits.pixelStride, radius, scratch);
        for (int x = 0; x < w; ++x)
            blurLine(bits.getPixelPointer(x, 0) + c, h, bits.lineStride, radius, scratch);
    }
}
} // namespace Tarq
