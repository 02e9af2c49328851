// Entry of the plug-in bundles and the Standalone app: the wrapper calls createPluginFilter.
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "net/DownloadManager.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
    // Requests go out only once the settings name the service host and a user.
    Tarq::DownloadManager::install();
    return new OrvelAudioProcessor(false);
}
