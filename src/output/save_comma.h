// The comma-delimited file: every row, fields joined by ",", nothing quoted.
// A one-column list gives one value per line, every line but the last
// followed by ",".
#pragma once

#include <string>

#include "model/list_view.h"
#include "output/writer_env.h"

namespace quill {

// Asks before replacing an existing `file_name`, then writes `list` there.
// Reports its own failures under its own location and carries on; nothing
// escapes.
void SaveListviewAsCommaDelimToFile(ListView& list,
                                    const std::string& file_name,
                                    ProgressDisplay* progress,
                                    const WriterEnv& env);

}  // namespace quill
