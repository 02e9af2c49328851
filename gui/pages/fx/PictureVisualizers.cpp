/*
 * Draws three effect pictures: sparks for a particle effect's grains, a glowing icon for a reverb
 * type and a turning record. Painting also moves the animation on by one step, so extra paints
 * speed it up. The sparks are fed by update, which copies new grains into a fixed array that paint
 * then ages and empties. The glow rises with the meter's peaks, and the record turns at a pace set
 * by an effect parameter.
 */
#include "gui/pages/fx/PictureVisualizers.h"

#include "dsp/effects/Particle.h"
#include "dsp/primitives/VisualizerFifo.h"
#include "engine/UiTexts.h"
#include "gui/toolkit/drawing/Icons.h"
#include "state/records/EffectRecords.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kTextColour = 0x2000004;

// The sparks' hash: a xorshift step, then a multiplied 23-bit draw; each draw continues from the stepped state.
struct SparkHash
{
    // Must not start at zero: the xorshift maps zero to itself, so every draw would be zero.
    std::uint32_t s;
    std::uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s * 1597334677u) >> 9;
    }
    float signedUnit() { return float(next()) * 2.0f / float((1 << 23) - 1) - 1.0f; }
};

juce::String reverbType(const REVERB_PRESET& r)
{
    return Tarq::textFromField(r.type).toLowerCase();
}
} // namespace

// ---- particle ----

GUI_ParticleVisualizer::GUI_ParticleVisualizer(Tarq::IEffect* particle) : GUI_FX_Visualisation(particle)
{
    // Grains born before the picture opened are not shown.
    if (auto* p = dynamic_cast<Tarq::fx::Particle*>(dataSource))
    {
        Tarq::fx::Particle::SpawnedGrain stale[Tarq::fx::Particle::kSpawnedCapacity];
        p->takeSpawnedGrains(stale, int(Tarq::fx::Particle::kSpawnedCapacity));
    }
}

void GUI_ParticleVisualizer::update()
{
    auto* particle = dynamic_cast<Tarq::fx::Particle*>(dataSource);
    if (particle == nullptr) return;
    Tarq::fx::Particle::SpawnedGrain born[Tarq::fx::Particle::kSpawnedCapacity];
    const int n = particle->takeSpawnedGrains(born, int(Tarq::fx::Particle::kSpawnedCapacity));
    for (int i = 0; i < n && count < kMaxParticles; ++i)
    {
        const auto& grain = born[i];
        if (grain.level < 0.1f) continue;
        // The casts go through int because converting a negative float straight to unsigned is
        // undefined. Adding i gives grains with equal pan and ratio in one batch different seeds.
        SparkHash hash{std::uint32_t(int(100.0f * grain.pan)) + std::uint32_t(i) + std::uint32_t(int(100.0f * grain.ratio)) +
                       2134514476u};
        auto& spark = sparks[size_t(count++)];
        spark.spread = grain.pan;
        spark.ratio = grain.ratio;
        spark.random = hash.signedUnit();
        spark.age = 0.0f;
        // In seconds at 60 paints a second: 0.3 to 1.3 for a space of 0, 3.15 to 4.15 for a space
        // of 1.
        spark.lifetime = 2.85f * grain.space + 0.3f + float(hash.next()) / float((1 << 23) - 1);
    }
    repaint();
}

void GUI_ParticleVisualizer::paint(juce::Graphics& g)
{
    if (dataSource != nullptr) setIntensity(dataSource->getParameter(1));
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // The largest halo's diameter in physical pixels: h = 100 at scale 2 gives 40. The sprite is
    // redrawn only when this changes.
    const int S = int(std::trunc(0.2f * h * g.getInternalContext().getPhysicalPixelScaleFactor()));
    if (S > 0 && (sprite.getWidth() != S || sprite.getHeight() != S))
    {
        sprite = juce::Image(juce::Image::ARGB, S, S, true);
        juce::Graphics sg(sprite);
        sg.setColour(juce::Colours::white);
        sg.fillEllipse(0.0f, 0.0f, float(S), float(S));
    }
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    for (int i = 0; i < count;)
    {
        auto& spark = sparks[size_t(i)];
        const float f = spark.age - std::floor(spark.age);
        // A pulse over each second of age: 0 at both ends, 1 near f = 0.19, then a slower fade,
        // about 0.5 at f = 0.5.
        const float k = 1.0f - std::abs(f - std::pow(1.0f - f, 8.0f));
        const float d = 0.1f * h * k;
        // Seeding with the whole seconds of age holds the spark in one place for a second; it
        // jumps as k passes 0, when it has no size.
        SparkHash hash{312u * std::uint32_t(int(spark.age)) + std::uint32_t(int(123.0f * spark.spread)) +
                       std::uint32_t(int(231.0f * spark.ratio)) + 2072688569u};
        const float r1 = hash.signedUnit(), r2 = hash.signedUnit();
        const juce::Point<float> P(x + w * (0.5f + 0.4f * spark.spread * r1), y + h * (0.5f + 0.4f * spark.random * r2));
        if (sprite.isValid())
        {
            // The sprite acts as a mask for the current colour: first a faint halo of twice the
            // diameter, then the bright core.
            g.setColour(getCurveColour(0.2f * (0.9f * k + 0.1f)));
            g.drawImage(sprite, juce::Rectangle<float>(2.0f * d, 2.0f * d).withCentre(P), juce::RectanglePlacement::stretchToFit, true);
            g.setColour(getCurveColour(0.9f * k + 0.1f));
            g.drawImage(sprite, juce::Rectangle<float>(d, d).withCentre(P), juce::RectanglePlacement::stretchToFit, true);
        }
        spark.age += 1.0f / 60.0f;
        if (spark.age > spark.lifetime)
        {
            // The last spark fills the gap and i stays, so the moved one is still drawn in this
            // paint.
            spark = sparks[size_t(--count)];
            continue;
        }
        ++i;
    }
}

