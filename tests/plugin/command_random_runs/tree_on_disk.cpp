#include "tests/plugin/command_random_runs/tree_on_disk.h"

#include <windows.h>

#include <cstdint>
#include <map>

#include "tests/support/unix_side.h"
#include "tools/host_model/text_conversion.h"

namespace {

std::string UnixRelative(const DrawnTree& tree, int item) {
  std::string path = ToUtf8(RelativePath(tree, item));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The link's target relative to the folder that holds the link.
std::string LinkTarget(const DrawnTree& tree, int link) {
  const DrawnItem& item = tree.items[link];
  const int holder = item.parent;
  if (Holds(tree, item.linkTo, holder)) {
    std::string target = ".";
    for (int folder = holder; folder != item.linkTo; folder = tree.items[folder].parent) {
      target = target == "." ? ".." : target + "/..";
    }
    return target;
  }
  std::string up;
  for (int depth = DepthOf(tree, holder); depth >= 0; --depth) up += "../";
  return up + ToUtf8(tree.items[item.linkTo].name);
}

// Writes the text into the file (a Windows path), replacing it.
bool WriteFileText(const std::wstring& path, const std::string& text) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL done =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return done && written == text.size();
}

bool MakeByWindows(const std::wstring& folder, const DrawnTree& tree, std::string& fault) {
  for (size_t i = 0; i < tree.items.size(); ++i) {
    const DrawnItem& item = tree.items[i];
    const std::wstring path = L"\\\\?\\" + folder + RelativePath(tree, static_cast<int>(i));
    bool made = false;
    if (item.folder) {
      made = CreateDirectoryW(path.c_str(), nullptr) != 0;
    } else {
      const HANDLE file =
          CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER size;
        size.QuadPart = static_cast<LONGLONG>(item.bytes);
        DWORD returned = 0;
        // Sparse where the file system allows it: gigabytes cost nothing.
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        made = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
      }
    }
    if (!made) {
      fault = "the Windows side could not make " + ToUtf8(path) + " (error " +
              std::to_string(GetLastError()) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

bool MakeTreeOnDisk(const std::wstring& folder, const DrawnTree& tree, std::string& fault) {
  if (!tree.linuxSide) return MakeByWindows(folder, tree, fault);
  const std::string root = UnixPath(folder);
  if (root.empty()) {
    fault = "no Linux path for " + ToUtf8(folder);
    return false;
  }
  // A script in a file beside the folder: a command line of thousands of
  // items would pass the platform's length limit. Folders in one mkdir (in
  // the order drawn, parents first), empty files by the shell itself, the
  // others by one truncate per size: thousands of items in a fraction of a
  // second.
  std::string script = "set -e\ncd " + ShellQuoted(root) + "\n";
  std::string folders;
  std::map<std::uint64_t, std::string> files;  // by size: their paths
  std::string links;
  for (size_t i = 0; i < tree.items.size(); ++i) {
    const DrawnItem& item = tree.items[i];
    const std::string path = ShellQuoted(UnixRelative(tree, static_cast<int>(i)));
    if (item.dangling) {
      links += "ln -s -- " + ShellQuoted("nowhere-" + std::to_string(i)) + " " + path + "\n";
    } else if (item.linkTo != -1) {
      links += "ln -s -- " + ShellQuoted(LinkTarget(tree, static_cast<int>(i))) + " " + path + "\n";
    } else if (item.folder) {
      folders += " " + path;
    } else {
      files[item.bytes] += " " + path;
    }
  }
  if (!folders.empty()) script += "mkdir --" + folders + "\n";
  for (const auto& [bytes, paths] : files) {
    script += bytes == 0 ? "for f in" + paths + "; do : >\"$f\"; done\n"
                         : "truncate -s " + std::to_string(bytes) + " --" + paths + "\n";
  }
  script += links;
  const std::wstring scriptPath = folder.substr(0, folder.size() - 1) + L".sh";
  const std::string unixScript = UnixPath(scriptPath);
  const bool made = WriteFileText(scriptPath, script) && !unixScript.empty() &&
                    RunUnixShell("sh " + ShellQuoted(unixScript) + "; status=$?; rm -f " +
                                 ShellQuoted(unixScript) + "; exit $status");
  if (!made) fault = "the Linux side could not make the tree";
  return made;
}
