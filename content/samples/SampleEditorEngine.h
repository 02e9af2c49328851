#pragma once

#include "content/samples/UserSampleFile.h"
#include "state/records/UserSampleRecords.h"
#include "content/samples/ZoneAuditionPlayer.h"

#include <atomic>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class OS;

namespace Tarq
{
// The document model of one user sample: its records (stored as a ".sample" file), the decoded source audio
// its zones cut from, an audition player and the zone operations of the sample editor and the import flows.
// Used by one thread at a time; only the audition player is shared with the audio thread. Work on another thread
// goes to a working copy, whose result the model takes over on its own thread.
class SampleEditorEngine
{
  public:
    using NoteNameFunction = std::function<juce::String(int)>;
    // Takes a progress value from 0 to 1; returning true stops an import.
    using ProgressFunction = std::function<bool(float)>;

    struct SourceInfo
    {
        i32 sampleRate = 0; // the rate the source is held at (heldSourceRate of the file's)
        i32 bitsPerSample = 0;
        i32 numChannels = 0;
        double frameScale = 1.0; // frames held per frame of the file: other than 1 when it was resampled
        juce::String damage;     // where the file is damaged and plays as silence (describeSourceDamage)
    };

    // Why a source gave no audio, as its user reads it, and whether it was memory that could not be had.
    struct SourceRefusal
    {
        juce::String reason;
        bool outOfMemory = false;
        // The source file is not in the sample's folder (moved or deleted): nothing in it is damaged.
        bool missing = false;
    };

    struct ContentListEntry
    {
        juce::String name;
        juce::String presetFolders;
        juce::String sampleFolder;
    };

    struct PlayPosition
    {
        u32 variation = 0;
        u32 zone = 0;
        u32 position = 0;
    };

    struct ZoneCheck
    {
        bool duplicateRoots = false;
        u32 duplicates = 0;
        bool tooManyZones = false;
    };

    struct RenderResult
    {
        bool ok = false;
        juce::String name;  // "folder/base name" on success
        juce::String error; // why the render failed
    };

    class Listener
    {
      public:
        virtual ~Listener() = default;
        // The file changed, was cleared or was read again: source buffers handed out before are gone.
        virtual void fileChanged(SampleEditorEngine& engine) = 0;
        // Zones of a variation moved, came or went (a re-sort, an added, removed or imported zone): the zone now
        // at index i was at index order[i] (-1, or an index past the zones there were: a new one); a zone whose
        // index is nowhere in order is gone. currentZone already names the current zone's new place.
        virtual void zonesReordered(SampleEditorEngine&, int /*variation*/, const std::vector<int>& /*order*/) {}
    };

    static constexpr u32 kAllVariations = 0xFFFFFFFF;

    explicit SampleEditorEngine(NoteNameFunction noteName);
    ~SampleEditorEngine();
    SampleEditorEngine(const SampleEditorEngine&) = delete;
    SampleEditorEngine& operator=(const SampleEditorEngine&) = delete;

    // Records, edited in place.
    UserSampleRecords& getRecords() noexcept { return *records; }
    const UserSampleRecords& getRecords() const noexcept { return *records; }
    PROP_PRESET& getProps() noexcept { return records->props; }
    IMPORT_PRESET& getImport() noexcept { return records->import; }
    MIDIEXPORT_PRESET& getMidiExport() noexcept { return records->midiExport; }
    WAVETABLE_PRESET& getWavetable() noexcept { return records->wavetable; }
    UserSampleRecords::Variation& getVariation(int v) noexcept { return records->variations[v]; }
    SAMPLE_PRESET& getZone(int v, int z) noexcept { return records->variations[v].zones[z]; }

    // A model of the same sample for another thread: the records, file and content list as they are now, and the
    // sources decoded so far (shared: neither side changes them). No listeners and no live oscillator; it keeps
    // track of where its zones go.
    std::shared_ptr<SampleEditorEngine> makeWorkingCopy() const;
    // Takes over the records, file and sources of a working copy of this model; the listeners hear where the copy
    // moved the zones, then learn of it as of a load.
    void takeOver(SampleEditorEngine& copy);

