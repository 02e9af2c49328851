/*
 * Puts a dialog box over an owner by adding a full-size wrapper to it, with the box as the
 * wrapper's child. show records the focus, sizes the wrapper, takes a blurred snapshot of the
 * owner and only then adds the wrapper; close undoes this and hands the focus back. A component
 * listener on the owner repeats the snapshot on resize and lets go if the owner is deleted. A
 * shared list of open boxes answers isModalShowing.
 */
#include "gui/toolkit/dialogs/Modal.h"

#include "gui/toolkit/drawing/StackBlur.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
namespace
{
// Holds raw pointers, so close, the owner's deletion and the destructor each take the box out.
juce::Array<Modal*>& openModals()
{
    static juce::Array<Modal*> list;
    return list;
}
} // namespace

Modal::Modal()
{
    setWantsKeyboardFocus(true);
    getProperties().set("enableFocusHighlighter", false);
    wrapper.setOpaque(true);
    // The wrapper is a member of the box and also its parent component, so the destructor must
    // separate the two before the member is destroyed.
    wrapper.addAndMakeVisible(this);
}

Modal::~Modal()
{
    if (owner != nullptr) owner->removeComponentListener(this);
    openModals().removeAllInstancesOf(this);
    wrapper.removeChildComponent(this);
    if (auto* p = wrapper.getParentComponent()) p->removeChildComponent(&wrapper);
}

bool Modal::isModalShowing() { return !openModals().isEmpty(); }

void Modal::centreInWrapper() { setCentrePosition(wrapper.getLocalBounds().getCentre()); }

void Modal::show(juce::Component& newOwner)
{
    // Read before anything below moves the focus, and only while no box is open, so showing an
    // open box again keeps the focus first recorded.
    if (openModals().isEmpty()) previousFocus = juce::Component::getCurrentlyFocusedComponent();
    wrapper.tint = juce::Colour(0xff303038).withAlpha(0.5f);
    wrapper.blurRadius = 20;
    if (owner != nullptr && owner != &newOwner) owner->removeComponentListener(this);
    owner = &newOwner;
    openModals().addIfNotAlreadyThere(this);
    wrapper.setBounds(owner->getLocalBounds());
    // Needs owner and the wrapper's bounds to be set already.
    wrapper.takeBackground();
    centreInWrapper();
    owner->addAndMakeVisible(wrapper);
    wrapper.toFront(false);
    owner->addComponentListener(this);
    setVisible(true);
    // A component can take the keyboard focus only while it is actually on screen.
    if (isShowing()) grabKeyboardFocus();
}

void Modal::close()
{
    setVisible(false);
    if (owner != nullptr)
    {
        if (auto* c = previousFocus.get(); c != nullptr && (c->isShowing() || c->isOnDesktop())) c->grabKeyboardFocus();
        previousFocus = nullptr;
        owner->removeComponentListener(this);
        owner->removeChildComponent(&wrapper);
        // From here isOpen is false, and a second close skips the owner and the focus.
        owner = nullptr;
        wrapper.background = {};
    }
    openModals().removeAllInstancesOf(this);
}

void Modal::componentBeingDeleted(juce::Component& c)
{
    if (&c != owner) return;
    // The owner lets go of the wrapper itself as it goes.
    owner = nullptr;
    previousFocus = nullptr;
    wrapper.background = {};
    openModals().removeAllInstancesOf(this);
}

// A mere move of the owner changes nothing, as the wrapper's bounds are relative to it. Retaking
// the snapshot hides the wrapper for a moment, which can cost a field in the box its focus, so
// that is remembered and given back.
void Modal::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (!wasResized || owner == nullptr) return;
    juce::WeakReference<juce::Component> focused(juce::Component::getCurrentlyFocusedComponent());
    wrapper.setBounds(owner->getLocalBounds());
    wrapper.takeBackground();
    centreInWrapper();
    if (auto* c = focused.get(); c != nullptr && c->isShowing()) c->grabKeyboardFocus();
}

