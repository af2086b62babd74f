#include "dialogs/dialog_texts.h"

#include "dialogs/dialog_fonts.h"

namespace tarvo {

void translateForm(ui::Form& form, Language language, const CaptionTexts& caption,
                   std::span<const ControlTexts> controls) {
  if (language == Language::Chinese && caption.chineseFromOwner) {
    if (form.owner()) form.setCaption(form.owner()->caption());
  } else if (const char* text = pick(language, caption.text)) {
    form.setCaption(text);
  }
  for (const ControlTexts& row : controls) {
    ui::Control* control = form.find(row.control);
    if (!control) continue;  // every row names a control of its form: the dialog tests read them all
    if (language == Language::Japanese && row.japanesePoints != kNoFontChange)
      setJapaneseFont(*control, row.japanesePoints);
    if (const char* text = pick(language, row.text)) control->setText(text);
    if (row.hiddenIn == language) control->hide();
  }
}

}  // namespace tarvo
