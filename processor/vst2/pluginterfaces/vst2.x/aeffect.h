#pragma once

/*  The VST 2.4 interface under the header names JUCE includes, built on Debian's fst headers.

    JUCE includes this file (and aeffectx.h) inside its own namespace, so it includes no system
    header. fst leaves two structures with layouts that JUCE's code does not expect; this layer
    declares them with the sizes that JUCE's plug-in and host code rely on:
    - VstSpeakerArrangement: JUCE sizes and copies arrangements as if there were room for eight
      speakers, where fst declares a flexible array (JUCE's host code then writes past its
      allocation);
    - VstPinProperties: JUCE's plug-in code writes a terminated short label of nine bytes, where fst
      ends the structure right after the eight-byte label.
*/

#ifndef FST_DONT_DEPRECATE_UNKNOWN
#define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

#ifndef FST2VST
#define FST2VST 1
#endif

// fst's own declarations of the two structures are kept under other names.
#define VstSpeakerArrangement FstFlexibleSpeakerArrangement
#define VstPinProperties FstShortPinProperties

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcpp" // fst marks open questions with #warning (GCC 12: see CMake)
#include <pluginterfaces/fst/fst.h>
#pragma GCC diagnostic pop
#else
#include <pluginterfaces/fst/fst.h>
#endif

#undef VstSpeakerArrangement
#undef VstPinProperties

/** A speaker arrangement with room for eight speakers; longer ones are allocated with more. */
struct VstSpeakerArrangement
{
    VstInt32 type;                    ///< the arrangement's kSpeakerArr* type
    VstInt32 numChannels;             ///< the number of speakers in use
    VstSpeakerProperties speakers[8]; ///< the speakers, eight or more in the allocation
};

/** The properties of one input or output pin, with the reserve that follows the short label. */
struct VstPinProperties
{
    char label[kVstMaxLabelLen];           ///< the pin's name
    VstInt32 flags;                        ///< kVstPin* flags
    VstInt32 arrangementType;              ///< the kSpeakerArr* type of the pin's bus
    char shortLabel[kVstMaxShortLabelLen]; ///< the pin's short name
    char reserved[48];                     ///< reserve, also taken by a terminated short label
};

static_assert (sizeof (VstSpeakerProperties) == 112, "unexpected speaker properties size");
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "unexpected speaker arrangement size");
static_assert (sizeof (VstPinProperties) == 128, "unexpected pin properties size");