void Modal::ModalWrapper::takeBackground()
{
    auto* o = modal.owner;
    if (o == nullptr || tint.isOpaque()) return;
    background = {};
    if (o->getWidth() <= 0 || o->getHeight() <= 0) return;
    juce::Array<juce::Component*> hidden;
    for (auto* child : o->getChildren())
        if (child->isVisible() && (dynamic_cast<Modal*>(child) != nullptr || child == this))
        {
            child->setVisible(false);
            hidden.add(child);
        }
    // If the wrapper is already a visible child of the owner, the loop above has hidden it, so
    // this reads false and the last loop shows it again. Before its first showing it is no child
    // yet, and this flag alone restores it.
    const bool wrapperWasVisible = isVisible();
    setVisible(false);
    background = o->createComponentSnapshot(o->getLocalBounds(), true, 1.0f);
    setVisible(wrapperWasVisible);
    for (auto* c : hidden)
        c->setVisible(true);
    if (!background.isValid()) return;
    applyStackBlur(background, juce::jlimit(2, 254, blurRadius));
    // The tint is baked into the snapshot, so paint only has to draw the image.
    if (!tint.isTransparent())
    {
        juce::Graphics g(background);
        g.fillAll(tint);
    }
}

void Modal::ModalWrapper::paint(juce::Graphics& g)
{
    if (tint.isOpaque()) g.fillAll(tint);
    else if (background.isValid())
        g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    const auto b = modal.getBounds();
    const int r = juce::jlimit(0, 254, shadowRadius);
    // The mask leaves 2 * r around the box for the blur to spread. With r 30, a box of 400 by 300
    // gets a mask of 520 by 420, its shape starts at (60, 70), and drawing the mask 60 up and left
    // puts the shadow 10 below the box.
    const int w = juce::jmax(0, b.getWidth() + 4 * r), h = juce::jmax(0, b.getHeight() + 4 * r);
    // The shadow mask is bounded so that a huge box cannot ask for a huge image.
    if (w < 3 || h < 3 || w > 8192 || h > 8192) return;
    juce::Image mask(juce::Image::SingleChannel, w, h, true);
    {
        juce::Graphics mg(mask);
        mg.setColour(juce::Colours::white);
        mg.fillRoundedRectangle(juce::Rectangle<float>(float(2 * r + shadowOffset.x), float(2 * r + shadowOffset.y),
                                                       float(b.getWidth()), float(b.getHeight())),
                                cornerSize);
    }
    applyStackBlur(mask, r);
    g.setColour(shadowColour);
    g.drawImageAt(mask, b.getX() - 2 * r, b.getY() - 2 * r, true);
}

void Modal::paint(juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) lf->drawModalBackground(g, *this, wrapper.cornerSize);
}

// Lays the buttons in one row along the bottom, 166 wide with gaps of 11, and marks the last as
// the default. Two need 2 * 177 - 11 = 343: in a box 600 wide, 480 remain inside the borders, so
// the row starts at 60 + 68 = 128. Three would need 520, so they share the 480 instead.
void Modal::resized()
{
    centreInWrapper();
    if (buttons.empty()) return;
    juce::Grid grid;
    grid.columnGap = juce::Grid::Px(11);
    grid.rowGap = juce::Grid::Px(11);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        grid.templateColumns.add(juce::Grid::TrackInfo(juce::Grid::Fr(1)));
        grid.items.add(juce::GridItem(buttons[i]));
        buttons[i]->getProperties().set("defaultButton", i + 1 == buttons.size());
    }
    grid.templateRows.add(juce::Grid::TrackInfo(juce::Grid::Fr(1)));
    int x = border.getLeft();
    const int W = getWidth() - border.getLeft() - border.getRight();
    const int H = getHeight() - border.getTop() - border.getBottom();
    const int rowHeight = juce::jmin(H, buttons.front()->getHeight());
    int rowWidth = int(buttons.size()) * 177 - 11;
    if (W > rowWidth) x = border.getLeft() + (W - rowWidth) / 2;
    else rowWidth = W;
    const int y = border.getTop() + H - rowHeight;
    grid.performLayout(juce::Rectangle<int>(x, y, juce::jmax(0, rowWidth), juce::jmax(0, rowHeight)));
}

std::unique_ptr<juce::AccessibilityHandler> Modal::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::dialogWindow);
}
} // namespace Tarq
