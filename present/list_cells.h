// Reading and writing the host's list: a row's label, a folder's cells.
#pragma once

#include <windows.h>

#include <string>

// A row's label is read into this many characters, terminator included: as
// long as a display name can be (255 characters and a folder mark) and more.
// A longer label comes back cut to 259 characters and so equals no name.
inline constexpr int kLabelBufferLength = MAX_PATH;

// The list columns that receive a folder's texts; -1: none.
struct CellColumns {
  int size = -1;
  int count = -1;
};

// The row's label (column 0) into label; empty when the list cannot tell.
void ReadRowLabel(HWND list, int row, std::wstring& label);

// The texts that a folder's cells get: "<sizeText>" for the size, countText
// for the count.
struct FolderCellTexts {
  std::wstring size;   // with its angle brackets
  std::wstring count;  // empty: the count cell is not written
};

// Writes the texts into the row: the size cell, then the count cell when
// that column is known and the text is not empty. What the list makes of
// the writes is not reported.
void WriteListCells(HWND list, int row, const CellColumns& columns, const FolderCellTexts& texts);

// True when the row's cells show the texts as WriteListCells writes them.
bool ListCellsShow(HWND list, int row, const CellColumns& columns, const FolderCellTexts& texts);
