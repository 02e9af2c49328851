/*
 * Carries arpeggiator presets between the engine's records and files, with the messages and
 * questions around it. Saving first plans the file, then asks where the plan wants it, and writes
 * through writeNow. Loading reports a refusal or has the host refresh its bound widgets.
 */
#include "gui/pages/arp/ArpPresetActions.h"

#include "engine/OS.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "foundation/ContentNameCaches.h"
#include "state/presets/ArpPresets.h"

namespace Tarq::ArpPresetActions
{
namespace
{
void writeNow(ArpPageHost& host, int level, const juce::File& file, const std::function<void()>& saved)
{
    auto& engine = host.getEngine();
    if (!ArpPresets::write(engine.preset, level, file))
    {
        host.showMessage("arp_save_error", file.getFileName());
        return;
    }
    // Open preset lists elsewhere hear of the new file through the cache pool.
    if (engine.arpNames != nullptr) engine.arpNames->scan();
    if (saved) saved();
}
} // namespace

void save(ArpPageHost& host, int level, const juce::String& name, std::function<void()> saved)
{
    // A level outside -1 to kNumLayers - 1 ends the save without a message.
    if (level < -1 || level >= kNumLayers) return;
    const auto plan = ComponentPresetIO::planSave(name, "ova");
    if (plan.file == juce::File())
    {
        if (plan.messageKey.isNotEmpty()) host.showMessage(plan.messageKey, name);
        return;
    }
    if (!plan.asksOverwrite)
    {
        writeNow(host, level, plan.file, saved);
        return;
    }
    // The answer may come after save has returned, so the file and `saved` are captured by value.
    // The host is held by reference and must outlive the question.
    host.confirm(plan.messageKey, plan.file.getFileName(), [&host, level, file = plan.file, saved](bool ok)
                 {
                     if (ok) writeNow(host, level, file, saved);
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
