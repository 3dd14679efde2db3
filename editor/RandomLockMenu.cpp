/*
 * Decodes the embedded closed or open padlock PNG into an image, for the lock menu items that show
 * the current lock state.
 */
#include "RandomLockMenu.h"

#include <BinaryData.h>

juce::Image RandomLockMenu::loadPadlock (bool closed)
{
    return closed ? juce::ImageFileFormat::loadFrom (BinaryData::padlock_closed_png,
                                                     BinaryData::padlock_closed_pngSize)
                  : juce::ImageFileFormat::loadFrom (BinaryData::padlock_open_png,
                                                     BinaryData::padlock_open_pngSize);
}
