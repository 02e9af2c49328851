/*
 * Draws the animated pictures of the magnetic, ring modulator, talk box, rotary, wah-wah, vowel,
 * razor and noise effects, plus a dashed position marker. Each paint reads the effect's parameters
 * afresh; the rotary and wah-wah also read positions from the running analog model. Where a level
 * meter is used, paint reads it once and then lets it fall, so one frame works with a single
 * value. Phases are advanced inside paint, mostly before the shape is built from them, so motion
 * is tied to the number of paints. Shapes are built around a simple origin and mapped to the plot
 * area by a transform.
 */
#include "gui/pages/fx/MotionVisualizers.h"

#include "dsp/analog/VFX_Rotary.h"
#include "dsp/analog/VFX_VowelFilter.h"
#include "dsp/analog/VFX_Wahwah.h"
#include "dsp/effects/AAAnalogFXWrapper.h"
#include "gui/pages/fx/GUI_FX_Base.h"

#include <algorithm>
#include <cmath>

namespace
{
using Tarq::fx::AAAnalogFXWrapper;
using RotaryEffect = AAAnalogFXWrapper<VFX_Rotary<float>, VFX_Rotary<float>::aaRotary>;
using WahWahEffect = AAAnalogFXWrapper<VFX_Wahwah<float>, VFX_Wahwah<float>::aaWahwah>;

constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr int kDisplayColour = 0x2000002;
// The analog models number their parameters from the insert block's byte 2: the rotary's mix (byte 11) is its
// parameter 9, the wah-wah's dry/wet (byte 16) its parameter 14.
constexpr int kRotaryMix = 9, kWahWahMix = 14;

// Corners of the six mouth shapes in a square from -1 to 1, y down.
constexpr float kMouths[6][4][2] = {
    {{-0.6f, -0.8f}, {0.6f, -0.8f}, {1.0f, 0.9f}, {-1.0f, 0.9f}},
    {{-0.05f, -1.0f}, {0.05f, -1.0f}, {1.0f, 0.9f}, {-1.0f, 0.9f}},
    {{-0.4f, -0.8f}, {0.4f, -0.8f}, {1.0f, 0.9f}, {-1.0f, 0.9f}},
    {{-0.8f, -0.4f}, {0.8f, -1.0f}, {0.8f, 1.0f}, {-0.8f, 0.4f}},
    {{-0.2f, -1.0f}, {0.2f, -1.0f}, {0.2f, 1.0f}, {-0.2f, 1.0f}},
    {{-0.8f, -0.8f}, {0.8f, -0.8f}, {0.8f, 0.8f}, {-0.8f, 0.8f}},
};

// The dots' generator: a 64-bit linear congruence with a permuted 32-bit output, restarted at every paint.
struct DotRandom
{
    // The fixed start makes each paint draw the same numbers, so dots keep their places from frame
    // to frame instead of flickering.
    std::uint64_t state = 0xc83015ca07a0a663ull;
    float next()
    {
        // The output is taken from the old state, which is therefore saved before the step.
        const std::uint64_t z = state;
        state = z * 6364136223846793005ull + 0xda3e39cb94ba8424ull;
        const auto v = std::uint32_t(((z >> 45) ^ (z >> 27)) & 0xffffffffu);
        const unsigned rot = unsigned(z >> 59);
        // Rotates v right by rot bits. The mask matters when rot is 0: a shift by 32 would be
        // undefined, while 32 & 31 gives 0 and leaves v unchanged.
        const std::uint32_t r = (v >> rot) | (v << ((32u - rot) & 31u));
        // Keeps the low 16 bits, so the result is at least 0 and stays below 1.
        return float(r % 65536u) / 65536.0f;
    }
};
} // namespace

// ---- magnetic ----

