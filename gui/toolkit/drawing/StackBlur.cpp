#include "gui/toolkit/drawing/StackBlur.h"

#include <vector>

namespace Tarq
{
namespace
{
// One line of one channel: sum of weights (r + 1 − |i|) over the neighbours, normalised by (r + 1)².
void blurLine(juce::uint8* data, int n, int stride, int r, std::vector<float>& in)
{
    in.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = data[i * stride];
    const float norm = 1.0f / float((r + 1) * (r + 1));
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int k = -r; k <= r; ++k)
        {
            const int j = juce::jlimit(0, n - 1, i + k);
            sum += in[size_t(j)] * float(r + 1 - std::abs(k));
        }
        data[i * stride] = juce::uint8(juce::jlimit(0, 255, juce::roundToInt(sum * norm)));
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
    std::vector<float> scratch;
    for (int c = 0; c < channels; ++c)
    {
        for (int y = 0; y < h; ++y)
            blurLine(bits.getLinePointer(y) + c, w, bits.pixelStride, radius, scratch);
        for (int x = 0; x < w; ++x)
            blurLine(bits.getPixelPointer(x, 0) + c, h, bits.lineStride, radius, scratch);
    }
}
} // namespace Tarq
