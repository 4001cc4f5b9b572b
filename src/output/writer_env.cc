/*
 * Builds the writers' environment from the window, and holds the small steps both writers share:
 * per-row progress, cell reads, field padding, and stream calls.
 */
#include "output/writer_env.h"

#include <algorithm>
#include <cstdint>

#include "model/form.h"
#include "platform/cp1252.h"
#include "platform/error.h"

namespace quill {

WriterEnv WriterEnvFor(const Form1& form) {
  WriterEnv env;
  env.errors = form.host.errors;
  env.loop = form.host.loop;
  env.dialogs = form.host.dialogs;
  env.caption = form.app_title;
  return env;
}

void ShowRowProgress(ProgressDisplay& progress, const WriterEnv& env, int row,
                     int rows, const std::string& name) {
  env.Yield();
  // The 64-bit sum keeps row * 100 from overflowing. With 5000 rows, row 2500 gives (2 + 2500) *
  // 100 / 5000 = 50. The callers pass rows of at least one.
  const std::int64_t percent =
      (static_cast<std::int64_t>(rows / 2000) + row) * 100 / rows;
  progress.SetValue(static_cast<int>(std::min<std::int64_t>(percent, 100)));
  if (row % 1000 == 0) {
    progress.SetText("Writing file: " + name + " (" + std::to_string(row) +
                     ")");
  }
  env.Yield();
}

std::string CellText(const ListView& list, int row, int column) {
  if (column == 1) return list.RowText(row);
  return list.SubItem(row, column - 1);
}

void AppendPaddedField(std::string& line, const std::string& text,
                       std::size_t width) {
  line += text;
  // Counts characters, as the widths were measured, and each becomes one byte in the file. "café"
  // has five bytes but four characters, so a width of 6 adds two spaces.
  const std::size_t length = CharacterCount(text);
  if (width > length) line.append(width - length, ' ');
  line += '\t';
}

void WriteLineTo(TextStream* stream, const std::string& line) {
  if (stream == nullptr) Raise(kErrObjectNotSet);
  stream->WriteLine(line);
}

void CloseStream(TextStream* stream) {
  if (stream == nullptr) Raise(kErrObjectNotSet);
  stream->Close();
}

}  // namespace quill
