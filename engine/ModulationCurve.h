#pragma once

// The ten curves shared by the main matrix and the layer and FX-group links; unknown indices pass the value.
// Not clamped: the inverted curves may leave -1..1 on purpose.
float applyModulationCurve(float value, int curve) noexcept;
