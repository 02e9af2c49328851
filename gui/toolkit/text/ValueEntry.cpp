/*
 * Hands out one text field at a time; closing detaches the field from its callbacks and parent at
 * once, while a later message destroys it.
 */
#include "gui/toolkit/text/ValueEntry.h"

namespace Tarq
{
ValueEntry::~ValueEntry()
{
    token.reset();
    editor.reset();
    retired.reset();
}

TextEditorEx& ValueEntry::open()
{
    close();
    editor = std::make_unique<TextEditorEx>(juce::String(), 0);
    return *editor;
}

juce::String ValueEntry::close()
{
    if (editor == nullptr) return {};
    retired = std::move(editor);
    retired->onReturnKey = nullptr;
    retired->onEscapeKey = nullptr;
    retired->onFocusLost = nullptr;
    retired->onTextChange = nullptr;
    retired->onKeyPress = nullptr;
    const auto text = retired->getText();
    retired->setVisible(false);
    if (auto* p = retired->getParentComponent()) p->removeChildComponent(retired.get());
    // Once the destructor has reset the token, lock() fails, so a message still queued then
    // touches nothing.
    std::weak_ptr<ValueEntry*> weak = token;
    juce::MessageManager::callAsync(
        [weak]
        {
            if (auto alive = weak.lock()) (*alive)->retired.reset();
        });
    return text;
}
} // namespace Tarq
