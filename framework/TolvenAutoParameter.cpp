/*
 * Lets the host read and move one engine parameter by its index. Values, defaults and step counts
 * come from the framework, while text goes through the optional converter functions first. A value
 * set off the message thread only raises a flag, which flushPendingChange later turns into a
 * change message.
 */
#include "framework/TolvenAutoParameter.h"

#include "framework/Tolven.h"

namespace Tarq
{
TolvenAutoParameter::TolvenAutoParameter(Tolven* f, i32 i, const char* parameterName, bool isAutomatable, bool isMeta)
    : juce::AudioProcessorParameterWithID(juce::ParameterID(juce::String(i), 1), juce::String::fromUTF8(parameterName)),
      framework(f), index(i), automatable(isAutomatable ? 1 : 0), meta(isMeta ? 1 : 0)
{
    framework->setParameterObject(index, this);
}

// The processor's base deletes its parameters after the engine is gone: the framework is not touched here.
TolvenAutoParameter::~TolvenAutoParameter() = default;

float TolvenAutoParameter::getValue() const
{
    return framework->getParameter(index);
}

void TolvenAutoParameter::setValue(float v)
{
    framework->setParameter(index, v);
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendChangeMessage();
    else
        changePending.store(true);
}

void TolvenAutoParameter::flushPendingChange()
{
    // Reading and clearing in one step keeps a set that lands meanwhile for the next flush;
    // several sets before a flush collapse into one message.
    if (changePending.exchange(false))
        sendChangeMessage();
}

float TolvenAutoParameter::getDefaultValue() const
{
    return framework->getParameterDefault(index);
}

int TolvenAutoParameter::getNumSteps() const
{
    return framework->getParameterSteps(index);
}

juce::String TolvenAutoParameter::getText(float v, int) const
{
    if (valueToText)
        return valueToText(v);
    char text[64] = {};
    framework->getParameterTextFor(index, text, 64, v);
    return juce::String::fromUTF8(text);
}

float TolvenAutoParameter::getValueForText(const juce::String& text) const
{
    if (textToValue)
        return textToValue(text);
    // Typed text is a plain number, so it has to be scaled to the normalised range.
    return framework->normaliseParameter(index, text.getFloatValue());
}
} // namespace Tarq
