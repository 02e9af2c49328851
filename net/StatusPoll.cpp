/*
 * Walks a fixed list of rules on each poll and lets the first one that applies choose the message.
 * The result goes into state.pending, which is returned as a copy; a rule set that decides nothing
 * leaves the earlier message pending. Flags in the state and one for the whole process keep
 * certain messages from being decided twice, so the order of the rules also settles when such a
 * flag is used up.
 */
#include "net/StatusPoll.h"

namespace Tarq
{
namespace
{
constexpr const char* kThisVersion = "5.2.18";
bool processOutOfDateReported = false;

StatusNotification make(const juce::String& key, std::unordered_map<juce::String, juce::String> values, int kind)
{
    return {key, std::move(values), kind};
}

juce::String majorOf(const juce::String& version)
{
    return version.upToFirstOccurrenceOf(".", false, false);
}
} // namespace

StatusNotification decideStatusNotification(const StatusPollInputs& in, StatusPollState& state, bool& outOfDateReported)
{
    auto decide = [&]() -> std::optional<StatusNotification>
    {
        // Once the failure is reported the folder test is not run again for this state.
        if (!state.folderAccessReported && in.folderAccessOk && !in.folderAccessOk())
        {
            state.folderAccessReported = true;
            return make("user_folder_access", {{"file", in.sharedFolder.getFullPathName()}}, 1);
        }
        // Taking the files uses them up, so this must stay after the folder rule: a return there
        // leaves them for a later poll.
        if (const auto kept = in.takeKeptFiles ? in.takeKeptFiles() : std::vector<JsonFile::KeptFile>{}; !kept.empty())
        {
            juce::StringArray names, keptNames;
            for (const auto& k : kept)
            {
                // A file kept aside twice is named once, but both kept copies are listed.
                names.addIfNotAlreadyThere(k.original.getFileName());
                keptNames.add(k.kept.getFullPathName());
            }
            return make("settings_unreadable",
                        {{"name", names.joinIntoString(", ")}, {"kept", keptNames.joinIntoString(", ")}}, 1);
        }
        if (in.updateReminderDue && in.updateReminderDue())
            return make("update_available", {{"version", in.announcedVersion}, {"host", in.hostName}}, 1);
        if (!state.libraryReported && in.libraryMissing && !in.busyLoading)
        {
            state.libraryReported = true;
            return make("no_lib", {}, 1);
        }
        // Everything after this block runs only while busyLoading is set.
        if (!in.busyLoading)
        {
            if (!outOfDateReported && in.pluginOutOfDate && in.pluginOutOfDate())
            {
                outOfDateReported = true;
                return make("plugin_out_of_date", {}, 2);
            }
            // An empty notification, unlike nullopt, replaces and so clears the pending one.
            return StatusNotification{};
        }

        // The message names the sample of a slot whose status decides it (the last such slot), not whichever
        // slot happens to come last: its home picks the remedy.
        std::array<int, 7> counts{};
        // Seven entries let a status from 2 to 6 be the index itself.
        std::array<juce::String, 7> pathWith;
        for (int i = 0; i < StatusPollInputs::kSlots; ++i)
        {
            const int status = in.loadStatus[size_t(i)];
            if (status < 2 || status > 6) continue;
            ++counts[size_t(status)];
            if (in.samplePaths[size_t(i)].isNotEmpty()) pathWith[size_t(status)] = in.samplePaths[size_t(i)];
        }
        // The lowest status present decides: with slots at 5 and 3 it stops at 3. The checks on
        // counts below go in the same order, so path and message belong together.
        size_t deciding = 2;
        while (deciding < 6 && counts[deciding] == 0) ++deciding;
        const auto& path = pathWith[deciding];
        // "Pack/Drums/kick.wav" splits into "Pack" and "Drums/kick.wav". Without a slash the whole
        // text lands in exp and smp stays empty.
        juce::String exp = path.upToFirstOccurrenceOf("/", false, false);
        const juce::String smp = path.fromFirstOccurrenceOf("/", false, false);
        bool unknownPack = false;
        if (exp.isNotEmpty())
        {
            const auto pack = in.packNameForSampleFolder ? in.packNameForSampleFolder(exp) : juce::String();
            if (pack.isNotEmpty())
                exp = pack;
            else
                unknownPack = true;
        }
        std::unordered_map<juce::String, juce::String> values{{"name", in.presetName}, {"exp", exp}, {"smp", smp}};
        // Captures values by reference, so entries added before the call reach the message.
        const auto with = [&](const char* key) { return make(key, values, 1); };

        if (in.oldFormat)
        {
            if (in.serverMessage.isNotEmpty())
            {
                values["server_message"] = in.serverMessage;
                return with("hw_encrypted_server");
            }
            return with("hw_encrypted");
        }
        if (in.corrupted) return with("corrupted");
        if (in.futureFormat)
        {
            // Zero, or a value with the top bit set, gives no usable version number.
            if (juce::int32(in.requiredVersion) <= 0) return with("future_format");
            const auto v = in.requiredVersion;
            // 0x00050312 reads as "5.3.18". Against "5.2.18" the major parts match, so the
            // minor-version message is chosen; 0x00060000 gives "6.0.0" and the major-version one.
            const juce::String ver =
                juce::String((v >> 16) & 0xFF) + "." + juce::String((v >> 8) & 0xFF) + "." + juce::String(v & 0xFF);
            const juce::String cur = kThisVersion;
            if (majorOf(ver) == majorOf(cur))
            {
                values["ver"] = ver;
                values["cur"] = cur;
                return with("future_format_ver_min");
            }
            values["ver"] = ver;
            values["majorVer"] = majorOf(cur);
            values["mostRecent"] = majorOf(ver);
            return with("future_format_ver_maj");
        }
        if (counts[2] > 0) return with("update_needed");
        if (counts[3] > 0) return with("out_of_memory");
        if (counts[4] > 0)
        {
            if (!unknownPack) return with("missing_expansion");
            // With no pack found, exp still holds the folder name from the path.
            return with(exp == "User Samples" ? "missing_usersample" : "unknown_expansion");
        }
        if (counts[5] > 0)
        {
            // A user sample's file is the user's own: it comes back by importing it again, not from a pack.
            if (unknownPack && exp == "User Samples") return with("missing_usersample");
            return with(exp.isNotEmpty() ? "file_missing_exp" : "file_missing");
        }
        if (counts[6] > 0) return with("file_corrupt");
        // Loading goes on without a problem so far: the pending message stays.
        return std::nullopt;
    };
    if (auto decided = decide()) state.pending = std::move(*decided);
    return state.pending;
}

void resetStatusPollProcessFlags()
{
    processOutOfDateReported = false;
}

StatusNotification decideStatusNotification(const StatusPollInputs& in, StatusPollState& state)
{
    return decideStatusNotification(in, state, processOutOfDateReported);
}
} // namespace Tarq
