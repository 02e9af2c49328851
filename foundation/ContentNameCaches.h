#pragma once

#include "foundation/FilenameCache.h"

// The content lists that use the plain folder scan; each type is one shared instance per process.
class ImpulseNameCache : public Tarq::FilenameCache
{
public:
    ImpulseNameCache() { name = "impulses"; }
};

class ArpNameCache : public Tarq::FilenameCache
{
public:
    ArpNameCache() { name = "arps"; }
};

class TgNameCache : public Tarq::FilenameCache
{
public:
    TgNameCache() { name = "tgs"; }
};

class FXRackNameCache : public Tarq::FilenameCache
{
public:
    FXRackNameCache() { name = "fxs"; }
};

// Shares its name with FXNameCache: a message for one also wakes listeners of the other.
class OSCNameCache : public Tarq::FilenameCache
{
public:
    OSCNameCache() { name = "ovf"; }
};

class FXNameCache : public Tarq::FilenameCache
{
public:
    FXNameCache() { name = "ovf"; }

    // "*.ovf;*.step;*.env" and one pattern per effect-slot kind key (lower case, no digits, "_" for blanks).
    static juce::String makePatternList(const juce::StringArray& effectSlotKeys);
    static const juce::StringArray& effectSlotKeys();
};

namespace Tarq
{
class MidiMapNameCache : public FilenameCache
{
public:
    MidiMapNameCache() { name = "midiMaps"; }
};
} // namespace Tarq

// Folder names of the expansions (direct sub-folders of the library's "Samples"), in directory order.
class ExpansionNameCache : public Tarq::FilenameCache
{
public:
    ExpansionNameCache() { name = "expansions"; }
    void scan() override;
};

namespace Tarq
{
// Skin names: ".zip"/".json" files and folders holding a "skin.json"; only ever grows until clear.
class SkinNameCache : public FilenameCache
{
public:
    SkinNameCache() { name = "skins"; }
    void scan() override;
};
} // namespace Tarq

class SkinNameCacheMain : public Tarq::SkinNameCache
{
};

class SkinNameCacheRetro : public Tarq::SkinNameCache
{
};
