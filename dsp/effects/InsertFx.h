#pragma once

#include "framework/IEffect.h"

#include <memory>

namespace Tarq
{
// One insert slot of a chain: holds a ready-built effect of every insert type and forwards to the selected
// one, so a type change never constructs or destroys anything. With no selection every call is harmless.
class InsertFx : public IEffect
{
  public:
    static constexpr int kNumTypes = 31;
    static constexpr int kDistortion = 5;

    InsertFx();
    ~InsertFx() override;

    // The member of a type 0 to 30, null for any other value.
    IEffect* effectForType(int type) const noexcept;
    // Stores the type as given (also outside 0 to 30) and selects its member, or none.
    void select(int type) noexcept;

    bool needsLockToAllocate() override;
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    float getLatency() noexcept override;
    std::int32_t getTailSamples() noexcept override;
    void setSync(std::uint8_t mode) noexcept override;
    void setTempo(float bpm) noexcept override;
    void setBlockSize(std::uint32_t frames) override;
    void setSampleRate(float rate) override;
    void skip(int numSamples) noexcept override;
    void onFirstNoteOn() noexcept override;
    void onAllNotesOff() noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    IEffect* selectedEffect = nullptr;
    std::int32_t selectedType = 0;

  private:
    std::unique_ptr<IEffect> members[kNumTypes];
};
} // namespace Tarq
