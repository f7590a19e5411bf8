// Known-EQ recovery on real music: how closely the offline matcher undoes an
// equaliser whose curve is known exactly. Each track's excerpt is the source;
// the same excerpt through one of three fixed curves is the target; the
// matcher gives the source the target's balance, and the long-term
// 1/3-octave spectrum of what it wrote is compared with the target's. A
// perfect match leaves nothing but a level difference, which is removed, so
// what is left per band is the matcher's error in dB.
//
// usage: KnownEqRecovery --matcher PATH [--per-band] TRACK... [-- OPTION...]
//   --matcher PATH   the quillmatch program to measure
//   --per-band       also print every band's residual for every file
//   TRACK...         audio files libsndfile reads (WAV, FLAC, Ogg, ...); a
//                    40 s excerpt from 20 s in is used, or the whole track
//                    when it ends before that excerpt would
//   -- OPTION...     passed on to every match, e.g. -- --smooth 50%
//
// bench/known-eq-recovery runs it on five pieces of music.

#include "MatcherRun.h"
#include "Recovery.h"
#include "Report.h"

#include <cstdio>
#include <stdexcept>

namespace
{
struct Options
{
    std::string matcher;
    bool perBand = false;
    std::vector<std::filesystem::path> tracks;
    std::vector<std::string> matcherOptions;
};

Options parseOptions (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];

        if (argument == "--")
        {
            options.matcherOptions.assign (argv + i + 1, argv + argc);
            break;
        }

        if (argument == "--matcher" && i + 1 < argc)
            options.matcher = argv[++i];
        else if (argument == "--per-band")
            options.perBand = true;
        else if (argument.rfind ("--", 0) == 0)
            throw std::runtime_error ("unknown option " + argument);
        else
            options.tracks.emplace_back (argument);
    }

    if (options.matcher.empty() || options.tracks.empty())
        throw std::runtime_error ("usage: KnownEqRecovery --matcher PATH [--per-band] TRACK... [-- MATCHER OPTION...]");

    return options;
}
} // namespace

int main (int argc, char** argv)
{
    using namespace KnownEqRecovery;

    try
    {
        const auto options = parseOptions (argc, argv);
        ScratchFolder scratch;
        std::vector<Recovery> recoveries;

        // Every track is measured before anything is printed, so that a
        // failure part way leaves no partial table to be mistaken for a result.
        for (const auto& track : options.tracks)
        {
            const auto measured = measureTrack (track, options.matcher, options.matcherOptions, scratch.path);
            recoveries.insert (recoveries.end(), measured.begin(), measured.end());
        }

        printHeading (options.matcherOptions);
        printFiles (recoveries);

        if (options.perBand)
            printBands (recoveries);

        printSummary (recoveries);
        return 0;
    }
    catch (const std::exception& failure)
    {
        std::fprintf (stderr, "KnownEqRecovery: %s\n", failure.what());
        return 1;
    }
}
