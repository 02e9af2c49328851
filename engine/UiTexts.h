#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>

// Texts and meter maths that several pages share.
namespace Tarq::UiTexts
{
// The short caption of a control's full name; names the dictionary lacks stay as they are.
juce::String getShortLabel(const juce::String& name);
// "---" for 0; otherwise KB, MB or GB with the separator before the unit and no ".0".
juce::String formatMemoryText(std::uint64_t bytes, const juce::String& separator);

// Meter positions from about 0.0316 (silence) to 1.
inline float levelToMeter(float level) noexcept
{
    return std::sqrt(juce::jlimit(0.001f, 1.0f, 1.25f * level));
}
inline float stereoLevelToMeter(std::pair<float, float> levels) noexcept
{
    return levelToMeter(std::max(levels.first, levels.second));
}
inline float levelToMeter2x(float level) noexcept
{
    return std::sqrt(juce::jlimit(0.001f, 1.0f, 2.0f * level));
}
inline void decay(float& level, float rate) noexcept
{
    level -= rate * level;
}
inline void decayStereo(std::pair<float, float>& levels, float rate) noexcept
{
    decay(levels.first, rate);
    decay(levels.second, rate);
}
} // namespace Tarq::UiTexts
