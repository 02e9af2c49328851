// Entry of the plug-in bundles and the Standalone app: the wrapper calls createPluginFilter.
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
    return new OrvelAudioProcessor(false);
}
