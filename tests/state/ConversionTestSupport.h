/*
 * Gives conversion tests an engine with a blank preset, helpers to plant old values in it, and
 * checks for what the conversion leaves behind. A test normally stamps a version, fills slots,
 * converts, then compares.
 */
#pragma once

#include "engine/OrvelAudioProcessor.h"
#include "state/records/PresetDefaults.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/tables/TableLogCapture.h"

#include <cstring>
#include <memory>
#include <string>

// An engine whose edit buffer starts as zero bytes, so each test writes only the old values it converts.
class ConversionTest : public ::testing::Test
{
protected:
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();
    OS_PRESET& p = engine.preset;
    TableLogCapture log;

    void SetUp() override
    {
        // Removes the sound the processor starts with. The log is cleared afterwards, so that
        // entries from construction do not count.
        Tarq::zeroRecord(p);
        log.entries.clear();
    }

    void stamp(int version) { p.version = Tarq::u32(version); }
    // Packs one byte per part, so v(5, 1, 20) is 0x050114 and versions compare as plain integers.
    static constexpr int v(int major, int minor, int patch) { return (major << 16) | (minor << 8) | patch; }

    // Leaves `enable` as it was, which is 0 after SetUp(); the returned reference lets a test set
    // further fields.
    MODMATRIX_SLOT& mainSlot(int i, int src, int depth, const char* destination)
    {
        auto& s = p.modMatrix[i];
        s.src = Tarq::i8(src);
        s.depth = Tarq::i8(depth);
        Tarq::setText(s.destination, destination);
        return s;
    }

    static void setSlot(MODMATRIX2_SLOT& s, const char* source, const char* destination, int depth)
    {
        Tarq::setText(s.source, source);
        Tarq::setText(s.destination, destination);
        s.depth = Tarq::i8(depth);
        s.enable = 1;
    }

    static bool isEmptySlot(const MODMATRIX2_SLOT& s)
    {
        // Empty means "---" in the text fields and `enable` at 1, so a slot of zero bytes does not
        // pass.
        return std::string(s.source) == "---" && std::string(s.destination) == "---" && s.depth == 0 && s.enable == 1;
    }
    static bool isEmptyMainSlot(const MODMATRIX_SLOT& s)
    {
        return s.src == 0 && s.depth == 0 && std::string(s.destination) == "---" && s.enable == 1;
    }

    // An independent snapshot that later changes to `p` do not touch.
    std::unique_ptr<OS_PRESET> copy() const { return std::make_unique<OS_PRESET>(p); }

    int logCount(int level) const
    {
        int n = 0;
        for (const auto& e : log.entries)
            n += e.level == level ? 1 : 0;
        return n;
    }
};
