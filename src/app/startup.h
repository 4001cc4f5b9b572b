// The window's start-up sequence as a plain procedure, with seams for the
// steps only the window itself can do (style sheet, pointer image, caption,
// icon).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "office/is_installed.h"

namespace quill {

struct Form1;

struct StartupSteps {
  // Applies the text of the skin file to the window.
  std::function<void(const std::string& style_sheet)> apply_skin;
  // Loads the given cursor file as the hand pointer's image.
  std::function<void(const std::string& cursor_path)> load_hand_pointer;
  std::function<void(const std::string& caption)> set_caption;
  std::function<void()> set_icon;
};

// The product title cut down word by word to at most 40 characters; at least
// one word goes. A title without a blank stays whole.
std::string ApplicationTitleFrom(std::string_view product_title);

// Sets form.app_title from the product title.
void SetApplicationTitle(Form1& form);

// Reads the program folder's "x/o.cjs" when it is a regular, visible file and
// hands its text to `apply`; does nothing when it is absent. Throws when the
// file is there but cannot be read.
void ApplySkin(Form1& form,
               const std::function<void(const std::string&)>& apply);

// Runs the start-up sequence under its trap, ending with the office check.
// kEndProgram means the program must end now, without showing the window.
OfficeCheck Form_Load(Form1& form, const StartupSteps& steps);

}  // namespace quill
