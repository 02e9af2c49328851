#pragma once

#include "state/records/LayerRecords.h"
#include "gui/pages/layer/GUI_Envelope.h"

namespace Tarq
{
class LayerPageHost;

// The layer page's delegate over one multi-stage envelope record. Counts and loop indices in the record are
// bounded on every read, so a damaged record never makes the view read past its 128 points.
class GUI_ModEnvelopeDelegate : public GUI_Envelope::Delegate
{
  public:
    GUI_ModEnvelopeDelegate(MULTISTAGE_ENV_PRESET& envelope, LayerPageHost* pageHost) : record(envelope), host(pageHost) {}

    // The count the record may be trusted with: at most 128.
    static int pointCount(const MULTISTAGE_ENV_PRESET& record) noexcept;
    // Milliseconds below a second, else seconds; with sync on, the position in beats.
    static juce::String positionText(const MULTISTAGE_ENV_PRESET& record, float x);

    std::vector<GUI_Envelope::Point> getPoints() override;
    void setPoints(const std::vector<GUI_Envelope::Point>& points) override;
    void editFinished() override {}
    float getGridLength() override { return 1.0f; }
    bool isLooped() override { return record.looped != 0; }
    int getLoopStart() override;
    int getLoopEnd() override;
    void setLoopStart(int index) override;
    void setLoopEnd(int index) override;
    juce::String formatX(float x) override { return positionText(record, x); }

  private:
    void changed();

    MULTISTAGE_ENV_PRESET& record;
    LayerPageHost* host;
};
} // namespace Tarq
