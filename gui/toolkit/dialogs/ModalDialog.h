#pragma once

#include "gui/toolkit/dialogs/Modal.h"
#include "gui/toolkit/drawing/ProgressBarEx.h"

#include <array>
#include <functional>
#include <memory>

namespace Tarq
{
// A modal with a title, a message whose stretches between asterisks are highlighted, stacked items and
// up to four buttons; the clicked button's index goes to the result callback.
class ModalDialog : public Modal
{
  public:
    class DialogButton : public juce::Button
    {
      public:
        DialogButton() : juce::Button({}) {}
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        juce::String iconName;
    };

    ModalDialog();
    ModalDialog(const juce::String& title, const juce::String& text, const juce::StringArray& buttonLabels);
    ~ModalDialog() override;

    void setContent(const juce::String& title, const juce::String& text, const juce::StringArray& buttonLabels,
                    std::function<void(int)> callback);
    // Closes the dialog and hands the clicked index to the callback; the dialog may be released by it.
    void show(juce::Component& owner, std::function<void(int)> callback);
    void show(juce::Component& owner) override;
    void close() override;
    // Lets go of the result callback, and of what it keeps alive, on the next turn of the message loop: for a
    // dialog that holds itself through its callback and will never be answered.
    void releaseResultCallback();
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    virtual void layout();
    virtual void buttonClicked(int) {}

    void addItem(juce::Component* item, bool keepOwnership);
    ProgressBarEx* addProgressBar(const juce::String& name);
    ProgressBarEx* getProgressBar(const juce::String& name);
    juce::ComboBox* addComboBox(const juce::String& name, const juce::StringArray& choices, int width, int height);
    juce::ComboBox* getComboBox(const juce::String& name);
    void addSpacer(int height);
    void clearItems();
    void setBorder(int horizontal, int vertical);

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

    DialogButton& getButton(int i) { return dialogButtons[size_t(juce::jlimit(0, 3, i))]; }
    const juce::TextLayout& getTextLayout() const { return textLayout; }
    int getNumButtons() const { return juce::jmin(4, buttonLabels.size()); }

    // Splits at "*" (not inside double quotes) into runs: even runs plain, odd runs highlighted.
    static juce::StringArray highlightRuns(const juce::String& text);

  private:
    void deliver(int index);

    juce::String title, text;
    juce::StringArray buttonLabels;
    std::function<void(int)> resultCallback;
    std::array<DialogButton, 4> dialogButtons;
    juce::TextLayout textLayout;
    std::vector<std::pair<juce::Component*, bool>> items;
};

// A dialog held only through shared references (the progress and result callbacks that use it), neither shown
// nor given items yet. Every content-tool dialog is made with it.
std::shared_ptr<ModalDialog> makeSharedModalDialog(const juce::String& title, const juce::String& text,
                                                  const juce::StringArray& buttonLabels);
} // namespace Tarq
