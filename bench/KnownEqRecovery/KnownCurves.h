#pragma once

#include "Audio.h"

#include <string>
#include <vector>

namespace KnownEqRecovery
{
enum class Shape
{
    lowShelf,
    peaking,
    highShelf
};

struct Section
{
    Shape shape;
    double frequency, gainDb, q;
};

struct Curve
{
    std::string name;
    std::vector<Section> sections;
};

// Three curves of different kinds: broad moves at both ends with a cut in
// the presence region, a gentle tilt, and narrower bells down to 80 Hz.
const std::vector<Curve>& knownCurves();

// Every channel through the curve's sections in turn, in double precision.
Audio applyCurve (const Audio& input, const Curve& curve);
} // namespace KnownEqRecovery
