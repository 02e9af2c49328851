#include "gui/editor/FollowLeftEdits.h"

#include "engine/AsyncPresetIO.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"

#include <utility>

namespace Tarq
{
namespace
{
// Checks every 20 ms; a job longer than 5 s (a save rendering its preview) is not waited for.
constexpr int kCheckMs = 20, kChecks = 250;

void showWhenIdle(juce::Component::SafePointer<OrvelEditor> editor, std::function<void(OrvelEditor&)> show, int checks)
{
    if (editor == nullptr) return;
    // The pages first show the loaded sound: its refresh may still wait for the records.
    if (checks > 0 && (editor->orvelProcessor.getPresetIO().isBusy() || editor->isRefreshPending()))
    {
        juce::Timer::callAfterDelay(kCheckMs, [editor, show = std::move(show), checks]() mutable
                                    { showWhenIdle(editor, std::move(show), checks - 1); });
        return;
    }
    // Behind the messages the job sent before it ended.
    juce::MessageManager::callAsync([editor, show = std::move(show)]
                                    {
                                        if (editor != nullptr) show(*editor);
                                    });
}
} // namespace

void followLeftEdit(juce::Component::SafePointer<OrvelEditor> editor, std::function<void(OrvelEditor&)> show)
{
    juce::MessageManager::callAsync([editor, show = std::move(show)]() mutable
                                    { showWhenIdle(editor, std::move(show), kChecks); });
}
} // namespace Tarq
