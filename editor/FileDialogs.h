#pragma once

#include <juce_core/juce_core.h>

// What the window's file dialogs start from and what they save to.
namespace FileDialogs
{
// The folder a dialog opens in: the remembered one, or the nearest folder
// above it that still exists (a folder since moved, a Documents folder the
// system never made), or the home folder. Never a file, so the dialog never
// types a folder's name in as the name to save.
juce::File startFolder (const juce::String& rememberedPath);

// The file a save dialog's answer names: a name typed without an extension
// gets the file type's (".spectrum", ".wav"); any other is kept as typed.
juce::File withTypedExtension (const juce::File& chosen, const char* extension);
} // namespace FileDialogs