juce::Path GUI_MagneticVisualizer::buildBand() const
{
    const double p7 = parameter(7), p8 = parameter(8), p9 = parameter(9), p10 = parameter(10);
    // Two waves shape the band: a slow one of 1 to 4.9 turns across the width and a fast one of
    // 5.1 to 10, with weights of at most 0.7 and 0.3.
    const double f1 = (3.9 * p7 + 1.0) * 2.0 * M_PI, a1 = 0.7 * p8;
    const double f2 = (4.9 * p9 + 5.1) * 2.0 * M_PI, a2 = 0.3 * p10;
    std::vector<juce::Point<float>> upper, lower;
    for (int k = 0;; ++k)
    {
        // x is computed from k instead of being summed up, so rounding errors don't build up over
        // the steps.
        const double x = -0.1 + 0.01 * k;
        if (x >= 1.1) break;
        // The factor sin(pi x) pins the band at both edges of the box and lets it sway most in the
        // middle. With both weights at their maximum, c stays within 0.5 of the centre.
        const double c = 0.5 * std::sin(M_PI * x) * (a2 * std::sin((x + fast) * f2) + a1 * std::sin((x + slow) * f1));
        upper.push_back({float(x), float(c + 0.5)});
        lower.push_back({float(x), float(c - 0.5)});
    }
    juce::Path band;
    band.startNewSubPath(upper.front());
    for (size_t i = 1; i < upper.size(); ++i)
        band.lineTo(upper[i]);
    // The lower edge is added from right to left, so the closed outline runs round the band
    // without crossing itself.
    for (auto it = lower.rbegin(); it != lower.rend(); ++it)
        band.lineTo(*it);
    band.closeSubPath();
    return band;
}

void GUI_MagneticVisualizer::paint(juce::Graphics& g)
{
    const float p6 = parameter(6), p8 = parameter(8), p10 = parameter(10);
    // The weights add up to 7, which maps full settings to intensity 1. Saturation is already full
    // at a sum of 1, for example with parameter 6 at 0.25 and the others at 0.
    const float s = 4.0f * p6 + 2.0f * p8 + p10;
    setSaturation(juce::jlimit(0.0f, 1.0f, s));
    setIntensity(s / 7.0f);
    const float m = readMeter();
    letFall();
    const float p3 = parameter(3), p4 = parameter(4), p5 = parameter(5);
    // Both offsets move before buildBand reads them. They aren't wrapped at 1: the waves rarely
    // have a whole number of turns, so a wrap would show as a jump.
    slow += 0.009 * parameter(7) + 0.002;
    fast += 0.016 * parameter(9) + 0.007;
    // w is the stripe period as a share of the width, from 0.8 down to 0.1. d sets the stripe's
    // edges and stays below w / 2, so the four colour stops of a period keep their order.
    const float w = 0.8f - 0.7f * p4, d = (0.49f - 0.48f * p5) * w;
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    const auto band = buildBand();
    for (const float o : {0.0f, 0.5f})
    {
        // The two tracks are centred at a quarter and three quarters of the height. Band and sway
        // together reach at most 2/9 of the height from there, so each track stays in its own
        // half.
        const auto t = juce::AffineTransform::scale(W, H * 2.0f / 9.0f).translated(X, Y + (o + 0.25f) * H);
        fillCurve(g, band, t, m);
        strokeCurve(g, band, t, 1.0f, 1.0f);
        auto a = juce::Colours::black.withAlpha(0.0f), b = juce::Colours::black.withAlpha(p6);
        // Swapping the colours on the lower track puts its dark stripes where the upper one has
        // its gaps.
        if (o > 0.0f && p3 > 0.5f) std::swap(a, b);
        juce::ColourGradient stripes(a, X, 0.0f, a, X + 2.0f * W, 0.0f, false);
        // Only whole periods get stops, and w has to be positive for the loop to advance. The
        // gradient is two widths long, hence the halved positions: with w = 0.4 and d = 0.1 the
        // stops lie at 0.05, 0.1, 0.15 and 0.2.
        for (float xk = 0.0f; xk + w <= 1.0f && w > 0.0f; xk += w)
        {
            stripes.addColour((xk + d) / 2.0f, a);
            stripes.addColour((xk + w / 2.0f) / 2.0f, b);
            stripes.addColour((xk + d + w / 2.0f) / 2.0f, b);
            stripes.addColour((xk + w) / 2.0f, a);
        }
        g.setGradientFill(stripes);
        g.fillRect(juce::Rectangle<float>(X, Y + o * H, W, H / 2.0f));
    }
}

// ---- ring modulator and talk box ----

