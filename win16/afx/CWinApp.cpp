// CWinApp: the application object, the framework's entry and the message loop.
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "afx_private.h"
#include "win16/dialogs.h"
#include "win16/gdi.h"
#include "win16/program.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Keeps the application object, starts the program and runs its message loop. The object's
// constructor must have set g_app before AfxWinMain runs, which then calls InitFromPlatform,
// InitInstance, Run and ExitInstance in that order. When the queue is empty, Run calls OnIdle,
// whose base version runs the registered cleaners, so temporary wrappers must not be kept from one
// message to the next.
CWinApp* g_app = nullptr;

std::vector<std::function<void()>>& Cleaners() {
    static std::vector<std::function<void()>> cleaners;
    return cleaners;
}

constexpr UINT kAppTitleString = 57344;

} // namespace

void AfxAddTempCleaner(std::function<void()> cleaner) {
    Cleaners().push_back(std::move(cleaner));
}

void AfxDeleteTempObjects() {
    for (const auto& clean : Cleaners())
        clean();
}

CWinApp::CWinApp(LPCSTR appName) {
    if (g_app)
        std::fprintf(stderr, "korvan: a second application object is ignored\n");
    else
        g_app = this;
    if (appName)
        m_title = appName;
}

CWinApp::~CWinApp() {
    // An ignored second object must not clear the pointer to the first.
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::InitFromPlatform(int argc, char** argv) {
    Win16InitProgram(argc, argv, &m_hInstance, &m_hPrevInstance, &m_lpCmdLine);
    // A name given to the constructor wins, then the string resource, then the program's file
    // name: "/opt/bin/demo" gives "demo", and a path without a slash is used whole.
    if (m_title.empty()) {
        char title[256] = {};
        if (LoadString(m_hInstance, kAppTitleString, title, sizeof title) > 0) {
            m_title = title;
        } else {
            const char* name = argc > 0 && argv[0] ? std::strrchr(argv[0], '/') : nullptr;
            m_title = name ? name + 1 : (argc > 0 && argv[0] ? argv[0] : "");
        }
    }
    // This points into m_title, so it is set last, and changing m_title later would leave it
    // dangling.
    m_pszAppName = m_title.c_str();
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    MSG msg{};
    LONG idle = 0;
    for (;;) {
        // Idle work needs only a look at the queue: the wait for the next message lets the
        // display's events in, so a round of them here would only double each wake-up's work.
        while (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD) && OnIdle(idle++)) {
        }
        if (!GetMessage(&msg, 0, 0, 0))
            break;
        idle = 0;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    m_nQuitCode = msg.wParam;
    return m_nQuitCode;
}

int CWinApp::ExitInstance() {
    return m_nQuitCode;
}

BOOL CWinApp::OnIdle(LONG) {
    AfxDeleteTempObjects();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    // A modeless dialog's keys: the dialog that holds the key's window filters it, the
    // outermost one first, so that a dialog page inside a dialog moves through the whole.
    if (!msg || msg->message < WM_KEYDOWN || msg->message > WM_SYSCHAR)
        return FALSE;
    std::vector<HWND> chain;
    for (HWND h = msg->hwnd; h && ::IsWindow(h); h = ::GetParent(h)) {
        chain.push_back(h);
        if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD))
            break; // a popup's parent is its owner, which holds none of its keys
    }
    // For a field in a page in a dialog the chain is field, page, dialog, and walking it backwards
    // asks the dialog first. Once a window takes the key, Run neither translates nor dispatches
    // it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (::IsDialogMessage(*it, msg))
            return TRUE;
    return FALSE;
}

// The colours are just stored here; CDialog applies them when it next makes a dialog.
void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
    m_dialogBkColor = background;
    m_dialogTextColor = text;
    m_bDialogColors = TRUE;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(id));
}

CWinApp* AfxGetApp() {
    return g_app;
}

HINSTANCE AfxGetInstanceHandle() {
    return g_app ? g_app->m_hInstance : HINSTANCE(0);
}

LPCSTR AfxGetAppName() {
    return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : "";
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "korvan: the program defines no application object\n");
        return 1;
    }
    Win16RequireDisplay(); // before the program claims anything on the desktop
    Win16PrepareWindowing();
    app->InitFromPlatform(argc, argv);
    // A refused start skips Run and ExitInstance and ends with code 1.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        return 1;
    }
    // Run's result can be dropped because it is also in m_nQuitCode, which the base ExitInstance
    // returns; an override may choose another exit code.
    app->Run();
    return app->ExitInstance();
}
