#include "engine/ParametricFit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Quillmatch
{
namespace
{
constexpr double lowestHz = 20.0;
constexpr double highestHz = 20000.0;
constexpr double largestGainDb = 30.0;

// The steps of the fit: a few for each band as it is added, then the whole.
constexpr int stepsPerAddedBand = 25;
constexpr int finalSteps = 80;

// The points the bands are fitted at: 1/24 octave apart, each with its
// z^-1 and z^-2 on the unit circle.
constexpr int pointsPerOctave = 24;

// The highest frequency fitted: 20 kHz, or just below Nyquist at lower rates.
double topHz (double sampleRate)
{
    return std::min (highestHz, 0.45 * sampleRate);
}

struct FitPoint
{
    double hz;
    double db;
    std::complex<double> z1;
    std::complex<double> z2;
};

struct Biquad
{
    double b0, b1, b2, a0, a1, a2;
};

Biquad biquadOf (const ParametricBand& band, double sampleRate)
{
    const auto w0 = 2.0 * std::numbers::pi * band.hz / sampleRate;
    const auto cosW = std::cos (w0);
    const auto alpha = std::sin (w0) / (2.0 * band.q);
    const auto a = std::pow (10.0, band.gainDb / 40.0);
    const auto shelfAlpha = 2.0 * std::sqrt (a) * alpha;

    switch (band.type)
    {
        case BandType::lowShelf:
            return { a * ((a + 1.0) - (a - 1.0) * cosW + shelfAlpha), 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW), a * ((a + 1.0) - (a - 1.0) * cosW - shelfAlpha),
                     (a + 1.0) + (a - 1.0) * cosW + shelfAlpha, -2.0 * ((a - 1.0) + (a + 1.0) * cosW), (a + 1.0) + (a - 1.0) * cosW - shelfAlpha };
        case BandType::highShelf:
            return { a * ((a + 1.0) + (a - 1.0) * cosW + shelfAlpha), -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW), a * ((a + 1.0) + (a - 1.0) * cosW - shelfAlpha),
                     (a + 1.0) - (a - 1.0) * cosW + shelfAlpha, 2.0 * ((a - 1.0) - (a + 1.0) * cosW), (a + 1.0) - (a - 1.0) * cosW - shelfAlpha };
        case BandType::peaking:
            break;
    }

    return { 1.0 + alpha * a, -2.0 * cosW, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosW, 1.0 - alpha / a };
}

double gainDbAt (const Biquad& biquad, std::complex<double> z1, std::complex<double> z2)
{
    const auto numerator = biquad.b0 + biquad.b1 * z1 + biquad.b2 * z2;
    const auto denominator = biquad.a0 + biquad.a1 * z1 + biquad.a2 * z2;
    return 10.0 * std::log10 (std::norm (numerator) / std::norm (denominator));
}

std::vector<FitPoint> fitPoints (const std::vector<CurvePoint>& curve, double sampleRate)
{
    std::vector<FitPoint> points;

    for (auto hz = lowestHz; hz <= topHz (sampleRate) * 1.0001; hz *= std::exp2 (1.0 / pointsPerOctave))
    {
        // The curve between its points, on a logarithmic frequency axis.
        const auto after = std::lower_bound (curve.begin(), curve.end(), hz, [] (const CurvePoint& point, double value)
                                             { return point.hz < value; });
        double db = 0.0;

        if (after == curve.begin())
            db = curve.front().db;
        else if (after == curve.end())
            db = curve.back().db;
        else
        {
            const auto& before = *(after - 1);
            const auto t = std::log (hz / before.hz) / std::log (after->hz / before.hz);
            db = before.db + t * (after->db - before.db);
        }

        const auto w = 2.0 * std::numbers::pi * hz / sampleRate;
        points.push_back ({ hz, db, std::polar (1.0, -w), std::polar (1.0, -2.0 * w) });
    }

    return points;
}

// Levenberg-Marquardt over the bands' log2 frequency, gain and log2 Q, each
// band's response kept per point.
class Fitter
{
public:
    Fitter (std::vector<FitPoint> fitted, double rate, ShelfQ shelves)
        : points (std::move (fitted)), sampleRate (rate), top (topHz (rate)), shelfQ (shelves)
    {
    }

    void add (ParametricBand band)
    {
        bands.push_back (clamped (band));
        responses.push_back (responseOf (bands.back()));
    }

