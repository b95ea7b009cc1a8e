// A frame's messages reach its handlers in order; creation by run-time class; failed creation.
#include "afx.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the handler calls of a live frame, logged as strings, with the order expected. The
// recording frame drives itself: OnCreate starts a timer, the second tick posts a user message,
// and handling that destroys the window, after which the frame deletes itself. The log and the
// deletion count are globals because the frame is gone by the time the test reads them, so the
// tests that use them reset them first. The other tests cover creation by run-time class, refused
// creation and a window class chosen by the frame.
std::vector<std::string> g_seen;
int g_deleted = 0;

class CRecordingFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRecordingFrame)
  public:
    ~CRecordingFrame() override { ++g_deleted; }
    // Must be set before Create, because OnCreate runs inside it.
    bool refuseCreation = false;
    UINT ticks = 0;

  protected:
    int OnCreate(CREATESTRUCT* cs) override {
        g_seen.push_back("OnCreate");
        // A result of -1 makes Create fail. With refuseCreation set, the base handler is skipped
        // and no timer is started.
        if (refuseCreation || CFrameWnd::OnCreate(cs) == -1)
            return -1;
        SetTimer(7, 10);
        return 0;
    }
    void OnSize(UINT type, int cx, int cy) override {
        // Logs only whether each extent is positive, since the client area left by the frame's
        // borders may vary: 300 by 80 gives "OnSize 0 1 1".
        g_seen.push_back("OnSize " + std::to_string(type) + " " + std::to_string(cx > 0) + " " +
                         std::to_string(cy > 0));
        CFrameWnd::OnSize(type, cx, cy);
    }
    void OnTimer(UINT id) override {
        g_seen.push_back("OnTimer " + std::to_string(id));
        // The timer is stopped on the second tick, so the log holds exactly two entries for it.
        // The message is posted, not sent, so the window is destroyed only after this handler has
        // returned.
        if (++ticks == 2) {
            KillTimer(7);
            PostMessage(WM_USER + 200, 5, 0);
        }
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 200) {
            g_seen.push_back("WM_USER+200 " + std::to_string(wParam));
            // The frame is deleted along with its window, so nothing after this call may touch a
            // member.
            DestroyWindow();
            return 1;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    void OnDestroy() override {
        g_seen.push_back("OnDestroy");
        CFrameWnd::OnDestroy();
    }
};

IMPLEMENT_DYNCREATE(CRecordingFrame, CFrameWnd)

void PumpWhile(const std::function<bool()>& waiting) {
    MSG msg;
    // The condition is tested before GetMessage, which blocks on an empty queue; once the frame is
    // gone there may be no further message to wake it.
    while (waiting() && GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
}

TEST(CFrameWnd, HandlersRunInTheOrderOfTheMessages) {
    g_seen.clear();
    g_deleted = 0;
    auto* frame = new CRecordingFrame;
    const RECT rect{0, 0, 300, 80};
    ASSERT_TRUE(frame->Create(nullptr, "Korvan", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    // Copied now, because the frame no longer exists when the handle is checked after the loop.
    const HWND window = frame->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(window), frame);
    EXPECT_EQ(CWnd::FromHandle(window), frame);
    PumpWhile([] { return g_deleted == 0; });

    const std::vector<std::string> expected = {
        "OnCreate", "OnSize 0 1 1", "OnTimer 7", "OnTimer 7", "WM_USER+200 5", "OnDestroy",
    };
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(g_deleted, 1) << "the frame deletes itself after its window";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST(CFrameWnd, IsCreatedByTheNameOfItsRunTimeClass) {
    CRuntimeClass* cls = CRuntimeClass::FromName("CRecordingFrame");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchFrame"), nullptr);
    CObject* object = cls->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(RUNTIME_CLASS(CWnd)->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    // The object never got a window, so it is deleted directly instead of through DestroyWindow.
    delete object;
}

TEST(CFrameWnd, ARefusedCreationDeletesTheFrameOnce) {
    g_seen.clear();
    g_deleted = 0;
    auto* frame = new CRecordingFrame;
    frame->refuseCreation = true;
    EXPECT_FALSE(frame->Create(nullptr, "refused"));
    // The frame pointer is already dangling here; only the globals may be read.
    EXPECT_EQ(g_deleted, 1);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.front(), "OnCreate");
}

// A class of the program's own that names the framework's window procedure, as the
// scheduler's main window class does.
class CNamedClassFrame : public CFrameWnd {
  public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        cs.lpszClass = "Korva2TestClass";
        return CFrameWnd::PreCreateWindow(cs);
    }
};

TEST(CFrameWnd, PreCreateWindowMaySetTheClassName) {
    // The class has to be registered before Create names it, and with AfxWndProc as its procedure,
    // so that messages find their way to the frame object.
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.lpszClassName = "Korva2TestClass";
    ASSERT_TRUE(RegisterClass(&wc));
    auto* frame = new CNamedClassFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Korvan", WS_CAPTION | WS_SYSMENU));
    const HWND window = frame->m_hWnd;
    EXPECT_EQ(FindWindow("Korva2TestClass", nullptr), window);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), frame);
    frame->DestroyWindow(); // deletes the frame
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
