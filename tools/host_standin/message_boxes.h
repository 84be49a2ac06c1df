// Message boxes of the run: printed and answered at once, so that an
// unattended run under Xvfb never waits for a click.
#pragma once

// From InstallMessageBoxAnswerer until RemoveMessageBoxAnswerer, every message
// box that the calling thread activates is printed ("message box [caption]:
// text") and closed with its first button. The progress dialog is not a
// message box and is left alone.
void InstallMessageBoxAnswerer();
void RemoveMessageBoxAnswerer();
