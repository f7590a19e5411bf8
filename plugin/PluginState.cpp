#include "plugin/PluginProcessor.h"

#include "engine/ParameterTables.h"
#include "engine/RecordingRates.h"
#include "engine/Regrid.h"
#include "files/DecimalText.h"
#include "plugin/ResponseCoding.h"
#include "plugin/StateBlob.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const char* const targetTag = "TargetFrequencyResponse";
const char* const sourceTag = "SourceFrequencyResponse";
const char* const countAttribute = "blocksProcessed";

// Added with the second form of the state: the rate each side stands for, and
// the form's number on the root. A reader that knows neither takes the sides
// at its host rate, as the first form always did.
const char* const rateAttribute = "sampleRate";

// Added with curves as sides: a side that is a curve (a shape without a
// level) says so. A reader that does not know it takes the curve as a
// spectrum of one window, its shape kept.
const char* const curveAttribute = "curve";
// Added with grids finer than 16384 bins (sides analysed above 48 kHz): the
// side's text holds it on the 16384-bin grid at its rate, which every reader
// takes, and this attribute the whole finer grid, which a reader that knows
// it takes instead. A reader that does not know it drops it with the side it
// replaces, so it never outlives a side it no longer matches.
const char* const fineAttribute = "fineMagnitudes";

// Added with Match Mode: the second channel's side (the side's or the
// right's), whole, with its count, rate and curve mark, on the element of
// the first channel's side, and only when it holds something, so a project
// matched as one stereo signal is saved as it always was. A reader that
// does not know them drops them with the element it replaces; the second
// channel then starts empty.
const char* const secondAttribute = "secondMagnitudes";
const char* const secondCountAttribute = "secondBlocksProcessed";
const char* const secondRateAttribute = "secondSampleRate";
const char* const secondCurveAttribute = "secondCurve";
const char* const versionAttribute = "stateVersion";
constexpr int stateVersion = 2;

// The first parameter added after the twelve every project has listed.
constexpr int firstAddedParameter = Quillmatch::TargetInput;

// More windows than any capture takes (at one window per 2048 samples, 2^30
// windows are over a year of audio at 48 kHz and a month at 768 kHz): a count
// beyond it is made up, and would overflow an int as captures add to it.
constexpr int mostWindows = 1 << 30;

bool isStoredCount (int count) noexcept
{
    return count >= 0 && count <= mostWindows;
}

bool isStoredRate (int rate) noexcept
{
    return rate == 0 || Quillmatch::isRecordingRate (rate);
}

bool allFinite (const std::vector<float>& values)
{
    return std::all_of (values.begin(), values.end(), [] (float v)
                        { return std::isfinite (v); });
}

// The second channel's side as the element holds it: empty when it holds
// none, or one that cannot stand for a side.
void takeSecondChannel (const juce::XmlElement& element, Quillmatch::FrequencyResponse& second)
{
    second.clear();
    const auto grid = element.hasAttribute (secondAttribute) ? decodeGrid (element.getStringAttribute (secondAttribute)) : std::nullopt;
    const auto count = parseLeadingInt (element.getStringAttribute (secondCountAttribute));
    const auto rate = parseLeadingInt (element.getStringAttribute (secondRateAttribute));

    if (! grid.has_value() || ! isStoredCount (count) || ! isStoredRate (rate) || ! allFinite (*grid))
        return;

    second.magnitudes = *grid;
    second.blocksProcessed = count;
    second.sampleRate = rate;
    second.isCurve = element.getBoolAttribute (secondCurveAttribute) && count > 0;
}

// Takes the named response element out of the document (so it never enters
// the parameter tree) and decodes it into the response, and the second
// channel's side it carries into second.
void takeResponse (juce::XmlElement& root, const char* tag, Quillmatch::FrequencyResponse& response, Quillmatch::FrequencyResponse& second)
{
    for (auto* child : root.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (tag))
            continue;

        const auto text = child->getAllSubText();
        const auto count = child->hasAttribute (countAttribute) ? parseLeadingInt (child->getStringAttribute (countAttribute)) : 1;
        const auto rate = child->hasAttribute (rateAttribute) ? parseLeadingInt (child->getStringAttribute (rateAttribute)) : 0;
        const auto isCurve = child->getBoolAttribute (curveAttribute);
        const auto fine = child->hasAttribute (fineAttribute) ? decodeGrid (child->getStringAttribute (fineAttribute)) : std::nullopt;
        takeSecondChannel (*child, second);
        root.removeChildElement (child, true);

        // A side holding values that are not numbers, a window count out of
        // range or a rate no recording has is taken as missing (a rate of 0
        // follows the host, as the first form of the state did). A short text
        // replaces only the leading bins, as it always did.
        if (! isStoredCount (count) || ! isStoredRate (rate))
            return;

        auto decoded = std::make_unique<Quillmatch::FrequencyResponse> (response);

        if (decoded->size() != Quillmatch::fftSize)
            decoded->clear();

        if (fine.has_value() && fine->size() != static_cast<size_t> (Quillmatch::fftSize))
            decoded->magnitudes = *fine;
        else
            decodeMagnitudes (text, *decoded);

        if (allFinite (decoded->magnitudes))
        {
            response.magnitudes = decoded->magnitudes;
            response.blocksProcessed = count;
            response.sampleRate = rate;
            response.isCurve = isCurve && count > 0;
        }

        return;
    }
}
} // namespace

void MarlowickAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = valueTreeState.copyState().createXml();
    auto& engine = spectrumController;

    if (xml == nullptr)
        return;

    xml->setAttribute (versionAttribute, stateVersion);

    // A parameter that a restored project did not list and that has not
    // moved since has no value in the tree yet: it is saved with the one it
    // has, so every state lists them all.
    for (const auto* id : Quillmatch::ParameterIds)
    {
        auto* element = xml->getChildByAttribute ("id", id);

        if (element == nullptr)
        {
            element = xml->createNewChildElement ("PARAM");
            element->setAttribute ("id", id);
        }

        if (! element->hasAttribute ("value"))
            if (auto* parameter = valueTreeState.getParameter (id))
                element->setAttribute ("value", parameter->convertFrom0to1 (parameter->getValue()));
    }

    {
        for (const auto side : { Quillmatch::Side::target, Quillmatch::Side::source })
        {
            const auto response = engine.sideCopy (side);
            const auto second = engine.sideCopy (side, 1);
            auto* element = new juce::XmlElement (side == Quillmatch::Side::target ? targetTag : sourceTag);
            Quillmatch::FrequencyResponse scratch;
            const auto rate = response.rateAt (engine.hostSampleRate.load());
            element->addTextElement (encodeMagnitudes (Quillmatch::onGrid (response, rate, Quillmatch::fftSize, scratch).magnitudes));
            element->setAttribute (countAttribute, response.blocksProcessed);

            // A side that follows the host (restored from an older project)
            // keeps following it: the rate it was made at is not known.
            if (response.sampleRate > 0)
                element->setAttribute (rateAttribute, response.sampleRate);

            if (response.isCurve)
                element->setAttribute (curveAttribute, 1);

            if (response.size() != Quillmatch::fftSize)
                element->setAttribute (fineAttribute, encodeMagnitudes (response.magnitudes));

            if (second.blocksProcessed > 0)
            {
                element->setAttribute (secondAttribute, encodeMagnitudes (second.magnitudes));
                element->setAttribute (secondCountAttribute, second.blocksProcessed);
                element->setAttribute (secondRateAttribute, second.sampleRate);

                if (second.isCurve)
                    element->setAttribute (secondCurveAttribute, 1);
            }

            xml->addChildElement (element);
        }
    }

    copyXmlToBinary (*xml, destData);
}

void MarlowickAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto& engine = spectrumController;

    // The worker's turns wait for the whole state: no correction is built
    // from a restore half done, the new project's sides with the old one's
    // parameters, and heard on its way to the right one.
    auto turns = engine.holdTurns();
    auto xml = parseStateBlob (data, sizeInBytes);

    if (xml != nullptr)
    {
        for (const auto& [side, tag] : { std::pair { Quillmatch::Side::target, targetTag }, std::pair { Quillmatch::Side::source, sourceTag } })
        {
            auto first = engine.sideCopy (side);
            auto second = engine.sideCopy (side, 1);
            takeResponse (*xml, tag, first, second);
            engine.replaceSide (side, std::move (first));
            engine.replaceSide (side, std::move (second), std::nullopt, 1);
        }

        // The form's number is the blob's, not a property of the parameters.
        xml->removeAttribute (versionAttribute);

        // A project saved before a parameter existed plays as it did then:
        // the parameter takes its default rather than keeping what this
        // instance had.
        for (int index = firstAddedParameter; index < Quillmatch::numParameters; ++index)
        {
            const auto* id = Quillmatch::ParameterIds[static_cast<size_t> (index)];

            auto* parameter = valueTreeState.getParameter (id);

            if (parameter != nullptr && xml->getChildByAttribute ("id", id) == nullptr)
            {
                auto* element = xml->createNewChildElement ("PARAM");
                element->setAttribute ("id", id);
                element->setAttribute ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()));
            }
        }

        if (xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
            valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
    }

    reapplyAllParams();

    engine.restartWindows();
    engine.refreshDeltaResponse();

    announceParametersToHost();

    // The restored correction is built now rather than at the worker's next
    // turns: a host that plays at once, however fast, hears it from its
    // first block.
    turns.unlock();
    buildCorrectionsNow (false);
}
