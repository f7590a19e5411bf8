/*
 * Gives each heard signal the lower-case word that messages use, with mid also serving as the
 * fallback after the switch.
 */
#include "cli/MatchCorrections.h"

const char* signalName (Quillmatch::HeardSignal signal) noexcept
{
    switch (signal)
    {
        case Quillmatch::HeardSignal::side:
            return "side";
        case Quillmatch::HeardSignal::left:
            return "left";
        case Quillmatch::HeardSignal::right:
            return "right";
        case Quillmatch::HeardSignal::mid:
            break;
    }

    return "mid";
}
