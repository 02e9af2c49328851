#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class OrvelEditor;
struct FX_GROUP_PRESET;
class GUI_RoutingItem;
class GUI_RoutingGroupItem;
class GUI_RoutingLayerItem;
class GUI_RoutingDragWire;

// One drawn connection of the routing matrix.
struct GUI_RoutingWire
{
    GUI_RoutingItem* source = nullptr;
    GUI_RoutingItem* destination = nullptr;
    juce::Colour colour;
    juce::Path path;
};

// Paints the matrix's wires behind its tiles; a wire from a bypassed tile is dashed and darker, the wire
// under the mouse that a click would delete is red.
class GUI_RoutingWires : public juce::Component
{
  public:
    GUI_RoutingWires();
    void paint(juce::Graphics&) override;
    void setHoverWire(const GUI_RoutingWire* wire);
    const GUI_RoutingWire* getHoverWire() const { return hoverWire; }
    void repaintWiresFrom(const GUI_RoutingItem* tile);

    std::vector<GUI_RoutingWire> wires;

  private:
    void repaintWire(const GUI_RoutingWire& wire);
    const GUI_RoutingWire* hoverWire = nullptr;
};

// The output socket of a tile: dragging it draws a new connection, a click opens the tile's destination menu.
class GUI_RoutingWireSrc : public juce::Component
{
  public:
    GUI_RoutingWireSrc(OrvelEditor& editor, GUI_RoutingDragWire& dragWire, GUI_RoutingItem& owner);
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    juce::String sourceId; // "osc12", "layer3"; empty: no wire starts here
    juce::Colour wireColour{juce::Colours::white};

  private:
    OrvelEditor& editor;
    GUI_RoutingDragWire& dragWire;
    GUI_RoutingItem& owner;
    bool dragging = false;
};

// The input socket of a tile: shown during a drag when it takes the dragged wire.
class GUI_RoutingWireDst : public juce::Component, public juce::DragAndDropTarget
{
  public:
    explicit GUI_RoutingWireDst(GUI_RoutingDragWire& dragWire);
    ~GUI_RoutingWireDst() override;

    bool isAcceptingCurrentDrag() const;
    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;
    void paint(juce::Graphics&) override;
    // A drop as the drag-and-drop container delivers it.
    void drop(const juce::String& description);

    juce::String socketId;
    juce::Colour wireColour{juce::Colours::white};
    std::function<bool(const juce::String&)> canAccept;
    std::function<void(const juce::String&)> onDrop;
    bool highlighted = false;

  private:
    GUI_RoutingDragWire& dragWire;
};

// Draws the wire being dragged out of a socket, shows the sockets that take it and, for a layer that could
// use an FX group of its own, a provisional group tile to drop on.
class GUI_RoutingDragWire : public juce::Component, private juce::Timer
{
  public:
    explicit GUI_RoutingDragWire(OrvelEditor& editor);
    ~GUI_RoutingDragWire() override;

    void startDrag(GUI_RoutingWireSrc& socket);
    // A tile for a new group, named after the layer's name as the page shows it.
    void createNewGroupTarget(GUI_RoutingLayerItem& layer, int group, const juce::String& layerName);
    GUI_RoutingGroupItem* getNewGroupTarget() const { return newGroupTarget.get(); }
    bool isDragging() const { return source != nullptr; }
    // Ends the display once no drag-and-drop runs any more.
    void finishIfDragEnded();

    void paint(juce::Graphics&) override;
    void registerDestination(GUI_RoutingWireDst* d) { destinations.push_back(d); }
    void unregisterDestination(GUI_RoutingWireDst* d);

    static std::vector<GUI_RoutingGroupItem*> collectGroupTiles(juce::Component& root);

  private:
    void timerCallback() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    juce::Path createWirePath() const;
    juce::DragAndDropContainer* container() const;
    void listen(bool on);

    OrvelEditor& editor;
    GUI_RoutingWireSrc* source = nullptr;
    std::unique_ptr<FX_GROUP_PRESET> newGroupRecord;
    std::unique_ptr<GUI_RoutingGroupItem> newGroupTarget;
    std::vector<GUI_RoutingWireDst*> destinations;
    bool listening = false;
};

// The trailing number of a socket id ("layer12" gives 12), -1 when there is none.
int routingIdNumber(const juce::String& id);
