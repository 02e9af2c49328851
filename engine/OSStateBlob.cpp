// Writing and reading the engine's state blob (host state, preset and bank files).
#include "engine/OS.h"

#include "state/LegacyPresetRecord.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/StateBlob.h"
#include "state/StateHeaders.h"
#include "state/records/InstanceDefaults.h"
#include "state/records/PresetDefaults.h"
#include "foundation/Logging.h"

#include <cstring>
#include <new>

using namespace Tarq;
using StateHeaders::BlobVersion;

namespace
{
constexpr auto kCorruptedText = "Error decoding preset, corrupted data";
constexpr auto kFutureText = "Error decoding preset, future preset format";
constexpr u32 kNewestReadableVersion = kPresetVersion;

void logError(const char* text)
{
    Logging::logMessage(juce::String(text), LogLevel::error);
}
} // namespace


// The plain chunk stream of the live records: the preset list, then for a bank the bank list, then the terminator.
// Empty when it could not be written. The caller holds the saved-records lock.
std::vector<u8> OS::writePlainState(bool isPreset)
{
    // The sizing and the writing ask the save rules apart; an edit between them that makes the stream longer
    // would leave it unwritten, so that case is tried again rather than stored empty.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const u32 presetSize = presetChunks.getSize();
        const u32 bankSize = isPreset ? 0 : bankChunks.getSize();
        std::vector<u8> plain(size_t(presetSize) + bankSize + TolvenChunkList::kHeaderSize, 0);
        const u32 written = presetChunks.write(plain);
        if (written == 0 && presetSize != 0)
            continue;
        if (!isPreset && bankChunks.write(std::span<u8>(plain).subspan(written)) == 0 && bankSize != 0)
            continue;
        return plain;
    }
    return {};
}

// A load rebuilds the records for as long as its samples take: meanwhile a state save gets the state the load
// started from, encoded from the copy taken then, and never waits for the load. Each blob is a block of its own,
// so one handed out stays whole while the next is written.
OS::Blob OS::currentBlob(bool isPreset)
{
    decodeErrors[0] = 0;
    try
    {
        if (loadsRunning > 0)
        {
            auto& blob = loadStartBlobs[isPreset ? 0 : 1];
            const auto& plain = isPreset ? loadStartPreset : loadStartBank;
            if (blob == nullptr && !plain.empty())
                blob = std::make_shared<const std::vector<u8>>(StateBlob::encode(plain, loadStartName, isPreset));
            return blob;
        }
        std::vector<u8> plain;
        char name[sizeof(PROPERTIES_PRESET::name)];
        {
            // The records and the name are copied together; the encoding runs on the copies.
            const auto recordsHeld = lockSavedRecords();
            plain = writePlainState(isPreset);
            std::memcpy(name, preset.properties.name, sizeof(name));
        }
        if (!plain.empty())
            return std::make_shared<const std::vector<u8>>(StateBlob::encode(plain, name, isPreset));
    }
    catch (const std::bad_alloc&)
    {
        decodeErrors[0] = 1;
    }
    return nullptr;
}

i32 OS::getChunk(void** data, bool isPreset)
{
    if (data == nullptr)
        return 0;
    const std::lock_guard blobs(blobMutex);
    // The previous blob goes first, so two large states are not held at once.
    chunkBuffer = nullptr;
    chunkBuffer = currentBlob(isPreset);
    const bool empty = chunkBuffer == nullptr || chunkBuffer->empty();
    *data = empty ? nullptr : const_cast<u8*>(chunkBuffer->data());
    return empty ? 0 : i32(chunkBuffer->size());
}

std::shared_ptr<const std::vector<u8>> OS::shareChunk(bool isPreset)
{
    const std::lock_guard blobs(blobMutex);
    auto blob = currentBlob(isPreset);
    return blob != nullptr && !blob->empty() ? blob : nullptr;
}

bool OS::copyState(juce::MemoryBlock& destination, bool isPreset)
{
    const auto blob = shareChunk(isPreset);
    if (blob == nullptr)
        return false;
    destination.append(blob->data(), blob->size());
    return true;
}

