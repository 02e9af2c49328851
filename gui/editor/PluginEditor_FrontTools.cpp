// The front panel's content tools: the folder menu's tool actions, their option dialogs and progress
// dialogs, and the expansion export.
#include "gui/editor/PluginEditor_Front.h"
#include "foundation/BackgroundThreads.h"

#include "content/library/ExpansionExport.h"
#include "content/library/PresetNameCache.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "gui/editor/GUI_ExpansionExportDialog.h"
#include "gui/editor/GUI_PresetProcessingDialog.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/dialogs/LoggingWindow.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/dialogs/FileDialog.h"

using namespace Tarq;
using Tool = Tools::ToolRunner::Tool;
using Request = Tools::ToolRunner::Request;

namespace
{
constexpr int stopButton = -1; // index of "Stop" counted from the last button

// Sets a bar the dialog may not have (one expansion has no total bar).
void setBar(ModalDialog& dialog, const juce::String& name, float value)
{
    // getProgressBar gives null for a name the dialog was not built with, so a report for such a
    // bar is dropped here and callers need not know which bars exist.
    if (auto* bar = dialog.getProgressBar(name)) bar->progress = value;
}

// Some tools report the progress within an expansion from their own thread: the bar is only written on the
// message thread, where it is painted.
Tools::ProgressFunction expansionBar(const std::shared_ptr<ModalDialog>& dialog)
{
    // The returned function holds the dialog strongly, and a queued update takes its own copy, so
    // a report that arrives after the dialog has closed still writes to a live object.
    return [dialog](float v)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            setBar(*dialog, "prog2", v);
        else
            juce::MessageManager::callAsync([dialog, v] { setBar(*dialog, "prog2", v); });
    };
}

// A negative index counts from the end: with the buttons "OK" and "Stop", -1 becomes 2 - 1 = 1,
// which is "Stop". An index outside the row after that is ignored.
void enableButton(ModalDialog& dialog, int index, bool on)
{
    const int n = dialog.getNumButtons();
    const int i = index < 0 ? n + index : index;
    if (juce::isPositiveAndBelow(i, n)) dialog.getButton(i).setEnabled(on);
}

// The bars of one progress dialog: "prog1" over all expansions only when there are several.
void addBars(ModalDialog& dialog, int expansions, bool totalAlways)
{
    // One expansion with totalAlways false gets "prog2" alone; two or more, or totalAlways, put
    // "prog1" above it.
    if (totalAlways || expansions >= 2)
    {
        dialog.addProgressBar("prog1");
        dialog.addSpacer(8);
    }
    dialog.addProgressBar("prog2");
}

// Items stack in the order they are added, so callers add their progress bars first and the log
// ends up below them.
void addLogView(ModalDialog& dialog)
{
    dialog.addSpacer(15);
    auto* log = new LoggingComponent();
    log->setSize(700, 200);
    dialog.addItem(log, false);
}
} // namespace

// Builds a progress dialog without showing it. The panel registers it in toolDialogs only weakly,
// so the callbacks that capture the returned pointer are what keep it alive until the tool
// reports.
std::shared_ptr<ModalDialog> PluginEditor_Front::makeToolDialog(const juce::String& title, const juce::String& text,
                                                                const juce::StringArray& buttons)
{
    auto dialog = makeSharedModalDialog(title, text, buttons);
    // Dropping expired entries on each call keeps the list from growing with every tool that has
    // been run.
    toolDialogs.erase(std::remove_if(toolDialogs.begin(), toolDialogs.end(), [](auto& d) { return d.expired(); }),
                      toolDialogs.end());
    toolDialogs.push_back(dialog);
    lastToolDialog = dialog;
    return dialog;
}

void PluginEditor_Front::closeToolDialogs()
{
    // The options dialog is owned by the panel and may be absent; the progress dialogs are reached
    // through weak pointers, and those already destroyed are skipped.
    if (optionsDialog != nullptr) optionsDialog->close();
    for (auto& weak : toolDialogs)
        if (auto d = weak.lock()) d->close();
}

