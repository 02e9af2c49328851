#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A progress bar that holds its own progress value, so owners just write `progress`.
class ProgressBarEx : public juce::ProgressBar
{
  public:
    ProgressBarEx() : juce::ProgressBar(progress) {}
    double progress = 0.0;
};
} // namespace Tarq
