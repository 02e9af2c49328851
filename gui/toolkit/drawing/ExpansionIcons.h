#pragma once

#include "content/library/PresetNameCache.h"
#include "foundation/SharedInstance.h"
#include "gui/toolkit/text/MarkdownViewerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace Tarq
{
// The shared cache of rendered content-pack icons that the librarian and the sample and impulse browsers draw
// next to each folder: the pack's downloaded logo, else the folder's own icon.svg or icon.png, else a tinted
// default box; a folder outline when nothing else is known. Message thread only.
class ExpansionIcons
{
  public:
    struct IconImages
    {
        ImageMipmaps normal, highlighted;
    };

    ExpansionIcons();

    void drawIcon(juce::Graphics&, const juce::String& folder, juce::Rectangle<float> area, bool highlighted,
                  juce::Colour fallback);
    // Renders artwork into the icon's two images: SVG text or an image file; a transparent tint leaves it as it is.
    static std::unique_ptr<IconImages> renderSvgIcon(const juce::String& svg, juce::Colour tint);
    static std::unique_ptr<IconImages> renderImageIcon(const juce::File& image, juce::Colour tint);
    static juce::Colour defaultTint();
    int getNumRendered() const { return int(rendered.size()); }

    // The pack that a folder belongs to; the shared preset database unless replaced.
    std::function<std::optional<ContentProperties>(const juce::String& folder)> findPack;

  private:
    static std::unique_ptr<IconImages> finish(juce::Image artwork, juce::Colour tint);
    void draw(juce::Graphics&, const IconImages&, juce::Rectangle<float>, bool highlighted);
    const IconImages* renderedFor(const juce::String& key, const std::function<std::unique_ptr<IconImages>()>& make);

    std::map<juce::String, juce::File> imageIndex;
    std::map<juce::String, std::unique_ptr<IconImages>> rendered;
    std::unique_ptr<IconImages> defaultIcon;
};
} // namespace Tarq