void OS::keepLoadStartState()
{
    const std::lock_guard blobs(blobMutex);
    // A load queued behind another keeps the copy of the last complete state.
    if (loadsRunning++ > 0)
        return;
    try
    {
        const auto recordsHeld = lockSavedRecords();
        loadStartPreset = writePlainState(true);
        loadStartBank = writePlainState(false);
        std::memcpy(loadStartName, preset.properties.name, sizeof(loadStartName));
    }
    catch (const std::bad_alloc&)
    {
        loadStartPreset.clear();
        loadStartBank.clear();
    }
    for (auto& blob : loadStartBlobs)
        blob = nullptr;
}

void OS::releaseLoadStartState()
{
    const std::lock_guard blobs(blobMutex);
    if (--loadsRunning > 0)
        return;
    // The blobs handed out stay until the next load replaces them; the plain copies go now.
    loadStartPreset = {};
    loadStartBank = {};
}

i32 OS::setChunk(const void* data, i32 size, bool isPreset)
{
    // The copy of the state the load starts from is taken under the loads' lock, so no edit's refresh writes the
    // records meanwhile; it is let go before the lock, and with it the refresh an edit left to this load.
    const auto loads = lockStateLoads();
    keepLoadStartState();
    const juce::ScopeGuard released{[this] { releaseLoadStartState(); }};
    i32 result = -1;
    try
    {
        result = decodeState(data, size, isPreset);
        if (result != -1)
            undoManager.noteMemoryReplaced();
    }
    catch (const std::bad_alloc&)
    {
        decodeErrors[0] = 1;
        logError("Error decoding preset, out of memory");
        result = -1;
    }
    return result;
}

void OS::clearDecodeStatus() noexcept
{
    for (auto& flag : decodeErrors)
        flag = 0;
    futureFormat = 0;
    decodeErrorText = {};
    decodedStateVersion = 0;
    savedWithVersion = 0;
}

i32 OS::refuseCorrupted()
{
    logError(kCorruptedText);
    decodeErrors[1] = 1;
    return -1;
}

std::vector<u8> OS::decodeBlobBody(std::vector<u8>& blob, const u32 key[4])
{
    std::vector<u8> stream;
    const u32 maxSize = presetChunks.getMaxSize() + bankChunks.getMaxSize() + TolvenChunkList::kHeaderSize;
    if (StateBlob::decodeBody(blob, key, maxSize, stream) != StateBlob::BodyResult::ok)
    {
        decodeErrors[1] = 1;
        stream.clear();
    }
    return stream;
}

void OS::resetToLoadStart(bool isPreset)
{
    if (!isPreset)
    {
        setInstanceDefaults(instance);
        zeroRecord(instance.microtuning);
        setMidiLearnDefaults(instance.midiLearn);
    }
    else
    {
        // A sound keeps the instance, except the views that point into the previous sound.
        auto* arpSeq = reinterpret_cast<u8*>(&instance.arpSeqUi);
        std::memset(arpSeq + 8, 0, 136);
        std::memset(arpSeq + 280, 0, 136);
        std::memset(reinterpret_cast<u8*>(&instance.routingUi) + 16, 0, 160);
    }
    initPresetRecord(preset, false);
}

