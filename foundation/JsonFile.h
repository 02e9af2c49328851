#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Tarq
{
// One small JSON file bound to one document. Typed reads never fail (they return their default);
// typed writes create the objects along the JSON pointer and skip silently when they cannot.
class JsonFile
{
public:
    using Json = nlohmann::json;

    JsonFile() = default;
    JsonFile(const JsonFile&) = default;
    JsonFile& operator=(const JsonFile&) = default;
    virtual ~JsonFile() = default;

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
    // The file as it is on disk now, read as read() reads it (an empty object when missing or malformed).
    Json readStored() const;
    // What a save writes when another writer may have changed the file since this copy read it: the keys this
    // copy changed since `base` (its document as last read or saved) from `mine`, the others as `stored` has
    // them now: keys the file gained meanwhile stay, keys either side dropped stay dropped. Values two levels
    // down ("/group/key") are taken whole.
    static Json mergeChanges(const Json& mine, const Json& base, const Json& stored);

    juce::File file;
    Json document;

private:
    const Json* find(const char* pointer) const;
    void store(const char* pointer, Json value);
};
} // namespace Tarq
