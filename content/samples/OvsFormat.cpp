#include "content/samples/OvsFormat.h"

#include "content/samples/OvsZoneRecord.h"

namespace Tarq
{
OvsFormat OvsFormat::forGeneration(OvsGeneration generation) noexcept
{
    switch (generation)
    {
    case OvsGeneration::legacyPlain:
        return {generation, nullptr, OvsZoneRecord::kSize25, false, false};
    case OvsGeneration::legacyMasked:
        return {generation, nullptr, OvsZoneRecord::kSize25, true, false};
    case OvsGeneration::v25:
        return {generation, kMagic25, OvsZoneRecord::kSize25, true, false};
    case OvsGeneration::v45:
        return {generation, kMagic45, OvsZoneRecord::kSize45, true, true};
    case OvsGeneration::v52:
        break;
    }
    return {OvsGeneration::v52, kMagic52, OvsZoneRecord::kSize52, true, true};
}

OvsFormat OvsFormat::forContentVersion(u32 v) noexcept
{
    if (v < kMaskedFrom) return forGeneration(OvsGeneration::legacyPlain);
    if (v < kHeaderFrom) return forGeneration(OvsGeneration::legacyMasked);
    if (v < kBlockCodecFrom) return forGeneration(OvsGeneration::v25);
    if (v < kWideRecordsFrom) return forGeneration(OvsGeneration::v45);
    return forGeneration(OvsGeneration::v52);
}

OvsFormat OvsFormat::forWavetable(u32 v) noexcept
{
    auto f = forGeneration(OvsGeneration::v25);
    f.masked = v >= kMaskedFrom;
    return f;
}
} // namespace Tarq
