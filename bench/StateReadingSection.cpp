// Section "Reading settings": how long the processor takes to read a host state and a preset file in
// the forms that cost a reader most, each filled to 1 MiB, beside a plain document of the same size;
// then the same at 2 MiB, beyond what the processor reads. Every document sets "Dry" to 0.25; the
// last columns tell whether the processor took it.

#include "Sections.h"

#include "processor/PresetPaths.h"
#include "processor/QuillmoteAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr size_t mebibyte = 1 << 20;
constexpr int repeats = 3;
constexpr float takenDry = 0.25f;
constexpr float untakenDry = 0.5f;

const std::string tag = "Quillmote_SETTINGS";
const std::string presetProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

/** The 19 parameter attributes at their defaults, except "Dry" at 0.25. */
std::string parameterAttributes()
{
    std::string text;

    for (const auto& row : parameterTable)
    {
        const auto name = juce::String (row.name).removeCharacters (" ");
        const auto value = name == "Dry" ? juce::String (takenDry) : juce::String (row.defaultValue);
        text += (" " + name + "=\"" + value + "\"").toStdString();
    }

    return text;
}

/** A name for the i-th of many distinct attributes: a letter, then letters and digits. */
std::string distinctName (size_t i)
{
    static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::string rest = letters + "0123456789";

    std::string name (1, letters[i % letters.size()]);

    for (i /= letters.size(); i > 0; i /= rest.size())
        name += rest[i % rest.size()];

    return name;
}

/** A settings document that repeats a unit as often as fits: `before`, the units, `after`, white
    space to fill the size exactly, then `closing`. */
struct Form
{
    std::string name;
    std::string before;
    std::function<std::string (size_t)> unit;
    std::string after;
    std::string closing = "/>";

    std::string make (const std::string& prolog, size_t size) const
    {
        const auto room = size - prolog.size() - before.size() - after.size() - closing.size();
        std::string units;

        for (size_t i = 0; units.size() + unit (i).size() <= room; ++i)
            units += unit (i);

        return prolog + before + units + after + std::string (room - units.size(), ' ') + closing;
    }
};

std::function<std::string (size_t)> repeated (const std::string& unit)
{
    return [unit] (size_t) { return unit; };
}

std::vector<Form> getForms()
{
    const auto start = "<" + tag + parameterAttributes();
    const auto parameters = parameterAttributes();
    const auto wetValue = parameters.find (" Wet=\"") + 6;
    const auto beforeWet = "<" + tag + parameters.substr (0, wetValue);
    const auto afterWet = parameters.substr (parameters.find ('"', wetValue));

    return {
        { "plain: a long preset name", start + " Preset=\"", repeated ("a"), "\"" },
        { "preset name of &lt;", start + " Preset=\"", repeated ("&lt;"), "\"" },
        { "preset name of &#60;", start + " Preset=\"", repeated ("&#60;"), "\"" },
        { "preset name of &#x10FFFF;", start + " Preset=\"", repeated ("&#x10FFFF;"), "\"" },
        { "distinct unknown attributes", start, [] (size_t i) { return " " + distinctName (i) + "=''"; },
          "" },
        { "one unknown attribute repeated", start, repeated (" a=''"), "" },
        { "a long attribute name", start + " a", repeated ("a"), "=''" },
        { "Wet: 0.5, then zeros", beforeWet + "0.5", repeated ("0"), afterWet },
        { "Wet: spaces, then 0.5", beforeWet, repeated (" "), "0.5" + afterWet },
        { "comments inside the element", start + ">", repeated ("<!-- -->"), "", "</" + tag + ">" },
    };
}

/** Host-state bytes around a text: the magic number, the text's length, the text, a zero byte. */
juce::MemoryBlock makeState (const std::string& text)
{
    juce::MemoryBlock state;
    juce::MemoryOutputStream out (state, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return state;
}

struct Reading
{
    double milliseconds;
    bool taken;
};

/** The median time of reading the settings with `read`, and whether they were taken. */
Reading timeReading (QuillmoteAudioProcessor& processor, const std::function<void()>& read)
{
    std::vector<double> times;
    bool taken = true;

    for (int i = 0; i < repeats; ++i)
    {
        processor.dryParam->setValueNotifyingHost (untakenDry);
        const auto start = std::chrono::steady_clock::now();
        read();
        times.push_back (
            std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        taken = taken && processor.dryParam->getValue() == takenDry;
    }

    std::sort (times.begin(), times.end());
    return { times[times.size() / 2], taken };
}

Reading readState (QuillmoteAudioProcessor& processor, const std::string& text)
{
    const auto state = makeState (text);
    return timeReading (processor,
                        [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
}

Reading readPreset (QuillmoteAudioProcessor& processor, const std::string& text)
{
    const auto file = PresetPaths().getPresetFile ("Bench");
    file.replaceWithData (text.data(), text.size());
    const auto reading =
        timeReading (processor, [&] { processor.loadPresetFromFile (file.getFullPathName()); });
    file.deleteFile();
    return reading;
}

const char* yesOrNo (bool taken)
{
    return taken ? "yes" : "no";
}
} // namespace

void runStateReadingSection (Targets& targets)
{
    std::printf ("\n7. Reading settings of 1 MiB and 2 MiB (median of %d), ms; above 1 MiB none is taken\n",
                 repeats);
    std::printf ("%-34s %5s %10s %10s %6s %6s\n", "form", "MiB", "state", "preset", "state", "preset");
    std::printf ("%-34s %5s %10s %10s %6s %6s\n", "", "", "", "", "taken", "taken");

    QuillmoteAudioProcessor processor;
    double plainState = 0.0; // the first form's state, at 1 MiB
    double slowest = 0.0;

    for (const auto megabytes : { 1, 2 })
    {
        for (const auto& form : getForms())
        {
            const auto size = (size_t) megabytes * mebibyte;
            const auto state = readState (processor, form.make ({}, size));
            const auto preset = readPreset (processor, form.make (presetProlog, size));
            std::printf ("%-34s %5d %10.2f %10.2f %6s %6s\n", form.name.c_str(), megabytes,
                         state.milliseconds, preset.milliseconds, yesOrNo (state.taken),
                         yesOrNo (preset.taken));

            if (megabytes == 1)
            {
                plainState = plainState > 0.0 ? plainState : state.milliseconds;
                slowest = std::max ({ slowest, state.milliseconds, preset.milliseconds });
            }
        }
    }

    targets.add ("Reading settings of 1 MiB: slowest form / plain state", slowest / plainState, 4.0);
}