Tools::ToolRunner::Callbacks PluginEditor_Front::closingProgress(std::shared_ptr<ModalDialog> dialog,
                                                                 const juce::String& totalBar)
{
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    Tools::ToolRunner::Callbacks callbacks;
    callbacks.onTotalProgress = [safe, dialog, totalBar](float v)
    {
        if (safe == nullptr) return;
        if (v == 0.0f)
        {
            // Without a host there is nowhere to show the dialog; the tool carries on without one.
            if (auto* host = safe->editor.getSkinSupport())
                dialog->show(*host, [safe](int)
                {
                    // "Stop": the tool ends at its next file or preset and writes nothing unfinished.
                    if (safe != nullptr && safe->toolRunner != nullptr) safe->toolRunner->cancel();
                });
        }
        else if (v == 1.0f)
            dialog->close();
        else
            setBar(*dialog, totalBar, v);
    };
    callbacks.onExpansionProgress = expansionBar(dialog);
    return callbacks;
}

// Callbacks for a dialog with a log, built with the buttons "OK" and "Stop" in that order. It
// stays open at 1.0f so that the log can be read, and the buttons change roles: while the tool
// runs only "Stop" works, afterwards only "OK" does.
Tools::ToolRunner::Callbacks PluginEditor_Front::loggingProgress(std::shared_ptr<ModalDialog> dialog,
                                                                 const juce::String& totalBar)
{
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    Tools::ToolRunner::Callbacks callbacks;
    callbacks.onTotalProgress = [safe, dialog, totalBar](float v)
    {
        if (safe == nullptr) return;
        if (v == 0.0f)
        {
            auto* host = safe->editor.getSkinSupport();
            if (host == nullptr) return;
            dialog->show(*host, [safe](int button)
            {
                // Button 0 is "OK", which is enabled only after the tool has finished, so it must
                // not cancel. Every other result does.
                if (button != 0 && safe != nullptr && safe->toolRunner != nullptr) safe->toolRunner->cancel();
            });
            enableButton(*dialog, 0, false);
        }
        else if (v == 1.0f)
        {
            // The dialog remains visible after the end, so the bar has to be filled explicitly
            // here instead of disappearing with the dialog.
            setBar(*dialog, totalBar, 1.0f);
            // After the reports still queued behind this one: the log is complete when "OK" can be pressed.
            juce::MessageManager::callAsync([dialog]
            {
                // Only the dialog is captured, so the buttons are switched even if the panel has
                // gone by the time this message is handled.
                enableButton(*dialog, 0, true);
                enableButton(*dialog, stopButton, false);
            });
        }
        else
        {
            setBar(*dialog, totalBar, v);
            // Repeated with each intermediate report, so "OK" cannot be pressed before 1.0f has
            // arrived.
            enableButton(*dialog, 0, false);
        }
    };
    callbacks.onExpansionProgress = expansionBar(dialog);
    return callbacks;
}

void PluginEditor_Front::startTool(const Request& request, Tools::ToolRunner::Callbacks callbacks)
{
    // The runner is created with the first tool and then reused by all tools of this panel. That
    // sharing is what lets start() refuse a second tool while one is running.
    if (toolRunner == nullptr) toolRunner = std::make_unique<Tools::ToolRunner>(*editor.engine);
    if (toolRunner->start(request, std::move(callbacks))) return;
    editor.showDialog("Content tools", "Another tool is still running; start this one when it has finished.", "OK",
                      nullptr);
}

// Shows a dialog that asks before a tool starts. The panel's optionsDialog member owns it, while
// the dialog's own callback holds just a weak pointer: a strong one would make the dialog own
// itself and never be freed. onResult is called only while the panel exists.
void PluginEditor_Front::showOptionsDialog(std::shared_ptr<ModalDialog> dialog, std::function<void(int)> onResult)
{
    auto* host = editor.getSkinSupport();
    if (host == nullptr) return;
    optionsDialog = dialog;
    lastToolDialog = dialog;
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    std::weak_ptr<ModalDialog> weak = dialog;
    dialog->show(*host, [safe, weak, onResult](int result)
    {
        if (safe == nullptr) return;
        // Released after the click has been handled: the dialog is still running this callback.
        if (safe->optionsDialog == weak.lock())
            juce::MessageManager::callAsync([keep = std::move(safe->optionsDialog)] {});
        // The queued message above still holds the dialog, so handlers can lock their weak pointer
        // here and read the chosen settings. optionsDialog is already empty, so a handler may open
        // another options dialog without this one's release affecting it.
        onResult(result);
    });
}

