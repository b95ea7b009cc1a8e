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
    bool syncing_ = false; // geometry set by us, not by the window manager
    bool moving_ = false;  // moving by hand where no window manager moves for us
    QPoint moveOffset_;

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
    void PaintIcon(QPainter& p, const Window& w);
    void PostMouse(UINT message, QMouseEvent* event);

    HWND window_;
    int pressed_ = HTNOWHERE;
    QTimer clickTimer_; // a click on the icon opens the menu unless a second click follows
};

} // namespace win16::user