juce::Path GUI_RingmodVisualizer::advanceAndBuild()
{
    float P, A, B, lowA, lowB;
    if (!talkbox)
    {
        const float p3 = parameter(3), p4 = parameter(4), p5 = parameter(5), p6 = parameter(6);
        // P is the width of one hump: 0.67 of the box at parameter 4 = 0 and about 0.11 at 1.
        P = 1.0f / (7.9f * p4 + 1.5f);
        upper = wrap(upper + 0.2f * std::sqrt(std::max(0.0f, p4)));
        // The lower edge moves up to 30 % slower than the upper one, so the two drift out of step.
        lower = wrap(lower + 0.2f * std::sqrt(std::max(0.0f, p4)) * (1.0f - 0.3f * p5));
        // With parameter 4 at 0 the depth counts as 0, which makes A and B both 1 and the band a
        // plain full-height block.
        const float D = p4 != 0.0f ? p3 : 0.0f;
        A = 1.0f - 0.5f * D * p6; // the humps' control height
        B = 1.0f - D;             // the valleys
        lowA = -A, lowB = -B;
    }
    else
    {
        const float p3 = parameter(3), p4 = parameter(4), p5 = parameter(5);
        P = 1.0f / (5.0f * p3 + 1.5f);
        upper = wrap(upper + 0.03f * p3);
        // The lower edge's speed factor is 1.5 when parameter 4 is centred and 1 at either end.
        lower = wrap(lower + 0.03f * p3 * (1.5f - std::abs(p4 - 0.5f)));
        A = 1.0f - 0.75f * p5;
        // The talk box keeps its valleys at a fixed quarter of the height; only the humps' control
        // height A changes, from 1 to 0.25.
        B = 0.25f;
        lowA = 0.75f * p5 - 1.0f, lowB = -0.25f;
    }
    juce::Path p;
    // Starts one to two periods left of the box, so the scroll never uncovers the left edge. A
    // growing upper moves this edge to the left.
    float x = -P - upper * P;
    p.startNewSubPath(x, 0.0f);
    while (x <= 1.0f)
    {
        p.quadraticTo(x + P / 4.0f, A, x + P / 2.0f, 1.0f);
        p.quadraticTo(x + 3.0f * P / 4.0f, A, x + P, B);
        x += P;
    }
    p.lineTo(x, 0.0f);
    // The lower edge is drawn from right to left to close the band. x first takes the scrolled
    // phase, then climbs in whole periods past 1 + P, so the walk back covers the whole box with
    // the humps still aligned.
    x = -(1.0f - lower) * P;
    while (x <= 1.0f + P)
        x += P;
    while (x >= 0.0f)
    {
        p.quadraticTo(x - P / 4.0f, lowA, x - P / 2.0f, -1.0f);
        p.quadraticTo(x - 3.0f * P / 4.0f, lowA, x - P, lowB);
        x -= P;
    }
    p.closeSubPath();
    return p;
}

void GUI_RingmodVisualizer::paint(juce::Graphics& g)
{
    if (!talkbox)
    {
        setIntensity(parameter(3));
        setSaturation(0.25f * parameter(4) + 1.0f);
    }
    else
    {
        setIntensity(parameter(1));
        setSaturation(0.25f * parameter(5) + 1.0f);
    }
    const float m = readMeter();
    const auto band = advanceAndBuild();
    // The negative scale turns y upwards, so +1 in the path is the top of the plot area and -1 the
    // bottom.
    const auto t = juce::AffineTransform::scale(plotArea.getWidth(), -plotArea.getHeight() / 2.0f)
                       .translated(plotArea.getX(), plotArea.getY() + plotArea.getHeight() / 2.0f);
    fillCurve(g, band, t, m);
    strokeCurve(g, band, t, 1.0f, 1.0f);
    letFall();
}

// ---- rotary speaker ----

void GUI_RotaryVisualizer::resized()
{
    GUI_FX_Visualisation::resized();
    // The paths are kept in pixels after the transform below, so each resize has to start again
    // from the unscaled outlines.
    horn.clear();
    drum.clear();
    horn.startNewSubPath(-7.0f, -5.0f);
    horn.lineTo(-34.2f, -13.8f);
    horn.quadraticTo(-40.014f, 0.0f, -34.2f, 13.8f);
    horn.lineTo(-7.0f, 5.0f);
    horn.closeSubPath();
    horn.addRectangle(-5.0f, -5.5f, 3.0f, 11.0f);
    drum.startNewSubPath(-7.0f, -4.0f);
    drum.lineTo(-24.2f, -11.8f);
    drum.quadraticTo(-28.314f, 0.0f, -24.2f, 11.8f);
    drum.lineTo(-7.0f, 4.0f);
    drum.closeSubPath();
    drum.addRectangle(-5.0f, -4.5f, 3.0f, 9.0f);
    // The horn's mouth ends about 0.38 of the plot height from the centre. Sizing by the height
    // alone means a narrow plot area isn't taken into account.
    const auto t = juce::AffineTransform::scale(plotArea.getHeight() * 0.010233918f)
                       .translated(plotArea.getCentreX(), plotArea.getCentreY());
    horn.applyTransform(t);
    drum.applyTransform(t);
}

