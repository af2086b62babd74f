#include "screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "png_file.h"
#include "ui/application.h"

namespace tarvo::test {

// Lets the window paint, then copies its screen rectangle into a PNG file
// under the build tree (when the test runs with TARVO_BUILD_DIR).
void saveScreenshot(HWND window, const std::string& name) {
  for (int i = 0; i < 20; ++i) {
    ui::application().processMessages();
    Sleep(10);
  }
  UpdateWindow(window);
  const char* build = std::getenv("TARVO_BUILD_DIR");
  if (!build) return;
  const std::string dir = std::string(build) + "/screenshots";
  CreateDirectoryA(dir.c_str(), nullptr);
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  const auto* px = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    rgb[i * 3] = px[i * 4 + 2];
    rgb[i * 3 + 1] = px[i * 4 + 1];
    rgb[i * 3 + 2] = px[i * 4];
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(writePng(dir + "/" + name + ".png", w, h, rgb)) << name;
}

}  // namespace tarvo::test
