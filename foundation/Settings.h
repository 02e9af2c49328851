#pragma once

#include "foundation/JsonFile.h"

namespace Tarq
{
// "settings.json" in the content root: the user folder, editor options and update/crash times.
class Settings : public JsonFile
{
public:
    // Binds folder/"settings.json" (nothing when the folder is empty) and reads it.
    void load(const juce::File& folder) override;
    void read() override;
    bool save() override;

    // The host program reduced to the letters a-z; the scale is remembered per host.
    static juce::String getHostKey();
    // The folder used when the stored one cannot be used (tests and the engine base set it).
    static juce::File getFallbackFolder();

    std::uint8_t defaultFontSize = 28;
    float defaultScale = -1.0f;
    std::string lastUpdateCheck;
    juce::File userFolder;
    bool limitAnimations = false;
    bool hardwareAcceleration = false;
    std::int64_t crashUploaderLastRun = 0;
    std::int64_t lastCrashUpload = 0;
    // When the user was last told of settings files kept aside (milliseconds since 1970).
    std::int64_t unreadableNotice = 0;
    // The same as any process has left it: the later of this copy's and the file's, read again (an instance in
    // another process may have told the user since this copy read it).
    std::int64_t lastUnreadableNotice() const;

    // The signed-in user as the account layer leaves it: "/account/id" (0: nobody, and then no request
    // goes to the maker's services), "/account/name" and "/account/content-developer" (uncompiled sources
    // and content packs still in development). Read only: the plug-in never writes them.
    std::int32_t userId = 0;
    juce::String userName;
    bool contentDeveloper = false;

private:
    void readFields();
    // The fields into the document, as a save writes them.
    void composeFields();

    // The document with the fields as of the last read or save: a key that differs from it was changed here.
    Json synced;
    // The stored user folder when it lay on a volume that is not mounted: kept for the next save.
    juce::String unavailableUserFolder;
};
} // namespace Tarq
