// Figures of win16/user/dlg_*.cpp: reading a template, making and destroying a dialog from it,
// and the base units that the dialog fonts give.
#include "win16/dialogs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Times the loading of four dialog templates and the making and destroying of a dialog from each,
// then prints the base units that their fonts give. This procedure returns FALSE to every message,
// so the dialogs get default handling and no work of their own enters the figures. main loads a
// template once to keep, times further loads, and uses the kept one for the dialogs.
BOOL CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The mean over all rounds, which must be above zero; the result of work is dropped.
double MicrosecondsPer(int rounds, auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::micro>(spent).count() / rounds;
}

} // namespace

int main() {
    // An outside choice of platform is kept; otherwise no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const struct {
        const char* module;
        int id;
    } dialogs[] = {{"kormain", 107}, {"kormain", 110}, {"korva2", 105}, {"korva2", 102}};
    for (const auto& d : dialogs) {
        auto t = win16::LoadModuleDialogTemplate(d.module, d.id);
        if (!t) {
            std::printf("%s/%d: no template\n", d.module, d.id);
            continue;
        }
        const double load =
            MicrosecondsPer(200, [&] { (void)win16::LoadModuleDialogTemplate(d.module, d.id); });
        // The dialogs are made without a parent, which a child window could not do, so the kept
        // template becomes a popup.
        t->style = (t->style & ~DWORD(WS_CHILD)) | WS_POPUP;
        const double make = MicrosecondsPer(
            30, [&] { DestroyWindow(win16::CreateDialogFromTemplate(*t, 0, 0, Quiet, 0)); });
        const HWND h = win16::CreateDialogFromTemplate(*t, 0, 0, Quiet, 0);
        // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of
        // the base height, so mapping 4 by 8 units gives the base units themselves in pixels.
        RECT base{0, 0, 4, 8}, client{};
        MapDialogRect(h, &base);
        GetClientRect(h, &client);
        DestroyWindow(h);
        std::printf("%s/%d: %zu controls, read %.0f us, make and destroy %.0f us, base units "
                    "%dx%d, client %dx%d px\n",
                    d.module, d.id, t->items.size(), load, make, base.right, base.bottom,
                    client.right, client.bottom);
    }
    const DWORD units = GetDialogBaseUnits();
    // The width is in the low word and the height in the high word.
    std::printf("system font base units %ux%u\n", LOWORD(units), HIWORD(units));
    return 0;
}
