// libctl3d.so: while a program is registered and subclassed, its controls look chiselled.
#include "ctl3d.h"

#include "win16/user.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

// The look switch of the control layer in libwin16.so; bound weakly so that a platform
// without it still loads this library and only the look stays flat.
namespace win16::user {
__attribute__((weak)) void SetControlLook3D(bool on);
} // namespace win16::user

namespace {

struct Registration {
    HINSTANCE instance;
    bool autoSubclass;
};

std::mutex g_mutex;
std::vector<Registration> g_registered;
bool g_look3d = false;

std::vector<Registration>::iterator FindRegistration(HINSTANCE instance) {
    return std::find_if(g_registered.begin(), g_registered.end(),
                        [instance](const Registration& r) { return r.instance == instance; });
}

// Applies the look that the registrations ask for; call with g_mutex held.
void UpdateLook() {
    const bool wanted = std::any_of(g_registered.begin(), g_registered.end(),
                                    [](const Registration& r) { return r.autoSubclass; });
    if (wanted == g_look3d)
        return;
    g_look3d = wanted;
    if (win16::user::SetControlLook3D)
        win16::user::SetControlLook3D(wanted);
    else
        std::fprintf(stderr, "ctl3d: stub: the control layer has no look switch\n");
}

} // namespace

// ---- Ctl3dRegister: the program takes part in the three-dimensional look ----
BOOL Ctl3dRegister(HINSTANCE instance) {
    const std::lock_guard lock(g_mutex);
    if (FindRegistration(instance) == g_registered.end())
        g_registered.push_back({instance, false});
    return TRUE;
}

// ---- Ctl3dAutoSubclass: every dialog the program makes from now on is chiselled ----
BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
    const std::lock_guard lock(g_mutex);
    const auto it = FindRegistration(instance);
    if (it == g_registered.end())
        return FALSE;
    it->autoSubclass = true;
    UpdateLook();
    return TRUE;
}

// ---- Ctl3dUnregister: the program's dialogs go back to the flat look ----
BOOL Ctl3dUnregister(HINSTANCE instance) {
    const std::lock_guard lock(g_mutex);
    const auto it = FindRegistration(instance);
    if (it == g_registered.end())
        return FALSE;
    g_registered.erase(it);
    UpdateLook();
    return TRUE;
}

// ---- Ctl3dSubclassCtl: one control made by hand looks like those of its dialog ----
BOOL Ctl3dSubclassCtl(HWND control) {
    if (!IsWindow(control))
        return FALSE;
    // The look is the process's; the control only needs to be drawn anew in it.
    InvalidateRect(control, nullptr, TRUE);
    const std::lock_guard lock(g_mutex);
    return g_look3d ? TRUE : FALSE;
}

// ---- Ctl3dEnabled: whether the chiselled look is on ----
BOOL Ctl3dEnabled(void) {
    const std::lock_guard lock(g_mutex);
    return g_look3d ? TRUE : FALSE;
}
