/*
 * Estimates how many bytes this process can still obtain, as the smallest of several bounds: the
 * system's available memory, the process's own address space and data limits, and its control
 * group's allowance. A bound that cannot be read counts as unlimited. If none is known, as on
 * systems other than Linux, the machine's whole memory is the answer.
 */
#include "foundation/platform/ProcessMemory.h"

#include <algorithm>
#include <limits>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Tarq
{
namespace
{
// The largest value serves as "unknown", so taking the minimum passes over it without a special
// case.
constexpr juce::int64 kUnknown = std::numeric_limits<juce::int64>::max();

#if defined(__linux__)
// A "Name:   123 kB" line of a /proc file, in bytes.
juce::int64 kilobytesField(const juce::String& text, const char* name)
{
    const auto at = text.indexOf(name);
    if (at < 0) return kUnknown;
    // Number parsing stops at the unit: "MemAvailable:   2048 kB" gives 2048 * 1024 = 2097152.
    return text.substring(at + int(std::strlen(name))).trimStart().getLargeIntValue() * 1024;
}

// What a limit leaves above what is used of it.
juce::int64 leftOf(rlim_t limit, juce::int64 used)
{
    if (limit == RLIM_INFINITY || used == kUnknown) return kUnknown;
    // The limit is unsigned and may exceed the signed range, so it is capped before the
    // subtraction. Use above the limit gives 0.
    return std::max<juce::int64>(0, juce::int64(std::min<rlim_t>(limit, rlim_t(kUnknown))) - used);
}

// The control group's limit less its use (version 2, then version 1).
juce::int64 groupLeft()
{
    const auto groups = juce::File("/proc/self/cgroup").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines(groups))
    {
        if (!line.startsWith("0::")) continue;
        // A line "0::/a/b" leads to the folder /sys/fs/cgroup/a/b.
        const auto folder = juce::File("/sys/fs/cgroup" + line.fromFirstOccurrenceOf("::", false, false).trim());
        const auto limit = folder.getChildFile("memory.max").loadFileAsString().trim();
        const auto used = folder.getChildFile("memory.current").loadFileAsString().trim();
        if (limit.isEmpty() || limit == "max" || used.isEmpty()) return kUnknown;
        return std::max<juce::int64>(0, limit.getLargeIntValue() - used.getLargeIntValue());
    }
    const juce::File v1("/sys/fs/cgroup/memory");
    const auto limit = v1.getChildFile("memory.limit_in_bytes").loadFileAsString().trim();
    const auto used = v1.getChildFile("memory.usage_in_bytes").loadFileAsString().trim();
    if (limit.isEmpty() || used.isEmpty()) return kUnknown;
    const auto bytes = limit.getLargeIntValue();
    // Version 1 writes "no limit" as a number near 2^63.
    if (bytes <= 0 || bytes >= (juce::int64(1) << 60)) return kUnknown;
    return std::max<juce::int64>(0, bytes - used.getLargeIntValue());
}
#endif
} // namespace

juce::int64 memoryThisProcessCanHave()
{
    juce::int64 can = kUnknown;
#if defined(__linux__)
    can = std::min(can, kilobytesField(juce::File("/proc/meminfo").loadFileAsString(), "MemAvailable:"));
    const auto status = juce::File("/proc/self/status").loadFileAsString();
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0) can = std::min(can, leftOf(limit.rlim_cur, kilobytesField(status, "VmSize:")));
    if (getrlimit(RLIMIT_DATA, &limit) == 0) can = std::min(can, leftOf(limit.rlim_cur, kilobytesField(status, "VmData:")));
    can = std::min(can, groupLeft());
#endif
    // Shifting by 20 turns megabytes into bytes; the cast comes first so that the shift is done in
    // 64 bits.
    if (can == kUnknown) can = juce::int64(juce::SystemStats::getMemorySizeInMegabytes()) << 20;
    return std::max<juce::int64>(0, can);
}
} // namespace Tarq