std::pair<float, float> GUI_RotaryVisualizer::getRotations() const
{
    auto* rotary = dynamic_cast<RotaryEffect*>(dataSource);
    // Any other source leaves both parts at rest at angle 0.
    if (rotary == nullptr) return {0.0f, 0.0f};
    // The model keeps the horn's angle in sixteenths of a turn.
    return {rotary->getModel().hornAngle / 16.0f, rotary->getModel().drumAngle};
}

void GUI_RotaryVisualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(kRotaryMix));
    // The speaker never goes dark: silence gives 0.5 and a full meter 1.
    const float a = 0.5f * readMeter() + 0.5f;
    letFall();
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    g.setColour(getCurveColour(1.0f));
    // The line is 0.8 to 1.1 wide, and the inset of 0.55 is half the widest, so the ellipse stays
    // inside the plot area.
    g.drawEllipse(X + 0.55f, Y + 0.55f, std::max(W - 1.1f, 0.0f), std::max(H - 1.1f, 0.0f), intensity * 0.3f + 0.8f);
    const auto [turns, drumValue] = getRotations();
    const float cx = plotArea.getCentreX(), cy = plotArea.getCentreY();
    const auto hornTurn = juce::AffineTransform::rotation(turns * kTwoPi, cx, cy);
    fillCurve(g, horn, hornTurn, a);
    strokeCurve(g, horn, hornTurn, a, 1.0f);
    // The drum's value is in sixteenths of a turn too, but is converted here: 4 gives pi / 2, a
    // quarter turn. The horn's was already divided by 16 in getRotations.
    const auto drumTurn = juce::AffineTransform::rotation(drumValue * juce::MathConstants<float>::pi / 8.0f, cx, cy);
    // The display colour goes down over the horn first, so the drum's own fill lies on it and not
    // directly on the horn's.
    g.setColour(findColour(kDisplayColour, true));
    g.fillPath(drum, drumTurn);
    fillCurve(g, drum, drumTurn, a);
    strokeCurve(g, drum, drumTurn, a, 1.0f);
}

// ---- wah-wah ----

std::pair<float, float> GUI_WahWahVisualizer::getPositions() const
{
    auto* wah = dynamic_cast<WahWahEffect*>(dataSource);
    if (wah == nullptr) return {0.0f, 0.0f};
    const auto& sweep = wah->getModel().sweep;
    // The limits keep the bars within the component even if the model's sweep overshoots.
    return {juce::jlimit(0.0f, 1.0f, sweep[0]), juce::jlimit(0.0f, 1.0f, sweep[1])};
}

void GUI_WahWahVisualizer::paint(juce::Graphics& g)
{
    if (dataSource != nullptr) setIntensity(dataSource->getParameter(kWahWahMix));
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // Two equal bars with a gap of 2: at a width of 22 each is 10 wide with a corner radius of 5.
    const float hw = w / 2.0f - 1.0f, r = hw / 2.0f;
    const auto [left, right] = getPositions();
    g.setColour(getCurveColour(1.0f));
    // Bars grow from the bottom, so the top edge moves with the value. At a height of 40 and a
    // position of 0.25 the bar starts at 30 and is 10 high.
    g.fillRoundedRectangle(x, y + (1.0f - left) * h, std::min(hw, w), std::max(h * left, 0.0f), r);
    const float gap = std::min(w - hw, 2.0f);
    g.fillRoundedRectangle(x + hw + gap, y + (1.0f - right) * h, (w - hw) - gap, std::max(h * right, 0.0f), r);
}

// ---- vowel ----

float GUI_VowelVisualizer::getPosition() const
{
    return juce::jlimit(0.0f, 1.0f, parameter(kFader));
}

