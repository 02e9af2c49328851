#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class WidgetHost;

// The icon of a layer type: "layer-icons/" and the group of the layer's name key; names that are no layer type
// (a user's own, a default name) get the plain layer icon.
juce::String layerIconName(const juce::String& key);
// That icon for a menu item, its placeholder colour replaced by the given one; null when it does not load.
std::unique_ptr<juce::Drawable> layerTypeIcon(const juce::String& key, juce::Colour colour);

// The name field of a layer row: the layer type's icon, the layer's title and a drop-down triangle; a click
// opens the menu of layer types, which sets the layer's name key.
class GUI_LayerNameSelector : public juce::Button
{
  public:
    GUI_LayerNameSelector(const juce::String& name, WidgetHost& editor, int layer);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent&) override;
    juce::PopupMenu buildMenu();
    // Stores a layer-type key as the layer's name and tells everything bound to it.
    void setLayerKey(const juce::String& key);

    WidgetHost* editor;
    int layer;
};
