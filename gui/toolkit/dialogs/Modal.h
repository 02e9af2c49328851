#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Tarq
{
// A box shown centred over an owner component; a full-size wrapper under it paints a blurred, tinted
// snapshot of the owner and the box's shadow, and swallows every click meant for the owner.
class Modal : public juce::Component, public juce::ComponentListener
{
  public:
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawModalBackground(juce::Graphics&, Modal&, float cornerSize) = 0;
        virtual void drawModalButton(juce::Graphics&, juce::Button&, bool highlighted, bool down,
                                     const juce::String& iconName) = 0;
    };

    class ModalWrapper : public juce::Component
    {
      public:
        explicit ModalWrapper(Modal& m) : modal(m) {}
        void paint(juce::Graphics&) override;
        void takeBackground();

        juce::Image background;
        juce::Colour tint = juce::Colours::black.withAlpha(0.5f);
        int blurRadius = 20;
        juce::Point<int> shadowOffset{0, 10};
        int shadowRadius = 30;
        juce::Colour shadowColour = juce::Colours::black;
        float cornerSize = 6.0f;
        Modal& modal;
    };

    Modal();
    ~Modal() override;

    virtual void show(juce::Component& owner);
    virtual void close();
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    // The owner going with the dialog still up (an editor closed under it): the dialog closes unanswered and
    // never reaches the owner again.
    void componentBeingDeleted(juce::Component&) override;

    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override { return true; }
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isOpen() const { return owner != nullptr; }
    static bool isModalShowing();

    juce::Colour backgroundColour{0xff202730};
    juce::Colour outlineColour = juce::Colours::white.withAlpha(0.05f);
    juce::Colour headerColour{0xff29333f};
    ModalWrapper wrapper{*this};
    juce::Component* owner = nullptr;
    std::vector<juce::Component*> buttons;
    juce::BorderSize<int> border{160, 60, 60, 60};

  protected:
    void centreInWrapper();
    juce::WeakReference<juce::Component> previousFocus;
};
} // namespace Tarq