GUI_VowelVisualizer::Morph GUI_VowelVisualizer::getMorph() const
{
    // The fader spans five vowel slots, 0 to 4. Position 0.3 gives q = 1.2, so slot 1 blends into
    // slot 2 with a fraction of 0.2.
    const float q = 4.0f * getPosition();
    // On a whole q both slots are the same and the fraction is 0. At position 1 both are 4, so no
    // slot past the fifth is read.
    const int k0 = int(std::floor(q)), k1 = int(std::ceil(q));
    // Six shapes share the range: 0.5 gives shape 3, and a full value rounds to 6 and is held at
    // 5, the last row of kMouths.
    auto shape = [&](int k) { return juce::jlimit(0, 5, int(std::round(6.0f * parameter(kFirstVowel + k)))); };
    return {shape(k0), shape(k1), q - float(k0)};
}

void GUI_VowelVisualizer::paint(juce::Graphics& g)
{
    const float m = readMeter();
    // The mouth's trembling is driven by the level, so it stops in silence.
    phase = wrap(phase + 0.05f * m);
    const auto morph = getMorph();
    juce::Path mouth;
    for (int j = 0; j < 4; ++j)
    {
        // The 1.337 per corner makes the corners wobble out of step. The phase is doubled, a whole
        // number of turns, so its wrap from 1 to 0 causes no jump.
        const float theta = wrap(2.0f * phase + 1.337f * float(j)) * kTwoPi;
        const float px = kMouths[morph.from][j][0] + (kMouths[morph.to][j][0] - kMouths[morph.from][j][0]) * morph.fraction;
        const float py = kMouths[morph.from][j][1] + (kMouths[morph.to][j][1] - kMouths[morph.from][j][1]) * morph.fraction;
        const juce::Point<float> corner(px + 0.005f * std::sin(theta), py + 0.005f * std::cos(theta));
        j == 0 ? mouth.startNewSubPath(corner) : mouth.lineTo(corner);
    }
    mouth.closeSubPath();
    // Rounding comes after closing, so the corner where the outline starts is rounded as well.
    mouth = mouth.createPathWithRoundedCorners(0.2f);
    const auto b = getLocalBounds().toFloat();
    // The corner coordinates reach 1, so a scale of 0.45 makes the mouth up to 0.9 of the height,
    // pulsing by at most 0.005 with the level.
    const auto t = juce::AffineTransform::scale((0.005f * m * std::sin(kTwoPi * phase) + 0.45f) * b.getHeight())
                       .translated(b.getCentreX(), b.getCentreY());
    setIntensity(parameter(kMix));
    setSaturation(0.5f * parameter(kBrightness) + 0.5f);
    fillCurve(g, mouth, t, m);
    strokeCurve(g, mouth, t, m, 1.0f);
    letFall();
}

GUI_VowelDashed::GUI_VowelDashed()
{
    setName("vizDashed");
    // Lets clicks pass through to whatever lies behind the marker.
    setInterceptsMouseClicks(false, false);
}

void GUI_VowelDashed::setPosition(float p)
{
    // The comparison is with the last accepted position, so small steps add up until they pass
    // 0.001 and then cause one repaint.
    if (std::abs(p - position) <= 0.001f) return;
    position = p;
    repaint();
}

juce::Rectangle<float> GUI_VowelDashed::getMarkerBounds() const
{
    // From 13.5 % of the width at 0 to 86 % at 1.
    const float w = float(getWidth()), h = std::min(float(getHeight()), 1.0f);
    // The position sets the marker's left edge; its width stays 12. At a width of 200, position
    // 0.5 puts it at 99.5.
    return {(0.135f + 0.725f * position) * w, float(getHeight()) - h, 12.0f, h};
}

// Prepares the dotted guide once per size, so paint only has to fill it. It runs along the middle
// to the right edge and then down to the bottom, with half a pixel left for the line's thickness.
void GUI_VowelDashed::resized()
{
    juce::Path guide;
    guide.startNewSubPath(0.0f, float(getHeight()) / 2.0f);
    guide.lineTo(float(getWidth()) - 0.5f, float(getHeight()) / 2.0f);
    guide.lineTo(float(getWidth()) - 0.5f, float(getHeight()) - 0.5f);
    const float dashes[] = {2.0f, 2.0f};
    dotted.clear();
    juce::PathStrokeType(1.0f).createDashedStroke(dotted, guide, dashes, 2, {}, 1.0f);
}

