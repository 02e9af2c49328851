#include "gui/toolkit/dialogs/FileDialog.h"

#include <algorithm>
#include <utility>

namespace Tarq
{
namespace
{
// Every dialog not yet answered; each is held here until it is. The framework's shutdown takes down the ones
// still up while it can (a host unloading the last instance with a dialog open).
class Pending : public juce::DeletedAtShutdown
{
  public:
    ~Pending() override
    {
        auto closing = std::move(dialogs);
        instance = nullptr;
    }

    static std::vector<std::shared_ptr<FileDialog>>& get()
    {
        if (instance == nullptr) instance = new Pending();
        return instance->dialogs;
    }

  private:
    std::vector<std::shared_ptr<FileDialog>> dialogs;
    static inline Pending* instance = nullptr;
};

std::vector<std::shared_ptr<FileDialog>>& pending()
{
    return Pending::get();
}
} // namespace

FileDialog::FileDialog(juce::Component& o, const juce::String& t, Chosen c, Cancelled none)
    : owner(&o), title(t), chosen(std::move(c)), cancelled(std::move(none))
{
}

void FileDialog::open(juce::Component& owner, const Options& options, Chosen chosen, Cancelled cancelled)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto dialog = std::make_shared<FileDialog>(owner, options.title, std::move(chosen), std::move(cancelled));
    dialog->patterns = options.patterns;
    dialog->chooser = std::make_shared<juce::FileChooser>(options.title, options.start, options.patterns,
                                                          options.native, false, options.parent);
    pending().push_back(dialog);
    dialog->chooser->launchAsync(options.flags,
                                 [weak = std::weak_ptr<FileDialog>(dialog)](const juce::FileChooser& c)
                                 {
                                     if (auto d = weak.lock()) d->finish(c.getResults(), true);
                                 });
}

std::vector<std::shared_ptr<FileDialog>> FileDialog::openDialogs()
{
    return pending();
}

void FileDialog::answer(const juce::Array<juce::File>& files)
{
    finish(files, false);
}

void FileDialog::finish(const juce::Array<juce::File>& files, bool fromFramework)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto self = shared_from_this();
    auto& open = pending();
    const auto it = std::find(open.begin(), open.end(), self);
    if (it == open.end()) return;
    open.erase(it);
    auto closing = std::move(chooser);
    if (fromFramework)
        // The framework is still inside its chooser's callback: the chooser goes once that has returned.
        juce::MessageManager::callAsync([closing] {});
    else
        closing.reset(); // takes the framework's dialog down unanswered
    // Both go before either runs: whatever they keep alive is let go however this dialog ends.
    const auto onChosen = std::exchange(chosen, nullptr);
    const auto onCancelled = std::exchange(cancelled, nullptr);
    if (owner == nullptr) return;
    if (!files.isEmpty())
    {
        if (onChosen) onChosen(files);
    }
    else if (onCancelled)
        onCancelled();
}
} // namespace Tarq
