// The Linux side of the machine that runs the tests under Wine: some fixtures
// only Linux can make (symbolic links that Wine lists as reparse points,
// names that differ in letter case only), and are made there.
#pragma once

#include <windows.h>

#include <string>

// Wine's name for a file on the Linux side, or empty (not under Wine, or no
// such mapping).
std::string UnixPath(const std::wstring& path);

// Runs `/bin/sh -c command` on the Linux side and waits until it has ended.
// False when it could not be started or did not end within ten seconds.
bool RunUnixShell(const std::string& command);

// A word for the Linux shell: the text between single quotes.
std::string ShellQuoted(const std::string& text);
