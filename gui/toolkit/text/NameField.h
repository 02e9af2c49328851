#pragma once

#include "gui/toolkit/text/TextEditorEx.h"

namespace Tarq
{
// The field a preset is named in, in a component preset list and in a dialog that asks for a name: a box in the
// skin's container colour, drawn whether or not it holds text or has the keyboard, with the skin's text font. It
// takes the keyboard on a click.
class NameField : public TextEditorEx
{
  public:
    explicit NameField(const juce::String& name = {});

    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

  private:
    void applyLook();
};
} // namespace Tarq
