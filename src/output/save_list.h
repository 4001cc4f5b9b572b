// The spaced-text table: a header line, then the checked rows, each column
// padded with spaces to its longest text and closed by a TAB.
#pragma once

#include <string>
#include <string_view>

#include "model/list_view.h"
#include "output/writer_env.h"

namespace quill {

// The part of `path` after its last "/"; the whole path when it has none.
std::string FileNameFromPath(std::string_view path);

// Writes `list` to `file_name`, replacing any file there without asking (the
// caller asks). Reports its own failures under its own location and carries
// on; nothing escapes.
void SaveListviewProperlySpaced(ListView& list, const std::string& file_name,
                                ProgressDisplay* progress,
                                const WriterEnv& env);

}  // namespace quill