    // File and listeners.
    void setFile(const juce::File& file);
    // Stores the file without telling the listeners (the import flows name a new document this way).
    void setFileQuietly(const juce::File& file) { sampleFile = file; }
    const juce::File& getFile() const noexcept { return sampleFile; }
    bool hasFile() const noexcept { return sampleFile != juce::File(); }
    void clear();
    // "library folder/sample", from the two folders that hold the ".sample" file; empty without a file.
    juce::String getSampleName() const;
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The ".sample" file; a missing, foreign or damaged one leaves the defaults.
    UserSampleFile::Status load(bool preloadSources);
    bool save();

    // Source audio: decoded once and kept until load, clear or destruction. Names that leave the ".sample"
    // file's folder are refused; why a file is, in refusal when given. A decode asked to stop (checked between
    // pieces of the file) gives nothing. A source whose rate no sample container holds is resampled to one
    // (heldSourceRate), except a wavetable's; zones still counting the file's own frames at its rate are moved
    // onto the held ones as it is decoded.
    juce::AudioBuffer<float>* getSourceBuffer(const juce::String& name, SourceRefusal* refusal = nullptr,
                                              const std::function<bool()>& shouldStop = {});
    SourceInfo getSourceInfo(const juce::String& name) const;
    juce::Array<juce::File> getSourceFiles() const;
    juce::File resolveSource(const juce::String& name) const;
    juce::AudioFormatManager& getFormatManager() noexcept { return formats; }
    // An audio file opened as the importers take it: through the file guard, and refused when it is longer than
    // a sample may be or its audio takes more memory than can be had. nullptr with the reason in refusal (empty
    // when no format reads the file).
    std::unique_ptr<juce::AudioFormatReader> openSource(const juce::File& file, SourceRefusal* refusal);
    // Why the importers refuse the audio file, worded as they tell the user; empty when it can be imported.
    juce::String findImportRefusal(const juce::File& file);
    // An import's refusal as the user reads it, from the reason the file guard or the checks above gave.
    static juce::String describeImportRefusal(const juce::File& file, const juce::String& reason);

    // Live playback and audition.
    void setLiveOscillator(OS* engine, int layer, int slot);
    // Where the live oscillator's newest voice plays, in the records' own variation and zone numbers (zone start
    // excluded); empty while it plays none of them.
    std::vector<PlayPosition> getLivePlayPositions() const;
    // The engine reads its voices for the model (installed with the engine's user-sample routes).
    using LivePositionReader = std::vector<PlayPosition> (*)(OS& engine, int layer, int slot,
                                                             const juce::String& sampleName,
                                                             const UserSampleRecords& records);
    // Installed by every engine instance as it is made, on whichever thread makes it.
    static inline std::atomic<LivePositionReader> livePositionReader{nullptr};
    std::vector<u32> getPlayPositions(const juce::String& sourceName) const;
    juce::String getPlayingZoneName() const;
    std::pair<i32, i32> getPlayingZone() const;
    void auditionZone(const SAMPLE_PRESET& zone);
    bool isAuditioning(const SAMPLE_PRESET& zone);
    void stopAudition();
    void renderAudition(float* const* outputs, int numChannels, int frames) noexcept;
    void setPlaybackRate(double rate) noexcept;

    // Content folders.
    static juce::File getContentDataFolder();
    juce::String getContentNameForSampleFolder(const juce::String& folder) const;
    const juce::Array<ContentListEntry>& getContentList() const noexcept { return contentList; }

