/*
 * Fixed colour constants shared by the drawing code of ControlArt and PanelArt, so every picture
 * uses the same values.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the artwork: a dark graphite surface, steel-grey text and one cyan accent that
    marks every value and every switched-on state. */
namespace Palette
{
const juce::Colour backgroundTop{ 0xff22262a };
const juce::Colour backgroundBottom{ 0xff15181b };
const juce::Colour headerTop{ 0xff2c3136 };
const juce::Colour headerBottom{ 0xff22262a };
const juce::Colour footer{ 0xff181b1e };
const juce::Colour edgeDark{ 0xff0f1113 };
// edgeDark and edgeLight are laid as paired 1 px lines, dark above light, to cut an engraved edge
// into the surface.
const juce::Colour edgeLight{ 0x14ffffff };

const juce::Colour cardTop{ 0xff2a2f34 };
const juce::Colour cardBottom{ 0xff212529 };
const juce::Colour cardBorder{ 0xff383e44 };

const juce::Colour presetField{ 0xff2e3236 };
const juce::Colour title{ 0xffdfe6eb };
const juce::Colour sectionName{ 0xffc9d1d7 };
const juce::Colour caption{ 0xff8c969d };
const juce::Colour dimCaption{ 0xff6c767e };
const juce::Colour aboutText{ 0xff96b7c8 };

const juce::Colour accent{ 0xff4cc8e4 };
const juce::Colour accentDeep{ 0xff1f8fae };
const juce::Colour accentText{ 0xff0c1a20 };

const juce::Colour track{ 0xff131619 };
const juce::Colour metalLight{ 0xff545c64 };
const juce::Colour metalDark{ 0xff24282c };
const juce::Colour keyTop{ 0xff3b4147 };
const juce::Colour keyBottom{ 0xff2a2e33 };
const juce::Colour keyBorder{ 0xff4b535a };
const juce::Colour symbolOff{ 0xff8a939a };
const juce::Colour pointer{ 0xffeef3f6 };
// The padlock's grey. exactAlphaFor compares only its red channel, so this colour needs equal
// channels.
const juce::Colour padlock{ 0xff9a9a9a };
} // namespace Palette
