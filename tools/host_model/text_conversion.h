// Conversions between the wide texts of the host model and the byte texts
// that the plug-in's interface and the Unix side of Wine use.
#pragma once

#include <windows.h>

#include <string>

// The text in the system's ANSI code page, as the host writes the paths of a
// call. Returns false, with *ansi holding what converted, when a character
// has no exact counterpart there.
bool ToAnsi(const std::wstring& text, std::string* ansi);

// The same for a text whose every character is known to convert (test
// folders, printed paths): a character without a counterpart becomes the
// code page's default character.
std::string ToAnsi(const std::wstring& text);

// Bytes of the code page (CP_ACP, 932, CP_UTF8...) as a wide text; empty
// when they do not convert.
std::wstring FromCodePage(const std::string& bytes, UINT codePage);

// UTF-8, for output read on the Unix side and for GoogleTest messages.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);
