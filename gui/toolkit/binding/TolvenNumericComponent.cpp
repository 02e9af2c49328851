/*
 * Passes a component's value change on to its registered listeners.
 */
#include "gui/toolkit/binding/TolvenNumericComponent.h"

namespace Tarq
{
void TolvenNumericComponent::notifyValueChanged()
{
    listeners.call([this](Listener& l) { l.numericValueChanged(*this); });
}
} // namespace Tarq
