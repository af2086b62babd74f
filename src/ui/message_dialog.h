// The toolkit's message dialog: a form of this program (class "TMessageForm",
// on Windows a window class of our own), so that a close message closes it
// whatever its buttons, unlike a system message box with Yes and No.
#pragma once
#include <memory>
#include <string>

#include "ui/form.h"

namespace tarvo::ui {

enum class DialogType { Warning, Error, Information, Confirmation, Custom };

// Buttons of a message dialog (bit set), shown in this order.
enum DialogButton : unsigned {
  dbYes = 1,
  dbNo = 2,
  dbOK = 4,
  dbCancel = 8,
};

inline constexpr const char* kMessageFormClass = "TMessageForm";

// "Warning", "Error", "Information", "Confirm"; the application title for Custom.
std::string dialogCaption(DialogType type);

// Builds the dialog: icon "Image", text "Message", one button per flag named
// "Yes", "No", "OK", "Cancel" reading "&Yes", "&No", "OK", "Cancel". The first
// of Yes and OK is the default button; Cancel, else No, else OK is pressed by
// Esc. Closing the dialog gives mrCancel.
std::unique_ptr<Form> createMessageDialog(const std::string& text, DialogType type,
                                          unsigned buttons, Form* owner = nullptr);

// The builder behind it, also used by back ends that draw a system message box
// themselves: any class name, caption and icon.
std::unique_ptr<Form> buildMessageForm(const std::string& className, const std::string& caption,
                                       Icon icon, const std::string& text, unsigned buttons,
                                       Form* owner);

// Shows the dialog modally and returns its result (mrYes, mrNo, mrOk, mrCancel).
int messageDialog(const std::string& text, DialogType type, unsigned buttons,
                  Form* owner = nullptr);

// The system's message box (MessageBoxW on Windows); flags are MessageBoxFlags.
int messageBox(const std::string& text, const std::string& caption, unsigned flags,
               Form* owner = nullptr);

// Sends a close message to a shown top-level window of this process with this
// caption (a form, a message dialog or a system message box). False when none.
bool closeWindowWithCaption(const std::string& caption);

}  // namespace tarvo::ui
