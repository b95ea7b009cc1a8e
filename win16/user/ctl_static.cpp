// STATIC: left, centred and right texts, a text without word wrap, an icon, and filled or
// framed rectangles.
//
// Not supported yet: SS_USERITEM, STM_SETICON after creation.
#include "controls_private.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace win16::user {
namespace {

// A rectangle or frame in black, grey or white.
class Shape : public QWidget {
  public:
    QColor color;
    bool frame = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (frame) {
            painter.setPen(color);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        } else {
            painter.fillRect(rect(), color);
        }
    }
};

bool IsHalfWidthKana(QChar c) {
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

// One-byte text breaks only at spaces on the original, but Qt would break between half-width
// kana and hide the end of a label like "ﾒｯｾｰｼﾞ" on a second line; a word joiner keeps such a
// run whole, so a label too narrow for it is cut at its edge instead.
QString KeepKanaWords(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        kept += text[i];
        if (i + 1 == text.size())
            break;
        const QChar a = text[i], b = text[i + 1];
        const bool kana = IsHalfWidthKana(a) || IsHalfWidthKana(b);
        if (kana && (IsHalfWidthKana(a) || a.isLetterOrNumber()) &&
            (IsHalfWidthKana(b) || b.isLetterOrNumber()))
            kept += QChar(0x2060);
    }
    return kept;
}

// A text label that draws its key letter underlined; text() is the text as shown.
class Label : public QLabel {
  public:
    int underline = -1;

    void SetText(const char* cp932, DWORD style) {
        const Mnemonic m = ParseMnemonic(cp932, !(style & SS_NOPREFIX));
        underline = m.underline;
        marked_ = QtMnemonicText(m);
        setText(m.shown);
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (!pixmap().isNull() || (underline < 0 && !wordWrap())) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) |
                          Qt::TextShowMnemonic | Qt::TextExpandTabs;
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(),
                              wordWrap() ? KeepKanaWords(marked_) : marked_, foregroundRole());
    }

  private:
    QString marked_;
};

class StaticAdaptor : public ControlAdaptor {
  public:
    StaticAdaptor(HWND h, const CREATESTRUCT& cs) : ControlAdaptor(h) {
        const DWORD kind = DWORD(cs.style) & 0x0F;
        const char* name = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
        if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
            shape_ = new Shape;
            const int shade = (kind - SS_BLACKRECT) % 3; // black, grey, white
            shape_->color = shade == 0   ? QColor(Qt::black)
                            : shade == 1 ? QColor(128, 128, 128)
                                         : QColor(Qt::white);
            shape_->frame = kind >= SS_BLACKFRAME;
            shape_->setAttribute(Qt::WA_TransparentForMouseEvents);
            return;
        }
        label_ = new Label;
        label_->setTextFormat(Qt::PlainText);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (kind == SS_ICON) {
            // The text names the icon resource; it is loaded from the creating instance.
            const HICON icon =
                LoadIcon(cs.hInstance, cs.lpszName ? cs.lpszName : MAKEINTRESOURCE(1));
            if (icon)
                label_->setPixmap(QPixmap::fromImage(IconOf(icon)));
            else
                qCDebug(lcControls) << "static icon not found";
            label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return;
        }
        label_->SetText(name, DWORD(cs.style));
        Qt::Alignment align = Qt::AlignTop;
        align |= kind == SS_CENTER  ? Qt::AlignHCenter
                 : kind == SS_RIGHT ? Qt::AlignRight
                                    : Qt::AlignLeft;
        label_->setAlignment(align);
        label_->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    }

    QWidget* Widget() const override {
        return label_ ? static_cast<QWidget*>(label_) : static_cast<QWidget*>(shape_);
    }

    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        switch (message) {
        case WM_SETTEXT:
            *result = DefWindowProc(Handle(), message, wParam, lParam);
            if (label_ && label_->pixmap().isNull())
                label_->SetText(lParam ? reinterpret_cast<const char*>(lParam) : "", Style());
            return true;
        case WM_GETDLGCODE:
            *result = DLGC_STATIC;
            return true;
        case WM_NCHITTEST:
            *result = HTTRANSPARENT;
            return true;
        default:
            return false;
        }
    }

  private:
    Label* label_ = nullptr;
    Shape* shape_ = nullptr;
};

LRESULT CALLBACK StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc(
        h, message, wParam, lParam,
        [](HWND handle, const CREATESTRUCT& cs) -> std::unique_ptr<ControlAdaptor> {
            return std::make_unique<StaticAdaptor>(handle, cs);
        });
}

const bool registered = [] {
    AddBuiltInClass({"STATIC", CS_PARENTDC, StaticProc, 0, IDC_ARROW, 0});
    return true;
}();

} // namespace
} // namespace win16::user
