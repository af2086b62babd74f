#include "ui/message_dialog.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

std::string dialogCaption(DialogType type) {
  switch (type) {
    case DialogType::Warning: return "Warning";
    case DialogType::Error: return "Error";
    case DialogType::Information: return "Information";
    case DialogType::Confirmation: return "Confirm";
    case DialogType::Custom: break;
  }
  return application().title();
}

static Icon dialogIcon(DialogType type) {
  switch (type) {
    case DialogType::Warning: return Icon::Warning;
    case DialogType::Error: return Icon::Error;
    case DialogType::Information: return Icon::Information;
    case DialogType::Confirmation: return Icon::Question;
    case DialogType::Custom: break;
  }
  return Icon::None;
}

std::unique_ptr<Form> createMessageDialog(const std::string& text, DialogType type,
                                          unsigned buttons, Form* owner) {
  return buildMessageForm(kMessageFormClass, dialogCaption(type), dialogIcon(type), text, buttons,
                          owner);
}

std::unique_ptr<Form> buildMessageForm(const std::string& className, const std::string& caption,
                                       Icon icon, const std::string& text, unsigned buttons,
                                       Form* owner) {
  // The toolkit's message dialog: 8-pixel margins, a 32x32 icon with 10 pixels
  // before the text, its standard 75x25 buttons 8 pixels apart.
  constexpr int kMargin = 8, kIcon = 32, kIconTextGap = 10, kButtonW = 75, kButtonH = 25, kGap = 8;
  auto form = std::make_unique<Form>(className, owner);
  Form& f = *form;
  f.setBorderStyle(BorderStyle::Dialog);
  f.setBorderIcons(biSystemMenu);
  f.setPosition(FormPosition::ScreenCenter);
  f.setCaption(caption);
  Font font;
  font.name = "Tahoma";
  font.setSize(8);  // height -11 at 96 pixels per inch
  f.setFont(font);

  int textLeft = kMargin;
  int iconHeight = 0;
  if (icon != Icon::None) {
    Image& img = f.add<Image>("Image");
    img.setBounds(kMargin, kMargin, kIcon, kIcon);
    img.setIcon(icon);
    textLeft = kMargin + kIcon + kIconTextGap;
    iconHeight = kIcon;
  }
  Label& msg = f.add<Label>("Message");
  msg.setText(text);
  msg.setBounds(textLeft, kMargin, msg.width(), msg.height());

  struct ButtonKind { DialogButton flag; const char* name; const char* caption; int result; };
  static constexpr ButtonKind kButtonKinds[] = {{dbYes, "Yes", "&Yes", mrYes},
                                    {dbNo, "No", "&No", mrNo},
                                    {dbOK, "OK", "OK", mrOk},
                                    {dbCancel, "Cancel", "Cancel", mrCancel}};
  if ((buttons & (dbYes | dbNo | dbOK | dbCancel)) == 0) buttons = dbOK;
  std::vector<Button*> made;
  Button* defaultButton = nullptr;
  for (const ButtonKind& s : kButtonKinds) {
    if (!(buttons & s.flag)) continue;
    Button& b = f.add<Button>(s.name);
    b.setText(s.caption);
    b.setModalResult(s.result);
    if (!defaultButton && (s.flag == dbYes || s.flag == dbOK)) defaultButton = &b;
    made.push_back(&b);
  }
  if (!defaultButton) defaultButton = made.front();
  defaultButton->setDefault(true);
  unsigned cancelFlag = (buttons & dbCancel) ? dbCancel : (buttons & dbNo) ? dbNo : dbOK;
  for (Button* b : made)
    if (b->name() == (cancelFlag == dbCancel ? "Cancel" : cancelFlag == dbNo ? "No" : "OK"))
      b->setCancel(true);

  int buttonsWidth = int(made.size()) * kButtonW + int(made.size() - 1) * kGap;
  int width = std::max(textLeft + msg.width() + kMargin, buttonsWidth + 2 * kMargin);
  int bodyHeight = std::max(iconHeight, msg.height());
  int buttonTop = kMargin + bodyHeight + 2 * kGap;
  int x = (width - buttonsWidth) / 2;
  for (Button* b : made) {
    b->setBounds(x, buttonTop, kButtonW, kButtonH);
    x += kButtonW + kGap;
  }
  f.setClientSize(width, buttonTop + kButtonH + kMargin);
  return form;
}

int messageDialog(const std::string& text, DialogType type, unsigned buttons, Form* owner) {
  auto dlg = createMessageDialog(text, type, buttons, owner);
  return dlg->showModal();
}

int messageBox(const std::string& text, const std::string& caption, unsigned flags, Form* owner) {
  return toolkit().messageBox(text, caption, flags, owner);
}

bool closeWindowWithCaption(const std::string& caption) {
  return toolkit().closeWindowWithCaption(caption);
}

}  // namespace tarvo::ui
