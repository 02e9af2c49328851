#include "gui/skin/OrvelSkinSupport.h"

#include "foundation/Paths.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

OrvelSkinSupport::OrvelSkinSupport(Host& h, Tarq::GUI_LookAndFeel& lookAndFeel)
    : SkinSupport(familyName, 1466, 1112), host(h)
{
    pageOffsetX = 84;
    pageOffsetY = 174;
    loadDefinitions(definitionsName);
    applyDefaults(lookAndFeel);
    applyBaseColours(lookAndFeel);
    applyDerivedColours(lookAndFeel);
}

juce::File OrvelSkinSupport::getContentFolder() { return Tarq::Paths::contentRootFolder(); }
