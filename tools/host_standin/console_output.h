// Text to the standard streams, never through the console's code page: the
// stand-in's output is read on the Unix side of Wine.
#pragma once

#include <string>

// Writes the text to standard output / standard error: as UTF-16 to a
// console, as UTF-8 bytes to a file or a pipe.
void PrintOut(const std::wstring& text);
void PrintError(const std::wstring& text);

// Columns on a terminal: 2 for East Asian wide and full-width characters,
// 1 for every other character.
int DisplayWidth(const std::wstring& text);
