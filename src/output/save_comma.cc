/*
 * Writes every row of a list view, checked or not, as comma-joined lines through a text stream,
 * and asks before it replaces an existing file. Each step runs under one Trap, which reports a
 * failure and lets the save go on. The writer yields to the message loop between rows, so counts
 * are read again where the list may have changed. The optional progress bar goes from 1 through
 * each row's share to 100, then back to 0.
 */
#include "output/save_comma.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "input/file_system.h"
#include "model/error_report.h"
#include "output/save_list.h"

namespace quill {

void SaveListviewAsCommaDelimToFile(ListView& list,
                                    const std::string& file_name,
                                    ProgressDisplay* progress,
                                    const WriterEnv& env) {
  Trap trap(env.errors,
            ErrorLocation("SaveComma", "SaveListviewAsCommaDelimToFile"));
  FileSystemObject fso(env.io ? *env.io : SystemFileIo());
  std::unique_ptr<TextStream> stream;
  std::string line;

  if (PathExists(file_name)) {
    // Anything but a plain Yes, a failed question included, keeps the file.
    Answer answer = Answer::kNo;
    trap.Run(100, [&] {
      answer = env.dialogs->MessageBox(
          "Are you sure you wish to overwrite " + file_name + " ?",
          Buttons::kYesNo, env.caption, true);
    });
    if (answer != Answer::kYes) return;
  }

  if (progress) {
    trap.Run(102, [&] {
      env.Yield();
      progress->Show(1, "Writing file: " + FileNameFromPath(file_name));
      env.Yield();
    });
  }

  // Creating the stream does not yet touch an existing file; that file is replaced only when the
  // stream closes at the end.
  trap.Run(104, [&] { stream = fso.CreateTextFile(file_name); });

  int columns = 0;
  trap.Run(106, [&] { columns = list.ColumnCount(); });
  // A one-column list gets no header line. With columns A, B and C the header reads A,B,C, with a
  // comma after each name.
  if (columns > 1) {
    line.clear();
    for (int c = 1; c <= columns; ++c) {
      trap.Run(108, [&] {
        line += list.ColumnHeader(c);
        line += ',';
      });
    }
    trap.Run(110, [&] { WriteLineTo(stream.get(), line); });
  }

  int rows = 0;
  trap.Run(112, [&] { rows = list.RowCount(); });
  for (int r = 1; r <= rows; ++r) {
    trap.Run(114, [&] { env.Yield(); });
    if (progress) {
      trap.Run(116,
               [&] { ShowRowProgress(*progress, env, r, rows, file_name); });
    }
    line.clear();
    // The counts are read afresh: the list may have changed while yielding.
    int row_columns = 0;
    trap.Run(118, [&] { row_columns = list.ColumnCount(); });
    // A row removed while the writer yielded is reported, and leaves no
    // empty line behind in the file.
    bool row_read = true;
    for (int c = 1; c <= row_columns; ++c) {
      if (!trap.Run(120, [&] { line += CellText(list, r, c); })) {
        row_read = false;
      }
      trap.Run(122, [&] {
        // Compared with the current count, so a row's last field gets no comma: cells x, y and z
        // give x,y,z.
        if (c != list.ColumnCount()) line += ',';
      });
    }
    if (!row_read) continue;
    trap.Run(124, [&] {
      // In a one-column list every value but the last row's is followed by a comma. Rows a, b and
      // c become the lines "a,", "b," and "c".
      if (list.ColumnCount() <= 1 && r != list.RowCount()) line += ',';
    });
    trap.Run(126, [&] { WriteLineTo(stream.get(), line); });
  }

  if (progress) {
    trap.Run(128, [&] { progress->Show(100, "Done."); });
  }
  trap.Run(130, [&] { CloseStream(stream.get()); });
  stream.reset();
  if (progress) {
    trap.Run(132, [&] { progress->Show(0, "Progress Bar"); });
  }
}

}  // namespace quill
