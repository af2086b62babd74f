#include "ui/control.h"

#include <algorithm>

#include "ui/form.h"
#include "ui/text_layout.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

const char* controlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "label";
    case ControlKind::ComboBox: return "combobox";
    case ControlKind::Button: return "button";
    case ControlKind::ProgressBar: return "progressbar";
    case ControlKind::Memo: return "memo";
    case ControlKind::Image: return "image";
    case ControlKind::Panel: return "panel";
    case ControlKind::GroupBox: return "groupbox";
    case ControlKind::Bevel: return "bevel";
  }
  return "control";
}

std::string stripAccelerator(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

Control::Control(Form& form, ControlKind kind, std::string name, Control* parent)
    : form_(form), kind_(kind), name_(std::move(name)), parent_(parent) {}

void Control::changed() {
  form_.toolkit().controlChanged(*this);
}

void Control::setBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  changed();
}

void Control::setText(std::string text) {
  text_ = std::move(text);
  adjust();
  changed();
}

Font Control::font() const { return ownFont_ ? *ownFont_ : form_.font(); }

void Control::setFont(const Font& font) {
  ownFont_ = font;
  adjust();
  changed();
}

void Control::setFontName(const std::string& name) {
  Font f = font();
  f.name = name;
  setFont(f);
}
void Control::setFontSize(int points) {
  Font f = font();
  f.setSize(points);
  setFont(f);
}
void Control::setFontHeight(int pixels) {
  Font f = font();
  f.height = pixels;
  setFont(f);
}
void Control::setFontCharset(int charset) {
  Font f = font();
  f.charset = charset;
  setFont(f);
}
void Control::setFontStyle(bool bold, bool italic, bool underline) {
  Font f = font();
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  setFont(f);
}

void Control::setColor(Color c) {
  color_ = c;
  changed();
}
void Control::setVisible(bool v) {
  visible_ = v;
  changed();
}
void Control::setEnabled(bool v) {
  enabled_ = v;
  changed();
}
void Control::setHint(std::string h) {
  hint_ = std::move(h);
  changed();
}
void Control::setCursor(Cursor c) {
  cursor_ = c;
  changed();
  form_.toolkit().cursorChanged(form_);
}

bool Control::showing() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

int Control::formLeft() const { return left_ + (parent_ ? parent_->formLeft() : 0); }
int Control::formTop() const { return top_ + (parent_ ? parent_->formTop() : 0); }

// The size of a new control is the toolkit's default for its kind (the VCL
// component's), kept until the form places it.

// Label

Label::Label(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::Label, std::move(name), parent) {
  width_ = 65;
  height_ = 13;
}

void Label::setAutoSize(bool v) {
  autoSize_ = v;
  adjust();
  changed();
}
void Label::setWordWrap(bool v) {
  wordWrap_ = v;
  adjust();
  changed();
}
void Label::setAlignment(Alignment a) {
  alignment_ = a;
  changed();
}

void Label::setBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  adjust();
  changed();
}

void Label::adjust() {
  if (!autoSize_ || adjusting_) return;
  adjusting_ = true;
  Toolkit& tk = form().toolkit();
  std::string shown = stripAccelerator(text());
  if (wordWrap_) {
    std::vector<std::string> lines =
        wrapText(shown, width_, [&](std::string_view s) { return tk.measureText(font(), s).width; });
    int lineHeight = tk.measureText(font(), "X").height;
    height_ = std::max<int>(1, int(lines.size())) * lineHeight;
  } else {
    Size s = tk.measureText(font(), shown.empty() ? std::string_view() : shown);
    if (shown.empty()) s.height = tk.measureText(font(), "X").height;
    width_ = s.width;
    height_ = s.height;
  }
  adjusting_ = false;
}

// ComboBox

ComboBox::ComboBox(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::ComboBox, std::move(name), parent) {
  width_ = 145;
  height_ = 21;
}

void ComboBox::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (itemIndex_ >= int(items_.size())) itemIndex_ = -1;
  ++itemsVersion_;
  changed();
}
void ComboBox::addItem(std::string item) {
  items_.push_back(std::move(item));
  ++itemsVersion_;
  changed();
}
void ComboBox::clear() {
  items_.clear();
  itemIndex_ = -1;
  ++itemsVersion_;
  changed();
}
void ComboBox::setItemIndex(int index) {
  itemIndex_ = (index >= 0 && index < int(items_.size())) ? index : -1;
  changed();
}
void ComboBox::setItemHeight(int h) {
  itemHeight_ = h;
  changed();
}
void ComboBox::userSelect(int index) {
  if (!enabled() || index < 0 || index >= int(items_.size())) return;
  itemIndex_ = index;
  changed();
  if (onChange) onChange();
}

// Button

Button::Button(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::Button, std::move(name), parent) {
  width_ = 75;
  height_ = 25;
}

void Button::setKind(ButtonKind kind) {
  buttonKind_ = kind;
  switch (kind) {
    case ButtonKind::Custom: break;
    case ButtonKind::OK:
      setText("OK");
      modalResult_ = mrOk;
      default_ = true;
      bitmap_ = true;
      break;
    case ButtonKind::Cancel:
      setText("Cancel");
      modalResult_ = mrCancel;
      cancel_ = true;
      bitmap_ = true;
      break;
    case ButtonKind::Yes:
      setText("&Yes");
      modalResult_ = mrYes;
      default_ = true;
      bitmap_ = true;
      break;
    case ButtonKind::No:
      setText("&No");
      modalResult_ = mrNo;
      cancel_ = true;
      bitmap_ = true;
      break;
    case ButtonKind::Close:
      setText("&Close");
      modalResult_ = mrNone;
      bitmap_ = true;
      break;
  }
  changed();
}

void Button::setDefault(bool v) {
  default_ = v;
  changed();
}

void Button::click() {
  if (!enabled() || !showing()) return;
  Form& f = form();
  if (modalResult_ != mrNone) f.setModalResult(modalResult_);
  if (onClick) onClick();
  if (buttonKind_ == ButtonKind::Close) f.close();
}

// ProgressBar

ProgressBar::ProgressBar(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::ProgressBar, std::move(name), parent) {
  width_ = 150;
  height_ = 16;
}

void ProgressBar::setRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  changed();
}
void ProgressBar::setStep(int s) {
  step_ = s;
  changed();
}
void ProgressBar::setPosition(int p) {
  position_ = std::clamp(p, min_, max_);
  changed();
}
void ProgressBar::stepIt() { setPosition(position_ + step_); }

// Memo, Image, containers

Memo::Memo(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::Memo, std::move(name), parent) {
  width_ = 185;
  height_ = 89;
}
void Memo::addLine(const std::string& line) {
  setText(text().empty() ? line : text() + "\r\n" + line);
}

Image::Image(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::Image, std::move(name), parent) {
  width_ = 32;
  height_ = 32;
}
void Image::setIcon(Icon icon) {
  icon_ = icon;
  changed();
}
void Image::setPicture(std::string name) {
  picture_ = std::move(name);
  changed();
}

Panel::Panel(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::Panel, std::move(name), parent) {
  width_ = 185;
  height_ = 41;
}
GroupBox::GroupBox(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::GroupBox, std::move(name), parent) {
  width_ = 185;
  height_ = 105;
}
Bevel::Bevel(Form& form, std::string name, Control* parent)
    : Control(form, ControlKind::Bevel, std::move(name), parent) {
  width_ = 50;
  height_ = 50;
}

}  // namespace tarvo::ui