    // The residual, smoothed over 1/8 octave, where it is largest.
    std::pair<double, double> largestResidual() const
    {
        const auto residual = residuals();
        constexpr int reach = pointsPerOctave / 16;
        std::pair<double, double> largest { points.front().hz, 0.0 };

        for (int k = 0; k < static_cast<int> (points.size()); ++k)
        {
            double sum = 0.0;
            int count = 0;

            for (int j = std::max (0, k - reach); j <= std::min (static_cast<int> (points.size()) - 1, k + reach); ++j, ++count)
                sum += residual[static_cast<size_t> (j)];

            if (std::abs (sum / count) > std::abs (largest.second))
                largest = { points[static_cast<size_t> (k)].hz, -sum / count };
        }

        return largest;
    }

    // Steps on the bands from firstBand on.
    void optimise (size_t firstBand, int steps)
    {
        auto lambda = 1e-3;
        auto cost = costOf (residuals());

        for (int step = 0; step < steps && lambda < 1e10; ++step)
        {
            const auto residual = residuals();
            const auto columns = jacobian (firstBand);
            const auto delta = solve (columns, residual, lambda);

            auto trialBands = bands;
            auto trialResponses = responses;

            for (size_t b = firstBand; b < bands.size(); ++b)
            {
                const auto* d = &delta[3 * (b - firstBand)];
                auto& band = trialBands[b];
                band.hz *= std::exp2 (d[0]);
                band.gainDb += d[1];
                band.q *= std::exp2 (d[2]);
                band = clamped (band);
                trialResponses[b] = responseOf (band);
            }

            const auto trialCost = costOf (residualsOf (trialResponses));

            if (trialCost < cost)
            {
                const auto improvement = cost - trialCost;
                bands = std::move (trialBands);
                responses = std::move (trialResponses);
                cost = trialCost;
                lambda = std::max (lambda / 3.0, 1e-9);

                if (improvement < 1e-9 * cost)
                    break;
            }
            else
            {
                lambda *= 4.0;
            }
        }
    }

    const std::vector<ParametricBand>& fitted() const noexcept { return bands; }

    std::vector<double> responseOf (const ParametricBand& band) const
    {
        const auto biquad = biquadOf (band, sampleRate);
        std::vector<double> response (points.size());

        for (size_t k = 0; k < points.size(); ++k)
            response[k] = gainDbAt (biquad, points[k].z1, points[k].z2);

        return response;
    }

private:
    ParametricBand clamped (ParametricBand band) const
    {
        band.hz = std::clamp (band.hz, lowestHz, top);
        band.gainDb = std::clamp (band.gainDb, -largestGainDb, largestGainDb);
        if (band.type == BandType::peaking)
            band.q = std::clamp (band.q, 0.2, 8.0);
        else
            band.q = shelfQ == ShelfQ::slopeOne ? std::sqrt (0.5) : std::clamp (band.q, 0.4, 1.2);

        return band;
    }

    std::vector<double> residualsOf (const std::vector<std::vector<double>>& bandResponses) const
    {
        std::vector<double> residual (points.size());

        for (size_t k = 0; k < points.size(); ++k)
        {
            auto model = 0.0;

            for (const auto& response : bandResponses)
                model += response[k];

            residual[k] = model - points[k].db;
        }

        return residual;
    }

    std::vector<double> residuals() const { return residualsOf (responses); }

    static double costOf (const std::vector<double>& residual)
    {
        double sum = 0.0;

        for (const auto value : residual)
            sum += value * value;

        return sum;
    }

    // One column per parameter, three per band fitted.
    std::vector<std::vector<double>> jacobian (size_t firstBand) const
    {
        constexpr double step = 1e-4;
        std::vector<std::vector<double>> columns;

        for (size_t b = firstBand; b < bands.size(); ++b)
        {
            for (int parameter = 0; parameter < 3; ++parameter)
            {
                auto moved = bands[b];

                if (parameter == 0)
                    moved.hz *= std::exp2 (step);
                else if (parameter == 1)
                    moved.gainDb += step;
                else
                    moved.q *= std::exp2 (step);

                auto column = responseOf (moved);

                for (size_t k = 0; k < points.size(); ++k)
                    column[k] = (column[k] - responses[b][k]) / step;

                columns.push_back (std::move (column));
            }
        }

        return columns;
    }

