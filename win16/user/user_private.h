// What the files of win16/user share: the window and class tables, the message queue, the
// desktop's window directory, cross-process delivery, the frame widgets and the GDI bridge.
#pragma once

#include "desktop_private.h"
#include "win16/surface.h"
#include "win16/user.h"

#include <QCursor>
#include <QImage>
#include <QLoggingCategory>
#include <QRect>
#include <QRegion>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace win16::user {

// ---- class.cpp: window classes ----
struct WindowClass {
    std::string name; // CP932, compared without regard to case
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menuName;
    std::string modulePath; // file of the program or library that registered it
    std::vector<BYTE> extra;
    bool builtIn = false;
};
// The class of that name: this program's, a built-in one, or one that an earlier instance of
// the same program registered on the desktop. Null when none exists.
std::shared_ptr<WindowClass> FindClass(const std::string& name);

// A built-in class (controls); each control file adds its descriptor to one table.
struct BuiltInClass {
    const char* name;
    UINT style;
    WNDPROC proc;
    int16_t cbWndExtra;
    LPCSTR cursor;
    HBRUSH background;
};
void AddBuiltInClass(const BuiltInClass& descriptor);
Qt::CursorShape CursorShapeOf(HCURSOR cursor);

// ---- window.cpp: the windows of this process ----
struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    std::string title; // CP932
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0; // 0 for a top-level window
    HWND owner = 0;
    WORD id = 0; // control id of a child
    HINSTANCE instance = 0;
    QRect rect;       // outer rectangle: screen for top-level, parent client else
    QRect normalRect; // a minimized window's rectangle to restore
    WNDPROC proc = nullptr;
    intptr_t userData = 0;
    std::vector<HWND> children; // top of the z-order first
    std::map<std::string, HANDLE> props;
    std::vector<BYTE> extra;
    QRegion update; // client coordinates
    bool erase = false;
    long long z = 0; // stacking stamp among the desktop's windows
    bool acceptFiles = false;
    bool destroying = false;
    QWidget* widget = nullptr;  // the frame widget of a top-level window
    QWidget* control = nullptr; // a Qt control behind a child handle
};
Window* Find(HWND handle);           // a window of this process, null otherwise
std::vector<HWND> TopLevelWindows(); // this process's top-level windows, topmost first
void RaiseTopLevel(HWND window);
bool IsMinimized(const Window& w);
// Frame widths and caption height that the window's style gives.
struct NonClient {
    int left = 0, top = 0, right = 0, bottom = 0, caption = 0;
};
NonClient NonClientOf(DWORD style, DWORD exStyle);
QRect ClientRectIn(const Window& w); // the client area inside the outer rectangle
QPoint ClientOriginOnScreen(const Window& w);
// ---- geometry.cpp ----
void SetMinimized(HWND window, bool minimized); // changes the form, sends WM_SIZE, no showing
void ApplyRect(HWND window, const QRect& rect, bool fromScreen); // moves, sizes, notifies
QRect IconRect(HWND window); // where a minimized window's icon lies on the screen
QRect ScreenRect();

// ---- directory.cpp, window.cpp: the windows of the whole desktop ----
void Publish(const Window& w);
void PublishClass(const WindowClass& cls);
std::shared_ptr<WindowClass> AdoptClass(const std::string& name);

// ---- message.cpp: the queue and the dispatch ----
void EnsureApplication();
LRESULT CallProc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
void Enqueue(const MSG& msg);
void ScheduleDelivery(); // paints, timers and posted messages when no loop waits for them
void DropMessagesFor(HWND handle);
void EnqueueTimer(HWND window, UINT id, TIMERPROC proc);
void ForgetTimer(HWND window, UINT id); // drops a WM_TIMER that waits

// ---- peer.cpp: messages from other processes ----
// Whether a message from another process may reach w; pointers do not cross processes, so
// messages whose lParam points into memory are refused (a timer's procedure is dropped).
bool AcceptFromPeer(const Window& w, UINT message, LPARAM* lParam);

// ---- clipboard.cpp: the text copied outlives the process that copied it ----
// Between processes, to any window: wParam a shareable block with the text, lParam the
// kHandClipboard and kHandSelection it held in. Result 1 when taken.
constexpr UINT kClipboardHandOver = 0x03FE;
enum : LPARAM { kHandClipboard = 1, kHandSelection = 2 };
void HandOverClipboard(); // the program ends: another process of the desktop keeps our text
LRESULT TakeHandedClipboard(HGLOBAL block, LPARAM modes);

// ---- tray.cpp ----
// A window that goes takes its tray icon with it.
void RemoveTrayIconOf(HWND owner);

// ---- timer.cpp ----
void KillTimersOf(HWND window);
TIMERPROC TimerProcOf(HWND window, UINT id); // null for no such timer or no procedure

// ---- paint.cpp ----
bool TakePaint(MSG* msg); // a window of this process that needs WM_PAINT
void EraseBackground(Window& w, HDC dc);
QImage* SurfaceOf(HWND window, QPoint* origin, QRect* clip);

// ---- frame.cpp: top-level frame widgets ----
QWidget* CreateFrameWidget(Window& w);
void DestroyFrameWidget(Window& w);
void SyncFrameWidget(Window& w);   // geometry, visibility and minimized form
void RedrawNonClient(Window& w);   // caption, boxes, border into the backing picture
void PaintNonClient(QPainter& p, const Window& w, QSize outer); // the same on any painter
QImage* BackingPicture(Window& w); // the top-level window's picture (outer size)
void ScreenChanged(Window& w, const QRect& dirty); // dirty in outer coordinates
void PresentChanges();                             // puts what ScreenChanged gathered on the screen
// The shift d along one axis (hint first, else at most 16 pixels) for which every pixel of now
// in rect whose pixel p - d lies in rect equals before's there; (0, 0) for none or no change.
// Both pictures 32 bits a pixel and of one size.
QPoint FindShift(const QImage& now, const QImage& before, const QRect& rect, QPoint hint);
QWidget* WidgetOf(HWND window);                    // the Qt widget to parent popups and boxes on

// ---- translations.cpp ----
void InstallQtTranslations(); // Qt's own dialogs in Japanese, once the application stands

// ---- windowmanager.cpp ----
bool HasWindowManager(); // one frames and places top-level windows (asked anew each time)
// A control's widget shows while the control is visible and its top-level window is no icon:
// an icon shows only its picture.
void ShowControl(const Window& control);

// ---- msgbox_window.cpp ----
int16_t MessageBoxDefault(UINT type); // the answer of the box's default button
// Shows the box (texts CP932) and runs it modally; its answer.
int16_t RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// ---- keys.cpp ----
// The virtual key of a Qt key (Qt::Key), 0 for a key without one.
UINT VirtualKey(int key);

// ---- drop.cpp ----
// Names as dropped, in UTF-8; DragQueryFile gives them in CP932.
HDROP MakeDrop(const std::vector<std::string>& utf8Files, QPoint clientPoint);

} // namespace win16::user