void GUI_VowelDashed::paint(juce::Graphics& g)
{
    int colour = 0x2000093;
    // Inside an effect panel the panel's own colour wins; elsewhere the default above is used.
    if (auto* panel = findParentComponentOfClass<GUI_FX_Base>()) colour = panel->getColourId();
    const auto c = findColour(colour, true);
    g.setColour(c.withMultipliedAlpha(0.3f));
    g.fillPath(dotted);
    g.setColour(c);
    g.fillRect(getMarkerBounds());
}

// ---- razor ----

std::array<int, 2> GUI_RazorVisualizer::litCells() const
{
    // Every stored value above 2 plays the last pattern.
    const int i = juce::jlimit(0, 3, int(std::trunc(127.0f * parameter(3))));
    // Patterns alternate n lit and n dark cells, with n from 4 down to 1, and s shifts them by
    // whole cells. For i = 1 and phase 0.5, n is 3 and s is 3, so the upper row lights cells 3 to
    // 5.
    const int n = 4 - i, s = int(std::trunc(phase * float(2 * n)));
    std::array<int, 2> rows{};
    // The lower row is shifted by n, half a cycle, so it lights exactly the cells the upper row
    // leaves dark. In the example above these are 0 to 2, 6 and 7.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 8; ++k)
            if ((r * n + s + k) % (2 * n) < n) rows[size_t(r)] |= 1 << k;
    return rows;
}

void GUI_RazorVisualizer::paint(juce::Graphics& g)
{
    const float m = readMeter();
    const int i = juce::jlimit(0, 3, int(std::trunc(127.0f * parameter(3))));
    // The phase moves before litCells reads it. Later patterns run up to four times as fast, and
    // the constant 0.003 keeps them moving in silence.
    phase = wrap(phase + float(i + 1) * (0.012f * m + 0.003f));
    letFall();
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    // Eight cells lie 0.1125 of the width apart, from 0.1 to 0.8875 of it.
    const float sx = 0.1125f * W, x0 = X + 0.1f * W;
    const float p6 = parameter(6), p4 = parameter(4), p5 = parameter(5), p1 = parameter(1);
    setIntensity(p1 * m);
    setSaturation(0.5f * p6 + 0.5f);
    juce::Path cell;
    // Parameter 4 turns the cell from a circle, with a corner radius of 8 on a side of 16, into a
    // sharp square.
    cell.addRoundedRectangle(-8.0f, -8.0f, 16.0f, 16.0f, 8.0f - 8.0f * p4);
    const auto lit = litCells();
    juce::Path connectors;
    for (int r = 0; r < 2; ++r)
    {
        // The rows shift in opposite directions, by up to 4 units each.
        const float rowY = Y + (r == 0 ? 0.25f : 0.75f) * H, dx = (r == 0 ? 4.0f : -4.0f) * p5;
        for (int k = 0; k < 8; ++k)
        {
            const float cx = x0 + dx + float(k) * sx;
            // Seven connectors join eight cells; each runs from one cell's right edge to the next
            // one's left edge, so no line crosses a cell.
            if (k < 7)
            {
                juce::Path segment;
                segment.startNewSubPath(cx + 8.0f, rowY);
                segment.lineTo(x0 - 8.0f + dx + float(k + 1) * sx, rowY);
                connectors.addPath(segment);
            }
            const auto at = juce::AffineTransform::translation(cx, rowY);
            if ((lit[size_t(r)] >> k) & 1) fillCurve(g, cell, at, 1.0f);
            strokeCurve(g, cell, at, 1.0f, 1.0f);
        }
    }
    strokeCurve(g, connectors, {}, 1.0f, 1.0f);
}

// ---- noise ----

float GUI_NoiseVisualizer::envelope(float x) const
{
    // fl is the floor under the humps: parameter 5 at 1 lets them drop to zero, while 0 fills the
    // valleys completely.
    const float fl = 1.0f - parameter(5), p6 = parameter(6), c = 0.6f * p6;
    // The gain is 1 up to x = 0.75 and then falls in a straight line to c at x = 1: to 0 with
    // parameter 6 at 0, and to 0.6 at 1. The min and max keep the limits in order.
    const float gain = juce::jlimit(std::min(1.0f, c), std::max(1.0f, c), (x - 0.75f) * (2.4f * p6 - 4.0f) + 1.0f);
    return std::max(std::abs(std::sin(2.4f * juce::MathConstants<float>::pi * x)), fl) * gain;
}

