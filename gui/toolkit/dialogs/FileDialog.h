#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Tarq
{
// A file dialog that answers its owner only while the owner exists. The dialog keeps itself until it is
// answered, so the owner need not hold it; answered after the owner has gone (an editor closed while the
// dialog was up), it calls nothing. A cancelled dialog calls only its cancel callback, if it has one.
// Message thread only.
class FileDialog : public std::enable_shared_from_this<FileDialog>
{
  public:
    using Chosen = std::function<void(const juce::Array<juce::File>& files)>;
    using Cancelled = std::function<void()>;

    struct Options
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
        // juce::FileBrowserComponent's flags.
        int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        bool native = true;
        // The component the framework's own dialog is placed over; the desktop when null.
        juce::Component* parent = nullptr;
    };

    // Opens a dialog; chosen runs with the chosen files (at least one), cancelled when none was chosen, each
    // only while owner still exists.
    static void open(juce::Component& owner, const Options& options, Chosen chosen, Cancelled cancelled = {});

    // The dialogs open now, oldest first. The editor's tests answer them as the user would.
    static std::vector<std::shared_ptr<FileDialog>> openDialogs();

    // The answer the framework's dialog gives when it closes (no files: cancelled). Closes that dialog if it is
    // still up; a dialog answers once.
    void answer(const juce::Array<juce::File>& files);

    const juce::String& getTitle() const noexcept { return title; }
    // The file patterns it offers, as the options gave them.
    const juce::String& getPatterns() const noexcept { return patterns; }

    FileDialog(juce::Component& owner, const juce::String& title, Chosen chosen, Cancelled cancelled);

  private:
    void finish(const juce::Array<juce::File>& files, bool fromFramework);

    juce::Component::SafePointer<juce::Component> owner;
    juce::String title, patterns;
    Chosen chosen;
    Cancelled cancelled;
    std::shared_ptr<juce::FileChooser> chooser;
};
} // namespace Tarq
