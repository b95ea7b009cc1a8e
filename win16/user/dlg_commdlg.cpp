// The common dialogs: GetOpenFileName over a Qt file dialog and ChooseFont over a Qt font
// dialog, both modal, with their results in the original structures.
//
// Not supported yet: OFN_ALLOWMULTISELECT, custom filters, hooks and templates of the caller,
// OFN_READONLY's check box, CF_PRINTERFONTS, CF_LIMITSIZE, CF_USESTYLE.
#include "dialogs_private.h"
#include "win16/codepage.h"
#include "win16/surface.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace win16::user {
namespace {

// Both entry points reset this to 0 before anything else, so a caller that gets FALSE can tell a
// cancelled dialog, which leaves 0, from bad arguments or a buffer that is too small.
DWORD g_lastError = 0;

// A static inside the function is built at its first use, so a hook may be set even while other
// globals are still being initialised.
std::function<void(QDialog*)>& CommonHook() {
    static std::function<void(QDialog*)> hook;
    return hook;
}

QString FromCp932(const char* text) {
    return text ? QString::fromStdString(Cp932ToUtf8(text)) : QString();
}

// "desc\0*.EXE;*.COM\0...\0\0" as Qt filters; the original file system ignored case.
QStringList FilterList(const char* filter) {
    QStringList list;
    while (filter && *filter) {
        const QString description = FromCp932(filter);
        filter += std::strlen(filter) + 1;
        if (!*filter)
            break;
        QStringList patterns;
        for (const QString& p : FromCp932(filter).split(';', Qt::SkipEmptyParts)) {
            // "*.*" was every file there; here most programs have no dot.
            const QString trimmed = p.trimmed() == "*.*" ? QStringLiteral("*") : p.trimmed();
            for (const QString& variant : {trimmed, trimmed.toLower(), trimmed.toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        filter += std::strlen(filter) + 1;
        list << description + " (" + patterns.join(' ') + ")";
    }
    return list;
}

// The filter the dialog reports as chosen: it names it by its description alone.
int FilterIndex(const QStringList& filters, const QString& selected) {
    for (int i = 0; i < int(filters.size()); ++i)
        if (filters[i] == selected || filters[i].startsWith(selected + " ("))
            return i;
    return -1;
}

// Keeps the folders and the files that the user may run while the first filter is chosen.
class ExecutableFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetActive(bool active) {
        if (active_ == active)
            return;
        active_ = active;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!active_ || !files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

  private:
    bool active_ = false;
};

// Runs a common dialog modally over its owner; the test hook gets it once it is shown.
int RunCommon(QDialog& dialog, HWND owner) {
    EnsureApplication();
    if (QWidget* parent = owner ? WidgetOf(owner) : nullptr) {
        dialog.setParent(parent, dialog.windowFlags() | Qt::Dialog);
        dialog.setWindowModality(Qt::WindowModal);
    }
    FrameQtDialog(&dialog, owner);
    if (CommonHook()) {
        QDialog* d = &dialog;
        QTimer::singleShot(0, d, [d] { CommonHook()(d); });
    }
    return dialog.exec();
}

// The caller must have checked that path and its terminator fit lpstrFile. Offsets count CP932
// bytes: "/home/a/game.exe" gives nFileOffset 8 and nFileExtension 13. Searching bytes works since
// neither '/' nor '.' can be the second byte of a CP932 character.
void SetFileName(OPENFILENAME* ofn, const std::string& path) {
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    ofn->nFileOffset = UINT(name);
    // A dot inside a folder name or at the start of the file name, as in ".profile", begins no
    // extension. The offset then points at the terminator, so the caller reads an empty extension.
    ofn->nFileExtension = UINT(dot != std::string::npos && dot > name ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = path.substr(name);
        // One byte is kept back for the terminator written below. The test for a size above 0
        // keeps this subtraction from wrapping around.
        const size_t n = Cp932CutLength(title, ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
}

} // namespace
} // namespace win16::user

using namespace win16;
using namespace win16::user;

void win16::SetCommonDialogHook(std::function<void(QDialog*)> hook) {
    // The hook stays in place for later dialogs until it is replaced. An empty function removes
    // it.
    CommonHook() = std::move(hook);
}

// ---- CommDlgExtendedError ----
DWORD CommDlgExtendedError(void) {
    return g_lastError;
}

// ---- GetOpenFileName: the chosen path into lpstrFile; FALSE on cancel ----
BOOL GetOpenFileName(OPENFILENAME* ofn) {
    g_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (ofn->Flags & OFN_ALLOWMULTISELECT)
        qCDebug(lcDialogs) << "stub: OFN_ALLOWMULTISELECT shows a single choice";
    EnsureApplication();
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(ofn->lpstrTitle ? FromCp932(ofn->lpstrTitle)
                                          : QString::fromUtf8("ファイルを開く"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((ofn->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // The list shows the descriptions alone, as they were written to be read.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Names only, as the original's list: the detail columns do not fit the dialog and are cut.
    dialog.setViewMode(QFileDialog::List);
    // The side list's places ("コンピューター") are cut at the width the dialog shows it with.
    if (auto* splitter = dialog.findChild<QSplitter*>())
        QTimer::singleShot(0, splitter, [splitter] {
            const int width = splitter->width();
            splitter->setSizes({width / 4, width - width / 4});
        });
    const QStringList filters = FilterList(ofn->lpstrFilter);
    if (!filters.isEmpty() && (ofn->Flags & OFN_EXECUTABLEFILTER)) {
        auto* executables = new ExecutableFilter(&dialog);
        dialog.setProxyModel(executables);
        QObject::connect(&dialog, &QFileDialog::filterSelected, executables,
                         [executables, filters](const QString& f) {
                             executables->SetActive(FilterIndex(filters, f) == 0);
                         });
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const DWORD index = ofn->nFilterIndex ? ofn->nFilterIndex : 1;
        if (index <= DWORD(filters.size()))
            dialog.selectNameFilter(filters[int(index) - 1]);
    }
    if (auto* executables = dynamic_cast<ExecutableFilter*>(dialog.proxyModel()))
        executables->SetActive(FilterIndex(filters, dialog.selectedNameFilter()) == 0);
    // The file name field: a pattern starts nowhere in particular, a path from its folder.
    QString directory = ofn->lpstrInitialDir
                            ? QString::fromStdString(SystemPath(ofn->lpstrInitialDir))
                            : QDir::currentPath();
    const std::string start(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    if (!start.empty() && start.find_first_of("*?") == std::string::npos) {
        const QFileInfo info(QString::fromStdString(SystemPath(start)));
        if (info.absoluteDir().exists())
            directory = info.absolutePath();
        dialog.selectFile(info.fileName());
    }
    dialog.setDirectory(directory);
    if (RunCommon(dialog, ofn->hwndOwner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    const QString chosen = dialog.selectedFiles().first();
    if ((ofn->Flags & OFN_PATHMUSTEXIST) && !QFileInfo(chosen).absoluteDir().exists())
        return FALSE;
    const std::string path = Utf8ToCp932(chosen.toStdString());
    if (path.size() + 1 > ofn->nMaxFile) {
        // The original tells the size it needs in the buffer's first two bytes.
        g_lastError = FNERR_BUFFERTOOSMALL;
        if (ofn->nMaxFile >= 2) {
            const WORD needed = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, 2);
        }
        return FALSE;
    }
    SetFileName(ofn, path);
    const int filter = FilterIndex(filters, dialog.selectedNameFilter());
    if (filter >= 0)
        ofn->nFilterIndex = DWORD(filter + 1);
    return TRUE;
}

// ---- ChooseFont: the chosen font into lpLogFont and iPointSize; FALSE on cancel ----
BOOL ChooseFont(CHOOSEFONT* cf) {
    g_lastError = 0;
    if (!cf || !cf->lpLogFont) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    EnsureApplication();
    LOGFONT& lf = *cf->lpLogFont;
    QFont initial;
    QString initialFamily;
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        const HFONT font = CreateFontIndirect(&lf);
        initial = FontOf(font);
        DeleteObject(font);
        // The dialog lists each family under the name of the user's language ("IPA明朝" for
        // "IPAMincho"), and selects nothing it cannot find there: the name of the one drawn.
        initialFamily = QFontInfo(initial).family();
        initial.setFamilies({initialFamily});
        if (initial.pixelSize() > 0)
            initial.setPointSizeF(initial.pixelSize() * 72.0 / 96.0);
    }
    QFontDialog dialog(initial);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (RunCommon(dialog, cf->hwndOwner) != QDialog::Accepted)
        return FALSE;
    const QFont chosen = dialog.selectedFont();
    double points = chosen.pointSizeF();
    if (points <= 0)
        points = chosen.pixelSize() * 72.0 / 96.0;
    lf.lfHeight = int16_t(-std::lround(points * 96.0 / 72.0));
    lf.lfWidth = 0;
    lf.lfWeight = int16_t(chosen.weight());
    lf.lfItalic = chosen.italic() ? 1 : 0;
    if (cf->Flags & CF_EFFECTS) {
        lf.lfUnderline = chosen.underline() ? 1 : 0;
        lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    }
    // The face the caller gave stays when the user kept the font that stands in for it.
    if (initialFamily.isEmpty() || chosen.family() != initialFamily) {
        const std::string face = Utf8ToCp932(chosen.family().toStdString());
        const size_t n = Cp932CutLength(face, LF_FACESIZE - 1);
        std::memset(lf.lfFaceName, 0, LF_FACESIZE);
        std::memcpy(lf.lfFaceName, face.data(), n);
    }
    cf->iPointSize = int16_t(std::lround(points * 10));
    cf->nFontType = UINT(0x2000 | (chosen.weight() >= QFont::Bold ? 0x0100 : 0x0400) |
                         (chosen.italic() ? 0x0200 : 0));
    return TRUE;
}
