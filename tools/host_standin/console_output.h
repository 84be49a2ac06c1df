// Text to the standard streams as UTF-8 bytes, whatever the console's code
// page: the stand-in's output is read on the Unix side of Wine.
#pragma once

#include <string>

// Writes the text as UTF-8 to standard output / standard error.
void PrintOut(const std::wstring& text);
void PrintError(const std::wstring& text);

// Columns on a terminal: 2 for East Asian wide and full-width characters,
// 1 for every other character.
int DisplayWidth(const std::wstring& text);
