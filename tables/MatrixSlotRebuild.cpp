#include "tables/MatrixSlotRebuild.h"

#include "tables/ModDestinationLookup.h"
#include "tables/NameKeys.h"
#include "tables/TableLog.h"
#include "foundation/TextUtilities.h"

#include <algorithm>

namespace Tarq
{
namespace
{
namespace S = MatrixSlotLayout;

constexpr int kFunctionSlots = 5;

struct SlotView
{
    const std::byte* bytes;

    std::string_view name(std::size_t at) const noexcept
    {
        return NameKeys::boundedName(reinterpret_cast<const char*>(bytes + at), S::kNameSize);
    }
    u8 byteAt(std::size_t at) const noexcept { return u8(bytes[at]); }
};

bool isNoName(std::string_view name) noexcept
{
    return name.empty() || name.front() == '-';
}

juce::String asText(std::string_view name)
{
    return Tarq::textFromField(name.data(), name.size());
}

// Source index s of the layer's 17 sources, or -1; an unknown name is logged.
i32 resolveSource(std::string_view name, const juce::String& where)
{
    const i32 s = findLayerModSource(name);
    if (s < 0)
        TableLog::write(TableLog::kWarn, where + "mod source not found: " + asText(name));
    return s;
}

void mark(std::span<bool> flags, i32 index) noexcept
{
    if (index >= 0 && std::size_t(index) < flags.size())
        flags[std::size_t(index)] = true;
}

void markGenerator(i32 source, const GeneratorUse& use) noexcept
{
    if (source >= 4 && source <= 7)
        mark(use.envUsed, source - 4);
    else if (source == 8 || source == 9)
        mark(use.stepUsed, source - 8);
    else if (source == 10 || source == 11)
        mark(use.lfoUsed, source - 10);
}

IDSPModule* moduleAt(std::span<IDSPModule* const> modules, i32 index) noexcept
{
    return index >= 0 && std::size_t(index) < modules.size() ? modules[std::size_t(index)] : nullptr;
}
} // namespace

void rebuildModMatrixSlotBytes(int layer, std::span<const std::byte> slots, std::span<IDSPModule* const> sources,
                               ModulationLinks& links, const GeneratorUse& use)
{
    links.clear();
    const juce::String where = "layer (#" + juce::String(layer) + ") ";
    for (std::size_t at = 0; at + S::kSlotSize <= slots.size(); at += S::kSlotSize)
    {
        const SlotView slot{slots.data() + at};
        const auto source = slot.name(S::kFirstName);
        const auto destination = slot.name(S::kSecondName);
        const auto depth = i8(slot.byteAt(S::kDepthOrFunction));
        if (slot.byteAt(S::kEnabled) == 0 || isNoName(source) || isNoName(destination) || depth == 0)
            continue;
        const i32 s = resolveSource(source, where);
        const i32 d = findLayerModDestination(destination, layer);
        if (s < 0 || d < 0)
            continue;
        links.add(moduleAt(sources, s), i8(slot.byteAt(S::kFirstMode)), slot.byteAt(S::kSecondMode), u32(d),
                  f32(depth) * 0.007874016f);
        markGenerator(s, use);
    }
}

void rebuildFuncMatrixSlotBytes(std::span<const std::byte> slots, std::span<IDSPModule* const> sources,
                                FunctionLinks& links, const GeneratorUse& use, std::span<IDSPModule* const> functions)
{
    links.clear();
    const std::size_t count = std::min(slots.size() / S::kSlotSize, std::size_t(kFunctionSlots));
    for (std::size_t i = 0; i < count; ++i)
    {
        const SlotView slot{slots.data() + i * S::kSlotSize};
        const auto first = slot.name(S::kFirstName);
        const auto second = slot.name(S::kSecondName);
        if (slot.byteAt(S::kEnabled) == 0 || isNoName(first) || isNoName(second))
            continue;
        const i32 a = resolveSource(first, "function ");
        const i32 b = resolveSource(second, "function ");
        if (a < 0 || b < 0)
            continue;
        // The list refuses a link that feeds its own function module; the generators still count as used.
        links.add(moduleAt(sources, a), moduleAt(sources, b), slot.byteAt(S::kFirstMode), slot.byteAt(S::kSecondMode),
                  slot.byteAt(S::kDepthOrFunction), moduleAt(functions, i32(i)));
        markGenerator(a, use);
        markGenerator(b, use);
    }
}
} // namespace Tarq
