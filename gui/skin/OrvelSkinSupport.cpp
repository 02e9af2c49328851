/*
 * Builds the main editor's skin in a fixed order: page offsets, definitions, then defaults, base
 * colours and derived colours on the given look-and-feel.
 */
#include "gui/skin/OrvelSkinSupport.h"

#include "foundation/Paths.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

OrvelSkinSupport::OrvelSkinSupport(Host& h, Tarq::GUI_LookAndFeel& lf)
    : SkinSupport(familyName, 1466, 1112), host(h)
{
    pageOffsetX = 84;
    pageOffsetY = 174;
    loadDefinitions(definitionsName);
    // Stays true until the last apply call has returned.
    componentsPending = true;
    applyDefaults(lf);
    applyBaseColours(lf);
    applyDerivedColours(lf);
    componentsPending = false;
}

juce::File OrvelSkinSupport::getContentFolder() { return Tarq::Paths::contentRootFolder(); }