// ---- reverb ----

float GUI_ReverbVisualizer::readGlow()
{
    const float peak = meter != nullptr ? meter->readPeak() : 0.0f;
    glow = std::max(glow, Tarq::UiTexts::levelToMeter2x(10.0f * peak));
    return glow;
}

float GUI_ReverbVisualizer::getInset() const
{
    return reverbType(record) == "room" ? 0.25f : 0.15f;
}

void GUI_ReverbVisualizer::paint(juce::Graphics& g)
{
    readGlow();
    setIntensity(glow);
    const auto b = getLocalBounds().toFloat();
    const auto& icon = Tarq::getSvgIconPath("fx/reverb-" + reverbType(record), 0, b, getInset());
    juce::Path shape = icon;
    if (shape.isEmpty())
    {
        // Without the type's artwork: three rings that shrink with the inset.
        const float r = (0.5f - getInset()) * std::min(b.getWidth(), b.getHeight());
        // Each ring is turned into its stroke's outline because the shape is filled later. For 100
        // pixels and an inset of 0.15 the radii are 11.7, 23.3 and 35.
        for (int k = 1; k <= 3; ++k)
        {
            juce::Path ring;
            ring.addEllipse(juce::Rectangle<float>(2.0f * r * float(k) / 3.0f, 2.0f * r * float(k) / 3.0f).withCentre(b.getCentre()));
            juce::PathStrokeType(1.5f).createStrokedPath(ring, ring);
            shape.addPath(ring);
        }
    }
    const float s = dataSource != nullptr ? dataSource->getParameter(5) : 0.0f;
    // A disabled component gets e = 0: the shadow turns transparent and the icon keeps the plain
    // text colour.
    const float e = isEnabled() ? 1.0f : 0.0f;
    const auto panel = findColour(colourId, false);
    const auto glowColour = panel.interpolatedWith(juce::Colours::white, 0.25f * glow)
                                .withMultipliedSaturation(glow + 1.0f)
                                .withRotatedHue(-s / 12.0f)
                                .withMultipliedAlpha(e * intensity);
    juce::DropShadow(glowColour, 15, {}).drawForPath(g, shape);
    g.setColour(findColour(kTextColour, false).interpolatedWith(juce::Colours::white, e * intensity));
    g.fillPath(shape);
    glow -= 0.02f * glow;
}

// ---- record ----

GUI_VinylizerVisualizer::GUI_VinylizerVisualizer(Tarq::IEffect* vinylizer, const Tarq::StereoPeak* peaks)
    : GUI_LevelPairVisualizer(vinylizer, peaks)
{
    label = Tarq::getSvgIconPath("fx/vinyl-center-label", 0, {0.0f, 0.0f, 1.0f, 1.0f}, 0.0f);
    if (label.isEmpty()) label.addEllipse(0.3f, 0.3f, 0.4f, 0.4f); // without the artwork: a plain label
    disc.addEllipse(0.0f, 0.0f, 1.0f, 1.0f);
    spindle.addEllipse(0.465f, 0.465f, 0.07f, 0.07f);
}

float GUI_VinylizerVisualizer::step() const
{
    // The 0.02 lets a setting just under a step count as that step: 0.495 gives 1.01 and so t = 1.
    const int t = int(std::trunc(2.0f * parameter(18) + 0.02f));
    return t == 2 ? 0.021666670f : t == 1 ? 0.0125f : 0.0091666682f;
}

void GUI_VinylizerVisualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(0));
    const float m = readMeter();
    letFall();
    angle = spinning ? wrap(angle + step()) : 0.0f;
    const float a = 0.5f * m + 0.5f, z = float(getHeight()) - 3.0f;
    // Three swings per turn, at most 1 % of the disc's width when parameter 17 is 1.
    const float o = 0.01f * parameter(17) * std::sin(6.0f * juce::MathConstants<float>::pi * angle);
    // The shift comes before the rotation, so the offset turns with the disc; the same o also
    // makes the turning waver. All three paths share unit space, so one transform fits them. A
    // height of 103 gives a disc of 100 with a margin of 1.5.
    const auto t = juce::AffineTransform::translation(o, 0.0f)
                       .rotated((o + angle) * juce::MathConstants<float>::twoPi, 0.5f, 0.5f)
                       .scaled(z)
                       .translated(1.5f, 1.5f);
    fillCurve(g, label, t, a);
    strokeCurve(g, disc, t, a, 1.0f);
    strokeCurve(g, spindle, t, a / 2.0f, 1.0f);
}
