// How a combo box's open list ends, as the original reports it: by a choice or cancelled.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QComboBox;

namespace win16::user {

// Watches the popup of one QComboBox. Qt hides the list before it reports the item chosen, so
// the end is told only once both are known: ended(true) after a click or Enter on an item has
// been reported, ended(false) when the list closed any other way (Escape, a click outside).
class ComboPopupWatch : public QObject {
  public:
    ComboPopupWatch(QComboBox* combo, std::function<void(bool chosen)> ended);

    void Opened();                      // the list is about to show
    void Cancel();                      // the program closes the list: no choice can follow
    bool Open() const { return open_; } // down as the parent sees it, until ended

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Hidden();
    void Activated();
    void End(bool chosen);

    QPointer<QComboBox> combo_;
    std::function<void(bool)> ended_;
    bool open_ = false;
    bool choosing_ = false; // the input being handled may choose an item
    bool pending_ = false;  // hidden by a choice whose item is yet to be reported
};

} // namespace win16::user
