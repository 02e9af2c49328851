#pragma once

#include <juce_core/juce_core.h>

namespace Tarq::Paths
{
// Every folder the system reads or writes comes from here. ORVEL_HOME, when set, moves them all
// under one folder (tests always set it); otherwise the XDG base folders are used.
juce::File homeOverride();                 // ORVEL_HOME (relative: to the working folder), or a default File when unset
juce::File sharedDocumentsFolder();        // stands for the system's common documents folder
juce::File applicationDataFolder();        // stands for the user's application-support folder
juce::File machineDataFolder();            // stands for the machine-wide application-support folder
juce::File cacheFolder();
juce::File logFolder();
juce::File contentRootFolder();            // sharedDocumentsFolder()/Tarq/orvel
juce::File desktopFolder();                // where files saved "to the desktop" go, and tool reports
juce::File downloadsFolder();              // where the expansion import first looks
juce::File runtimeFolder();                // per-user folder for sockets: XDG_RUNTIME_DIR/Tarq
juce::File diagnosticReportsFolder();      // stands for the system's crash-report folder
juce::File assetsFolder();                 // files the program loads at run time: machineDataFolder()/Tarq/orvel/Assets
} // namespace Tarq::Paths
