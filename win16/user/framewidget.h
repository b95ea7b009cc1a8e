// The Qt window behind a top-level window: backing picture, frame input, minimized icon.
#pragma once

#include "user_private.h"

#include "win16/menu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace win16::user {

// Where the caption and its boxes lie in a window of that outer size.
struct Boxes {
    QRect caption, system, minimize, maximize;
};
Boxes BoxesOf(const Window& w, QSize outer);
int HitTest(const Window& w, QSize outer, QPoint p); // HTxxx of a point of the outer rect

void StartSystemMove(HWND window);
void StartSystemSize(HWND window);
void OpenSystemMenu(HWND window);
// Asks the X11 window manager to move or size frame from the keyboard; false where none runs
// that does (frame_x11.cpp).
bool HandKeyboardMoveToManager(QWidget* frame, bool size);

class FrameWidget : public QWidget {
  public:
    explicit FrameWidget(HWND window);

    QImage backing;        // the whole window, frame included
    QRegion unpresented;   // drawn into backing, not yet on the screen
    QPoint lastShift;      // the move the last presentation found, tried first
    bool syncing_ = false; // geometry set by us, not by the window manager
    // Until the first paint the frame's caption and border wait, so that the window is mapped
    // before the caption's font is found; whatever reads or shows the picture draws them first.
    bool painted_ = false;
    bool nonClientDue_ = false;
    void DrawDueNonClient();

    // Moves the window: by the window manager where there is one, else with the pointer holding
    // it at grab (a point of this widget; none: the middle of its caption, where the pointer
    // goes). A drag ends when its button is let go, any other move with a click or Enter;
    // Escape puts the window back.
    void StartMove(const QPoint* grab);
    // Sizes the window: by the window manager where there is one, else by hand. A border drag
    // (hit: the border's HTxxx) moves the edges it holds until the button is let go. From the
    // menu (HTNOWHERE) the pointer goes to the middle; the first arrow of a direction, or the
    // pointer leaving the window, picks the edge that follows; a click or Enter ends, Escape
    // puts the window back.
    void StartSize(const QPoint* grab, int hit); // grab: where a drag took the border

    void ResizeBacking(QSize size);
    bool AcceptsFiles() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void MoveTo(QPoint topLeft);
    void SizeTo(QPoint pointer);
    void SizeByKey(int key);
    void HoldEdges(Qt::Edges edges, QPoint grab);
    void EndMove(bool keep);
    void PaintIcon(QPainter& p, const Window& w);
    void PostMouse(UINT message, QMouseEvent* event);

    HWND window_;
    int pressed_ = HTNOWHERE;
    // Moving by hand where no window manager moves for us.
    enum class Move { None, Drag, Click } moving_ = Move::None;
    QPoint moveGrab_;     // the point of the widget under the pointer
    QPoint moveStart_;    // where the window was
    bool sizing_ = false; // the edges move, not the window
    Qt::Edges edges_;     // the edges that follow the pointer
    QRect sizeStart_;     // the rectangle before sizing, for Escape
    QRect sizeFrom_;      // the rectangle when the pointer took the edges at sizeGrab_
    QPoint sizeGrab_;
    bool swallowRelease_ = false; // the click that ended a move is no click of the window's
    int swallowKey_ = 0;          // nor is the key that ended it
    QTimer clickTimer_; // a click on the icon opens the menu unless a second click follows
};

} // namespace win16::user