// The common path of the tools that need no options: build a dialog with "Stop", give it bars,
// then start the tool with callbacks that close it at the end.
void PluginEditor_Front::runWithProgress(const juce::String& title, const juce::String& text, Tool tool,
                                         const juce::StringArray& expansions, bool totalBarAlways)
{
    auto dialog = makeToolDialog(title, text, {"Stop"});
    addBars(*dialog, expansions.size(), totalBarAlways);
    // "prog1" may be missing when there is a single expansion. The total reports still matter
    // then, because their 0.0f and 1.0f open and close the dialog; only the values between have no
    // bar to move.
    startTool({tool, expansions}, closingProgress(dialog, "prog1"));
}

void PluginEditor_Front::showExportOVS(const juce::StringArray& expansions)
{
    // The runner turns the names into their packs' sample folders; names without a pack are dropped.
    runWithProgress("Extract OVS", "Processing", Tool::extractContainers, expansions, true);
}

void PluginEditor_Front::generateOvsStats(const juce::StringArray& expansions)
{
    runWithProgress("Generate OVS Stats", "Processing", Tool::containerStatistics, expansions, true);
}

void PluginEditor_Front::generatePreviews(const juce::StringArray& expansions)
{
    // With false, a single expansion shows its own bar only.
    runWithProgress("Generating Previews", "Generating", Tool::previews, expansions, false);
}

void PluginEditor_Front::generateXpStats(const juce::StringArray& expansions)
{
    runWithProgress("Generating XP Stats", "Generating 'Desktop/Orvel XP Stats.txt'", Tool::expansionStatistics,
                    expansions, false);
}

void PluginEditor_Front::showCheckOptions(const juce::StringArray& expansions)
{
    // The progress dialog is prepared before the question is asked but appears only with the
    // tool's first 0.0f report. If the user cancels, it is never shown and goes away with the
    // callback that captured it.
    auto progress = makeToolDialog("Batch Process", "Processing...", {"OK", "Stop"});
    addBars(*progress, expansions.size(), false);
    addLogView(*progress);
    auto options = makeSharedModalDialog("Batch Process", {}, {"Cancel", "Process"});
    options->addComboBox("loadsamples", {"Skip Samples", "Load Samples"}, 268, 32);
    options->addComboBox("rendering", {"Skip Rendering", "Render 60 Seconds (very slow in DEBUG!)"}, 268, 32);
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    std::weak_ptr<ModalDialog> weak = options;
    showOptionsDialog(options, [safe, weak, progress, expansions](int result)
    {
        const auto asked = weak.lock();
        // The result is the button index: 0 is "Cancel" and 1 is "Process".
        if (result != 1 || safe == nullptr || asked == nullptr) return;
        Request request{Tool::errorCheck, expansions};
        // Has to be set before loadSamples, which reads it: "Skip Samples" together with "Render
        // 60 Seconds" still gives loadSamples = true.
        request.render = asked->getComboBox("rendering")->getSelectedItemIndex() == 1;
        // Rendering plays the presets, which needs their samples.
        request.loadSamples = asked->getComboBox("loadsamples")->getSelectedItemIndex() == 1 || request.render;
        // showOptionsDialog pointed lastToolDialog at the options dialog; from here on the
        // progress dialog is the current one again.
        safe->lastToolDialog = progress;
        safe->startTool(request, safe->loggingProgress(progress, "prog1"));
    });
}

void PluginEditor_Front::showBatchOptions(const juce::String& expansion)
{
    // An expansion without a pack is still accepted; the options dialog then receives an empty
    // sample folder.
    const auto pack = presetNames->getContentPresetFolders(expansion);
    auto progress = makeToolDialog("Batch Process", "Processing...", {"OK", "Stop"});
    // One expansion is processed, so one bar is enough. Its name must match the one passed to
    // loggingProgress below; reports within the expansion go to "prog2", which does not exist
    // here, and are ignored.
    progress->addProgressBar("prog");
    addLogView(*progress);
    auto options = std::make_shared<GUI_PresetProcessingDialog>(expansion, pack.has_value() ? pack->sampleFolder
                                                                                          : juce::String());
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    std::weak_ptr<GUI_PresetProcessingDialog> weak = options;
    showOptionsDialog(options, [safe, weak, progress, expansion](int result)
    {
        const auto asked = weak.lock();
        if (result != 1 || safe == nullptr || asked == nullptr) return;
        Request request{Tool::processExpansion, {expansion}};
        // The settings are copied into the request now, since the options dialog is released soon
        // after this callback.
        request.processing = asked->getOptions();
        safe->lastToolDialog = progress;
        safe->startTool(request, safe->loggingProgress(progress, "prog"));
    });
}

// ---- expansion export ----

