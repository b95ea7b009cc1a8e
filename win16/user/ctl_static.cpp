// STATIC: left, centred and right texts, a text without word wrap, an icon, and filled or
// framed rectangles.
//
// Not supported yet: SS_USERITEM, STM_SETICON after creation, the underline under a letter
// marked with '&' (the mark is dropped, the letter shown plain).
#include "controls_private.h"

#include "win16/codepage.h"

#include <QLabel>
#include <QPainter>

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

// The text as shown: '&' marks a mnemonic unless SS_NOPREFIX, "&&" is one '&', and the
// bytes 0x1E/0x1F around a key letter are not shown.
QString Shown(const char* cp932, DWORD style) {
    std::string bytes;
    for (const char* p = cp932; *p; ++p) {
        if (*p == '\x1E' || *p == '\x1F')
            continue;
        if (*p == '&' && !(style & SS_NOPREFIX)) {
            if (p[1] != '&')
                continue;
            ++p;
        }
        bytes += *p;
        if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1])
            bytes += *++p;
    }
    return ToQt(bytes);
}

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
        label_ = new QLabel;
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
        label_->setText(Shown(name, DWORD(cs.style)));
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
                label_->setText(
                    Shown(lParam ? reinterpret_cast<const char*>(lParam) : "", Style()));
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
    QLabel* label_ = nullptr;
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
