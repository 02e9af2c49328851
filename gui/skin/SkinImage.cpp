#include "gui/skin/SkinImage.h"

namespace Tarq
{
bool SkinImage::isAvailable() const
{
    if (image.isValid()) return true;
    if (auto* f = std::get_if<juce::File>(&source)) return f->existsAsFile();
    if (auto* m = std::get_if<juce::MemoryBlock>(&source)) return m->getSize() != 0;
    return std::get<Embedded>(source).size != 0;
}

const juce::Image& SkinImage::getImage()
{
    if (image.isValid()) return image;
    if (auto* f = std::get_if<juce::File>(&source))
    {
        if (f->existsAsFile() && f->getSize() <= kMaxFileSize) image = juce::ImageFileFormat::loadFrom(*f);
    }
    else if (auto* m = std::get_if<juce::MemoryBlock>(&source))
    {
        if (m->getSize() != 0) image = juce::ImageFileFormat::loadFrom(m->getData(), m->getSize());
    }
    else if (auto& e = std::get<Embedded>(source); e.data != nullptr && e.size != 0)
    {
        image = juce::ImageFileFormat::loadFrom(e.data, e.size);
    }
    if (image.isValid() && opacity < 1.0f)
    {
        image = image.convertedToFormat(juce::Image::ARGB);
        image.multiplyAllAlphas(opacity);
    }
    return image;
}
} // namespace Tarq
