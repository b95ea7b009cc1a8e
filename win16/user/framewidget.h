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

class FrameWidget : public QWidget {
  public:
    explicit FrameWidget(HWND window);

    QImage backing;        // the whole window, frame included
    QRegion unpresented;   // drawn into backing, not yet on the screen
    bool syncing_ = false; // geometry set by us, not by the window manager

    // Moves the window: by the window manager where there is one, else with the pointer holding
    // it at grab (a point of this widget; none: the middle of its caption, where the pointer
    // goes). A drag ends when its button is let go, any other move with a click or Enter;
    // Escape puts the window back.
    void StartMove(const QPoint* grab);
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
    void EndMove(bool keep);
    void PaintIcon(QPainter& p, const Window& w);
    void PostMouse(UINT message, QMouseEvent* event);

    HWND window_;
    int pressed_ = HTNOWHERE;
    // Moving by hand where no window manager moves for us.
    enum class Move { None, Drag, Click } moving_ = Move::None;
    QPoint moveGrab_;             // the point of the widget under the pointer
    QPoint moveStart_;            // where the window was
    bool swallowRelease_ = false; // the click that ended a move is no click of the window's
    int swallowKey_ = 0;          // nor is the key that ended it
    QTimer clickTimer_; // a click on the icon opens the menu unless a second click follows
};

} // namespace win16::user
