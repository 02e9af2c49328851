#pragma once

#include "gui/toolkit/text/TextEditorEx.h"

#include <memory>

namespace Tarq
{
// The typed-value field of a control. Controls close it from the field's own callbacks (Return, Escape,
// focus loss), so closing only takes it out of use; it is deleted once those callbacks have returned.
class ValueEntry
{
  public:
    ValueEntry() = default;
    ~ValueEntry();
    ValueEntry(const ValueEntry&) = delete;
    ValueEntry& operator=(const ValueEntry&) = delete;

    // A new field, replacing (and closing) any open one.
    TextEditorEx& open();
    TextEditorEx* get() const { return editor.get(); }
    bool isOpen() const { return editor != nullptr; }
    // Returns the text the field held; empty when none was open.
    juce::String close();

  private:
    std::unique_ptr<TextEditorEx> editor, retired;
    std::shared_ptr<ValueEntry*> token = std::make_shared<ValueEntry*>(this);
};
} // namespace Tarq
