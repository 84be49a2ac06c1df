#include "tests/plugin/command_random_runs/tree_on_disk.h"

#include <gtest/gtest.h>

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

}  // namespace

bool MakeTreeOnDisk(TempFolder& folder, const DrawnTree& tree) {
  if (!tree.linuxSide) {
    for (size_t i = 0; i < tree.items.size(); ++i) {
      const DrawnItem& item = tree.items[i];
      const std::wstring path = RelativePath(tree, static_cast<int>(i));
      if (!(item.folder ? folder.MakeFolder(path) : folder.MakeFile(path, item.bytes))) {
        return false;
      }
    }
    return true;
  }
  const std::string root = UnixPath(folder.Path());
  if (root.empty()) {
    ADD_FAILURE() << "no Linux path for " << ToUtf8(folder.Path());
    return false;
  }
  std::string script = "cd " + ShellQuoted(root);
  for (size_t i = 0; i < tree.items.size(); ++i) {
    const DrawnItem& item = tree.items[i];
    const std::string path = ShellQuoted(UnixRelative(tree, static_cast<int>(i)));
    if (item.linkTo != -1) {
      script += " && ln -s -- " + ShellQuoted(LinkTarget(tree, static_cast<int>(i))) + " " + path;
    } else if (item.folder) {
      script += " && mkdir -- " + path;
    } else {
      script += " && truncate -s " + std::to_string(item.bytes) + " -- " + path;
    }
  }
  if (!RunUnixShell(script)) {
    ADD_FAILURE() << "the Linux side could not make the tree: " << script;
    return false;
  }
  return true;
}

bool ClearTreeOnDisk(TempFolder& folder, const DrawnTree& tree) {
  if (!tree.linuxSide) return true;
  const std::string root = UnixPath(folder.Path());
  if (root.empty() || !RunUnixShell("find " + ShellQuoted(root) + " -mindepth 1 -delete")) {
    ADD_FAILURE() << "the Linux side could not empty " << ToUtf8(folder.Path());
    return false;
  }
  return true;
}
