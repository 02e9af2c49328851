#include "gui/pages/fx/InsertVisualizers.h"

#include "dsp/effects/FxChain.h"
#include "framework/IEffect.h"

#include <cmath>

juce::Path GUI_PhaserVisualizer::buildWave(float r) const
{
    juce::Path p;
    const float period = 1.0f / (4.6f * r + 0.6f);
    float x = -0.1f;
    p.startNewSubPath(x, 0.0f);
    while (x <= 1.0f)
    {
        p.cubicTo(x + 0.2f * period, -0.45f, x + 0.3f * period, 0.45f, x + 0.5f * period, 0.5f);
        p.cubicTo(x + 0.7f * period, 0.45f, x + 0.8f * period, -0.45f, x + period, -0.5f);
        x += period;
    }
    p.lineTo(1.1f, 0.0f);
    return p;
}

void GUI_PhaserVisualizer::paint(juce::Graphics& g)
{
    if (dataSource == nullptr) return;
    setIntensity(dataSource->getParameter(1));
    const float r = dataSource->getParameter(3), d = dataSource->getParameter(4), f = dataSource->getParameter(5);
    const auto wave = buildWave(r);
    const float A = r > 0.0f ? std::sqrt(std::max(0.0f, d)) : 0.0f;
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    const auto S = juce::AffineTransform::scale(W, A * H);
    setSaturation(1.0f);
    fillCurve(g, wave, S.translated(X, Y + H / 2), 1.0f);
    setSaturation(1.5f);
    strokeCurve(g, wave, S.scaled(1.05f, 0.9f).translated(X + 0.025f * W, Y + H / 2), 0.375f * f, 1.0f);
    setSaturation(1.25f);
    strokeCurve(g, wave, S.scaled(1.025f, 0.95f).translated(X + 0.0125f * W, Y + H / 2), 0.75f * f, 1.0f);
    setSaturation(1.0f);
    strokeCurve(g, wave, S.translated(X, Y + H / 2), 1.0f, 1.0f);
}

void GUI_DelayBasedVisualizer::setValues(Tarq::StereoPeak* levels, const int* m, float a, float b, float c)
{
    if (levels != nullptr)
    {
        left = levels->left;
        right = levels->right;
        levels->left -= levels->left * 0.02f;
        levels->right -= levels->right * 0.02f;
    }
    values[0] = a;
    values[1] = b;
    values[2] = c;
    mode = m != nullptr ? *m : 0;
    repaint();
}

void GUI_DelayBasedVisualizer::paint(juce::Graphics& g)
{
    const int voices = juce::jlimit(1, 16, mode);
    const float speed = values[0], depth = values[1];
    phase = std::fmod(phase + 0.01f + 0.05f * speed, 1.0f);
    const float glow = juce::jlimit(0.2f, 1.0f, 0.2f + 4.0f * std::max(left, right));
    for (int v = 0; v < voices; ++v)
    {
        juce::Path line;
        const float offset = float(v) / float(voices);
        for (int i = 0; i <= 32; ++i)
        {
            const float x = float(i) / 32.0f;
            const float y = 0.8f * depth * std::sin(juce::MathConstants<float>::twoPi * (x + phase + offset)) *
                            (0.4f + 0.6f * values[2]);
            i == 0 ? line.startNewSubPath(x, y) : line.lineTo(x, y);
        }
        strokeCurve(g, line, unitTransform, glow / float(1 + v % 3), 1.5f);
    }
}

void GUI_SlotLevelVisualizer::update()
{
    if (levels != nullptr)
    {
        level = std::max(level * 0.9f, std::max(levels->left, levels->right));
        levels->left -= levels->left * 0.02f;
        levels->right -= levels->right * 0.02f;
    }
    phase = std::fmod(phase + 0.01f, 1.0f);
    repaint();
}

void GUI_SlotLevelVisualizer::paint(juce::Graphics& g)
{
    const float a = dataSource != nullptr ? dataSource->getParameter(2) : 0.5f;
    const float b = dataSource != nullptr ? dataSource->getParameter(3) : 0.5f;
    juce::Path trace;
    const float height = juce::jlimit(0.05f, 0.9f, 0.15f + std::sqrt(std::max(0.0f, level)));
    for (int i = 0; i <= 48; ++i)
    {
        const float x = float(i) / 48.0f;
        const float y = height * std::sin(juce::MathConstants<float>::twoPi * (x * (1.0f + 3.0f * a) + phase)) *
                        (0.5f + 0.5f * std::cos(juce::MathConstants<float>::twoPi * x * (0.5f + b)));
        i == 0 ? trace.startNewSubPath(x, y) : trace.lineTo(x, y);
    }
    juce::Path area(trace);
    area.lineTo(1.0f, 0.0f);
    area.lineTo(0.0f, 0.0f);
    area.closeSubPath();
    fillCurveFade(g, area, unitTransform, 1.0f);
    strokeCurve(g, trace, unitTransform, 1.0f, 1.5f);
}
