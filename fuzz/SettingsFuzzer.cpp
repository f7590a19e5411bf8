#include "files/TextFileReading.h"
#include "settings/PluginSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    PluginSettings record;
    PluginSettings::applyJson (textFromBytes (data, size), record);
    return 0;
}
