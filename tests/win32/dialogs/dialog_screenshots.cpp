// Shows each of the program's dialogs in English, Traditional Chinese and
// Japanese on real windows and saves a picture of each window as a BMP file:
//   dialog_screenshots <output dir>
// Writes <dir>/dialogs-<form>-<en|zh|ja>.bmp (screenshots.sh turns them into PNG).
// Needs a display (Xvfb under Wine).
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frmejectdisc.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmmostupdate.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmreboot.h"
#include "dialogs/frmrebootolba.h"
#include "dialogs/frmrebootqv.h"
#include "dialogs/frmshortmsg.h"
#include "dialogs/frmshowmsg.h"
#include "dialogs/frmupdatecfm.h"
#include "dialogs/frmwarningqv.h"
#include "ui/application.h"
#include "ui/win32/win32_toolkit.h"

using namespace tarvo;
using tarvo::ui::Form;
using tarvo::ui::Win32Toolkit;

namespace {

// Runs the window messages for a while of real time so that the window paints.
void settle(int ms) {
  DWORD end = GetTickCount() + DWORD(ms);
  while (int(GetTickCount() - end) < 0) {
    ui::application().processMessages();
    Sleep(10);
  }
}

// Copies the window's screen rectangle (frame included) into a 24-bit BMP.
bool saveWindow(HWND h, const std::string& path) {
  RECT r;
  if (!h || !GetWindowRect(h, &r)) {
    std::fprintf(stderr, "no window rectangle (error %lu)\n", GetLastError());
    return false;
  }
  const int w = r.right - r.left, hgt = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, hgt);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, hgt, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);

  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof(bi);
  bi.biWidth = w;
  bi.biHeight = hgt;  // bottom-up rows, as BMP files store them
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  const int stride = (w * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(size_t(stride) * size_t(hgt));
  GetDIBits(mem, bmp, 0, UINT(hgt), pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);

  static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfOffBits = sizeof(fh) + sizeof(bi);
  fh.bfSize = DWORD(fh.bfOffBits + pixels.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(&fh, sizeof(fh), 1, f) == 1 && std::fwrite(&bi, sizeof(bi), 1, f) == 1 &&
            std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  return std::fclose(f) == 0 && ok;
}

struct Shot {
  const char* name;
  std::function<std::unique_ptr<Form>(Form* owner, int language)> make;
};

template <class T>
std::unique_ptr<Form> translated(Form* owner, int language) {
  auto f = std::make_unique<T>(owner);
  f->Translate(language);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  Win32Toolkit tk;
  Form owner("TTarvoMain");
  owner.setCaption("MERU Firmware Updater");
  owner.setClientSize(494, 140);
  owner.setPosition(ui::FormPosition::ScreenCenter);
  owner.show();

  const Shot shots[] = {
      {"showmsg",
       [](Form* o, int lang) {
         auto f = std::make_unique<TShowMsg>(o);
         f->Translate(lang, 0);
         return std::unique_ptr<Form>(std::move(f));
       }},
      {"mostupdate", translated<TMostUpdate>},
      {"noproperdrive", translated<TNoProperDrive>},
      {"invaliduser", translated<TInvalidUser>},
      {"ejectdisc", translated<TEjectDisc>},
      {"warning", [](Form* o, int) { return std::unique_ptr<Form>(std::make_unique<TfrmWarning>(o)); }},
      {"shortmsg", [](Form* o, int) { return std::unique_ptr<Form>(std::make_unique<TShortMsg>(o)); }},
      {"reboot", translated<TReboot>},
      {"rebootolba", translated<TRebootOLBA>},
      {"restart", [](Form* o, int) { return std::unique_ptr<Form>(std::make_unique<TfrmRestart>(o)); }},
      {"updatecfm",
       [](Form* o, int lang) {
         auto f = std::make_unique<TUpdateCfm>(o);
         f->lblOldFW.setText("UFY1");
         f->lblNewFW.setText("VUD2");
         f->Translate(lang);
         return std::unique_ptr<Form>(std::move(f));
       }},
  };
  const struct {
    const char* tag;
    int language;
  } languages[] = {{"en", 0}, {"zh", 1}, {"ja", 2}};

  int failures = 0;
  for (const auto& l : languages) {
    for (const Shot& s : shots) {
      std::unique_ptr<Form> form = s.make(&owner, l.language);
      form->show();
      settle(250);
      const std::string path = dir + "\\dialogs-" + s.name + "-" + l.tag + ".bmp";
      if (!saveWindow(Win32Toolkit::handleOf(*form), path)) {
        std::fprintf(stderr, "could not save %s\n", path.c_str());
        ++failures;
      }
      form->hide();
    }
  }
  return failures == 0 ? 0 : 1;
}
