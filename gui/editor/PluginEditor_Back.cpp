/*
 * Fills the back panel's base class with fixed product data and the embedded licence text.
 */
#include "gui/editor/PluginEditor_Back.h"

#include <LegalNotices.h>

PluginEditor_Back::PluginEditor_Back()
    : Tarq::GUI_Backside(1466, 942, "5.2.18", 2008, juce::StringArray{"The Orvel team"})
{
    licenceText = juce::String::fromUTF8(LegalNotices::legalnotices_md, LegalNotices::legalnotices_mdSize);
}
