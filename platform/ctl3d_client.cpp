// The programs' side of the 3D library: opened by name, its functions looked up when exported.
#include "ctl3d_client.h"

#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

namespace {

// Calls one of the library's instance functions when the library exports it.
void CallCtl3d(HINSTANCE library, const char* name, HINSTANCE instance) {
    using InstanceProc = BOOL (*)(HINSTANCE);
    if (const FARPROC proc = GetProcAddress(library, name))
        reinterpret_cast<InstanceProc>(reinterpret_cast<void (*)()>(proc))(instance);
}

} // namespace

HINSTANCE platform::LoadCtl3d(HINSTANCE instance, LPCSTR title, HWND owner) {
    const HINSTANCE library = LoadLibrary("CTL3D.DLL");
    if (library < 32) {
        MessageBox(owner, SJ("CTL3D.DLL のロードに失敗しました。"), title, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    CallCtl3d(library, "Ctl3dRegister", instance);
    CallCtl3d(library, "Ctl3dAutoSubclass", instance);
    return library;
}

void platform::FreeCtl3d(HINSTANCE library, HINSTANCE instance) {
    CallCtl3d(library, "Ctl3dUnregister", instance);
    FreeLibrary(library);
}
