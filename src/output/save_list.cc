/*
 * Writes the checked rows of a list view as a table whose columns line up, under a header line of
 * the column names. It works in two passes. The first measures each column over its header and all
 * rows. The second writes the header and then each checked row with those widths, so every width
 * is fixed before anything is written. Each step runs under one Trap, which reports a failure and
 * carries on.
 */
#include "output/save_list.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/error_report.h"
#include "platform/cp1252.h"

namespace quill {

// Only "/" separates: "out/list.txt" gives "list.txt", and a path ending in "/" gives an empty
// name.
std::string FileNameFromPath(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(slash + 1));
}

void SaveListviewProperlySpaced(ListView& list, const std::string& file_name,
                                ProgressDisplay* progress,
                                const WriterEnv& env) {
  Trap trap(env.errors,
            ErrorLocation("SaveList", "SaveListviewProperlySpaced"));
  FileSystemObject fso(env.io ? *env.io : SystemFileIo());
  std::unique_ptr<TextStream> stream;
  std::vector<std::size_t> widths;
  std::string line;
  const std::string name = FileNameFromPath(file_name);

  if (progress) {
    trap.Run(100, [&] {
      env.Yield();
      progress->Show(1, "Writing file: " + name);
      env.Yield();
    });
  }

  // Widths over every row, checked or not, so that the columns line up
  // whichever rows the user picks.
  int columns = 0;
  trap.Run(102, [&] { columns = list.ColumnCount(); });
  for (int c = 1; c <= columns; ++c) {
    std::size_t w = 0;
    // Each column starts at its header's length, counted in characters as the padding counts them,
    // so a header longer than every cell sets the width.
    trap.Run(104, [&] { w = CharacterCount(list.ColumnHeader(c)); });
    int rows = 0;
    // Read again for each column, since the list may have changed while the previous column
    // yielded.
    trap.Run(106, [&] { rows = list.RowCount(); });
    for (int r = 1; r <= rows; ++r) {
      trap.Run(108, [&] {
        env.Yield();
        w = std::max(w, CharacterCount(CellText(list, r, c)));
      });
    }
    widths.push_back(w);
  }
  // Columns added while measuring have no width; they are not written.
  columns = static_cast<int>(widths.size());

  if (progress) {
    trap.Run(110, [&] {
      env.Yield();
      progress->Show(10, "Writing file: " + name);
      env.Yield();
    });
  }

  trap.Run(112, [&] { stream = fso.CreateTextFile(file_name); });

  for (int c = 1; c <= columns; ++c) {
    trap.Run(114, [&] {
      env.Yield();
      AppendPaddedField(line, list.ColumnHeader(c), widths[c - 1]);
    });
  }
  trap.Run(116, [&] { WriteLineTo(stream.get(), line); });

  if (progress) {
    trap.Run(118, [&] {
      env.Yield();
      progress->Show(20, "Writing file: " + name);
      env.Yield();
    });
  }

  int rows = 0;
  trap.Run(120, [&] { rows = list.RowCount(); });
  for (int r = 1; r <= rows; ++r) {
    // The same string held the header line, so it is emptied before every row, including rows that
    // are left out.
    line.clear();
    bool checked = false;
    // A row that can no longer be read (removed meanwhile) is reported and
    // left out.
    trap.Run(122, [&] {
      env.Yield();
      checked = list.Checked(r);
    });
    if (!checked) continue;
    for (int c = 1; c <= columns; ++c) {
      trap.Run(124, [&] {
        env.Yield();
        AppendPaddedField(line, CellText(list, r, c), widths[c - 1]);
      });
    }
    // Shown only for written rows, and based on the row's place in the whole list rather than on
    // how many checked rows have been written.
    if (progress) {
      trap.Run(126, [&] { ShowRowProgress(*progress, env, r, rows, name); });
    }
    trap.Run(128, [&] { WriteLineTo(stream.get(), line); });
  }

  if (progress) {
    trap.Run(130, [&] { progress->Show(100, "Done."); });
  }
  trap.Run(132, [&] { CloseStream(stream.get()); });
  stream.reset();
  if (progress) {
    trap.Run(134, [&] { progress->Show(0, "Progress Bar"); });
  }
}

}  // namespace quill
