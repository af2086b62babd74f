// Controls of a form: a retained description (position, size, text, font,
// colour, state) that the toolkit's back end shows. Every setter tells the back
// end, so a change shows at once; the window thread is the only one that may
// touch a control (workers hand values over with postToWindowThread).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/types.h"

namespace tarvo::ui {

class Form;

enum class ControlKind { Label, ComboBox, Button, ProgressBar, Memo, Image, Panel, GroupBox, Bevel };
const char* controlKindName(ControlKind kind);

class Control {
 public:
  Control(Form& form, ControlKind kind, std::string name, Control* parent);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Form& form() const { return form_; }
  // The panel or group box holding this control, or null for the form itself.
  // Left and top are relative to it.
  Control* parent() const { return parent_; }

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setLeft(int v) { setBounds(v, top_, width_, height_); }
  void setTop(int v) { setBounds(left_, v, width_, height_); }
  void setWidth(int v) { setBounds(left_, top_, v, height_); }
  void setHeight(int v) { setBounds(left_, top_, width_, v); }
  virtual void setBounds(int left, int top, int width, int height);

  // Caption or text (labels, buttons, group boxes, memos).
  const std::string& text() const { return text_; }
  virtual void setText(std::string text);

  // The control's own font, or the form's while none was set.
  Font font() const;
  bool hasOwnFont() const { return ownFont_.has_value(); }
  virtual void setFont(const Font& font);
  void setFontName(const std::string& name);
  void setFontSize(int points);
  void setFontHeight(int pixels);
  void setFontCharset(int charset);
  void setFontStyle(bool bold, bool italic = false, bool underline = false);

  Color color() const { return color_; }            // text colour
  void setColor(Color c);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  const std::string& hint() const { return hint_; }
  void setHint(std::string h);
  // The pointer over the control; Normal leaves it to the form's.
  Cursor cursor() const { return cursor_; }
  void setCursor(Cursor c);
  // Whether the control shows: visible itself and inside a shown parent.
  bool showing() const;

  // Position relative to the form's client area.
  int formLeft() const;
  int formTop() const;

  // Back-end data (the window handle on Windows).
  void* peer = nullptr;

 protected:
  void changed();
  // Recomputes sizes that depend on text and font (labels).
  virtual void adjust() {}

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

 private:
  Form& form_;
  ControlKind kind_;
  std::string name_;
  Control* parent_;
  std::string text_;
  std::optional<Font> ownFont_;
  Color color_ = kDefaultColor;
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  Cursor cursor_ = Cursor::Normal;
  friend class Form;
};

// A static text. With autoSize (the default) it takes the size of its text:
// the width of its longest line and the height of its lines; with word wrap
// and autoSize it keeps its width and takes the height of the wrapped text.
// Line breaks are "\n", "\r" or "\r\n".
class Label : public Control {
 public:
  Label(Form& form, std::string name, Control* parent);
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v);
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment a);
  void setBounds(int left, int top, int width, int height) override;

 protected:
  void adjust() override;

 private:
  bool autoSize_ = true;
  bool wordWrap_ = false;
  Alignment alignment_ = Alignment::Left;
  bool adjusting_ = false;
};

// A drop-down list without typing.
class ComboBox : public Control {
 public:
  ComboBox(Form& form, std::string name, Control* parent);
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  void addItem(std::string item);
  void clear();
  int itemIndex() const { return itemIndex_; }
  // Selects an entry (-1: none). Does not run onChange, as selecting from code
  // never does; the user's choice does.
  void setItemIndex(int index);
  int itemHeight() const { return itemHeight_; }
  void setItemHeight(int h);
  // The user picks an entry (back ends and scripted users call this).
  void userSelect(int index);
  std::function<void()> onChange;
  unsigned itemsVersion() const { return itemsVersion_; }

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int itemHeight_ = 16;
  unsigned itemsVersion_ = 0;
};

// Kinds of buttons: a plain one, or a bitmap button of a standard kind, which
// brings its caption, modal result and default or cancel role.
enum class ButtonKind { Custom, OK, Cancel, Yes, No, Close };

class Button : public Control {
 public:
  Button(Form& form, std::string name, Control* parent);
  ButtonKind buttonKind() const { return buttonKind_; }
  // Takes the kind's caption ("OK", "Cancel", "&Yes", "&No", "&Close"), modal
  // result (Close: none, its click closes the form) and role (OK and Yes are
  // default, Cancel is the cancel button).
  void setKind(ButtonKind kind);
  int modalResult() const { return modalResult_; }
  void setModalResult(int r) { modalResult_ = r; }
  bool isDefault() const { return default_; }
  void setDefault(bool v);
  bool isCancel() const { return cancel_; }
  void setCancel(bool v) { cancel_ = v; }
  // A bitmap button (has a glyph beside its caption).
  bool bitmap() const { return bitmap_; }
  void setBitmap(bool v) { bitmap_ = v; }
  // What a press does: the form takes the modal result, then onClick runs; a
  // Close kind button closes the form. Disabled or hidden buttons do nothing.
  void click();
  std::function<void()> onClick;

 private:
  ButtonKind buttonKind_ = ButtonKind::Custom;
  int modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
  bool bitmap_ = false;
};

class ProgressBar : public Control {
 public:
  ProgressBar(Form& form, std::string name, Control* parent);
  int min() const { return min_; }
  int max() const { return max_; }
  int step() const { return step_; }
  int position() const { return position_; }
  // Sets the range; the position is kept inside it.
  void setRange(int min, int max);
  void setStep(int s);
  void setPosition(int p);  // clamped to the range
  void stepIt();            // adds the step (clamped)
  bool smooth = true;

 private:
  int min_ = 0, max_ = 100, step_ = 10, position_ = 0;
};

class Memo : public Control {
 public:
  Memo(Form& form, std::string name, Control* parent);
  void addLine(const std::string& line);
  bool readOnly = true;
};

class Image : public Control {
 public:
  Image(Form& form, std::string name, Control* parent);
  Icon icon() const { return icon_; }
  void setIcon(Icon icon);
  // A picture of the program's own, by its resource name (a bitmap resource
  // in the Windows executable); empty: the icon shows instead.
  const std::string& picture() const { return picture_; }
  void setPicture(std::string name);

 private:
  Icon icon_ = Icon::None;
  std::string picture_;
};

// Containers: their children's positions are relative to them.
class Panel : public Control {
 public:
  Panel(Form& form, std::string name, Control* parent);
  bool bevelOuter = true;
};

class GroupBox : public Control {
 public:
  GroupBox(Form& form, std::string name, Control* parent);
};

// A frame drawn as a sunken box.
class Bevel : public Control {
 public:
  Bevel(Form& form, std::string name, Control* parent);
};

// Text without the accelerator marks: "&Yes" -> "Yes", "&&" -> "&".
std::string stripAccelerator(const std::string& text);

}  // namespace tarvo::ui
