/*
 * Finds a plug-in's description from its path, choosing the JUCE format by the path's extension,
 * and creates instances from that description. The constructor registers the VST3, LV2 and VST
 * formats, then keeps in error why no description was found, or nothing. forName resolves the name
 * first and, when that fails, returns a loader that holds only the error. getPluginName prefers a
 * VST 2.4 plug-in's own effect name.
 */
#include "PluginLoader.h"
#include "OutsideBytes.h"
#include "ResolvedPath.h"

#include <cerrno>
#include <cstring>

namespace Vst2
{
// The VST 2.4 interface through the same header layer that the plug-in is built with, in a
// namespace of its own as in JUCE's hosting code.
#include <pluginterfaces/vst2.x/aeffect.h>
} // namespace Vst2

namespace
{
juce::AudioPluginFormat* findFormat (juce::AudioPluginFormatManager& manager, const juce::String& name)
{
    for (auto* format : manager.getFormats())
        if (format->getName() == name)
            return format;

    return nullptr;
}

/** Asks a VST 2.4 plug-in for its effect name. */
struct Vst2NameQuery : public juce::ExtensionsVisitor
{
    void visitVSTClient (const VSTClient& client) override
    {
        // The zeroed buffer and strnlen keep the name within 256 bytes even when the plug-in
        // leaves it unterminated.
        auto* effect = reinterpret_cast<Vst2::AEffect*> (client.getAEffectPtr());
        char text[256] = {};
        effect->dispatcher (effect, Vst2::effGetEffectName, 0, 0, text, 0.0f);
        name = OutsideBytes::toText (std::string (text, strnlen (text, sizeof (text))));
    }

    juce::String name;
};

const juce::String notAPluginMessage = "not a plug-in (expected a .vst3 bundle, an .lv2 bundle folder "
                                       "or a VST 2.4 .so library): ";
} // namespace

PluginLoader::PluginLoader (const juce::File& pluginPath)
{
    formatManager.addFormat (new juce::VST3PluginFormat());
    formatManager.addFormat (new juce::LV2PluginFormat());
    formatManager.addFormat (new juce::VSTPluginFormat());

    error = findDescription (pluginPath);
}

std::unique_ptr<PluginLoader> PluginLoader::forName (const std::string& name)
{
    juce::File plugin;
    int resolveError = 0;

    // Otherwise resolveError holds the errno that stopped resolution.
    if (ResolvedPath::resolveExisting (name, plugin, resolveError))
        return std::make_unique<PluginLoader> (plugin);

    std::unique_ptr<PluginLoader> loader (new PluginLoader());
    const auto text = OutsideBytes::toText (name);
    // ENOENT reads as a missing file; any other errno, such as ELOOP, is shown with its system
    // text.
    loader->error = resolveError == ENOENT
                        ? "no such file: " + text
                        : "cannot read " + text + ": " + juce::String (std::strerror (resolveError));
    return loader;
}

juce::String PluginLoader::findDescription (const juce::File& pluginPath)
{
    if (!pluginPath.exists())
        return "no such file: " + pluginPath.getFullPathName();

    const auto extension = pluginPath.getFileExtension().toLowerCase();
    juce::String formatName;

    // A .vst3 may be a file or a bundle folder; an .lv2 must be a folder and a .so a regular file,
    // else the path is refused before any format scans it.
    if (extension == ".vst3")
        formatName = "VST3";
    else if (extension == ".lv2" && pluginPath.isDirectory())
        return findLv2Description (pluginPath);
    else if (extension == ".so" && pluginPath.existsAsFile())
        formatName = "VST";
    else
        return notAPluginMessage + pluginPath.getFullPathName();

    juce::OwnedArray<juce::PluginDescription> found;

    if (auto* format = findFormat (formatManager, formatName))
        format->findAllTypesForFile (found, pluginPath.getFullPathName());

    if (found.isEmpty())
        return notAPluginMessage + pluginPath.getFullPathName();

    // Only the first type the file offers is kept.
    description = *found.getFirst();
    return {};
}

// JUCE's LV2 host knows plug-ins by URI and looks only in the folders it is given, so the bundle's
// folder is searched first and the plug-in picked whose URI the bundle's manifest names.
juce::String PluginLoader::findLv2Description (const juce::File& bundle)
{
    // A missing or unreadable manifest loads as empty text and refuses the bundle.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    auto* format = findFormat (formatManager, "LV2");

    if (manifest.isEmpty() || format == nullptr)
        return notAPluginMessage + bundle.getFullPathName();

    // The parent folder is scanned without recursion, so the URIs of bundles beside this one come
    // back too, which the manifest check filters.
    const auto uris = format->searchPathsForPlugins (
        juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);

    for (const auto& uri : uris)
    {
        // A URI counts only where the manifest writes it in angle brackets, as Turtle writes an
        // IRI.
        if (!manifest.contains ("<" + uri + ">"))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, uri);

        if (!found.isEmpty())
        {
            description = *found.getFirst();
            return {};
        }
    }

    return notAPluginMessage + bundle.getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::createInstance (double sampleRate, int blockSize,
                                                                         juce::String& errorMessage)
{
    return formatManager.createPluginInstance (description, sampleRate, blockSize, errorMessage);
}

juce::String PluginLoader::getPluginName (juce::AudioPluginInstance& instance)
{
    Vst2NameQuery query;
    instance.getExtensions (query);
    // Other formats leave the query's name empty, as does a VST 2.4 plug-in reporting none; then
    // the description's name is used.
    return query.name.isNotEmpty() ? query.name : instance.getPluginDescription().name;
}
