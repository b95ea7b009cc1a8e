// Mnemonics: the key letter of a control text ("&X", or 0x1E letter 0x1F kana), how controls
// show it, and the dialog key that chooses the control carrying it.
#include "controls_private.h"
#include "dialogs_private.h"

#include "win16/codepage.h"

#include <strings.h>

namespace win16::user {
namespace {

constexpr char kLatinMark = '\x1E';
constexpr char kKanaMark = '\x1F';

// One character's bytes at p: two for a lead byte followed by a trail byte.
size_t CharBytes(std::string_view text, size_t p) {
    return IsLeadByte(static_cast<unsigned char>(text[p])) && p + 1 < text.size() ? 2 : 1;
}

// Typed keys and mnemonics compare in one form: compatibility width, no case, katakana.
QString Folded(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : folded)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(c.unicode() + 0x60); // hiragana and katakana run in parallel
    return folded;
}

bool IsTextStatic(DWORD style) {
    switch (style & 0x0F) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return true;
    default:
        return false;
    }
}

// The mnemonic of a dialog control that can carry one: buttons and text labels.
bool MnemonicOf(HWND h, Mnemonic* m) {
    const Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE) || !w->cls)
        return false;
    const LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
    bool prefix = true;
    if (!strcasecmp(w->cls->name.c_str(), "STATIC")) {
        if (!IsTextStatic(w->style))
            return false;
        prefix = !(w->style & SS_NOPREFIX);
    } else if (!(code & (DLGC_BUTTON | DLGC_STATIC))) {
        return false; // an edit's or a list's text is no label
    }
    *m = ParseMnemonic(w->title, prefix);
    return !m->letter.isEmpty();
}

bool Usable(HWND h) {
    const Window* w = Find(h);
    return w && (w->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

} // namespace

Mnemonic ParseMnemonic(std::string_view cp932, bool prefix) {
    Mnemonic m;
    for (size_t p = 0; p < cp932.size();) {
        const char c = cp932[p];
        const bool mark = c == kLatinMark || c == kKanaMark || (prefix && c == '&');
        if (mark && p + 1 < cp932.size() && !(c == '&' && cp932[p + 1] == '&')) {
            const size_t n = CharBytes(cp932, p + 1);
            const QString key = ToQt(cp932.substr(p + 1, n));
            p += 1 + n;
            if (c == kKanaMark) {
                // The kana is a second key only, for kana input; the letter alone is shown.
                if (m.kana.isEmpty())
                    m.kana = key;
                continue;
            }
            if (m.letter.isEmpty()) {
                m.letter = key;
                m.underline = int(m.shown.size());
            }
            m.shown += key;
            continue;
        }
        if (c == kLatinMark || c == kKanaMark) {
            ++p; // a mark with nothing after it shows nothing
            continue;
        }
        const size_t n = c == '&' && prefix ? 2 : CharBytes(cp932, p); // "&&" is one '&'
        m.shown += c == '&' && prefix ? QStringLiteral("&") : ToQt(cp932.substr(p, n));
        p += n;
    }
    return m;
}

QString QtMnemonicText(const Mnemonic& m) {
    QString out;
    for (int i = 0; i < m.shown.size(); ++i) {
        if (i == m.underline)
            out += u'&';
        out += m.shown[i];
        if (m.shown[i] == u'&')
            out += u'&';
    }
    return out;
}

bool MnemonicMatches(const Mnemonic& m, const QString& typed) {
    if (typed.isEmpty())
        return false;
    const QString key = Folded(typed);
    return (!m.letter.isEmpty() && key == Folded(m.letter)) ||
           (!m.kana.isEmpty() && key == Folded(m.kana));
}

HWND FindMnemonic(HWND dialog, HWND focus, const QString& typed) {
    const Window* d = Find(dialog);
    if (!d || typed.isEmpty())
        return 0;
    const std::vector<HWND> order = d->children;
    const auto at = std::find(order.begin(), order.end(), focus);
    const size_t start = at == order.end() ? order.size() - 1 : size_t(at - order.begin());
    // From the control after the focus round the dialog, so that a repeated key goes on to
    // the next control with the same letter.
    for (size_t n = 1; n <= order.size(); ++n) {
        const HWND h = order[(start + n) % order.size()];
        Mnemonic m;
        if (!MnemonicOf(h, &m) || !MnemonicMatches(m, typed))
            continue;
        if (!(SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) && !Usable(h))
            continue; // a disabled button cannot be chosen
        return h;
    }
    return 0;
}

WPARAM MnemonicChar(HWND control, const QString& typed) {
    const std::string bytes = ToCp932(typed);
    if (bytes.size() == 1)
        return WPARAM(static_cast<unsigned char>(bytes[0]));
    // A kana typed in full width stands for the control's own one-byte kana.
    Mnemonic m;
    if (!MnemonicOf(control, &m))
        return 0;
    for (const QString& key : {m.letter, m.kana}) {
        const std::string own = ToCp932(key);
        if (own.size() == 1 && !key.isEmpty() && Folded(key) == Folded(typed))
            return WPARAM(static_cast<unsigned char>(own[0]));
    }
    return 0;
}

void ChooseMnemonic(HWND dialog, HWND control) {
    const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
        // A label or a group box names the control after it.
        const Window* d = Find(dialog);
        if (!d)
            return;
        auto it = std::find(d->children.begin(), d->children.end(), control);
        for (; it != d->children.end(); ++it)
            if (*it != control && Usable(*it) &&
                !(SendMessage(*it, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
                FocusControl(dialog, *it);
                return;
            }
        return;
    }
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        FocusControl(dialog, control); // a check box or radio button takes the focus
    SendMessage(control, BM_CLICK, 0, 0);
}

bool DialogMnemonicKey(HWND dialog, const MSG& msg, LRESULT focusCode) {
    if (msg.message == WM_CHAR && (focusCode & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
        return false; // the focused control takes plain characters itself
    const unsigned char byte = static_cast<unsigned char>(msg.wParam);
    if (byte <= ' ' || byte == 0x7F || IsLeadByte(byte))
        return false;
    const HWND focus = GetFocus();
    const HWND control =
        FindMnemonic(dialog, IsChild(dialog, focus) ? focus : 0, ToQt(std::string(1, char(byte))));
    if (!control)
        return false;
    ChooseMnemonic(dialog, control);
    return true;
}

} // namespace win16::user
