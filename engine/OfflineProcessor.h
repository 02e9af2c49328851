#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Processors for rendering presets offline, as the preset-preview manager asks for them. The caller owns the
// result; null when the file cannot be loaded.
juce::AudioProcessor* createOfflineProcessor(juce::File presetFile);
// The same, with the random elements of the sound turned off so that previews of a preset sound alike.
juce::AudioProcessor* createPreviewProcessor(juce::File presetFile);
