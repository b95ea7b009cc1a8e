// The end of a combo box's open list: a choice (click or Enter on an item) or a cancel.
#include "ctl_combobox_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace win16::user {

ComboPopupWatch::ComboPopupWatch(QComboBox* combo, std::function<void(bool)> ended)
    : QObject(combo), combo_(combo), ended_(std::move(ended)) {
    // Installed after the popup's own filters, so this one sees each input first.
    QAbstractItemView* view = combo->view();
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    view->window()->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this] { Activated(); });
}

void ComboPopupWatch::Opened() {
    open_ = true;
    choosing_ = pending_ = false;
}

void ComboPopupWatch::Cancel() {
    choosing_ = false;
}

bool ComboPopupWatch::eventFilter(QObject* watched, QEvent* event) {
    if (!combo_ || !open_)
        return false;
    QAbstractItemView* view = combo_->view();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        choosing_ = false;
        break;
    case QEvent::MouseButtonRelease:
        // Only a release over an item may choose it; the popup decides whether it does.
        choosing_ = watched == view->viewport() &&
                    view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid();
        break;
    case QEvent::ShortcutOverride: // where the popup takes Enter and Escape
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        choosing_ =
            (key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().isValid();
        break;
    }
    case QEvent::Hide:
        if (watched == view->window())
            Hidden();
        break;
    default:
        break;
    }
    return false;
}

void ComboPopupWatch::Hidden() {
    if (!choosing_) {
        End(false);
        return;
    }
    pending_ = true;
    // The choice is reported right after the list hides; without it the list was cancelled.
    QTimer::singleShot(0, this, [this] {
        if (pending_)
            End(false);
    });
}

void ComboPopupWatch::Activated() {
    if (pending_)
        End(true);
}

void ComboPopupWatch::End(bool chosen) {
    if (!open_)
        return;
    open_ = choosing_ = pending_ = false;
    ended_(chosen);
}

} // namespace win16::user
