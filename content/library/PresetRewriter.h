#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace Tarq
{
// What the expansion services need of the engine: a stored preset read into a sound record, converted as a
// load converts it, and written back. The engine installs the maker; each rewriter has a headless engine of
// its own, made on the calling thread.
class PresetRewriter
{
public:
    virtual ~PresetRewriter() = default;

    // False when the file is no preset the engine reads; the record is then not to be used.
    virtual bool load(const juce::File& file) = 0;
    virtual bool save(const juce::File& file) = 0;
    // The sound that load read and save writes.
    virtual OS_PRESET& preset() = 0;

    using Maker = std::unique_ptr<PresetRewriter> (*)();
    static void install(Maker maker) noexcept;
    // Null (and logged) while no engine has installed its maker.
    static std::unique_ptr<PresetRewriter> make();
};
} // namespace Tarq
