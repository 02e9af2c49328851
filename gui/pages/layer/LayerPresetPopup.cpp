/*
 * Runs a preset list popup for one file extension: toggle builds the filtered list and the frame
 * that shows it, save writes a typed name, and drop tears both down. The page passes its write and
 * load functions with each opening, so the same object can serve several pages in turn. The
 * popup's close and save callbacks and the overwrite question may come after this object is gone,
 * so they hold weak references to it.
 */
#include "gui/pages/layer/LayerPresetPopup.h"

#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/FilenameCachePool.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/LayerPresetFiles.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "state/presets/ComponentPresetIO.h"

LayerPresetPopup::LayerPresetPopup(OrvelEditor& e, const juce::String& ext, const juce::String& t)
    : editor(e), extension(ext), title(t)
{
}

LayerPresetPopup::~LayerPresetPopup()
{
    drop();
}

bool LayerPresetPopup::isShown() const
{
    return popup != nullptr && popup->isVisible();
}

void LayerPresetPopup::drop()
{
    // The popup shows the list, so it goes first.
    if (popup != nullptr && editor.engine->cachePool != nullptr) editor.engine->cachePool->removeActionListener(popup.get());
    popup.reset();
    list.reset();
}

void LayerPresetPopup::toggle(juce::Button& anchor, std::function<bool(const juce::File&)> write,
                              std::function<void(const juce::File&)> load)
{
    if (isShown())
    {
        popup->setVisible(false);
        return;
    }
    auto& engine = *editor.engine;
    if (engine.fxNames == nullptr || engine.cachePool == nullptr) return;
    // A popup that was merely hidden is still registered with the cache pool and refers to the old
    // list, so both are discarded before new ones are built.
    drop();
    const auto ext = extension;
    // The default filter captures a copy of the extension rather than this object, so it depends
    // on nothing but itself.
    auto filter = accepts ? accepts : [ext](const juce::String& entry) { return juce::File(entry).hasFileExtension(ext); };
    list = std::make_unique<Tarq::FilenameCacheFilter>(*engine.cachePool, *engine.fxNames, std::move(filter));
    popup = std::make_unique<Tarq::GUI_PresetListboxFrame>(*list, title, panelHeight, &editor);
    popup->list.toDisplayName = toDisplayName ? toDisplayName
                                              : [](const juce::String& name) { return Tarq::LayerPresetFiles::displayName(name); };
    // The display function has to be set before this first fill, or the entries would appear under
    // their raw names.
    popup->list.refresh();
    engine.cachePool->addActionListener(popup.get());
    juce::WeakReference<LayerPresetPopup> safe(this);
    popup->onClose = [safe] {
        // The popup asks from its own handler; it goes once that has returned.
        juce::MessageManager::callAsync([safe] {
            if (safe != nullptr) safe.get()->drop();
        });
    };
    // Replaces the writer of the previous opening; save returns early until toggle has set one.
    writer = std::move(write);
    popup->onSave = [safe](const juce::String& name) {
        if (safe != nullptr) safe.get()->save(name);
    };
    popup->onLoad = std::move(load);
    popup->showAt(anchor, above, alignLeft);
}

void LayerPresetPopup::rescan()
{
    auto& engine = *editor.engine;
    // The order matters: the names are scanned first, the filter then picks from them, and the
    // list box shows the outcome.
    if (engine.fxNames != nullptr) engine.fxNames->scan();
    if (list != nullptr) list->refilter();
    if (popup != nullptr) popup->list.refresh();
}

void LayerPresetPopup::save(const juce::String& name)
{
    if (!writer) return;
    // The typed name must stay a plain file name inside the user's preset folder.
    const auto plan = Tarq::ComponentPresetIO::planSave(toFileName ? toFileName(name) : name,
                                                        extension.trimCharactersAtStart("."));
    // An empty file means that the name was refused; a message key, if there is one, tells the
    // user why.
    if (plan.file == juce::File())
    {
        if (plan.messageKey.isNotEmpty())
            editor.showMessage(plan.messageKey, "button_ok", nullptr, false, {{"name", name}});
        return;
    }
    juce::WeakReference<LayerPresetPopup> safe(this);
    // File and name are captured by value because the overwrite question is answered after save
    // has returned. The list is rescanned after a failed write as well.
    const auto write = [safe, file = plan.file, name] {
        if (safe == nullptr) return;
        auto& self = *safe.get();
        if (!self.writer(file)) self.editor.showMessage("fx_save_error", "button_ok", nullptr, false, {{"name", name}});
        self.rescan();
    };
    if (!plan.asksOverwrite)
    {
        write();
        return;
    }
    editor.showMessage(plan.messageKey, "button_overwrite", [write](int button) {
        if (button == 1) write();
    }, !editor.confirmsFileOperations(), {{"name", name}});
}
