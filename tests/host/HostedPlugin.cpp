/*
 * Loads a built plug-in through JUCE's format hosts and checks that the binary in memory is the
 * build's own. A format name selects the host, a scan yields the plug-in descriptions, and
 * instantiation accepts exactly one of them before comparing the process's loaded shared objects
 * with the expected files. Failures are reported to GoogleTest and returned as null, so callers
 * must check the pointer. The scans and instantiation share one format manager, which keeps what
 * an earlier LV2 scan registered. Separate helpers find a binary's executable address range and
 * look up a parameter by name.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <link.h>
#include <mutex>
#include <vector>

namespace
{
juce::AudioPluginFormatManager& formats()
{
    static juce::AudioPluginFormatManager manager;

    // The manager outlives the call, so the count check keeps a second call from registering the
    // default formats twice.
    if (manager.getNumFormats() == 0)
        manager.addDefaultFormats();

    return manager;
}

// The result belongs to the shared manager and must not be deleted; an unknown name gives nullptr.
juce::AudioPluginFormat* findFormat (const char* name)
{
    for (int i = 0; i < formats().getNumFormats(); ++i)
        if (formats().getFormat (i)->getName() == name)
            return formats().getFormat (i);

    return nullptr;
}

// Every shared object of this process whose file is named like the one given.
std::vector<std::filesystem::path> loadedCopiesOf (const std::filesystem::path& binary)
{
    struct Search
    {
        std::string fileName;
        std::vector<std::filesystem::path> found;
    } search { binary.filename().string(), {} };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
                     {
        auto& s = *static_cast<Search*> (data);
        const std::filesystem::path path (info->dlpi_name != nullptr ? info->dlpi_name : "");

        // Only the file name is compared, so a copy in another directory is collected too; telling
        // it from the build is left to the caller.
        if (path.filename() == s.fileName)
            s.found.push_back (path);

        // Zero keeps the iteration going, since several objects may share the name.
        return 0; },
                     &search);

    return search.found;
}

// Compares the files themselves rather than the spelling, so a symlink matches its target. The
// error_code overload makes a path that can't be resolved count as different instead of throwing.
bool isSameFile (const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent (a, b, error);
}
} // namespace

// Gives the half-open range from the lowest executable segment's start to the highest one's end,
// in this process's addresses. Gaps between segments are included: with a load base of 0x10000,
// segments at 0x1000 (size 0x200) and 0x3000 (size 0x100) give 0x11000 to 0x13100. Both ends are
// null if the binary isn't loaded.
CodeRange codeOf (const char* binary)
{
    struct Search
    {
        std::filesystem::path binary;
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
    } search { binary };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
                     {
        auto& s = *static_cast<Search*> (data);

        // The program itself has no name here.
        const std::filesystem::path path (info->dlpi_name == nullptr || *info->dlpi_name == 0 ? "/proc/self/exe" : info->dlpi_name);

        if (! isSameFile (path, s.binary))
            return 0;

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];

            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
            {
                const auto start = static_cast<std::uintptr_t> (info->dlpi_addr + segment.p_vaddr);
                // Zero marks "no segment yet"; a plain minimum would stay at zero forever.
                s.from = s.from == 0 ? start : std::min (s.from, start);
                s.to = std::max (s.to, static_cast<std::uintptr_t> (start + segment.p_memsz));
            }
        }

        // A non-zero result ends the iteration, as the binary has been found.
        return 1; },
                     &search);

    return { reinterpret_cast<const void*> (search.from), reinterpret_cast<const void*> (search.to) };
}

juce::StringArray scanIdentifiers (const HostedFormat& format)
{
    auto* pluginFormat = findFormat (format.name);

    if (pluginFormat == nullptr)
        return {};

    // The framework's LV2 host knows every bundle of the machine's LV2
    // folders at once; the build folder is added to them once (as a host's
    // scan would), which lists every plug-in it then knows.
    if (juce::String (format.name) == "LV2")
    {
        static juce::StringArray known;
        static std::once_flag added;
        // Only the first call searches; later ones get the same list, even if their bundle lies in
        // another folder.
        std::call_once (added, [&]
                        { known = pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (format.bundle).getParentDirectory().getFullPathName()), false, false); });
        return known;
    }

    return pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (format.bundle).getParentDirectory().getFullPathName()), false, false);
}

juce::OwnedArray<juce::PluginDescription> scanBundle (const HostedFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;

    // Chosen by identity: the LV2 URI among everything the scan found, or
    // the VST3 bundle itself.
    if (juce::String (format.name) == "LV2")
        scanIdentifiers (format);

    if (auto* pluginFormat = findFormat (format.name))
        pluginFormat->findAllTypesForFile (found, format.identifier);

    return found;
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (const HostedFormat& format, double sampleRate, int blockSize)
{
    const auto found = scanBundle (format);

    // Zero matches leave nothing to load and several leave the choice open, so both are failures.
    if (found.size() != 1)
    {
        ADD_FAILURE() << format.name << ": " << found.size() << " plug-ins found for " << format.identifier << ", expected exactly the build's";
        return nullptr;
    }

    juce::String error;
    auto plugin = formats().createPluginInstance (*found[0], sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << format.name << ": the build's plug-in did not load: " << error;
        return nullptr;
    }

    // Both formats' binaries end up loaded in this process, and nothing else
    // of the same name may be: anything else is an installed copy that the
    // host picked instead of the build.
    const std::filesystem::path expected (format.binary);
    auto loadedTheBuild = false;

    // This has to follow instantiation, which is what brings the binary into the process.
    // ADD_FAILURE doesn't leave the function, hence the explicit returns, which also destroy the
    // instance.
    for (const auto& copy : loadedCopiesOf (expected))
    {
        const auto isBuild = std::any_of (std::begin (hostedFormats), std::end (hostedFormats), [&] (const HostedFormat& f)
                                          { return isSameFile (copy, f.binary); });

        if (! isBuild)
        {
            ADD_FAILURE() << format.name << ": the host loaded " << copy << " instead of the build's " << expected
                          << "; an installed copy of the plug-in shadows the build";
            return nullptr;
        }

        // Another format's build may share the file name and is tolerated above, but only this
        // format's own binary counts as loaded here.
        loadedTheBuild = loadedTheBuild || isSameFile (copy, expected);
    }

    if (! loadedTheBuild)
    {
        ADD_FAILURE() << format.name << ": " << expected << " is not loaded after instantiating the plug-in";
        return nullptr;
    }

    return plugin;
}

// Returns the first parameter with this exact name, or nullptr. The plug-in owns it, so the
// pointer must not outlive the instance. Names are requested with a limit of 100 characters, so a
// longer one can't be matched in full.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
