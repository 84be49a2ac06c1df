/*
 * Turns the command-line arguments into StandinOptions. ParseStandinOptions walks the arguments
 * once: a word not starting with a dash is the folder. Each option is either split at its first
 * '=' or takes the next argument, then goes to ApplyValue when TakesValue lists it and to
 * ApplyFlag otherwise. ApplyValue relies on ParseInt and ParseColumns for numbers and column
 * lists. All changes go to a local copy, which reaches *options only when the whole line and the
 * checks after it pass, so a failed parse leaves *options unchanged.
 */
#include "tools/host_standin/standin_options.h"

#include <cwchar>

namespace {

bool ParseInt(const std::wstring& text, int low, int high, int* value) {
  // An empty text is refused first, because wcstol would leave end at the terminator and read it
  // as 0.
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  const long parsed = std::wcstol(text.c_str(), &end, 10);
  // Trailing characters fail, as in "12ms", while leading blanks and a sign pass wcstol, so " +7"
  // reads as 7. An out-of-range number is clamped by wcstol and then rejected by the inclusive
  // range check; on failure *value is untouched.
  if (*end != L'\0' || parsed < low || parsed > high) return false;
  *value = static_cast<int>(parsed);
  return true;
}

std::vector<std::wstring> SplitCommas(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(L',', start);
    // When no comma is left, comma - start with npos takes the rest of the text: "a,b," gives
    // {"a", "b", ""}, and an empty text gives one empty part.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::wstring::npos) return parts;
    start = comma + 1;
  }
}

bool ParseColumns(const std::wstring& text, std::vector<int>* codes) {
  codes->clear();
  // "none" leaves the list empty. Any empty part, as in "size,,count" or an empty value, fails
  // ParseInt, and the whole list is refused.
  if (text == L"none") return true;
  for (const std::wstring& part : SplitCommas(text)) {
    int code = 0;
    if (part == L"size") {
      code = kColumnCodeSize;
    } else if (part == L"count") {
      code = kColumnCodeCount;
    } else if (!ParseInt(part, 0, 1000, &code)) {
      return false;
    }
    codes->push_back(code);
  }
  return true;
}

// Applies one option that takes a value. Returns false when the value is bad.
bool ApplyValue(const std::wstring& name, const std::wstring& value, StandinOptions* o) {
  if (name == L"--generation") {
    int generation = 0;
    // Only 2, 4 and 5 pass: the range check allows 2 to 5, and 3 is refused separately.
    if (!ParseInt(value, 2, 5, &generation) || generation == 3) return false;
    o->generation = static_cast<HostGeneration>(generation);
    return true;
  }
  // A given view always lies between 0 and 1000, so it can never be mistaken for the negative
  // unset view that is tested after the loop.
  if (name == L"--view") return ParseInt(value, 0, 1000, &o->view);
  if (name == L"--columns") return ParseColumns(value, &o->columnCodes);
  if (name == L"--size-unit") {
    if (value == L"bytes") {
      o->sizeUnit = 0;
      return true;
    }
    // ParseInt can write a value such as 1010 before the second test refuses it; the parse then
    // fails and the local copy is dropped.
    return ParseInt(value, 1000, 1024, &o->sizeUnit) &&
           (o->sizeUnit == 1000 || o->sizeUnit == 1024);
  }
  if (name == L"--decimals") {
    int decimals = 0;
    // Only 0 and 2 are accepted; 2 turns two decimals on and 0 turns them off.
    if (!ParseInt(value, 0, 2, &decimals) || decimals == 1) return false;
    o->twoDecimals = decimals == 2;
    return true;
  }
  if (name == L"--case") {
    // disk, upper and lower map to 0, 1 and 2, the number WriteHostSettings stores as
    // FileListUpLow.
    if (value == L"disk") o->letterCase = 0;
    else if (value == L"upper") o->letterCase = 1;
    else if (value == L"lower") o->letterCase = 2;
    else return false;
    return true;
  }
  if (name == L"--sort") {
    if (value != L"size" && value != L"name") return false;
    o->sortBySize = value == L"size";
    return true;
  }
  if (name == L"--order") {
    if (value != L"asc" && value != L"desc") return false;
    o->descending = value == L"desc";
    return true;
  }
  if (name == L"--select") {
    if (value.empty()) return false;
    // Each --select appends a name, in the order given, and repeats are kept.
    o->selection.push_back(value);
    return true;
  }
  // The limit is 86,400,000 ms, which is one day.
  if (name == L"--cancel-after") return ParseInt(value, 0, 86400000, &o->cancelAfterMs);
  if (name == L"--screenshot") {
    o->screenshot = value;
    // The path is stored before the test, but an empty path fails the whole parse.
    return !value.empty();
  }
  if (name == L"--dialog-screenshot") {
    o->dialogScreenshot = value;
    return !value.empty();
  }
  if (name == L"--run-screenshot") {
    o->runScreenshot = value;
    return !value.empty();
  }
  if (name == L"--dialog-screenshot-after") {
    return ParseInt(value, 0, 86400000, &o->dialogScreenshotAfterMs);
  }
  if (name == L"--host-timer") return ParseInt(value, 1, 60000, &o->hostTimerMs);
  if (name == L"--cancel-at-cell") return ParseInt(value, 1, 100000000, &o->cancelAtCell);
  if (name == L"--dll") {
    o->dllPath = value;
    return !value.empty();
  }
  // A name that TakesValue lists but that is not handled above ends up here and is reported as a
  // bad value.
  return false;
}

