// TMainQV: the wizard of the QV edition (mode 2). A thin front-end over the
// hidden main window, which does all the work: the wizard mirrors its list,
// revision labels, Update button and progress bar, and calls its handlers.
// After a successful update it registers a run-once verification run
// ("/QVCHECK <entry> <revision>"); on that run it shows whether the drive
// reports the expected revision. Design in frmmainqv_design.cpp, pages in
// frmmainqv_pages.cpp, handlers in frmmainqv_handlers.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TTarvoMain;

// What the wizard needs from the process.
struct WizardEnvironment {
  std::vector<std::string> args;  // the command line without the program name
  std::string programPath;        // the program's full path (os/registry.h programPath)
  // Tells the user something outside the pages (the terminal on a system
  // without the run-once entry); may be empty.
  std::function<void(const std::string&)> note;
};

// The outcome of the verification run.
enum class Verification { Match, Mismatch, InvalidEntry };

class TMainQV : public ui::Form {
 public:
  // Creation runs FormCreate: a ConvertError escapes it when the verification
  // run's entry number is not a number.
  TMainQV(TTarvoMain& main, WizardEnvironment env);
  ~TMainQV() override;

  ui::Panel& panLogo;
  ui::Image& imgLogo1;
  ui::Image& imgLogo2;
  ui::Image& imgLogo3;
  ui::Label& lblVersion;
  ui::Label& lblMessage;
  ui::Image& imgRedx;
  ui::Image& imgCheck;
  ui::ComboBox& cboDrives;
  ui::Label& lblOldFW;
  ui::Label& lblNewFW;
  ui::Memo& memShowMsg;
  ui::ProgressBar& pbar;
  ui::Button& btnBack;
  ui::Button& btnNext;
  ui::Button& btnCancel;
  ui::Timer& tmrT1;

  void FormCreate();
  void FormClose();
  void FormDestroy();
  void cboDrivesChange();
  void btnNextClick();
  void btnBackClick();
  void btnCancelClick();
  void tmrT1Timer();

  // The current page, 0..6.
  int page() const { return page_; }
  // The verification run's expectations (from the command line).
  int32_t expectedEntry() const { return expectedEntry_; }
  const std::string& expectedRevision() const { return expectedRevision_; }
  // The verification run's command line as page 4 writes it.
  std::string verificationCommand() const;
  // Runs when the wizard has closed: the owner frees it (later, not inside
  // its own handler).
  std::function<void()> release;

  // What follows a page text on its page.
  enum class Below { Buttons, Bar, Memo };

 private:
  void design();
  // Shows `page`'s controls, texts and buttons.
  void showPage(int page);
  // Page texts and what follows them, in the font the system gives
  // (frmmainqv_layout.cpp). At creation: when a page text cannot end above
  // what follows it even moved up, the controls under the texts move down and
  // the form grows by as much as the longest text needs.
  void fitPageTexts();
  void fitText(const char* text, int left, int top, Below below);
  // Places the page text at (left, top), wrapped at the right edge of the
  // page's controls; a text too long to end above what follows it moves up
  // as far as it must.
  void placeText(int left, int top, Below below);
  int topOf(Below below) const;
  // Puts the drive list under the selection text's first paragraph, and
  // lblOldFW and lblNewFW in the gaps of its last line.
  void placeDriveControls();
  void enterPage1();
  void enterPage2();
  void refreshFromMain();
  void enterPage3();
  void enterPage4();
  void registerVerificationRun();
  void enterPage5();
  void enterPage6(Verification outcome);
  void endProgram();

  TTarvoMain& main_;
  WizardEnvironment env_;
  int page_ = 0;
  int32_t expectedEntry_ = 0;
  std::string expectedRevision_;
  bool handNoteGiven_ = false;
};

}  // namespace tarvo
