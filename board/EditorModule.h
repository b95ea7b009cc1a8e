// The option editor's library, opened only when a board's options are first opened.
#pragma once

#include "editor/editcopy.h"

#include <optional>
#include <string>

namespace board {

// EditOnCopy from the editor's library; none when the library or its entry cannot be had, and
// why in *error.
std::optional<editor::EditedCopy> EditOnCopy(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                                             const std::function<bool()>& isThere,
                                             std::string* error);

} // namespace board
