#include "gui/pages/arp/ArpPresetActions.h"

#include "engine/OS.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "state/presets/ArpPresets.h"

namespace Tarq::ArpPresetActions
{
namespace
{
void writeNow(ArpPageHost& host, int level, const juce::File& file)
{
    if (!ArpPresets::write(host.getEngine().preset, level, file))
        host.showMessage("arp_save_error", file.getFileName());
}
} // namespace

void save(ArpPageHost& host, int level, const juce::String& name)
{
    if (level < -1 || level >= kNumLayers) return;
    const auto plan = ComponentPresetIO::planSave(name, "ova");
    if (plan.file == juce::File())
    {
        host.showMessage(plan.messageKey, name);
        return;
    }
    if (!plan.asksOverwrite)
    {
        writeNow(host, level, plan.file);
        return;
    }
    host.confirm(plan.messageKey, plan.file.getFileName(), [&host, level, file = plan.file](bool ok)
                 {
                     if (ok) writeNow(host, level, file);
                 });
}

bool load(ArpPageHost& host, int level, const juce::File& file)
{
    const auto result = ArpPresets::load(host.getEngine(), level, file);
    if (!result.ok)
    {
        host.showMessage(result.messageKey, file.getFileName());
        return false;
    }
    host.presetLoaded(level);
    return true;
}
} // namespace Tarq::ArpPresetActions
