#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Tarq
{
// One small JSON file bound to one document. Typed reads never fail (they return their default);
// typed writes create the objects along the JSON pointer and skip silently when they cannot.
// A file that is there but does not read as a JSON object is moved aside under a new name before anything
// is written: a save would otherwise replace the user's settings with defaults.
class JsonFile
{
public:
    using Json = nlohmann::json;

    // What a read does with a file it cannot use. Files this program never writes stay where they are.
    enum class Unreadable
    {
        keepAside,
        leave
    };

    explicit JsonFile(Unreadable unreadable = Unreadable::keepAside) : onUnreadable(unreadable) {}
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = default;
    JsonFile& operator=(const JsonFile&) = default;

    // An unreadable file, the name it was kept under, and when (the kept file's time, set as it is kept).
    struct KeptFile
    {
        juce::File original;
        juce::File kept;
        juce::Time keptAt;
    };
    // The files kept aside in this process since the last call, oldest first: the editor tells the user once.
    // Any thread.
    static std::vector<KeptFile> takeKeptFiles();
    // The copies kept aside beside `original` (<name>.unreadable….<ext>) later than `after`, oldest first: what is
    // on disk, whichever process kept them (a command-line render that read the file first tells nobody).
    static std::vector<KeptFile> findKeptFiles(const juce::File& original, juce::Time after);

    virtual void load(const juce::File& fileToUse);
    virtual void read();
    virtual bool save();
    virtual void reset();

    bool getBool(const char* pointer, bool fallback) const;
    std::int32_t getInt(const char* pointer, std::int32_t fallback) const;
    char getByte(const char* pointer, char fallback) const;
    char getByteEnum(const char* pointer, char fallback) const;
    std::int64_t getInt64(const char* pointer, std::int64_t fallback) const;
    float getFloat(const char* pointer, float fallback) const;
    std::string getString(const char* pointer, const std::string& fallback) const;
    juce::String getText(const juce::String& pointer, const juce::String& fallback) const;
    Json getJson(const char* pointer, const Json& fallback) const;

    void setBool(const char* pointer, bool value);
    void setInt(const char* pointer, std::int32_t value);
    void setByte(const char* pointer, char value);
    void setInt64(const char* pointer, std::int64_t value);
    void setFloat(const char* pointer, float value);
    void setFloat(const juce::String& pointer, float value);
    void setString(const char* pointer, const std::string& value);
    void setText(const juce::String& pointer, const juce::String& value);
    void setJson(const char* pointer, const Json& value);

    // The member `key` of an object, or none (also for no node or one that is not an object).
    static const Json* childOf(const Json* node, const std::string& key);
    const juce::File& getFile() const noexcept { return file; }
    const Json& getDocument() const noexcept { return document; }

protected:
    // The file as it is on disk now, read as read() reads it: an empty object when missing, empty or
    // unreadable; an unreadable one is kept aside first (see Unreadable).
    Json readStored();
    // What a save writes when another writer may have changed the file since this copy read it: the keys this
    // copy changed since `base` (its document as last read or saved) from `mine`, the others as `stored` has
    // them now: keys the file gained meanwhile stay, keys either side dropped stay dropped. Values two levels
    // down ("/group/key") are taken whole.
    static Json mergeChanges(const Json& mine, const Json& base, const Json& stored);

    juce::File file;
    Json document;

private:
    void keepAside();
    const Json* find(const char* pointer) const;
    void store(const char* pointer, Json value);

    Unreadable onUnreadable = Unreadable::keepAside;
};
} // namespace Tarq
