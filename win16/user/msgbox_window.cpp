// The message box as a dialog of ours: its buttons, its layout from the text's real extent,
// the icon it paints, and the keys and close item that end it.
#include "controls_private.h"
#include "dialogs_private.h"
#include "win16/codepage.h"
#include "win16/menu.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace win16::user {
namespace {

struct Button {
    int16_t id;
    const char* label; // UTF-8
};

std::vector<Button> ButtonsOf(UINT type) {
    static const Button ok{IDOK, "OK"}, cancel{IDCANCEL, "ｷｬﾝｾﾙ"}, yes{IDYES, "はい(&Y)"},
        no{IDNO, "いいえ(&N)"}, retry{IDRETRY, "再試行(&R)"}, abort{IDABORT, "中止(&A)"},
        ignore{IDIGNORE, "無視(&I)"};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {ok};
    }
}

// MB_DEFBUTTONn names the n-th button; one past the buttons there are falls back to the first.
const Button& DefaultOf(const std::vector<Button>& buttons, UINT type) {
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

LPCSTR IconNameOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

constexpr WORD kTextId = 0xFFFF;

// Dialog units of the layout.
constexpr int kMarginX = 8, kMarginY = 8, kIconGap = 8, kButtonHeight = 14, kButtonGap = 6,
              kButtonMinWidth = 40, kButtonPad = 8, kButtonsAbove = 8, kMarginBelow = 6;

// What the box's procedure needs while it runs.
struct Box {
    std::vector<Button> buttons;
    int16_t defaultId = IDOK;
    int16_t escapeId = 0; // 0: Escape ends nothing
    int16_t closeId = IDOK;
    HICON icon = 0;
    RECT iconUnits{};
    HWND centreOn = 0;
};

bool HasButton(const Box& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(),
                       [id](const Button& b) { return b.id == id; });
}