void PluginEditor_Front::showExportOptions(const juce::String& folderName)
{
    ExpansionExportOpts options;
    options.expansion = folderName;
    // Only the expansion's name is filled in beforehand. The dialog keeps its own options, which
    // are read back through getOptions when it is confirmed.
    auto dialog = std::make_shared<GUI_ExpansionExportDialog>(options, editor.engine->preferences);
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    std::weak_ptr<GUI_ExpansionExportDialog> weak = dialog;
    showOptionsDialog(dialog, [safe, weak](int result)
    {
        // The dialog's button hook has copied author and notes into its options by now.
        if (const auto asked = weak.lock(); result == 1 && safe != nullptr && asked != nullptr)
            safe->showExportProgress(asked->getOptions());
    });
}

// Asks for the target file and starts the export once there is one. An expansion named "Strings"
// is proposed as "Strings.ovx" on the desktop.
void PluginEditor_Front::showExportProgress(const ExpansionExportOpts& options)
{
    const auto proposed = Paths::desktopFolder().getChildFile(options.expansion + ".ovx");
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    const auto chosen = [safe, options](const juce::File& target)
    {
        // An empty file means that nothing was chosen, and the export is then not started.
        // getFirst() below yields such a file for an empty list.
        if (target != juce::File() && safe != nullptr) safe->startExpansionExport(options, target);
    };
    // When this function is set, it replaces the file dialog and must pass its choice to the same
    // handler.
    if (chooseExportFile)
    {
        chooseExportFile(proposed, chosen);
        return;
    }
    FileDialog::open(*this,
                     {"Export Expansion", proposed, "*.ovx",
                      juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles},
                     [chosen](const juce::Array<juce::File>& files) { chosen(files.getFirst()); });
}

// Runs the export on a background thread and returns at once. The dialog has no buttons, so the
// export cannot be stopped from it; it follows the reported values from 0.0f to 1.0f, and a
// separate message tells the outcome.
void PluginEditor_Front::startExpansionExport(const ExpansionExportOpts& options, const juce::File& target)
{
    auto dialog = makeToolDialog("Export Expansion", "Processing", {});
    dialog->addProgressBar("prog");
    juce::Component::SafePointer<PluginEditor_Front> safe(this);
    Tools::ProgressFunction progress = [safe, dialog](float v)
    {
        if (safe == nullptr) return;
        if (v == 0.0f)
        {
            if (auto* host = safe->editor.getSkinSupport()) dialog->show(*host, [](int) {});
        }
        else if (v == 1.0f)
            dialog->close();
        else
            setBar(*dialog, "prog", v);
    };
    // The lambda is mutable so that progress can be moved out at the end; in a const lambda
    // std::move would merely copy it and leave a reference to the dialog on this thread.
    BackgroundThreads::forProcess().launch("ExpansionExport", [safe, options, target, progress](juce::Thread&) mutable
    {
        // Written beside the target: an export that fails leaves the file that was there, and no half archive.
        juce::TemporaryFile written(target, juce::TemporaryFile::useHiddenFile);
        bool succeeded = false;
        const auto required = exportExpansion(options, written.getFile(), progress, &succeeded);
        // The order matters: the target is replaced only after the export has reported success and
        // the temporary file really exists. A failed replacement also counts as a failed export.
        succeeded = succeeded && written.getFile().existsAsFile() && written.overwriteTargetFileWithTemporary();
        // Logged on this thread before the message is queued, so the failure is recorded even if
        // the panel has been closed meanwhile.
        if (!succeeded)
            Logging::logMessage("Export of \"" + options.expansion + "\" failed; nothing was written to "
                                    + target.getFullPathName(),
                                LogLevel::error);
        // The progress function holds the dialog: it goes on the message thread, as the dialog must.
        juce::MessageManager::callAsync([safe, required, succeeded, target, held = std::move(progress)]
        {
            if (safe == nullptr) return;
            // Required expansions are mentioned only after a successful export; a success that
            // requires none ends without a message.
            if (!succeeded)
                safe->editor.showErrorDialog("Export Expansion",
                                             "The expansion could not be exported; *" + target.getFileName()
                                                 + "* was not written. The log window names the cause.",
                                             "OK", nullptr);
            else if (!required.isEmpty())
                safe->editor.showDialog("Export Expansion",
                                        "This expansion needs the following expansions to play: *"
                                            + required.joinIntoString(", ") + "*",
                                        "OK", nullptr, false, {});
        });
    });
}
