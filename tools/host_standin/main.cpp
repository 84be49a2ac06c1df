// host_standin: plays the file manager for one run of the plug-in.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "tools/host_standin/console_output.h"
#include "tools/host_standin/standin_options.h"
#include "tools/host_standin/standin_run.h"

int main() {
  int count = 0;
  LPWSTR* raw = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  // raw[0] is the program's own path, so arguments start at index 1; a null raw leaves the list
  // empty.
  for (int i = 1; raw && i < count; ++i) arguments.push_back(raw[i]);
  ::LocalFree(raw);

  StandinOptions options;
  std::wstring error;
  if (!ParseStandinOptions(arguments, &options, &error)) {
    // A bad command line prints the reason and the usage on the error output, then ends with
    // kExitNoRun before anything is set up.
    PrintError(L"host_standin: " + error + L"\n" + StandinUsage());
    return kExitNoRun;
  }
  if (options.help) {
    PrintOut(StandinUsage());
    return 0;
  }
  return RunStandin(options);
}
