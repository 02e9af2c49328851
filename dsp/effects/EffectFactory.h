#pragma once

#include "framework/IEffect.h"

#include <memory>

namespace Tarq::fx
{
// Builds the effect behind a chain slot kind (FXId) or an insert type (0 to 30).
namespace EffectFactory
{
// Null for the filter slot (a module) and the insert slots (the chain's InsertFx) and outside 0 to 23.
std::unique_ptr<IEffect> makeChainEffect(int fxId);
// Null outside 0 to 30.
std::unique_ptr<IEffect> makeInsertEffect(int type);
bool isChainEffectBuilt(int fxId) noexcept;
bool isInsertEffectBuilt(int type) noexcept;
} // namespace EffectFactory
} // namespace Tarq::fx
