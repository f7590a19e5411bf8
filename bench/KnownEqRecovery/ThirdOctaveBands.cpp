#include "ThirdOctaveBands.h"

#include <cmath>
#include <cstdio>

namespace KnownEqRecovery
{
double bandCentre (int band) { return 1000.0 * std::pow (2.0, band / 3.0); }

std::string bandName (int band)
{
    static const double mantissas[] = { 1.0, 1.25, 1.6, 2.0, 2.5, 3.15, 4.0, 5.0, 6.3, 8.0 };
    const int step = ((band % 10) + 10) % 10;
    const int decade = (band - step) / 10;
    const double hertz = mantissas[step] * std::pow (10.0, 3 + decade);
    char text[32];

    if (hertz < 1000.0)
        std::snprintf (text, sizeof (text), "%g Hz", hertz);
    else
        std::snprintf (text, sizeof (text), "%g kHz", hertz / 1000.0);

    return text;
}

int bandNumber (size_t index) { return lowestBand + (int) index; }
} // namespace KnownEqRecovery
