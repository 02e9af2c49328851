/*
 * Keeps one JSON document in memory and moves it between there and a file. load() sets the file
 * that read() and save() then work on; getters look a value up by JSON pointer through find(),
 * setters put one in through store(), and a change reaches the disk only with save(). Unless told
 * to leave such files alone, reading moves one it can't use aside and notes that in a list shared
 * by the whole process. That list has its own lock; the document has none, so threads sharing an
 * object must take turns.
 */
#include "foundation/JsonFile.h"

#include "foundation/Logging.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace Tarq
{
namespace
{
// Unescapes the reference tokens of a JSON pointer; false for a malformed pointer.
bool splitPointer(const char* pointer, std::vector<std::string>& tokens)
{
    if (pointer == nullptr)
        return false;
    try
    {
        (void) nlohmann::json::json_pointer(pointer); // validates "~" escapes and the leading "/"
    }
    catch (const nlohmann::json::exception&)
    {
        return false;
    }
    const std::string text(pointer);
    // Starts behind the leading "/". An empty pointer gives no tokens and so means the whole
    // document; "<=" lets a trailing slash count, so "/a/" gives "a" and an empty key.
    size_t start = 1;
    while (start <= text.size() && !text.empty())
    {
        const auto end = text.find('/', start);
        auto token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string plain;
        for (size_t i = 0; i < token.size(); ++i)
        {
            // One pass from left to right, as a replaced character must not be read again: "a~1b"
            // becomes "a/b", and "~01" becomes "~1", not "/". The check above leaves only 0 or 1
            // after a "~".
            if (token[i] == '~' && i + 1 < token.size())
            {
                plain += token[i + 1] == '1' ? '/' : '~';
                ++i;
            }
            else
                plain += token[i];
        }
        tokens.push_back(std::move(plain));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Callers must have checked that the value is a number or a boolean; for other types the last
// get() throws. Fractions are cut towards zero: 3.9 gives 3, -3.9 gives -3.
std::int64_t toInt64(const nlohmann::json& v)
{
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned())
        return std::int64_t(v.get<std::uint64_t>());
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    const double d = std::trunc(v.get<double>());
    if (std::isnan(d))
        return 0;
    // Casting a double outside the range of int64 is undefined, so large values are clamped first.
    // The limit lies a little below 2^63, about 9.223e18.
    if (d >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(d);
}

bool isNumberOrBool(const nlohmann::json* v)
{
    return v != nullptr && (v->is_number() || v->is_boolean());
}

// Guards keptFiles, which all JsonFile objects of the process append to.
std::mutex keptLock;
std::vector<JsonFile::KeptFile> keptFiles;

// Nothing but blanks: nothing a user could lose.
bool isBlank(const juce::MemoryBlock& bytes)
{
    const auto* text = static_cast<const char*>(bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
            return false;
    return true;
}
} // namespace

std::vector<JsonFile::KeptFile> JsonFile::takeKeptFiles()
{
    const std::lock_guard guard(keptLock);
    // Takes the list and leaves an empty one under the same lock, so no entry is handed out twice
    // or lost between the two steps.
    return std::exchange(keptFiles, {});
}

void JsonFile::load(const juce::File& fileToUse)
{
    file = fileToUse;
    read();
}

void JsonFile::read()
{
    document = readStored();
}

JsonFile::Json JsonFile::readStored()
{
    // A missing or blank file gives an empty object and is not moved. An empty object, unlike
    // null, also lets find() work at once.
    if (!file.existsAsFile()) return Json::object();
    // The bytes as they are: a text conversion first would let invalid UTF-8 through, changed.
    juce::MemoryBlock bytes;
    if (file.loadFileAsData(bytes))
    {
        if (isBlank(bytes)) return Json::object();
        const auto* text = static_cast<const char*>(bytes.getData());
        // No callback, no exceptions, comments in the text skipped: a syntax error comes back as a
        // discarded value. A valid text with another root, such as [1, 2], is refused as well, and
        // both end in keepAside() below, as does a file that fails to load.
        auto parsed = Json::parse(text, text + bytes.getSize(), nullptr, false, true);
        if (!parsed.is_discarded() && parsed.is_object()) return parsed;
    }
    if (onUnreadable == Unreadable::keepAside) keepAside();
    return Json::object();
}

void JsonFile::keepAside()
{
    // "settings.json" becomes "settings.unreadable.json"; if that name is taken, a number is
    // added, so earlier copies are not overwritten. findKeptFiles() searches by this naming, so
    // the two must change together.
    const auto kept = file.getSiblingFile(file.getFileNameWithoutExtension() + ".unreadable" + file.getFileExtension())
                          .getNonexistentSibling(true);
    if (!file.moveFileTo(kept))
    {
        // Another process that read it too may have moved it first; then there is nothing left to keep.
        if (file.existsAsFile())
            Logging::logMessage("Can't read " + file.getFullPathName() + " nor move it aside; defaults are used",
                                LogLevel::error);
        return;
    }
    Logging::logMessage("Can't read " + file.getFullPathName() + ": kept as " + kept.getFileName()
                            + "; defaults are used",
                        LogLevel::error);
    // A move keeps the file's own time: the kept file takes the time it was kept, which tells it from those
    // the user has been told of already.
    kept.setLastModificationTime(juce::Time::getCurrentTime());
    const std::lock_guard guard(keptLock);
    // The time is read back from the file rather than reused, so it equals what findKeptFiles()
    // will see even if the file system stores times more coarsely.
    keptFiles.push_back({file, kept, kept.getLastModificationTime()});
}

std::vector<JsonFile::KeptFile> JsonFile::findKeptFiles(const juce::File& original, juce::Time after)
{
    std::vector<KeptFile> found;
    if (original == juce::File()) return found;
    const auto pattern = original.getFileNameWithoutExtension() + ".unreadable*" + original.getFileExtension();
    // Strictly later: passing the keptAt of the last known copy as `after` leaves that copy out.
    for (const auto& kept : original.getParentDirectory().findChildFiles(juce::File::findFiles, false, pattern))
        if (const auto time = kept.getLastModificationTime(); time > after)
            found.push_back({original, kept, time});
    std::sort(found.begin(), found.end(), [](const KeptFile& a, const KeptFile& b) { return a.keptAt < b.keptAt; });
    return found;
}

// The result points into `node` and is valid only as long as that object is not changed. Accepting
// null lets mergeLevel() go down where the base has no such branch.
const JsonFile::Json* JsonFile::childOf(const Json* node, const std::string& key)
{
    if (node == nullptr || !node->is_object()) return nullptr;
    const auto it = node->find(key);
    return it == node->end() ? nullptr : &*it;
}

namespace
{
// Three-way merge, one level per call. With base {"ui":{"a":1,"b":1}}, mine {"ui":{"a":2,"b":1}}
// and stored {"ui":{"a":1,"b":3}} the result is {"ui":{"a":2,"b":3}}. Where both sides changed the
// same value, mine wins.
nlohmann::json mergeLevel(const nlohmann::json& mine, const nlohmann::json* base, const nlohmann::json& stored,
                          int levels)
{
    if (levels > 0 && mine.is_object() && stored.is_object())
    {
        auto merged = nlohmann::json::object();
        for (const auto& [key, value] : mine.items())
        {
            const auto* other = JsonFile::childOf(&stored, key);
            const auto* before = JsonFile::childOf(base, key);
            // If the other writer removed a whole group, a single change inside it here brings the
            // group back as it stands in `mine`.
            if (other != nullptr)
                merged[key] = mergeLevel(value, before, *other, levels - 1);
            else if (before == nullptr || *before != value)
                merged[key] = value; // new here, or changed here since another writer removed it
            // else: unchanged here and removed by the other writer
        }
        // Keys found only in `stored`: unknown to the base, they were added by the other writer
        // and stay; known to it, they were removed here and stay out.
        for (const auto& [key, value] : stored.items())
            if (!mine.contains(key) && JsonFile::childOf(base, key) == nullptr) merged[key] = value;
        return merged;
    }
    // Reached when the levels are used up or either side is not an object. No base value means the
    // key is new here, which counts as a change.
    const bool changedHere = base == nullptr || *base != mine;
    return changedHere ? mine : stored;
}
} // namespace

JsonFile::Json JsonFile::mergeChanges(const Json& mine, const Json& base, const Json& stored)
{
    return mergeLevel(mine, &base, stored, 2);
}

bool JsonFile::save()
{
    if (file == juce::File())
        return false;
    std::string text;
    // The whole text is made before the disk is touched. A strict dump throws on a string that is
    // not valid UTF-8, and the old file then stays as it was.
    try
    {
        text = document.dump(4, ' ', false, Json::error_handler_t::strict);
    }
    catch (const Json::exception&)
    {
        return false;
    }
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;
    // Written aside and renamed over the old file, so a crash mid-write never leaves a broken file.
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    {
        // The inner block closes the stream before the rename, which some systems refuse for an
        // open file.
        juce::FileOutputStream out(temporary.getFile(), 16384);
        if (out.failedToOpen())
            return false;
        if (!out.write(text.data(), text.size()))
            return false;
        // Writes are buffered, so an error such as a full disk may show only after the flush;
        // without this check a cut-off file could replace the good one.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

void JsonFile::reset()
{
    // With a null document every getter returns its fallback, and the next store() starts a new
    // object. The file on disk is left alone.
    document = nullptr;
}

// The result points into the document, so it must not be kept across a store() or read().
const JsonFile::Json* JsonFile::find(const char* pointer) const
{
    std::vector<std::string> tokens;
    if (!document.is_object() || !splitPointer(pointer, tokens))
        return nullptr;
    const Json* node = &document;
    for (const auto& token : tokens)
    {
        if (node->is_object())
        {
            const auto it = node->find(token);
            if (it == node->end())
                return nullptr;
            node = &*it;
        }
        else if (node->is_array())
        {
            // Array indices are plain decimals: "0" and "12" pass, "01" and "-" don't. Nine digits
            // at most keep std::stoul from overflowing.
            if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos
                || (token.size() > 1 && token[0] == '0') || token.size() > 9)
                return nullptr;
            const auto index = size_t(std::stoul(token));
            if (index >= node->size())
                return nullptr;
            node = &(*node)[index];
        }
        else
            return nullptr;
    }
    return node;
}

void JsonFile::store(const char* pointer, Json value)
{
    std::vector<std::string> tokens;
    if (!splitPointer(pointer, tokens))
        return;
    Json* node = &document;
    for (const auto& token : tokens)
    {
        // A missing key is inserted as null below and becomes an object on the next turn: storing
        // 1 at "/a/b" in {} goes through {"a":null} to {"a":{"b":1}}.
        if (node->is_null())
            *node = Json::object();
        // A number, text or array in the way is not replaced. Nothing has been created by then,
        // since below a new key there are only nulls.
        if (!node->is_object())
            return;
        node = &(*node)[token];
    }
    *node = std::move(value);
}

bool JsonFile::getBool(const char* pointer, bool fallback) const
{
    const auto* v = find(pointer);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
}

std::int32_t JsonFile::getInt(const char* pointer, std::int32_t fallback) const
{
    const auto* v = find(pointer);
    // Keeps the low 32 bits instead of clamping: 4294967295 reads as -1.
    return isNumberOrBool(v) ? std::int32_t(std::uint32_t(std::uint64_t(toInt64(*v)))) : fallback;
}

char JsonFile::getByte(const char* pointer, char fallback) const
{
    const auto* v = find(pointer);
    return isNumberOrBool(v) ? char(std::uint8_t(std::uint64_t(toInt64(*v)))) : fallback;
}

char JsonFile::getByteEnum(const char* pointer, char fallback) const
{
    const auto* v = find(pointer);
    // Unlike getByte(), where true reads as 1, a boolean is refused here and gives the fallback.
    return v != nullptr && v->is_number() ? char(std::uint8_t(std::uint64_t(toInt64(*v)))) : fallback;
}

std::int64_t JsonFile::getInt64(const char* pointer, std::int64_t fallback) const
{
    const auto* v = find(pointer);
    return isNumberOrBool(v) ? toInt64(*v) : fallback;
}

float JsonFile::getFloat(const char* pointer, float fallback) const
{
    const auto* v = find(pointer);
    if (!isNumberOrBool(v))
        return fallback;
    return v->is_boolean() ? (v->get<bool>() ? 1.0f : 0.0f) : float(v->get<double>());
}

std::string JsonFile::getString(const char* pointer, const std::string& fallback) const
{
    const auto* v = find(pointer);
    return v != nullptr && v->is_string() ? v->get<std::string>() : fallback;
}

juce::String JsonFile::getText(const juce::String& pointer, const juce::String& fallback) const
{
    const auto* v = find(pointer.toRawUTF8());
    return v != nullptr && v->is_string() ? juce::String::fromUTF8(v->get_ref<const std::string&>().c_str())
                                          : fallback;
}

JsonFile::Json JsonFile::getJson(const char* pointer, const Json& fallback) const
{
    const auto* v = find(pointer);
    return v != nullptr ? *v : fallback;
}

void JsonFile::setBool(const char* pointer, bool value)
{
    store(pointer, value);
}

void JsonFile::setInt(const char* pointer, std::int32_t value)
{
    store(pointer, value);
}

void JsonFile::setByte(const char* pointer, char value)
{
    // Whether plain char is signed depends on the platform. The cast writes byte 0xFF as -1
    // everywhere, and getByte() gets the same byte back from the low 8 bits.
    store(pointer, std::int32_t(static_cast<signed char>(value)));
}

void JsonFile::setInt64(const char* pointer, std::int64_t value)
{
    store(pointer, value);
}

void JsonFile::setFloat(const char* pointer, float value)
{
    // A double holds each float exactly, so getFloat() returns the same finite value, though 0.1f
    // looks longer in the file.
    store(pointer, double(value));
}

void JsonFile::setFloat(const juce::String& pointer, float value)
{
    setFloat(pointer.toRawUTF8(), value);
}

void JsonFile::setString(const char* pointer, const std::string& value)
{
    store(pointer, value);
}

void JsonFile::setText(const juce::String& pointer, const juce::String& value)
{
    store(pointer.toRawUTF8(), value.toStdString());
}

void JsonFile::setJson(const char* pointer, const Json& value)
{
    store(pointer, value);
}
} // namespace Tarq
