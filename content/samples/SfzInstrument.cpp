#include "content/samples/SfzInstrument.h"

#include "foundation/FileUtilities.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tarq
{
namespace
{
// Far beyond any instrument's text; a larger file is something else chosen by mistake.
constexpr juce::int64 kMaxFileSize = juce::int64(64) << 20;

bool isSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

bool isNameChar(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view trim(std::string_view s) noexcept
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Text from the file: UTF-8 when valid, else the Windows-1252 most such files were written in.
juce::String text(std::string_view s)
{
    return textFromField(s.data(), std::min<std::size_t>(s.size(), 1 << 20));
}

bool startsComment(const char* p, const char* end) noexcept
{
    return *p == '/' && p + 1 < end && (p[1] == '/' || p[1] == '*');
}

// Past a comment that starts at p.
const char* skipComment(const char* p, const char* end) noexcept
{
    if (p[1] == '/')
    {
        const auto* newline = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        return newline != nullptr ? newline : end;
    }
    const auto at = std::string_view(p + 2, std::size_t(end - p - 2)).find("*/");
    return at == std::string_view::npos ? end : p + 2 + at + 2;
}

// Leading digits of a number, as the format's players read them ("100%" is 100); false when there are none.
template <typename T>
bool parseNumber(std::string_view s, T& out) noexcept
{
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc();
}

i64 frames(std::string_view s, i64 fallback) noexcept
{
    i64 v = 0;
    return parseNumber(s, v) ? v : fallback;
}

int integer(std::string_view s, int fallback) noexcept
{
    i64 v = 0;
    return parseNumber(s, v) ? int(std::clamp<i64>(v, -1000000, 1000000)) : fallback;
}

float real(std::string_view s, float fallback) noexcept
{
    double v = 0.0;
    return parseNumber(s, v) && std::isfinite(v) ? float(std::clamp(v, -1.0e6, 1.0e6)) : fallback;
}

u8 keyByte(std::string_view value, int fallback)
{
    return u8(juce::jlimit(0, 127, SfzInstrument::parseKey(value, fallback)));
}

// An opcode a controller drives: its name ends in "cc" and the controller's number ("amplitude_oncc11",
// "locc64"), or names aftertouch.
bool followsController(std::string_view name)
{
    auto stem = name;
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9')
        stem.remove_suffix(1);
    const auto ends = [stem](std::string_view suffix) {
        return stem.size() >= suffix.size() && stem.substr(stem.size() - suffix.size()) == suffix;
    };
    return (stem.size() < name.size() && ends("cc")) || ends("chanaft") || ends("polyaft");
}

// The kinds of sound an opcode this reader does not play belongs to, for the import's summary; 0 for the rest.
u32 unplayedKindOf(std::string_view name)
{
    namespace U = InstrumentUnplayed;
    const auto starts = [name](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
    const u32 controlled = followsController(name) ? u32(U::modulators) : 0u;
    if (starts("pitcheg_")) return controlled | U::pitchEnvelope;
    if (starts("pitchlfo_")) return controlled | U::vibrato;
    if (starts("amplfo_")) return controlled | U::tremolo;
    if (starts("fil") || starts("cutoff") || starts("resonance")) return controlled | U::filter;
    if (name == "group" || name == "off_by" || name == "polyphony") return U::chokeGroups;
    if (starts("amp_velcurve_") || name == "amp_veltrack") return U::velocityCurves;
    if (starts("effect")) return U::effectSends;
    return controlled;
}

u8 velocityByte(std::string_view value, int fallback)
{
    return u8(juce::jlimit(0, 127, integer(value, fallback)));
}
} // namespace

SfzInstrument::SfzInstrument(const juce::File& f) : file(f) {}

bool SfzInstrument::loadRegions()
{
    if (!isRegularFile(file)) return false;
    if (file.getSize() > kMaxFileSize)
    {
        addError("The file is too large for an instrument: " + file.getFileName());
        return false;
    }
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data)) return false;
    parse(std::string_view(static_cast<const char*>(data.getData()), data.getSize()));
    return true;
}

int SfzInstrument::parseKey(std::string_view t, int fallback)
{
    t = trim(t);
    if (t.empty()) return fallback;
    if ((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+') return integer(t, fallback);
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    const char letter = char(t[0] | 0x20);
    if (letter < 'a' || letter > 'g') return fallback;
    int key = semitones[letter - 'a'];
    std::size_t i = 1;
    if (i < t.size() && t[i] == '#') key += 1, ++i;
    else if (i < t.size() && (t[i] == 'b' || t[i] == 'B') && i + 1 < t.size()) key -= 1, ++i;
    int octave = 0;
    const auto* first = t.data() + i;
    const auto [last, ec] = std::from_chars(first, t.data() + t.size(), octave);
    if (ec != std::errc() || last != t.data() + t.size() || octave < -1 || octave > 9) return fallback;
    // Middle C, key 60, is "c4".
    return key + 12 * (octave + 1);
}

void SfzInstrument::addError(const juce::String& message)
{
    if (reported.insert(message).second) errors.add(message);
}

namespace
{
// The path with every link resolved, or empty when it does not exist.
juce::String realPath(const juce::File& f)
{
    char resolved[PATH_MAX];
    return ::realpath(f.getFullPathName().toRawUTF8(), resolved) != nullptr ? textFromField(resolved, sizeof resolved)
                                                                            : juce::String();
}
} // namespace

// Sub-folders only: no absolute path, drive, home folder or climb above the file's folder, and no link that leads
// out of it.
bool SfzInstrument::staysInFolder(const std::string& path) const
{
    if (path.empty() || path[0] == '/' || path[0] == '~' || (path.size() >= 2 && path[1] == ':')) return false;
    if (path.size() >= PATH_MAX) return false;
    // Compared as text: File::isAChildOf recurses once per folder level, which a path of thousands of levels turns
    // into a stack overflow.
    const auto below = [](const juce::String& inner, const juce::String& outer) {
        return outer.isNotEmpty() && inner.startsWith(outer.endsWithChar('/') ? outer : outer + "/");
    };
    const auto folder = file.getParentDirectory();
    const auto target = folder.getChildFile(text(path));
    if (!below(target.getFullPathName(), folder.getFullPathName())) return false;
    const auto realFolder = realPath(folder), realTarget = realPath(target);
    // A missing file is refused later as unreadable; one that exists must really lie inside.
    return realTarget.isEmpty() || below(realTarget, realFolder);
}

InstrumentSample* SfzInstrument::sampleFor(std::string_view path)
{
    std::string clean = defaultPath;
    clean.append(path);
    std::replace(clean.begin(), clean.end(), '\\', '/');
    if (const auto it = samplesByPath.find(clean); it != samplesByPath.end()) return it->second;
    InstrumentSample s;
    const bool inside = staysInFolder(clean);
    if (inside) s.file = file.getParentDirectory().getChildFile(text(clean));
    s.name = inside ? s.file.getFileNameWithoutExtension() : text(clean);
    samples.push_back(s);
    if (!inside) refused.insert(&samples.back());
    samplesByPath.emplace(std::move(clean), &samples.back());
    return &samples.back();
}

void SfzInstrument::applyOpcode(InstrumentRegion& r, std::string_view name, std::string_view v)
{
    using T = InstrumentRegion::Trigger;
    using L = InstrumentRegion::LoopMode;
    if (name == "sample") r.sample = sampleFor(v);
    else if (name == "lokey") r.lokey = keyByte(v, r.lokey);
    else if (name == "hikey") r.hikey = keyByte(v, r.hikey);
    else if (name == "key")
    {
        r.lokey = r.hikey = keyByte(v, 60);
        r.pitchKeycenter = r.lokey;
    }
    else if (name == "lovel") r.lovel = velocityByte(v, r.lovel);
    else if (name == "hivel") r.hivel = velocityByte(v, r.hivel);
    else if (name == "pitch_keycenter") r.pitchKeycenter = juce::jlimit(0, 127, parseKey(v, r.pitchKeycenter));
    else if (name == "offset") r.offset = std::max<i64>(0, frames(v, r.offset));
    // "end" and "loop_end" name the last frame played, which is inside; an end below 2 plays the whole file.
    else if (name == "end")
    {
        const i64 last = frames(v, 0);
        r.end = last < 2 ? 0 : last + 1;
    }
    else if (name == "loop_start" || name == "loopstart") r.loopStart = std::max<i64>(0, frames(v, r.loopStart));
    else if (name == "loop_end" || name == "loopend")
    {
        const i64 last = frames(v, -1);
        r.loopEnd = last < 1 ? 0 : last + 1;
    }
    else if (name == "seq_position") r.seqPosition = integer(v, r.seqPosition);
    else if (name == "pan") r.pan = juce::jlimit(-100.0f, 100.0f, real(v, r.pan));
    else if (name == "volume") r.volume = juce::jlimit(-144.0f, 6.0f, real(v, r.volume));
    else if (name == "tune") r.tune = juce::jlimit(-9600, 9600, integer(v, r.tune));
    else if (name == "transpose") r.transpose = juce::jlimit(-127, 127, integer(v, r.transpose));
    else if (name == "pitch_keytrack") r.keyTracking = juce::jlimit(-1200, 1200, integer(v, r.keyTracking));
    else if (name == "ampeg_delay") r.ampegDelay = std::max(0.0f, real(v, r.ampegDelay));
    else if (name == "ampeg_attack") r.ampegAttack = real(v, r.ampegAttack);
    else if (name == "ampeg_hold") r.ampegHold = real(v, r.ampegHold);
    else if (name == "ampeg_decay") r.ampegDecay = real(v, r.ampegDecay);
    else if (name == "ampeg_release") r.ampegRelease = real(v, r.ampegRelease);
    else if (name == "ampeg_sustain") r.ampegSustain = real(v, r.ampegSustain);
    else if (name == "trigger")
        r.trigger = v == "release" ? T::release : v == "first" ? T::first : v == "legato" ? T::legato
                    : v == "release_key"                        ? T::releaseKey
                                                                : T::attack;
    else if (name == "loop_mode" || name == "loopmode")
        r.loopMode = v == "no_loop"           ? L::noLoop
                     : v == "one_shot"        ? L::oneShot
                     : v == "loop_continuous" ? L::loopContinuous
                     : v == "loop_sustain"    ? L::loopSustain
                                              : L::sampleDefault;
    else
    {
        r.unplayed |= unplayedKindOf(name);
        addError("Unsupported opcode " + text(name));
    }
}

void SfzInstrument::parse(std::string_view source)
{
    enum class Level
    {
        start,
        control,
        global,
        master,
        group,
        region,
        other
    };
    InstrumentRegion global, master, group, current;
    Level level = Level::start;
    bool inRegion = false;
    int regionNumber = 0;
    const auto finishRegion = [&] {
        if (!inRegion) return;
        inRegion = false;
        ++regionNumber;
        if (current.sample != nullptr && refused.count(current.sample) != 0)
        {
            ++refusedRegions;
            errors.add("Region " + juce::String(regionNumber) + " refused: its sample \"" + current.sample->name
                       + "\" lies outside the instrument's folder");
            return;
        }
        regions.push_back(current);
    };

    const char* p = source.data();
    const char* const end = p + source.size();
    if (source.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    while (p < end)
    {
        if (isSpace(*p))
        {
            ++p;
            continue;
        }
        if (startsComment(p, end))
        {
            p = skipComment(p, end);
            continue;
        }
        if (*p == '<')
        {
            const auto* close = static_cast<const char*>(std::memchr(p, '>', std::size_t(end - p)));
            if (close == nullptr)
            {
                addError("Unterminated header");
                break;
            }
            const auto header = trim(std::string_view(p + 1, std::size_t(close - p - 1)));
            p = close + 1;
            finishRegion();
            if (header == "region")
            {
                level = Level::region;
                current = group;
                inRegion = true;
            }
            else if (header == "group")
                level = Level::group, group = master;
            else if (header == "master")
                level = Level::master, master = global, group = master;
            else if (header == "global")
                level = Level::global, global = {}, master = group = global;
            else if (header == "control")
                level = Level::control;
            else
                level = Level::other, addError("Unsupported header <" + text(header) + ">");
            continue;
        }
        if (*p == '#')
        {
            const auto* word = p;
            while (p < end && !isSpace(*p))
                ++p;
            addError("Unsupported directive " + text(std::string_view(word, std::size_t(p - word))));
            while (p < end && *p != '\n')
                ++p;
            continue;
        }

        // An opcode: name=value. The value runs to the next opcode, header, comment or line end, so sample
        // paths may hold spaces.
        const char* nameStart = p;
        while (p < end && isNameChar(*p))
            ++p;
        const auto name = std::string_view(nameStart, std::size_t(p - nameStart));
        while (p < end && isBlank(*p))
            ++p;
        if (name.empty() || p >= end || *p != '=')
        {
            const char* stop = p;
            while (stop < end && !isSpace(*stop) && *stop != '<')
                ++stop;
            if (stop == nameStart) ++stop;
            addError("Expected an opcode near: " + text(std::string_view(nameStart, std::size_t(std::min<std::ptrdiff_t>(stop - nameStart, 20)))));
            p = stop;
            continue;
        }
        const char* valueStart = ++p;
        const char* j = valueStart;
        while (j < end)
        {
            const char c = *j;
            if (c == '\n' || c == '\r' || c == '<' || startsComment(j, end)) break;
            if (isBlank(c))
            {
                // Each byte is looked at a bounded number of times: the word after a blank once here, once more
                // by this loop when it is no opcode name.
                const char* k = j;
                while (k < end && isBlank(*k))
                    ++k;
                const char* m = k;
                while (m < end && isNameChar(*m))
                    ++m;
                const char* q = m;
                while (q < end && isBlank(*q))
                    ++q;
                if (m > k && q < end && *q == '=') break;
                j = k;
                continue;
            }
            ++j;
        }
        const auto value = trim(std::string_view(valueStart, std::size_t(j - valueStart)));
        p = j;
        switch (level)
        {
        case Level::control:
            if (name == "default_path")
                defaultPath.assign(value), std::replace(defaultPath.begin(), defaultPath.end(), '\\', '/');
            else
                addError("Unsupported opcode " + text(name));
            break;
        case Level::global: applyOpcode(global, name, value); master = group = global; break;
        case Level::master: applyOpcode(master, name, value); group = master; break;
        case Level::group: applyOpcode(group, name, value); break;
        case Level::region: applyOpcode(current, name, value); break;
        case Level::start: addError("Opcode outside a header: " + text(name)); break;
        case Level::other: break;
        }
    }
    finishRegion();
}
} // namespace Tarq