void GUI_NoiseVisualizer::paint(juce::Graphics& g)
{
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    // Leaves 2 pixels free above and below, so the outline isn't cut off at the edges.
    const auto T = juce::AffineTransform::scale(W, H - 4.0f).translated(X, Y + 2.0f);
    const float p3 = parameter(3), p4 = parameter(4), p7 = parameter(7), p8 = parameter(8);
    setIntensity((p3 + p4) / 2.0f);
    setSaturation(0.5f * p7 + 0.75f);
    const auto dotColour = findColour(colourId, true);
    const float m = readMeter();
    letFall();
    phase = wrap(phase + 0.01f);

    juce::Path outline;
    outline.startNewSubPath(-0.1f, 0.5f);
    // The envelope is drawn above the centre line from left to right, then mirrored below it on
    // the way back, giving one closed outline.
    for (int k = 0; k <= 100; ++k)
        outline.lineTo(0.01f * float(k), 0.5f - 0.5f * envelope(0.01f * float(k)));
    outline.lineTo(1.1f, 0.5f);
    for (int k = 100; k >= 0; --k)
        outline.lineTo(0.01f * float(k), 0.5f + 0.5f * envelope(0.01f * float(k)));
    outline.closeSubPath();
    strokeCurve(g, outline, T, 1.0f, 1.0f);

    juce::Path dot;
    dot.addPolygon({}, 4, 1.0f, juce::MathConstants<float>::pi / 4.0f);
    DotRandom random;
    // One candidate dot per cell of a 30 by 10 grid, shifted at random within its cell, which
    // spreads the dots more evenly than free positions would.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 30; ++j)
        {
            const float rx = random.next(), ry = random.next();
            const float xr = (float(j) + rx) / 30.0f, yr = (float(i) + ry) * 0.1f, e = envelope(xr);
            // Drops dots outside the envelope, less a margin of 0.05; at an envelope of 0.1 or
            // less none remain. The skip comes before two more draws, so a changed envelope also
            // changes the random numbers of the later dots.
            if (!(0.55f - 0.5f * e < yr && yr < 0.45f + 0.5f * e)) continue;
            const float ra = random.next(), rb = random.next();
            // The phase changes only the dot's size, between 1.25 and 3 pixels, with rb giving
            // each dot its own starting point.
            const float k = 0.875f * std::sin(kTwoPi * (rb + p4 + phase)) + 2.125f;
            const auto at = juce::Point<float>(xr, yr).transformedBy(T);
            // Parameter 4 caps the random opacity, so dots fade out completely when it is 0 or the
            // meter is silent.
            g.setColour(dotColour.withMultipliedAlpha(juce::jlimit(0.0f, p4, ra) * 0.66f * m));
            g.fillPath(dot, juce::AffineTransform::scale(k).translated(at));
        }
    // Between 10 and 30 spikes, each placed at random within its own share of the width.
    const int n = int(std::trunc(20.0f * p8 + 10.0f));
    for (int q = 0; q < n; ++q)
    {
        const float r = random.next(), r2 = random.next(), r3 = random.next();
        const float x = (float(q) + r) / float(n), e = envelope(x);
        const float t = std::sin(kTwoPi * (r2 + phase) + 4.0f * p3 + 0.5f);
        // The tip swings about the centre line but is held inside the envelope: with e = 0.5 it
        // stays between 0.25 and 0.75.
        const float yE = juce::jlimit(0.5f - 0.5f * e, 0.5f + 0.5f * e, 0.5f * t + 0.5f);
        g.setColour(getCurveColour(juce::jlimit(0.0f, p3, r3) * 0.66f * m));
        const auto base = juce::Point<float>(x, 0.5f).transformedBy(T), tip = juce::Point<float>(x, yE).transformedBy(T);
        g.drawLine({base, tip}, 2.5f);
        // A foot 5 pixels wide on the centre line keeps the spike visible while its tip passes
        // through the middle.
        g.drawLine(base.x - 2.5f, base.y, base.x + 2.5f, base.y, 2.5f);
    }
}
