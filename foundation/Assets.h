#pragma once

#include <juce_events/juce_events.h>

#include <utility>

namespace juce
{
class Image;
}

namespace Tarq
{
// Files the program loads at run time live in the machine-wide assets folder, named by their path
// below it ("svg/" + icon name + ".svg"). The program carries its own copy of each asset it ships in the
// embedded resources, named by the path below the first folder with "/" turned into "_"
// ("svg/main-menu/librarian.svg" is "main-menu_librarian.svg"), so a missing assets folder costs nothing.
juce::File getAssetLocation(const juce::String& name);
// The asset's file; logs "Resource not found: " + name when it does not exist.
juce::File getAssetFile(const juce::String& name);
// The embedded copy of an asset (empty when there is none).
std::pair<const char*, int> getEmbeddedAsset(const juce::String& name);
// The asset's bytes, read once and kept until shutdown: the file when it exists, else the embedded
// copy. A missing asset is logged once and stays empty.
std::pair<const void*, int> getAssetData(const juce::String& name);
// The asset decoded as a picture, read afresh on every call and never cached (file, else embedded copy); a
// null image when it is missing or is no picture.
juce::Image loadAssetImage(const juce::String& name);
// The whole asset, read afresh on every call (file, else embedded copy); empty and logged when missing.
juce::MemoryBlock loadAssetBlock(const juce::String& name);
// The whole file of the assets folder, without the embedded copy; empty (and logged) when it is missing or
// can't be read. For data the program carries under other names, such as its typefaces.
juce::MemoryBlock loadAssetFile(const juce::String& name);

namespace global
{
// Empties the asset cache when the framework deletes its shutdown objects.
class CacheCleaner : public juce::DeletedAtShutdown
{
  public:
    ~CacheCleaner() override;
};
} // namespace global
} // namespace Tarq