    // Zone editing. The new zone's index, -1 when none was added.
    int addZone(const juce::String& sourceName, i32 start, i32 end);
    // The whole file as one looping zone; nothing is added when its decode is stopped, or when the file is refused
    // (why, in refusal when given).
    void addWavetableSource(const juce::File& audioFile, const std::function<bool()>& shouldStop = {},
                            juce::String* refusal = nullptr);
    int chooseRootKey(std::optional<int> detected) const;
    // Sorts the zones by root (disabled ones last) and lays out their key ranges. The order: the zone now at
    // index i was at index order[i].
    static std::vector<int> updateKeyRanges(VARIATION_PROP_PRESET& variation, SAMPLE_PRESET* zones);
    // The same for a variation of the model; the current zone follows its zone, and the listeners hear of
    // every move.
    void updateKeyRanges(int variation);
    // Adds a copy of the zone to the variation (which variationCount then holds) and lays out its keys; the
    // copy's index, -1 when the variation is full.
    int insertZone(int variation, SAMPLE_PRESET zone);
    // The last zone takes the removed one's place; the current zone stays on its zone, and when it is the one
    // removed the zone now at its index (the last, past the end) is current.
    void removeZone(int variation, int zone);
    // Cuts zone z's source again at its onsets with the import's beat sensitivity: every zone of the variation
    // on that source is replaced by one zone per slice, rooted from the import's first root upwards.
    void resliceByBeats(int variation, int zone);
    i32 getMaxLoopCrossfade(const SAMPLE_PRESET& zone) const;
    ZoneCheck checkZones(u32 variation) const;
    bool exportMidi(const juce::File& file) const;

    // Audio-file import: empty on success (and after a cancel), else the failure text. What the user should know
    // of a file that was imported all the same (where it is damaged) is added to notices, when given.
    juce::String importAudioFile(const juce::File& file, int rootKey, const ProgressFunction& progress,
                                 juce::StringArray* notices = nullptr);
    std::vector<int> collectUsedRootKeys() const;

    // Rendering into a sample container beside its library.
    RenderResult renderSample();
    static void applyLoopCrossfade(i16* samples, i32 loopStart, i32 length, i32 crossfadeLength, float curve) noexcept;
    static i16 toSample16(float value) noexcept;

  private:
    SampleEditorEngine(NoteNameFunction noteName, bool readContentList);
    RenderResult renderMultisample(const juce::File& target, const juce::String& folderName, const juce::String& base);
    RenderResult renderWavetable(const juce::File& target, const juce::String& folderName, const juce::String& base);
    void clearSources();
    // The records were read or reset: no zone is one the listeners or a working copy's origins know.
    void forgetZones();
    void loadContentList();
    void fillNewZone(SAMPLE_PRESET& zone, const juce::String& sourceName) const;
    // The audio-file import's slices, root keys and loops of a decoded source; may throw std::bad_alloc.
    juce::String importSlices(const juce::File& file, const juce::String& sourceName, juce::AudioBuffer<float>& source,
                              int rate, int rootKey, const ProgressFunction& progress);
    // A wavetable's ".sample" file name starts with "&".
    bool holdsWavetable() const;
    void fitZonesToHeldFrames(const juce::String& name, double fileRate, double heldRate, juce::int64 fileFrames,
                              int heldFrames);
    // Decodes the source and fills the next free record of the current variation; null when either fails.
    SAMPLE_PRESET* startZone(const juce::String& sourceName, juce::AudioBuffer<float>*& source,
                             const std::function<bool()>& shouldStop = {}, juce::String* refusal = nullptr);
    // Sorts the variation and tells where its zones went: record i was record from[i] when the listeners last
    // heard, and `removed` (-1: none) went since. The current zone follows its zone. The order heard.
    std::vector<int> settleZones(int variation, const std::vector<int>& from, int removed = -1);

    NoteNameFunction noteName;
    std::unique_ptr<UserSampleRecords> records;
    juce::File sampleFile;
    juce::AudioFormatManager formats;
    OS* liveEngine = nullptr;
    int liveLayer = -1;
    int liveSlot = -1;
    // Shared with working copies; a decoded buffer is never changed afterwards.
    std::map<juce::String, std::shared_ptr<juce::AudioBuffer<float>>> sources;
    std::map<juce::String, SourceInfo> sourceInfo;
    ZoneAuditionPlayer audition;
    juce::Array<ContentListEntry> contentList;
    juce::ListenerList<Listener> listeners;
    // Counts the moves of zones the listeners heard of (and reads and resets of the records).
    u64 zoneMoves = 0;
    u64 madeAtMoves = 0; // a working copy's: its model's count when the copy was made
    // A working copy's: per variation, the index each zone had in the model it was copied from (-1: new).
    std::vector<std::vector<int>> origins;
};
} // namespace Tarq
