#include "content/samples/SfzInstrument.h"

#include "foundation/TextUtilities.h"

#include <algorithm>

namespace Tarq
{
namespace
{
juce::String stripComments(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(size_t(text.getNumBytesAsUTF8()));
    for (int i = 0; i < text.length();)
    {
        if (text[i] == '/' && text[i + 1] == '/')
        {
            while (i < text.length() && text[i] != '\n')
                ++i;
        }
        else if (text[i] == '/' && text[i + 1] == '*')
        {
            const int close = text.indexOf(i + 2, "*/");
            i = close < 0 ? text.length() : close + 2;
        }
        else
            out += text[i++];
    }
    return out;
}

u8 keyByte(const juce::String& value, int fallback)
{
    return u8(juce::jlimit(0, 127, SfzInstrument::parseKey(value, fallback)));
}
} // namespace

SfzInstrument::SfzInstrument(const juce::File& f) : file(f) {}

bool SfzInstrument::loadRegions()
{
    if (!file.existsAsFile()) return false;
    parse(file.loadFileAsString());
    return true;
}

int SfzInstrument::parseKey(const juce::String& text, int fallback)
{
    const auto t = text.trim().toLowerCase();
    if (t.isEmpty()) return fallback;
    // Keys are 0..127: a longer number or octave is no key (and would overflow on the way).
    if (juce::CharacterFunctions::isDigit(t[0]) || t[0] == '-') return t.length() <= 4 ? t.getIntValue() : fallback;
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (t[0] < 'a' || t[0] > 'g') return fallback;
    int key = semitones[t[0] - 'a'];
    int i = 1;
    if (t[i] == '#') key += 1, ++i;
    else if (t[i] == 'b') key -= 1, ++i;
    const auto octave = t.substring(i);
    if (octave.isEmpty() || octave.length() > 2 || !octave.containsOnly("-0123456789")) return fallback;
    // Middle C, key 60, is "c4".
    return key + 12 * (octave.getIntValue() + 1);
}

InstrumentSample* SfzInstrument::sampleFor(const juce::String& path)
{
    const auto clean = (defaultPath + path).replaceCharacter('\\', '/');
    const auto resolved = file.getParentDirectory().getChildFile(clean);
    for (auto& s : samples)
        if (s.file == resolved) return &s;
    InstrumentSample s;
    s.file = resolved;
    s.name = resolved.getFileNameWithoutExtension();
    samples.push_back(s);
    return &samples.back();
}

void SfzInstrument::applyOpcode(InstrumentRegion& r, const juce::String& name, const juce::String& value)
{
    const auto v = value.trim();
    if (name == "sample") r.sample = sampleFor(v);
    else if (name == "lokey") r.lokey = keyByte(v, 0);
    else if (name == "hikey") r.hikey = keyByte(v, 127);
    else if (name == "key")
    {
        r.lokey = r.hikey = keyByte(v, 60);
        r.pitchKeycenter = r.lokey;
    }
    else if (name == "lovel") r.lovel = u8(juce::jlimit(0, 127, v.getIntValue()));
    else if (name == "hivel") r.hivel = u8(juce::jlimit(0, 127, v.getIntValue()));
    else if (name == "pitch_keycenter") r.pitchKeycenter = juce::jlimit(0, 127, parseKey(v, 60));
    else if (name == "offset") r.offset = std::max<i64>(0, v.getLargeIntValue());
    else if (name == "end") r.end = std::max<i64>(0, v.getLargeIntValue());
    else if (name == "loop_start" || name == "loopstart") r.loopStart = std::max<i64>(0, v.getLargeIntValue());
    else if (name == "loop_end" || name == "loopend") r.loopEnd = std::max<i64>(0, v.getLargeIntValue());
    else if (name == "seq_position") r.seqPosition = v.getIntValue();
    else if (name == "pan") r.pan = juce::jlimit(-100.0f, 100.0f, float(parseLeadingNumber(v)));
    else if (name == "ampeg_attack") r.ampegAttack = float(parseLeadingNumber(v));
    else if (name == "ampeg_hold") r.ampegHold = float(parseLeadingNumber(v));
    else if (name == "ampeg_decay") r.ampegDecay = float(parseLeadingNumber(v));
    else if (name == "ampeg_release") r.ampegRelease = float(parseLeadingNumber(v));
    else if (name == "ampeg_sustain") r.ampegSustain = float(parseLeadingNumber(v));
    else if (name == "trigger")
    {
        using T = InstrumentRegion::Trigger;
        r.trigger = v == "release" ? T::release : v == "first" ? T::first : v == "legato" ? T::legato
                    : v == "release_key"                        ? T::releaseKey
                                                                : T::attack;
    }
    else if (name == "loop_mode" || name == "loopmode")
    {
        using L = InstrumentRegion::LoopMode;
        r.loopMode = v == "no_loop"           ? L::noLoop
                     : v == "one_shot"        ? L::oneShot
                     : v == "loop_continuous" ? L::loopContinuous
                     : v == "loop_sustain"    ? L::loopSustain
                                              : L::sampleDefault;
    }
    else if (!errors.contains("Unsupported opcode " + name))
        errors.add("Unsupported opcode " + name);
}

void SfzInstrument::parse(const juce::String& source)
{
    const auto text = stripComments(source);
    enum class Level
    {
        none,
        control,
        global,
        master,
        group,
        region
    };
    InstrumentRegion global, master, group, current;
    Level level = Level::none;
    bool inRegion = false;
    const auto finishRegion = [&] {
        if (inRegion) regions.push_back(current);
        inRegion = false;
    };

    int i = 0;
    const int n = text.length();
    while (i < n)
    {
        if (juce::CharacterFunctions::isWhitespace(text[i]))
        {
            ++i;
            continue;
        }
        if (text[i] == '<')
        {
            const int close = text.indexOfChar(i, '>');
            if (close < 0)
            {
                errors.add("Unterminated header");
                break;
            }
            const auto header = text.substring(i + 1, close).trim();
            i = close + 1;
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
                level = Level::none, errors.add("Unsupported header <" + header + ">");
            continue;
        }
        // An opcode: name=value, the value running to the next opcode or header (sample paths may hold
        // spaces).
        const int eq = text.indexOfChar(i, '=');
        if (eq < 0)
        {
            errors.add("Expected an opcode near: " + text.substring(i, i + 20));
            break;
        }
        const auto name = text.substring(i, eq).trim();
        int end = eq + 1;
        int valueEnd = n;
        for (int j = eq + 1; j < n; ++j)
        {
            if (text[j] == '<' || text[j] == '\n' || text[j] == '\r')
            {
                valueEnd = j;
                break;
            }
            if (juce::CharacterFunctions::isWhitespace(text[j]))
            {
                int k = j;
                while (k < n && juce::CharacterFunctions::isWhitespace(text[k]) && text[k] != '\n')
                    ++k;
                int m = k;
                while (m < n && (juce::CharacterFunctions::isLetterOrDigit(text[m]) || text[m] == '_'))
                    ++m;
                if (m > k && m < n && text[m] == '=')
                {
                    valueEnd = j;
                    break;
                }
            }
        }
        end = valueEnd;
        const auto value = text.substring(eq + 1, end);
        i = end;
        if (name.isEmpty() || name.containsAnyOf(" \t<>"))
        {
            errors.add("Bad opcode near: " + name);
            continue;
        }
        switch (level)
        {
        case Level::control:
            if (name == "default_path") defaultPath = value.trim().replaceCharacter('\\', '/');
            break;
        case Level::global: applyOpcode(global, name, value); master = group = global; break;
        case Level::master: applyOpcode(master, name, value); group = master; break;
        case Level::group: applyOpcode(group, name, value); break;
        case Level::region: applyOpcode(current, name, value); break;
        case Level::none: errors.add("Opcode outside a header: " + name); break;
        }
    }
    finishRegion();
}
} // namespace Tarq
