// What the list-view writers need from the window around them, so that the
// writers stay general: any list view, any host, any file device.
#pragma once

#include <string>

#include "model/list_view.h"
#include "output/text_file.h"
#include "platform/host.h"

namespace quill {

struct Form1;

// An optional progress bar with a caption. The writers only set it.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetValue(int percent) = 0;
  virtual void SetText(const std::string& text) = 0;

  void Show(int percent, const std::string& text) {
    SetValue(percent);
    SetText(text);
  }
};

struct WriterEnv {
  ErrorSink* errors = nullptr;
  MessageLoop* loop = nullptr;
  // The comma writer's overwrite question.
  Dialogs* dialogs = nullptr;
  std::string caption;
  // The device under the output file; null means the real one.
  FileIo* io = nullptr;

  void Yield() const {
    if (loop) loop->DoEvents();
  }
};

// The window's host, its title as caption, the real file device.
WriterEnv WriterEnvFor(const Form1& form);

// A row's step of the progress display: a yield, the share of rows done,
// every thousandth row counted in the text, another yield.
void ShowRowProgress(ProgressDisplay& progress, const WriterEnv& env, int row,
                     int rows, const std::string& name);

// A row's text for column 1, sub-item column - 1 for the others.
std::string CellText(const ListView& list, int row, int column);

// `text`, padded with spaces to `width` characters when it is shorter, and a
// TAB.
void AppendPaddedField(std::string& line, const std::string& text,
                       std::size_t width);

// Writes through a stream that may be missing, failing as a missing object
// does.
void WriteLineTo(TextStream* stream, const std::string& line);
void CloseStream(TextStream* stream);

}  // namespace quill