bool TakesValue(const std::wstring& name) {
  // Must list exactly the names ApplyValue handles; a name missing here would be tried as a flag
  // and reported as an unknown option.
  static const wchar_t* const kNames[] = {L"--generation",
                                          L"--view",
                                          L"--columns",
                                          L"--size-unit",
                                          L"--decimals",
                                          L"--case",
                                          L"--sort",
                                          L"--order",
                                          L"--select",
                                          L"--cancel-after",
                                          L"--screenshot",
                                          L"--dialog-screenshot",
                                          L"--run-screenshot",
                                          L"--dialog-screenshot-after",
                                          L"--host-timer",
                                          L"--cancel-at-cell",
                                          L"--dll"};
  for (const wchar_t* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

// Applies one option without a value. Returns false for an unknown one.
bool ApplyFlag(const std::wstring& name, StandinOptions* o) {
  // Later flags win, so --no-folders-first given after --folders-first leaves foldersFirst false.
  if (name == L"--help" || name == L"-h") o->help = true;
  else if (name == L"--kb-only") o->kbOnly = true;
  else if (name == L"--folder-mark") o->folderMark = true;
  else if (name == L"--no-folders-first") o->foldersFirst = false;
  else if (name == L"--folders-first") o->foldersFirst = true;
  else if (name == L"--time-run") o->timeRun = true;
  else if (name == L"--pump-gaps") o->pumpGaps = true;
  else return false;
  return true;
}

// The view that the generation's list must be in: 5 for generation 5, else 4.
int NeededView(int generation) { return generation == 5 ? 5 : 4; }

}  // namespace

bool ParseStandinOptions(const std::vector<std::wstring>& arguments, StandinOptions* options,
                         std::wstring* error) {
  StandinOptions o;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::wstring name = arguments[i];
    // Any word not starting with '-', and a lone "-", is taken as the folder; a second such word
    // is an error.
    if (name.rfind(L"-", 0) != 0 || name == L"-") {
      if (!o.folder.empty()) {
        *error = L"more than one folder: " + o.folder + L" and " + name;
        return false;
      }
      o.folder = name;
      continue;
    }
    std::wstring value;
    bool hasValue = false;
    // Splits at the first '=', so "--select=a=b" selects "a=b", and "--select=" gives an empty
    // value that --select then refuses.
    const size_t equals = name.find(L'=');
    if (equals != std::wstring::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    if (TakesValue(name)) {
      if (!hasValue) {
        if (i + 1 >= arguments.size()) {
          *error = name + L" needs a value";
          return false;
        }
        // The next argument is taken as the value even when it starts with a dash: "--select -x"
        // selects "-x".
        value = arguments[++i];
      }
      if (!ApplyValue(name, value, &o)) {
        *error = L"bad value for " + name + L": " + value;
        return false;
      }
    } else if (hasValue || !ApplyFlag(name, &o)) {
      *error = L"unknown option: " + arguments[i];
      // A flag given with '=', such as "--kb-only=1", is refused like an unknown name, and the
      // message quotes the argument as typed.
      return false;
    }
  }
  // --help skips the folder check, the size-unit check and the view default, so "--help" on its
  // own succeeds.
  if (o.help) {
    *options = o;
    return true;
  }
  if (o.folder.empty()) {
    *error = L"no folder given";
    return false;
  }
  // Generations 4 and 5 store no unit base: they always scale by 1024.
  if (o.sizeUnit == 1000 && o.generation != 2) {
    *error = L"--size-unit 1000 exists only in generation 2";
    return false;
  }
  // These checks run after the loop, so --view and --size-unit may come before or after
  // --generation. With no --view, generation 5 gets view 5, and generations 2 and 4 get view 4.
  if (o.view < 0) o.view = NeededView(o.generation);
  *options = o;
  return true;
}

// Returns the text shown for --help and after a parse error. The defaults it states come from
// StandinOptions and the code above, not from this text, so the two must be kept in step.
const wchar_t* StandinUsage() {
  return L"usage: host_standin [options] FOLDER\n"
         L"\n"
         L"Plays the file manager for one run of Vardel.dll on FOLDER: shows the folder's\n"
         L"items in a report-view list, stores the host's settings in its registry key,\n"
         L"calls the plug-in and prints the list afterwards, row by row.\n"
         L"\n"
         L"  --generation 2|4|5       host generation (default 5)\n"
         L"  --view N                 stored ViewMode (default: 5 in generation 5, else 4)\n"
         L"  --columns LIST           list columns after the name, as codes: size, count or\n"
         L"                           a number; 'none' for no column (default size,count)\n"
         L"  --size-unit bytes|1024|1000\n"
         L"                           sizes as plain bytes or scaled with units\n"
         L"                           (default 1024; 1000 only in generation 2)\n"
         L"  --kb-only                scale sizes to KB at most\n"
         L"  --decimals 0|2           decimals of scaled sizes (default 2)\n"
         L"  --folder-mark            folder names end in a backslash\n"
         L"  --case disk|upper|lower  letter case of the names (default disk)\n"
         L"  --sort size|name         the host's sort key (default size)\n"
         L"  --order asc|desc         the host's sort order (default desc)\n"
         L"  --no-folders-first       do not put folders before files\n"
         L"  --select NAME            select the item NAME (repeatable); without it the\n"
         L"                           focus is on the whole-folder window\n"
         L"  --cancel-after MS        press the progress dialog's cancel button MS\n"
         L"                           milliseconds into the run\n"
         L"  --screenshot FILE        PNG of the host window after the run\n"
         L"  --dialog-screenshot FILE PNG of the progress dialog during the run\n"
         L"  --run-screenshot FILE    PNG of the host window with the dialog over it,\n"
         L"                           taken with the dialog's\n"
         L"  --dialog-screenshot-after MS\n"
         L"                           when to take them (default 1500)\n"
         L"  --dll PATH               the plug-in (default Vardel.dll beside this program)\n"
         L"\n"
         L"For measuring the run (each prints its lines after the result):\n"
         L"  --time-run               time DoProcess and, just before and after it, the bare\n"
         L"                           listing of the targeted folders' trees\n"
         L"                           (SetCurrentDirectoryW and FindFirstFileW, one folder\n"
         L"                           after the other); time the host's list's messages\n"
         L"  --host-timer MS          a timer of the host's window firing every MS\n"
         L"                           milliseconds during DoProcess: its ticks and the\n"
         L"                           longest gap between two\n"
         L"  --cancel-at-cell N       when the plug-in writes its Nth size cell, post the\n"
         L"                           progress dialog's cancel click (at a later cell if\n"
         L"                           the dialog is not up yet) and time the rest of the run\n"
         L"  --pump-gaps              see the plug-in's pumps from outside while its dialog is\n"
         L"                           up (a probe posted to the dialog every 2 ms): the\n"
         L"                           longest gap between two, and in the run's end (from\n"
         L"                           the click of --cancel-at-cell, or from the end's first\n"
         L"                           sign on the dialog) the longest gap between two\n"
         L"  --help                   this text\n"
         L"\n"
         L"Exit status: 0 when the plug-in ran (DoProcess returned 1), 1 when it\n"
         L"refused (0), 2 when the run could not be set up.\n";
}