    // The damped normal equations (J'J + lambda diag(J'J)) delta = -J'r, by
    // elimination with partial pivoting.
    static std::vector<double> solve (const std::vector<std::vector<double>>& columns, const std::vector<double>& residual, double lambda)
    {
        const auto n = columns.size();
        std::vector<std::vector<double>> matrix (n, std::vector<double> (n + 1));

        for (size_t i = 0; i < n; ++i)
        {
            for (size_t j = i; j < n; ++j)
            {
                double sum = 0.0;

                for (size_t k = 0; k < residual.size(); ++k)
                    sum += columns[i][k] * columns[j][k];

                matrix[i][j] = matrix[j][i] = sum;
            }

            double gradient = 0.0;

            for (size_t k = 0; k < residual.size(); ++k)
                gradient += columns[i][k] * residual[k];

            matrix[i][n] = -gradient;
        }

        for (size_t i = 0; i < n; ++i)
            matrix[i][i] += lambda * matrix[i][i] + 1e-12;

        for (size_t i = 0; i < n; ++i)
        {
            auto pivot = i;

            for (auto r = i + 1; r < n; ++r)
                if (std::abs (matrix[r][i]) > std::abs (matrix[pivot][i]))
                    pivot = r;

            std::swap (matrix[i], matrix[pivot]);

            for (auto r = i + 1; r < n; ++r)
            {
                const auto factor = matrix[r][i] / matrix[i][i];

                for (auto c = i; c <= n; ++c)
                    matrix[r][c] -= factor * matrix[i][c];
            }
        }

        std::vector<double> delta (n);

        for (auto i = n; i-- > 0;)
        {
            auto sum = matrix[i][n];

            for (auto c = i + 1; c < n; ++c)
                sum -= matrix[i][c] * delta[c];

            delta[i] = sum / matrix[i][i];
        }

        return delta;
    }

    std::vector<FitPoint> points;
    double sampleRate;
    double top;
    ShelfQ shelfQ;
    std::vector<ParametricBand> bands;
    std::vector<std::vector<double>> responses;
};

double rounded (double value, double step)
{
    return std::round (value / step) * step + 0.0;
}

// The bands' error against the curve at every one of its own points from
// 20 Hz to the top fitted (the fit itself sees every other one at most, so
// its error there could understate what a reader hears between them), and
// the preamp that keeps their peak, anywhere up to Nyquist, at 0 dB.
void measure (ParametricFit& fit, const std::vector<CurvePoint>& curve, double sampleRate)
{
    double squares = 0.0;
    int count = 0;

    for (const auto& point : curve)
    {
        if (point.hz < lowestHz || point.hz > topHz (sampleRate) * 1.0001)
            continue;

        double total = 0.0;

        for (const auto& band : fit.bands)
            total += bandGainDb (band, sampleRate, point.hz);

        const auto error = total - point.db;
        squares += error * error;
        fit.maxErrorDb = std::max (fit.maxErrorDb, std::abs (error));
        ++count;
    }

    fit.rmsErrorDb = count > 0 ? std::sqrt (squares / static_cast<double> (count)) : 0.0;

    auto peak = 0.0;

    for (auto hz = 10.0; hz < 0.5 * sampleRate; hz *= std::exp2 (1.0 / 96.0))
    {
        double total = 0.0;

        for (const auto& band : fit.bands)
            total += bandGainDb (band, sampleRate, hz);

        peak = std::max (peak, total);
    }

    fit.preampDb = -std::ceil (peak * 100.0) / 100.0 + 0.0;
}
} // namespace

double bandGainDb (const ParametricBand& band, double sampleRate, double hz)
{
    const auto w = 2.0 * std::numbers::pi * hz / sampleRate;
    return gainDbAt (biquadOf (band, sampleRate), std::polar (1.0, -w), std::polar (1.0, -2.0 * w));
}

ParametricFit fitParametric (const std::vector<CurvePoint>& curve, double sampleRate, int numBands, ShelfQ shelfQ)
{
    ParametricFit fit;

    if (curve.empty() || sampleRate <= 2.0 * lowestHz)
        return fit;

    Fitter fitter (fitPoints (curve, sampleRate), sampleRate, shelfQ);
    numBands = std::clamp (numBands, minBands, maxBands);
    auto peaks = numBands;

    if (numBands >= 3)
    {
        fitter.add ({ BandType::lowShelf, 100.0, 0.0, 0.7 });
        fitter.add ({ BandType::highShelf, 8000.0, 0.0, 0.7 });
        fitter.optimise (0, stepsPerAddedBand);
        peaks -= 2;
    }

    for (int added = 0; added < peaks; ++added)
    {
        const auto [hz, gainDb] = fitter.largestResidual();
        fitter.add ({ BandType::peaking, hz, gainDb, 1.4 });
        fitter.optimise (fitter.fitted().size() - 1, stepsPerAddedBand);
    }

    fitter.optimise (0, finalSteps);

    for (auto band : fitter.fitted())
    {
        band.hz = rounded (band.hz, 0.01);
        band.gainDb = rounded (band.gainDb, 0.01);
        band.q = rounded (band.q, 0.001);
        fit.bands.push_back (band);
    }

    measure (fit, curve, sampleRate);
    return fit;
}

} // namespace Quillmatch
