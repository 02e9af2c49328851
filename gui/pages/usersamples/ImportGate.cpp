/*
 * Keeps a list of the engines that have an import running and hands out shared claims that take
 * their engine off the list when released. The list has no lock, hence the message thread
 * assertions.
 */
#include "gui/pages/usersamples/ImportGate.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"

#include <algorithm>
#include <vector>

namespace Tarq::ImportGate
{
namespace
{
std::vector<const OS*>& busyEngines()
{
    static std::vector<const OS*> engines;
    return engines;
}
} // namespace

bool isBusy(const OS& engine)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& busy = busyEngines();
    return std::find(busy.begin(), busy.end(), &engine) != busy.end();
}

Claim claim(const OS& engine)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isBusy(engine)) return nullptr;
    busyEngines().push_back(&engine);
    // The claim owns the list entry, not the engine: the deleter runs when the last copy goes and
    // only erases the pointer, so that release belongs on the message thread too.
    return Claim(const_cast<OS*>(&engine), [](OS* held)
    {
        auto& busy = busyEngines();
        busy.erase(std::remove(busy.begin(), busy.end(), held), busy.end());
    });
}

Claim claimOrRefuse(OrvelEditor& editor)
{
    auto held = claim(*editor.engine);
    if (held == nullptr)
        editor.showErrorDialog("Import Busy",
                               "Another import into this sound is still running.\nTry again once it has finished.",
                               "OK", [](int) {});
    return held;
}
} // namespace Tarq::ImportGate
