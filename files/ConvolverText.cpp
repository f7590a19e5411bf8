#include "files/ConvolverText.h"

#include "files/ConfigurationText.h"

namespace ConvolverText
{
juce::String pipeWireFilterChain (const juce::File& response)
{
    return ConfigurationText::pipeWireSink ("                    { type = builtin name = convolver label = convolver config = { filename = "
                                                + ConfigurationText::quoted (response.getFullPathName()) + " channel = 0 } }\n",
                                            {});
}

juce::String camillaDsp (const juce::File& response, int sampleRate)
{
    return ConfigurationText::camillaDsp (sampleRate,
                                          "  response:\n"
                                          "    type: Conv\n"
                                          "    parameters:\n"
                                          "      type: Wav\n"
                                          "      filename: "
                                              + ConfigurationText::quoted (response.getFullPathName())
                                              + "\n"
                                                "      channel: 0\n",
                                          { "response" });
}
} // namespace ConvolverText
