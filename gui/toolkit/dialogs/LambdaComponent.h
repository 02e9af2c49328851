/*
 * Turns the virtual callbacks of juce::Component into assignable std::function members, so that an
 * owner can shape a component without subclassing it. The framework calls an override, which runs
 * the matching callable if one is set; otherwise it does nothing or, for four operations, asks the
 * base class. Callables run synchronously inside the framework's call. Nothing is stored or
 * replayed, so an event that arrives before its callable is assigned never reaches it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
// A plain component whose callbacks are callables assigned by its owner. An empty callable does nothing
// (a wheel or magnify gesture is swallowed), except for the key, modal-event and modal-input
// operations, which keep the framework's behaviour.
class LambdaComponent : public juce::Component
{
  public:
    // Every callable starts empty. One that must see the first layout or the first showing has to
    // be assigned before the owner calls setBounds or addAndMakeVisible.
    explicit LambdaComponent(const juce::String& name) : juce::Component(name) {}

    // A component is not opaque by default, so with onPaint empty whatever lies behind it shows
    // through.
    void paint(juce::Graphics& g) override
    {
        if (onPaint) onPaint(g);
    }
    void visibilityChanged() override
    {
        if (onVisibilityChanged) onVisibilityChanged();
    }
    // Nothing closes by itself: the callable has to hide or delete the window. The base version
    // asserts in debug builds, so overriding it also keeps an unhandled request quiet.
    void userTriedToCloseWindow() override
    {
        if (onUserTriedToCloseWindow) onUserTriedToCloseWindow();
    }
    void minimisationStateChanged(bool isNowMinimised) override
    {
        if (onMinimisationStateChanged) onMinimisationStateChanged(isNowMinimised);
    }
    void parentHierarchyChanged() override
    {
        if (onParentHierarchyChanged) onParentHierarchyChanged();
    }
    void childrenChanged() override
    {
        if (onChildrenChanged) onChildrenChanged();
    }
    void lookAndFeelChanged() override
    {
        if (onLookAndFeelChanged) onLookAndFeelChanged();
    }
    void enablementChanged() override
    {
        if (onEnablementChanged) onEnablementChanged();
    }
    void alphaChanged() override
    {
        if (onAlphaChanged) onAlphaChanged();
    }
    void mouseMove(const juce::MouseEvent& e) override
    {
        if (onMouseMove) onMouseMove(e);
    }
    void mouseEnter(const juce::MouseEvent& e) override
    {
        if (onMouseEnter) onMouseEnter(e);
    }
    void mouseExit(const juce::MouseEvent& e) override
    {
        if (onMouseExit) onMouseExit(e);
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (onMouseDown) onMouseDown(e);
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (onMouseDrag) onMouseDrag(e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (onMouseUp) onMouseUp(e);
    }
    void mouseDoubleClick(const juce::MouseEvent& e) override
    {
        if (onMouseDoubleClick) onMouseDoubleClick(e);
    }
    // The base would hand the wheel to the parent. It is not called here, so inside a viewport the
    // scrolling stops at this component unless the callable forwards the event.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        if (onMouseWheelMove) onMouseWheelMove(e, w);
    }
    void mouseMagnify(const juce::MouseEvent& e, float scale) override
    {
        if (onMouseMagnify) onMouseMagnify(e, scale);
    }
    // The result decides where the key goes next: true ends its journey, false offers it to the
    // parent. A callable replaces the base's answer, so it must return false for keys it does not
    // use.
    bool keyPressed(const juce::KeyPress& k) override
    {
        return onKeyPressed ? onKeyPressed(k) : juce::Component::keyPressed(k);
    }
    bool keyStateChanged(bool down) override
    {
        return onKeyStateChanged ? onKeyStateChanged(down) : juce::Component::keyStateChanged(down);
    }
    // The base passes modifier changes up to the parent; here they end, with or without a
    // callable.
    void modifierKeysChanged(const juce::ModifierKeys& m) override
    {
        if (onModifierKeysChanged) onModifierKeysChanged(m);
    }
    void focusGained(FocusChangeType c) override
    {
        if (onFocusGained) onFocusGained(c);
    }
    void focusLost(FocusChangeType c) override
    {
        if (onFocusLost) onFocusLost(c);
    }
    void focusOfChildComponentChanged(FocusChangeType c) override
    {
        if (onFocusOfChildComponentChanged) onFocusOfChildComponentChanged(c);
    }
    // Runs inside setBounds when the size changes, before the children are told through
    // parentSizeChanged. A callable that changes this component's own size re-enters it.
    void resized() override
    {
        if (onResized) onResized();
    }
    void moved() override
    {
        if (onMoved) onMoved();
    }
    void childBoundsChanged(juce::Component* child) override
    {
        if (onChildBoundsChanged) onChildBoundsChanged(child);
    }
    void parentSizeChanged() override
    {
        if (onParentSizeChanged) onParentSizeChanged();
    }
    void broughtToFront() override
    {
        if (onBroughtToFront) onBroughtToFront();
    }
    void handleCommandMessage(int id) override
    {
        if (onHandleCommandMessage) onHandleCommandMessage(id);
    }
    // Asked while this component is modal, about a target outside it: true lets the target have
    // the event, false blocks it.
    bool canModalEventBeSentToComponent(const juce::Component* target) override
    {
        return onCanModalEventBeSentToComponent ? onCanModalEventBeSentToComponent(target) : juce::Component::canModalEventBeSentToComponent(target);
    }
    // The base brings the modal component to the front and plays the alert sound; a callable
    // replaces both.
    void inputAttemptWhenModal() override
    {
        if (onInputAttemptWhenModal) onInputAttemptWhenModal(); else juce::Component::inputAttemptWhenModal();
    }
    void colourChanged() override
    {
        if (onColourChanged) onColourChanged();
    }

    // A callable must not reassign its own member while it runs, since that destroys the closure
    // being executed. Whatever it captures by reference has to outlive this component or be unset
    // first.
    std::function<void(juce::Graphics&)> onPaint;
    std::function<void()> onVisibilityChanged;
    std::function<void()> onUserTriedToCloseWindow;
    std::function<void(bool)> onMinimisationStateChanged;
    std::function<void()> onParentHierarchyChanged;
    std::function<void()> onChildrenChanged;
    std::function<void()> onLookAndFeelChanged;
    std::function<void()> onEnablementChanged;
    std::function<void()> onAlphaChanged;
    std::function<void(const juce::MouseEvent&)> onMouseMove;
    std::function<void(const juce::MouseEvent&)> onMouseEnter;
    std::function<void(const juce::MouseEvent&)> onMouseExit;
    std::function<void(const juce::MouseEvent&)> onMouseDown;
    std::function<void(const juce::MouseEvent&)> onMouseDrag;
    std::function<void(const juce::MouseEvent&)> onMouseUp;
    std::function<void(const juce::MouseEvent&)> onMouseDoubleClick;
    std::function<void(const juce::MouseEvent&, const juce::MouseWheelDetails&)> onMouseWheelMove;
    std::function<void(const juce::MouseEvent&, float)> onMouseMagnify;
    std::function<bool(const juce::KeyPress&)> onKeyPressed;
    std::function<bool(bool)> onKeyStateChanged;
    std::function<void(const juce::ModifierKeys&)> onModifierKeysChanged;
    std::function<void(juce::Component::FocusChangeType)> onFocusGained;
    std::function<void(juce::Component::FocusChangeType)> onFocusLost;
    std::function<void(juce::Component::FocusChangeType)> onFocusOfChildComponentChanged;
    std::function<void()> onResized;
    std::function<void()> onMoved;
    std::function<void(juce::Component*)> onChildBoundsChanged;
    std::function<void()> onParentSizeChanged;
    std::function<void()> onBroughtToFront;
    std::function<void(int)> onHandleCommandMessage;
    std::function<bool(const juce::Component*)> onCanModalEventBeSentToComponent;
    std::function<void()> onInputAttemptWhenModal;
    std::function<void()> onColourChanged;
};
} // namespace Tarq