// Everything that can fail is checked before the sound is touched: a refused blob leaves the engine as the load
// found it (and getChunk working), and the caller keeps the blob.
i32 OS::decodeState(const void* data, i32 size, bool isPreset)
{
    clearDecodeStatus();
    const auto* bytes = static_cast<const u8*>(data);
    const size_t n = data != nullptr && size > 0 ? size_t(size) : 0;

    std::vector<u8> stream;
    bool legacy = false;
    bool version2x = false;
    const BlobVersion version = StateHeaders::matchBlobMagic(bytes, n, isPreset);
    switch (version)
    {
    case BlobVersion::v5:
    case BlobVersion::v45:
    case BlobVersion::v4:
    case BlobVersion::v35:
    case BlobVersion::v3:
    {
        std::vector<u8> blob(bytes, bytes + n);
        stream = decodeBlobBody(blob, StateBlob::nameBlockKey(version));
        if (stream.empty())
            return refuseCorrupted();
        break;
    }
    case BlobVersion::v23:
    case BlobVersion::v24:
    case BlobVersion::v25:
    case BlobVersion::v27:
    {
        std::vector<u8> blob(bytes, bytes + n);
        if (!StateBlob::unscrambleVersion2Body(blob))
            return refuseCorrupted();
        stream.assign(blob.begin() + StateBlob::kBodyOffset, blob.end());
        version2x = true;
        break;
    }
    case BlobVersion::v2:
    {
        std::vector<u8> block(bytes + std::min(n, StateHeaders::kHeaderSize), bytes + n);
        if (StateBlob::descrambleVersion2Block(block))
        {
            stream.assign(block.begin() + long(std::min(block.size(), StateBlob::kVersion2StreamOffset)), block.end());
            break;
        }
        logError("Error decoding preset, mcfact failed");
        logError(isPreset ? "Preset is in 2.0.0 - 2.2.1 MCFACT format! Cannot be loaded!"
                          : "Bank is in 2.0.0 - 2.2.1 MCFACT format! Cannot be loaded!");
        decodeErrors[isPreset ? 3 : 2] = 1;
        decodeErrorText = isPreset ? "Preset is in 2.0.0 - 2.2.1 MCFACT format and cannot be loaded"
                                   : "Bank is in 2.0.0 - 2.2.1 MCFACT format and cannot be loaded";
        return -1;
    }
    case BlobVersion::none:
        if (StateHeaders::startsWithProductWord(bytes, n))
        {
            // A newer format, or a blob of the other kind: the current sound stays, the engine stays silent.
            logError(kFutureText);
            futureFormat = 1;
            return -1;
        }
        legacy = isPreset ? StateHeaders::isPresetHeader(bytes, n) : StateHeaders::isBankHeader(bytes, n);
        if (!legacy)
            return refuseCorrupted();
        break;
    }
    if (!legacy && !TolvenChunkList::isValidStream(stream, true))
        return refuseCorrupted();

    {
        suspendAndLock();
        // Released however the block is left, so the audio path never stays locked.
        const juce::ScopeGuard resume{[this] { unlockAndResume(); }};
        initEventPool();
        // A preset load keeps the parts of the previous sound the instance's keep flags name.
        std::unique_ptr<OS_PRESET> previous;
        if (isPreset)
            previous.reset(new (std::nothrow) OS_PRESET(preset));
        resetToLoadStart(isPreset);
        if (legacy)
            savedWithVersion = decodeLegacyRecord(bytes, n, preset, isPreset ? nullptr : &instance.sound);
        else
        {
            presetChunks.read(stream);
            if (!isPreset)
                bankChunks.read(stream);
            if (!version2x)
                decodedStateVersion = preset.version;
        }
        if (decodedStateVersion > kNewestReadableVersion)
            futureFormat = 1;
        if (savedWithVersion == 0)
            savedWithVersion = decodedStateVersion;
        applyPreset(legacy, isPreset, previous.get());
        soundsInstalled.fetch_add(1, std::memory_order_release);
        if (!isPreset)
            rebuildControllerMap(false);
        updateFromPreset();
        // Still silent: the first block after the load starts from a clean running state.
        resetEngine(false);
        // Keys still down play on with the new sound: the next block replays them.
        processor.getNoteTracker().requestResend();
    }
    bindHostParameters();
    processor.updateHostProgramFunc.call();
    return size;
}


bool OS::reloadThroughChunk(bool isPreset)
{
    // The block is ours: a save on another thread meanwhile cannot free what the load reads.
    const auto blob = shareChunk(isPreset);
    if (blob == nullptr)
        return false;
    return setChunk(blob->data(), i32(blob->size()), isPreset) == i32(blob->size());
}

bool OS::reloadCurrentState()
{
    const auto loads = lockStateLoads();
    const juce::ScopedValueSetter<bool> keep(keepingLayerNames, true);
    return reloadThroughChunk(false);
}

bool OS::reloadPresetThroughChunk()
{
    return reloadThroughChunk(true);
}

bool OS::resetToInitSound()
{
    {
        // The edit buffer is what the audio thread renders from: it changes only while the render is held off.
        const auto loads = lockStateLoads();
        suspendAndLock();
        const juce::ScopeGuard resume{[this] { unlockAndResume(); }};
        // The init sound is applied like a loaded preset: what the user locked stays.
        std::unique_ptr<OS_PRESET> previous(new (std::nothrow) OS_PRESET(preset));
        initPreset(true);
        if (previous != nullptr)
            keepLockedParts(*previous);
    }
    return reloadPresetThroughChunk();
}
