// ExtractIcon: the icon of a program from its desktop entry and the icon theme, of a picture
// file, and a generic program picture where the old desktop shell's icon file was asked for.
#include "dialogs_private.h"
#include "win16/codepage.h"
#include "win16/surface.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>

#include <map>

namespace win16::user {
namespace {

// Answers ExtractIcon by turning a file name into an icon handle or a count of icons. The name is
// resolved to an existing path; a picture file is read directly, and an executable is looked up in
// a table made from the installed desktop entries, whose Icon value is then loaded from a path or
// the icon theme. Pictures are scaled to the system icon size before they become handles. The
// table is built at the first lookup and kept until the process ends, so desktop entries added
// later are not seen. An index equal to kCount asks for the count instead of an icon.
constexpr UINT kCount = 0xFFFF;

// Takes the program from a command line. A quoted program may hold blanks: "/opt/my app/run" %f
// gives /opt/my app/run, while write %U gives write.
QString ProgramToken(const QString& exec) {
    QString first = exec.trimmed().section(' ', 0, 0);
    if (first.startsWith('"'))
        first = exec.trimmed().section('"', 1, 1);
    return first;
}

// Program name (base name and full path) -> the Icon key of its desktop entry.
const std::map<QString, QString>& DesktopIcons() {
    static const std::map<QString, QString> icons = [] {
        std::map<QString, QString> found;
        for (const QString& dir :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "applications",
                                       QStandardPaths::LocateDirectory)) {
            QDirIterator it(dir, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                QString exec, tryExec, icon;
                // True while inside the main group. Groups for extra actions can carry their own
                // Exec and Icon lines, which would otherwise overwrite the ones of the program.
                bool main = false;
                for (const QByteArray& raw : file.readAll().split('\n')) {
                    const QString line = QString::fromUtf8(raw).trimmed();
                    if (line.startsWith('['))
                        main = line == "[Desktop Entry]";
                    else if (main && line.startsWith("Exec="))
                        exec = ProgramToken(line.mid(5));
                    else if (main && line.startsWith("TryExec="))
                        tryExec = line.mid(8).trimmed();
                    else if (main && line.startsWith("Icon="))
                        icon = line.mid(5).trimmed();
                }
                if (icon.isEmpty())
                    continue;
                for (const QString& program : {exec, tryExec})
                    if (!program.isEmpty()) {
                        // emplace keeps the value already there, so the first entry found for a
                        // program wins, and locateAll lists the user's own directory before the
                        // system ones. Exec=/usr/bin/foo %U is stored under both /usr/bin/foo and
                        // foo.
                        found.emplace(program, icon);
                        found.emplace(QFileInfo(program).fileName(), icon);
                    }
            }
        }
        return found;
    }();
    return icons;
}

// An absolute path is read as it is; a plain name goes to the icon theme first and then to the
// usual directories on disk. The result may have another size than asked for, which MakeIcon evens
// out, and is null when nothing is found.
QImage LoadIconNamed(const QString& icon) {
    const int size = GetSystemMetrics(SM_CXICON);
    if (QFileInfo(icon).isAbsolute())
        return QImage(icon);
    const QIcon themed = QIcon::fromTheme(icon);
    if (!themed.isNull())
        return themed.pixmap(size, size).toImage();
    QStringList places;
    for (const QString& share :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        places << share + "/icons/hicolor/32x32/apps/" + icon
               << share + "/icons/hicolor/48x48/apps/" + icon << share + "/pixmaps/" + icon;
    }
    // The directory counts before the extension: a 32x32 .xpm is taken ahead of a 48x48 .png.
    for (const QString& base : places)
        for (const char* ext : {".png", ".xpm", ".svg"})
            if (QFileInfo(base + ext).isFile())
                return QImage(base + ext);
    return {};
}

// A window with a title bar: what stands for a program that has no picture of its own.
QImage GenericProgramPicture() {
    const int size = GetSystemMetrics(SM_CXICON);
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before the parts are painted
    // over it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    // With 32 pixel icons this is 27 by 23 at (2, 4), with a title bar 5 rows high. The outline is
    // drawn after the fills so that they do not cover it.
    const QRect frame(2, 4, size - 5, size - 9);
    p.fillRect(frame, Qt::white);
    p.fillRect(QRect(frame.left(), frame.top(), frame.width(), size / 6), QColor(0, 0, 128));
    p.setPen(Qt::black);
    p.drawRect(frame);
    p.fillRect(QRect(frame.left() + 4, frame.top() + size / 6 + 4, frame.width() / 2, 2),
               QColor(128, 128, 128));
    return image;
}

HICON MakeIcon(QImage image) {
    if (image.isNull())
        return 0;
    const int size = GetSystemMetrics(SM_CXICON);
    // The aspect ratio is kept, so a 64x32 picture becomes 32x16 when icons are 32 pixels, and
    // IconFromImage can receive one that is not square.
    if (image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return IconFromImage(image);
}

// The file a launcher line names: the whole text, else its first word, looked up in PATH.
QString ResolveProgram(const std::string& cp932) {
    QString name = QString::fromStdString(SystemPath(cp932)).trimmed();
    // The whole text is tried first, so that an unquoted path with blanks is found before it is
    // cut at its first blank.
    QStringList candidates{name, ProgramToken(name)};
    for (QString c : candidates) {
        if (c.isEmpty())
            continue;
        // WRITE.EXE is tried as WRITE.EXE, write.exe and write, because file names here are case
        // sensitive and native programs carry no extension.
        for (const QString& variant :
             {c, c.toLower(),
              c.endsWith(".exe", Qt::CaseInsensitive) ? c.left(c.size() - 4).toLower() : c}) {
            if (variant.contains('/')) {
                // Directories pass this test too, so the caller still has to check for a regular
                // file.
                if (QFileInfo(variant).exists())
                    return variant;
            } else if (const QString found = QStandardPaths::findExecutable(variant);
                       !found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

bool IsPictureFile(const QString& path) {
    return !QImageReader::imageFormat(path).isEmpty();
}

} // namespace
} // namespace win16::user

using namespace win16;
using namespace win16::user;

// ---- ExtractIcon ----
HICON ExtractIcon(HINSTANCE, LPCSTR fileName, UINT index) {
    if (!fileName || !*fileName)
        return 0;
    EnsureApplication();
    const QString given = QString::fromStdString(SystemPath(fileName));
    // Compared before the name is resolved, so no such file needs to exist.
    const QString base = QFileInfo(given).fileName();
    // The old desktop shell's icon file is gone; its name stands for the generic picture.
    if (base.compare("progman.exe", Qt::CaseInsensitive) == 0)
        return index == kCount ? HICON(1) : MakeIcon(GenericProgramPicture());
    // ResolveProgram applies SystemPath itself and therefore gets the caller's text, not the
    // converted one.
    const QString path = ResolveProgram(fileName);
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (info.isFile() && IsPictureFile(path)) {
        if (index == kCount)
            return 1;
        return index == 0 ? MakeIcon(QImage(path)) : HICON(0);
    }
    if (!info.isFile() || !info.isExecutable())
        return 1; // neither a program nor a picture
    QString icon;
    const auto& icons = DesktopIcons();
    // From the most exact key to the loosest: an entry that names this very path is preferred to
    // one that shares just the file name.
    for (const QString& key : {info.absoluteFilePath(), path, info.fileName()}) {
        if (const auto it = icons.find(key); it != icons.end()) {
            icon = it->second;
            break;
        }
    }
    // Loaded even when just the count is wanted, so a program whose entry names an unreadable
    // picture counts as having no icon.
    const QImage picture = icon.isEmpty() ? QImage() : LoadIconNamed(icon);
    if (index == kCount)
        return picture.isNull() ? 0 : 1;
    return index == 0 ? MakeIcon(picture) : HICON(0);
}
