/*
 * Reads stored matrix slots, resolves the names in them and adds a link for each slot that can
 * play. Both rebuilds clear their link list, skip idle slots, look up both names, and then either
 * reset the slot or add the link and mark the generators its sources need. The slot memory is
 * therefore input and output at once. The use flags are not cleared here, so a caller that wants
 * fresh flags must clear them before the first rebuild.
 */
#include "tables/MatrixSlotRebuild.h"

#include "tables/ModDestinationLookup.h"
#include "tables/NameKeys.h"

#include <algorithm>
#include <cstring>

namespace Tarq
{
namespace
{
namespace S = MatrixSlotLayout;

// Slots after the fifth are not read, and slot i belongs to function module i.
constexpr int kFunctionSlots = 5;

struct SlotView
{
    // Not owned; the slot memory must outlive the view.
    const std::byte* bytes;

    std::string_view name(std::size_t at) const noexcept
    {
        // The field width is passed along so that a name filling all 16 bytes does not run into
        // the next field.
        return NameKeys::boundedName(reinterpret_cast<const char*>(bytes + at), S::kNameSize);
    }
    u8 byteAt(std::size_t at) const noexcept { return u8(bytes[at]); }
};

bool isNoName(std::string_view name) noexcept
{
    // A leading '-' alone marks "no name", not just "---". The empty test must come first, since
    // front() of an empty view is undefined.
    return name.empty() || name.front() == '-';
}

// The empty slot: "---" for both names, enabled, everything else zero. Pages that show the matrix read the
// edit buffer, so a slot that cannot play shows as empty instead of as a route that does nothing.
void resetSlot(std::byte* slot) noexcept
{
    // Must come first: it also supplies the zeros that end both names, and would wipe the enabled
    // byte if it ran later.
    std::memset(slot, 0, S::kSlotSize);
    std::memcpy(slot + S::kFirstName, "---", 3);
    std::memcpy(slot + S::kSecondName, "---", 3);
    slot[S::kEnabled] = std::byte{1};
}

void mark(std::span<bool> flags, i32 index) noexcept
{
    // Out-of-range indices are ignored, so a caller may pass short or empty spans.
    if (index >= 0 && std::size_t(index) < flags.size())
        flags[std::size_t(index)] = true;
}

void markGenerator(i32 source, const GeneratorUse& use) noexcept
{
    // The numbers are those findLayerModSource returns: source 6 marks envUsed[2], source 11 marks
    // lfoUsed[1]. Other sources mark nothing.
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

void rebuildModMatrixSlotBytes(int layer, std::span<std::byte> slots, std::span<IDSPModule* const> sources,
                               ModulationLinks& links, const GeneratorUse& use)
{
    links.clear();
    // A partial slot at the end is left alone: 80 bytes hold two slots.
    for (std::size_t at = 0; at + S::kSlotSize <= slots.size(); at += S::kSlotSize)
    {
        const SlotView slot{slots.data() + at};
        const auto source = slot.name(S::kFirstName);
        const auto destination = slot.name(S::kSecondName);
        // The depth is signed: byte 206 means -50.
        const auto depth = i8(slot.byteAt(S::kDepthOrFunction));
        // Skipped slots keep their bytes, so a disabled slot or one with depth 0 holds on to its
        // names even if they would not resolve.
        if (slot.byteAt(S::kEnabled) == 0 || isNoName(source) || isNoName(destination) || depth == 0)
            continue;
        // The destination lookup logs its own miss; a source miss is not logged.
        const i32 s = findLayerModSource(source);
        // Looked up before either result is tested, so an unknown destination is logged even when
        // the source is unknown too.
        const i32 d = findLayerModDestination(destination, layer);
        if (s < 0 || d < 0)
        {
            resetSlot(slots.data() + at);
            continue;
        }
        // The factor is about 1/127, so depth 127 becomes 1 and -64 about -0.504. The cast of d is
        // sound because negative ids were turned away above.
        links.add(moduleAt(sources, s), i8(slot.byteAt(S::kFirstMode)), slot.byteAt(S::kSecondMode), u32(d),
                  f32(depth) * 0.007874016f);
        markGenerator(s, use);
    }
}

void rebuildFuncMatrixSlotBytes(std::span<std::byte> slots, std::span<IDSPModule* const> sources,
                                FunctionLinks& links, const GeneratorUse& use, std::span<IDSPModule* const> functions)
{
    links.clear();
    const std::size_t count = std::min(slots.size() / S::kSlotSize, std::size_t(kFunctionSlots));
    for (std::size_t i = 0; i < count; ++i)
    {
        const SlotView slot{slots.data() + i * S::kSlotSize};
        const auto first = slot.name(S::kFirstName);
        const auto second = slot.name(S::kSecondName);
        // Byte 32 holds the function here, not a depth, so a zero there does not skip the slot.
        if (slot.byteAt(S::kEnabled) == 0 || isNoName(first) || isNoName(second))
            continue;
        // Both inputs are sources, so both use the source lookup and neither miss is logged.
        const i32 a = findLayerModSource(first);
        const i32 b = findLayerModSource(second);
        if (a < 0 || b < 0)
        {
            resetSlot(slots.data() + i * S::kSlotSize);
            continue;
        }
        // The list refuses a link that feeds its own function module; the generators still count as used.
        links.add(moduleAt(sources, a), moduleAt(sources, b), slot.byteAt(S::kFirstMode), slot.byteAt(S::kSecondMode),
                  slot.byteAt(S::kDepthOrFunction), moduleAt(functions, i32(i)));
        markGenerator(a, use);
        markGenerator(b, use);
    }
}
} // namespace Tarq
