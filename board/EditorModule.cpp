// The option editor's library, opened only when a board's options are first opened: the board
// starts and shows itself without loading it.
#include "board/EditorModule.h"

#include <dlfcn.h>

std::optional<editor::EditedCopy> board::EditOnCopy(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                                                    const std::function<bool()>& isThere,
                                                    std::string* error) {
    static editor::EditOnCopyProc* edit = nullptr;
    if (!edit) {
        // Found through the board's own run path, beside the libraries in the build and install
        // trees; it stays open for the rest of the run.
        void* module = dlopen(KORBORD_EDITOR_MODULE, RTLD_NOW | RTLD_LOCAL);
        edit = module ? reinterpret_cast<editor::EditOnCopyProc*>(
                            dlsym(module, editor::kEditOnCopySymbol))
                      : nullptr;
        if (!edit) {
            if (error)
                *error = dlerror();
            return std::nullopt;
        }
    }
    return edit(owner, job, ctl3d, isThere);
}
