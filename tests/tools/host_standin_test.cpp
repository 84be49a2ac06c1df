// The host stand-in, run as a program on a real folder with the real plug-in:
// what it prints is what the host's list shows after the command.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 9 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/host_model/plugin_library.h"
#include "tools/host_model/text_conversion.h"

namespace {

struct StandinRun {
  DWORD exitCode = 0;
  std::wstring output;  // standard output and standard error, as printed
};

// The argument in quotes, as CommandLineToArgvW reads it back: backslashes
// before a quote are doubled (the arguments here hold no quotes).
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"" + argument;
  for (size_t i = argument.size(); i > 0 && argument[i - 1] == L'\\'; --i) quoted += L'\\';
  return quoted + L"\"";
}

// Runs host_standin.exe from this program's folder with the arguments and
// collects everything it prints until it ends.
//
// The read ends with the stand-in, not with the pipe: a process that the
// stand-in starts may keep the pipe's write end after it has gone. Wine starts
// its desktop process (explorer.exe /desktop) from the first process that
// needs a desktop, with that process's standard error as its own, and the
// desktop stays while this program, a user of it, runs: the pipe would never
// report its end.
bool RunStandin(const std::vector<std::wstring>& arguments, StandinRun* run) {
  std::wstring commandLine = Quoted(ProgramFolder() + L"host_standin.exe");
  for (const std::wstring& argument : arguments) commandLine += L" " + Quoted(argument);

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return false;
  }
  // Everything in the pipe, while the stand-in runs and once more after it
  // has ended (its writes are in the pipe by then).
  std::string bytes;
  char buffer[4096];
  bool ended = false;
  while (!ended) {
    ended = WaitForSingleObject(process.hProcess, 10) != WAIT_TIMEOUT;
    DWORD available = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      DWORD got = 0;
      if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
      bytes.append(buffer, got);
    }
  }
  CloseHandle(readEnd);
  GetExitCodeProcess(process.hProcess, &run->exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run->output = FromUtf8(bytes);
  return true;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::wstring> Cells(const std::wstring& line) {
  std::vector<std::wstring> cells;
  size_t start = line.find_first_not_of(L' ');
  while (start != std::wstring::npos) {
    const size_t end = line.find(L' ', start);
    cells.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(L' ', end);
  }
  return cells;
}

// The printed list: the rows under the "Name" header up to the first empty
// line, each split into its non-empty cells (the labels here have no blanks).
std::vector<std::vector<std::wstring>> PrintedRows(const std::wstring& output) {
  std::vector<std::vector<std::wstring>> rows;
  bool inList = false;
  for (const std::wstring& line : Lines(output)) {
    if (!inList) {
      inList = line.rfind(L"Name ", 0) == 0;
      continue;
    }
    if (line.empty()) break;
    rows.push_back(Cells(line));
  }
  return rows;
}

using Row = std::vector<std::wstring>;

struct StandinCase {
  const char* name;
  std::vector<std::wstring> options;  // before the folder
  DWORD exitCode;
  std::vector<Row> rows;              // the list after the run, in list order
  std::vector<std::wstring> printed;  // lines that must be printed as well
};

// Alpha\ holds 1536 + 300 bytes in 2 files and 1 folder, beta\ 5000 bytes in
// 1 file, 資料\ 2048 bytes in 1 file, Empty\ nothing; top.txt has 1200 bytes.
const StandinCase kCases[] = {
    {"Generation5WholeFolderUnitsSortedBySizeDescending",
     {L"--generation", L"5", L"--size-unit", L"1024", L"--decimals", L"2", L"--sort", L"size",
      L"--order", L"desc", L"--no-folders-first"},
     0,
     {{L"beta", L"<4.88KB>", L"1files/0dirs"},
      {L"資料", L"<2.00KB>", L"1files/0dirs"},
      {L"Alpha", L"<1.79KB>", L"2files/1dirs"},
      {L"top.txt", L"1.17KB"},
      {L"Empty", L"<0>", L"0files/0dirs"}},
     {L"command:   フォルダサイズの計算", L"DoProcess returned 1"}},
    {"Generation5AscendingPlainBytes",
     {L"--size-unit", L"bytes", L"--order", L"asc", L"--no-folders-first"},
     0,
     {{L"Empty", L"<0>", L"0files/0dirs"},
      {L"top.txt", L"1,200"},
      {L"Alpha", L"<1,836>", L"2files/1dirs"},
      {L"資料", L"<2,048>", L"1files/0dirs"},
      {L"beta", L"<5,000>", L"1files/0dirs"}},
     {L"DoProcess returned 1"}},
    // The selection names Beta, which differs from beta in letter case: not a target.
    {"Generation4SelectionUpperCaseFolderMarkSortedByName",
     {L"--generation", L"4", L"--size-unit", L"bytes", L"--case", L"upper", L"--folder-mark",
      L"--sort", L"name", L"--order", L"asc", L"--select", L"Alpha", L"--select", L"Beta",
      L"--select", L"top.txt"},
     0,
     {{L"ALPHA\\", L"<1,836>", L"2files/1dirs"},
      {L"BETA\\"},
      {L"EMPTY\\"},
      {L"資料\\"},
      {L"TOP.TXT", L"1,200"}},
     {L"DoProcess returned 1"}},
    // Generation 2 never sorts again; the count column comes before the size column.
    {"Generation2UnitsOf1000CountColumnFirstLowerCase",
     {L"--generation", L"2", L"--columns", L"count,size", L"--size-unit", L"1000", L"--decimals",
      L"0", L"--case", L"lower", L"--sort", L"size", L"--order", L"asc"},
     0,
     {{L"alpha", L"<2KB>", L"2files/1dirs"},
      {L"beta", L"<5KB>", L"1files/0dirs"},
      {L"empty", L"<0>", L"0files/0dirs"},
      {L"資料", L"<2KB>", L"1files/0dirs"},
      {L"top.txt", L"1KB"}},
     {L"DoProcess returned 1"}},
    {"Generation5InTheWrongViewIsRefused",
     {L"--view", L"4"},
     1,
     {{L"資料"}, {L"Empty"}, {L"beta"}, {L"Alpha"}, {L"top.txt", L"1.17KB"}},
     {L"message box [フォルダサイズの計算]: リストを簡易詳細表示にしてください "
      L"(詳細一覧、詳細ではありません)",
      L"DoProcess returned 0"}},
};

class HostStandinTest : public ::testing::TestWithParam<StandinCase> {};

TEST_P(HostStandinTest, PrintsTheListAsThePlugInLeftIt) {
  const StandinCase& c = GetParam();
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  ASSERT_TRUE(folder.MakeFolder(L"Alpha"));
  ASSERT_TRUE(folder.MakeFile(L"Alpha\\1.bin", 1536));
  ASSERT_TRUE(folder.MakeFolder(L"Alpha\\sub"));
  ASSERT_TRUE(folder.MakeFile(L"Alpha\\sub\\2.bin", 300));
  ASSERT_TRUE(folder.MakeFolder(L"beta"));
  ASSERT_TRUE(folder.MakeFile(L"beta\\c.dat", 5000));
  ASSERT_TRUE(folder.MakeFolder(L"Empty"));
  ASSERT_TRUE(folder.MakeFolder(L"資料"));
  ASSERT_TRUE(folder.MakeFile(L"資料\\報告.txt", 2048));
  ASSERT_TRUE(folder.MakeFile(L"top.txt", 1200));

  std::vector<std::wstring> arguments = c.options;
  arguments.push_back(folder.Path());
  StandinRun run;
  ASSERT_TRUE(RunStandin(arguments, &run)) << "host_standin.exe did not start";
  SCOPED_TRACE(ToUtf8(run.output));
  EXPECT_EQ(c.exitCode, run.exitCode);
  EXPECT_EQ(c.rows, PrintedRows(run.output));
  const std::vector<std::wstring> lines = Lines(run.output);
  for (const std::wstring& expected : c.printed) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
        << "missing line: " << ToUtf8(expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, HostStandinTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StandinCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
