/*
 * Writes PNG images of a window, or of the screen area that the window covers. Both entry points
 * first force a repaint, take a device context (the window's own or the screen's), and copy the
 * pixels with BitBlt into a compatible memory bitmap, which GDI+ then encodes as PNG. The memory
 * context and the bitmap are held by unique_ptr deleters, so they are freed on every return.
 */
#include "tools/host_standin/window_screenshot.h"

#include <gdiplus.h>

#include <memory>
#include <type_traits>

#include "common/handles.h"

namespace {

// The PNG encoder of GDI+.
const CLSID kPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

struct DcDeleter {
  void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

struct ObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, ObjectDeleter>;

// GDI+ is started and shut down around each save, so callers need no startup of their own; the
// image is disposed before shutdown, and status keeps the first failure.
bool SavePng(HBITMAP bitmap, const std::wstring& path, std::wstring* error) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
    *error = L"GDI+ cannot start";
    return false;
  }
  Gdiplus::GpBitmap* image = nullptr;
  Gdiplus::Status status =
      Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image);
  if (status == Gdiplus::Ok) {
    status = Gdiplus::DllExports::GdipSaveImageToFile(image, path.c_str(), &kPngEncoder, nullptr);
    Gdiplus::DllExports::GdipDisposeImage(image);
  }
  Gdiplus::GdiplusShutdown(token);
  if (status != Gdiplus::Ok) {
    *error = L"cannot write " + path + L" (GDI+ status " + std::to_wstring(status) + L")";
    return false;
  }
  return true;
}

// Copies width by height pixels from source at (x, y) into a PNG file.
bool SavePixelsPng(HDC source, int x, int y, int width, int height, const std::wstring& path,
                   std::wstring* error) {
  // A null source leaves both null, so the single check below reports it.
  MemoryDc target(source ? ::CreateCompatibleDC(source) : nullptr);
  OwnedBitmap bitmap(source ? ::CreateCompatibleBitmap(source, width, height) : nullptr);
  if (!target || !bitmap) {
    *error = L"cannot make a bitmap of the window";
    return false;
  }
  // Selecting the previous object back frees the bitmap from the memory context before GDI+ reads
  // it and before both are deleted.
  const HGDIOBJ previous = ::SelectObject(target.get(), bitmap.get());
  const BOOL copied = ::BitBlt(target.get(), 0, 0, width, height, source, x, y, SRCCOPY);
  ::SelectObject(target.get(), previous);
  if (!copied) {
    *error = L"cannot copy the window's pixels";
    return false;
  }
  return SavePng(bitmap.get(), path, error);
}

}  // namespace

bool SaveWindowPng(HWND window, const std::wstring& path, std::wstring* error) {
  ::RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT bounds;
  if (!::GetWindowRect(window, &bounds)) {
    *error = L"no window to capture";
    return false;
  }
  WindowDc source(::GetWindowDC(window), WindowDcReleaser{window});
  // The window's DC spans the frame and the title bar, so copying from (0, 0) at the window
  // rectangle's size takes the whole window.
  return SavePixelsPng(source.get(), 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                       path, error);
}

bool SaveScreenAreaPng(HWND window, const std::wstring& path, std::wstring* error) {
  ::RedrawWindow(nullptr, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT bounds;
  if (!::GetWindowRect(window, &bounds)) {
    *error = L"no window to capture";
    return false;
  }
  WindowDc screen(::GetDC(nullptr), WindowDcReleaser{nullptr});
  // The screen DC is copied at the window's screen coordinates, so whatever lies on top of the
  // window, such as a dialog, is captured along with it.
  return SavePixelsPng(screen.get(), bounds.left, bounds.top, bounds.right - bounds.left,
                       bounds.bottom - bounds.top, path, error);
}
