// Figures of the list and combo box controls: filling, prefix search, and the owner-drawn
// list's drawing of a page of rows and of one selection change through WM_DRAWITEM.
#include "win16/controls.h"
#include "win16/gdi.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times list box and combo box messages sent from main and prints the mean cost of each. The
// controls are children of one top window whose procedure, Parent, answers the owner-drawn list's
// requests and counts the draws in g_draws. That count is shared state: main sets it to zero just
// before each owner-drawn figure and divides it by the same number of rounds that Microseconds
// runs.
long g_draws = 0;

// Sizes and draws the rows of the owner-drawn list. At 16 pixels a row, the list of 162 pixels
// shows about ten of its 200 items, so a full redraw costs about that many requests.
LRESULT CALLBACK Parent(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        // What a job list row costs its parent at least: a fill and a focus frame.
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Filled only when the whole row is asked for. A system colour stands in for a brush as
        // its index plus one, so that index 0 does not become a null handle.
        if (d->itemAction & ODA_DRAWENTIRE)
            FillRect(d->hDC, &d->rcItem, HBRUSH(COLOR_WINDOW + 1));
        if (d->itemState & ODS_FOCUS)
            DrawFocusRect(d->hDC, &d->rcItem);
        ++g_draws;
        return TRUE;
    }
    return DefWindowProc(h, message, wParam, lParam);
}

// Calls f with the round's index and returns the mean over all rounds; rounds must be above zero.
template <class F> double Microseconds(int rounds, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        f(i);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

} // namespace

int main() {
    WNDCLASS wc{};
    wc.lpfnWndProc = Parent;
    wc.lpszClassName = "CtlBench";
    RegisterClass(&wc);
    const HWND top = CreateWindow("CtlBench", "bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0,
                                  0, 600, 400, 0, 0, 0, nullptr);
    const HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 5,
                                   5, 300, 300, top, HMENU(182), 0, nullptr);
    std::vector<std::string> lines;
    // Built beforehand, so that the figure for adding does not include making the strings.
    for (int i = 0; i < 1000; ++i)
        lines.push_back("[line " + std::to_string(i) + "]\t01/15\t--\t12:30");
    const double add = Microseconds(1000, [&](int i) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[size_t(i)].c_str()));
    });
    std::printf("LB_ADDSTRING into a list of up to 1000 texts: %.2f us each\n", add);

    const HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 320, 5,
                                    200, 200, top, HMENU(125), 0, nullptr);
    for (const std::string& line : lines)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    const double find = Microseconds(200, [&](int) {
        SendMessage(combo, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("[LINE 999]"));
    });
    std::printf("CB_FINDSTRING of the last of 1000 items: %.1f us\n", find);

    const HWND owner = CreateWindow(
        "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 320,
        220, 260, 162, top, HMENU(123), 0, nullptr);
    // The list has no LBS_HASSTRINGS, so lParam is stored as the item's value and is not read as a
    // pointer to text.
    for (int i = 0; i < 200; ++i)
        SendMessage(owner, LB_ADDSTRING, 0, i);
    // Paints what is still pending from the filling, so that the count below starts with a list
    // already drawn.
    UpdateWindow(owner);
    g_draws = 0;
    // Each change gets its own UpdateWindow, or both would merge into one paint. The delete at 0
    // takes out the row just inserted, so every round starts with 200 items.
    const double page = Microseconds(50, [&](int) {
        SendMessage(owner, LB_INSERTSTRING, 0, 7); // every visible row moves and is drawn again
        UpdateWindow(owner);
        SendMessage(owner, LB_DELETESTRING, 0, 0);
        UpdateWindow(owner);
    });
    std::printf("owner-drawn visible rows drawn after an insert and after a delete at the top: "
                "%.0f us a round (%.1f draw requests)\n",
                page, double(g_draws) / 50);
    // Gives the list the focus, so that its current row can be drawn with the focus frame in
    // Parent.
    SetFocus(owner);
    g_draws = 0;
    // The index runs from 0 to 9 and round again, so each call moves the selection to a different
    // row and none is a repeat.
    const double select =
        Microseconds(500, [&](int i) { SendMessage(owner, LB_SETCURSEL, WPARAM(i % 10), 0); });
    std::printf("owner-drawn selection change: %.1f us (%.1f draw requests)\n", select,
                double(g_draws) / 500);
    DestroyWindow(top);
    return 0;
}