// The text broken into the lines it shows: at its own line feeds, then where a line would run
// past width (between words, or anywhere in a word too long for a line).
QStringList BreakLines(const QString& text, const QFont& font, int width) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : plain.split(QChar('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // a closing line feed adds no empty line at the bottom
    return lines;
}

int UnitsX(int pixels, int baseX) {
    return (pixels * 4 + baseX - 1) / baseX;
}
int UnitsY(int pixels, int baseY) {
    return (pixels * 8 + baseY - 1) / baseY;
}

// The top-level window that stands for owner: a child's top-level ancestor.
HWND TopLevelOf(HWND owner) {
    while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = GetParent(owner);
    return owner;
}

void Centre(HWND box, HWND on) {
    RECT r;
    GetWindowRect(box, &r);
    const QSize size(r.right - r.left, r.bottom - r.top);
    QRect area = ScreenRect();
    if (on && IsWindowVisible(on) && !IsIconic(on)) {
        RECT o;
        GetWindowRect(on, &o);
        area = QRect(o.left, o.top, o.right - o.left, o.bottom - o.top);
    }
    const QRect screen = ScreenRect();
    const int x = std::clamp(area.center().x() - size.width() / 2 + 1, screen.left(),
                             std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y = std::clamp(area.center().y() - size.height() / 2 + 1, screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
    SetWindowPos(box, 0, int16_t(x), int16_t(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A box's system menu moves and closes; nothing else applies to it.
void TrimSystemMenu(HWND box) {
    const HMENU menu = GetSystemMenu(box, FALSE);
    if (!menu)
        return;
    for (UINT id : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST})
        DeleteMenu(menu, id, MF_BYCOMMAND);
    for (int16_t i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const bool separator = GetMenuItemID(menu, i) == 0;
        const bool redundant = i == 0 || i == GetMenuItemCount(menu) - 1 ||
                               (i > 0 && GetMenuItemID(menu, int16_t(i - 1)) == 0);
        if (separator && redundant)
            DeleteMenu(menu, UINT(i), MF_BYPOSITION);
    }
}

BOOL CALLBACK BoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = DialogOf(h);
    if (message == WM_INITDIALOG && state)
        state->user = lParam;
    Box* box = state ? reinterpret_cast<Box*>(state->user) : nullptr;
    if (!box)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        TrimSystemMenu(h);
        Centre(h, box->centreOn);
        FocusControl(h, GetDlgItem(h, box->defaultId));
        return FALSE; // the default button has the focus
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(h, &ps);
        if (box->icon) {
            RECT r = box->iconUnits;
            MapDialogRect(h, &r);
            DrawIcon(dc, r.left, r.top, box->icon);
        }
        EndPaint(h, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        int16_t id = int16_t(wParam);
        if (id == IDCANCEL && !HasButton(*box, IDCANCEL))
            id = box->escapeId; // Escape
        if (id && HasButton(*box, id))
            EndDialog(h, id);
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(h, box->closeId);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int16_t MessageBoxDefault(UINT type) {
    const std::vector<Button> buttons = ButtonsOf(type);
    return DefaultOf(buttons, type).id;
}

int16_t RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    Box box;
    box.buttons = ButtonsOf(type);
    box.defaultId = DefaultOf(box.buttons, type).id;
    // Escape answers as Cancel, or as the only button; the close item as Cancel or the default.
    box.escapeId = HasButton(box, IDCANCEL)  ? IDCANCEL
                   : box.buttons.size() == 1 ? box.buttons.front().id
                                             : 0;
    box.closeId = HasButton(box, IDCANCEL) ? IDCANCEL : box.defaultId;
    if (LPCSTR name = IconNameOf(type))
        box.icon = LoadIcon(0, name);

    owner = TopLevelOf(owner);
    box.centreOn = owner && IsWindow(owner) ? owner : 0;
    if (owner && !Find(owner))
        owner = 0; // another program's window cannot own ours

    int baseX = 0, baseY = 0;
    FontBaseUnits(0, &baseX, &baseY);
    const QFont font = FontOf(0);
    const QFontMetrics metrics(font);
    const QRect screen = ScreenRect();
    const int iconSize = GetSystemMetrics(SM_CXICON);

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    if (type & MB_SYSTEMMODAL) {
        t.style |= DS_SYSMODAL;
        t.exStyle |= WS_EX_TOPMOST;
    }
    t.caption = caption;

    int textX = kMarginX;
    int iconCy = 0;
    if (box.icon) {
        const int cx = UnitsX(iconSize, baseX);
        iconCy = UnitsY(iconSize, baseY);
        box.iconUnits =
            RECT{kMarginX, kMarginY, int16_t(kMarginX + cx), int16_t(kMarginY + iconCy)};
        textX += cx + kIconGap;
    }
    // Lines as long as five eighths of the screen; no more lines than the screen holds.
    const int wrapWidth = std::max(screen.width() * 5 / 8 - (textX + kMarginX) * baseX / 4,
                                   metrics.averageCharWidth() * 8);
    QStringList lines = BreakLines(ToQt(text), font, wrapWidth);
    const int chrome = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                       (kMarginY + kButtonsAbove + kButtonHeight + kMarginBelow) * baseY / 8;
    const int maxLines =
        std::max(1, (screen.height() - chrome) / std::max(1, metrics.lineSpacing()));
    if (lines.size() > maxLines)
        lines = lines.mid(0, maxLines);
    const QString shown = lines.join(QChar('\n'));
    const QRect extent =
        metrics.boundingRect(QRect(0, 0, 32000, 32000), Qt::AlignLeft | Qt::AlignTop, shown);
    const int textCx = UnitsX(extent.width(), baseX) + 1;
    const int textCy = UnitsY(std::max(extent.height(), metrics.height()), baseY) + 1;
    const int contentCy = std::max(textCy, iconCy);
    const int textY = kMarginY + (contentCy - textCy) / 2;

    int buttonCx = kButtonMinWidth;
    for (const Button& b : box.buttons)
        buttonCx = std::max(buttonCx, UnitsX(metrics.horizontalAdvance(ToQt(SJ(b.label))), baseX) +
                                          kButtonPad);
    const int rowCx = int(box.buttons.size()) * buttonCx + int(box.buttons.size() - 1) * kButtonGap;
    // Wide enough for the caption beside the system-menu box.
    const int captionCx = UnitsX(metrics.horizontalAdvance(ToQt(caption)) +
                                     2 * GetSystemMetrics(SM_CXSIZE) + 2 * baseX,
                                 baseX);
    const int screenCx = UnitsX(screen.width(), baseX) - 2 * kMarginX;
    const int cx =
        std::max({textX + textCx + kMarginX, rowCx + 2 * kMarginX, std::min(captionCx, screenCx)});
    const int rowY = kMarginY + contentCy + kButtonsAbove;
    t.cx = int16_t(std::min(cx, 0x7FFF));
    t.cy = int16_t(std::min(rowY + kButtonHeight + kMarginBelow, 0x7FFF));

    DialogItemTemplate label;
    label.className = "STATIC";
    label.id = kTextId;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP;
    // Without an icon the text stands in the middle of the box.
    label.x = int16_t(box.icon ? textX : (t.cx - textCx) / 2);
    label.y = int16_t(textY);
    label.cx = int16_t(std::min(textCx, 0x7FFF));
    label.cy = int16_t(std::min(textCy, 0x7FFF));
    label.text = ToCp932(shown);
    t.items.push_back(label);
    int x = (t.cx - rowCx) / 2;
    for (const Button& b : box.buttons) {
        DialogItemTemplate item;
        item.className = "BUTTON";
        item.id = WORD(b.id);
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                     (b.id == box.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                     (&b == &box.buttons.front() ? WS_GROUP : 0);
        item.x = int16_t(x);
        item.y = int16_t(rowY);
        item.cx = int16_t(buttonCx);
        item.cy = kButtonHeight;
        item.text = SJ(b.label);
        t.items.push_back(item);
        x += buttonCx + kButtonGap;
    }

    // A task- or system-modal box takes input from every window of the program, not only
    // from its owner.
    std::vector<HWND> disabled;
    if (type & (MB_SYSTEMMODAL | MB_TASKMODAL))
        for (HWND w : TopLevelWindows())
            if (w != owner && IsWindowEnabled(w) && IsWindowVisible(w)) {
                EnableWindow(w, FALSE);
                disabled.push_back(w);
            }
    if (box.icon)
        MessageBeep(type & MB_ICONMASK);
    const int16_t result =
        DialogBoxFromTemplate(t, 0, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
    for (HWND w : disabled)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    // A box that cannot be made, or a loop ended by the program quitting, answers as the
    // default button would.
    return result > 0 ? result : box.defaultId;
}

} // namespace win16::user
