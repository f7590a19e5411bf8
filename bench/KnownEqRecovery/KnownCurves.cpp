/*
 * Supplies the fixed equaliser curves and runs audio through them as chains of second-order
 * filters. Each section's frequency, gain and Q become coefficients for the audio's own sample
 * rate, and each channel then passes through the sections in order, a section working on what the
 * one before it produced. The input is left untouched, since filtering happens in a copy.
 */
#include "KnownCurves.h"

#include <cmath>

namespace KnownEqRecovery
{
namespace
{
// A biquad of the Audio EQ Cookbook, normalised so that a0 is 1, run as
// transposed direct form II in double precision.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    // The two delayed sums carried from one sample to the next. Starting at zero is the same as
    // silence before the first sample.
    double z1 = 0.0, z2 = 0.0;

    double process (double x)
    {
        const double y = b0 * x + z1;
        // z1 needs the z2 of the previous sample, so it has to be updated before z2 is
        // overwritten.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Biquad designBiquad (const Section& section, double sampleRate)
{
    // Dividing by 40 rather than 20 gives the square root of the amplitude gain, because the
    // formulas below apply a twice. For 6 dB, a is about 1.413 and a * a about 1.995.
    const double a = std::pow (10.0, section.gainDb / 40.0);
    const double w0 = 2.0 * M_PI * section.frequency / sampleRate;
    const double cosW0 = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * section.q);
    const double shelfAlpha = 2.0 * std::sqrt (a) * alpha;
    double b0, b1, b2, a0, a1, a2;

    switch (section.shape)
    {
        // The gain works out as a * a at 0 Hz and 1 at half the sample rate; the high shelf has
        // these the other way round.
        case Shape::lowShelf:
            b0 = a * ((a + 1.0) - (a - 1.0) * cosW0 + shelfAlpha);
            b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW0);
            b2 = a * ((a + 1.0) - (a - 1.0) * cosW0 - shelfAlpha);
            a0 = (a + 1.0) + (a - 1.0) * cosW0 + shelfAlpha;
            a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW0);
            a2 = (a + 1.0) + (a - 1.0) * cosW0 - shelfAlpha;
            break;

        case Shape::highShelf:
            b0 = a * ((a + 1.0) + (a - 1.0) * cosW0 + shelfAlpha);
            b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW0);
            b2 = a * ((a + 1.0) + (a - 1.0) * cosW0 - shelfAlpha);
            a0 = (a + 1.0) - (a - 1.0) * cosW0 + shelfAlpha;
            a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW0);
            a2 = (a + 1.0) - (a - 1.0) * cosW0 - shelfAlpha;
            break;

        case Shape::peaking:
        // Sharing the peaking case with default means the coefficients are assigned whatever the
        // shape's value.
        default:
            // At 0 dB a is 1, the numerator equals the denominator and the signal passes
            // unchanged.
            b0 = 1.0 + alpha * a;
            b1 = -2.0 * cosW0;
            b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a;
            a1 = -2.0 * cosW0;
            a2 = 1.0 - alpha / a;
            break;
    }

    Biquad biquad;
    biquad.b0 = b0 / a0;
    biquad.b1 = b1 / a0;
    biquad.b2 = b2 / a0;
    biquad.a1 = a1 / a0;
    biquad.a2 = a2 / a0;
    return biquad;
}
} // namespace

const std::vector<Curve>& knownCurves()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<Curve> curves {
        { "a", { { Shape::lowShelf, 200.0, 6.0, 0.707 }, { Shape::peaking, 2000.0, -5.0, 1.0 }, { Shape::highShelf, 8000.0, 4.0, 0.707 } } },
        { "b", { { Shape::lowShelf, 120.0, -3.0, 0.707 }, { Shape::peaking, 600.0, 3.0, 0.7 }, { Shape::highShelf, 5000.0, -4.0, 0.707 } } },
        { "c", { { Shape::peaking, 80.0, 4.0, 1.2 }, { Shape::peaking, 350.0, -3.0, 2.0 }, { Shape::peaking, 4000.0, 2.5, 1.5 } } },
    };

    return curves;
}

Audio applyCurve (const Audio& input, const Curve& curve)
{
    Audio output = input;

    for (int channel = 0; channel < input.channels; ++channel)
    {
        for (const auto& section : curve.sections)
        {
            // A new filter for each channel and section keeps one channel's state from leaking
            // into the next.
            auto biquad = designBiquad (section, input.sampleRate);

            for (size_t frame = 0; frame < input.frames(); ++frame)
            {
                // Filtering in place is what chains the sections: the second one reads the samples
                // the first has just written.
                auto& sample = output.samples[frame * (size_t) input.channels + (size_t) channel];
                sample = biquad.process (sample);
            }
        }
    }

    return output;
}
} // namespace KnownEqRecovery
