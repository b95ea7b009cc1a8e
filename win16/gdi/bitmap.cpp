// Bitmaps: compatible bitmaps, bitmaps from the program's resources and the OEM bitmaps.
#include "gdi_private.h"
#include "../kernel/modules.h"

#include "win16/codepage.h"
#include "win16/surface.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainterPath>

#include <cstdio>
#include <vector>

namespace win16::gdi {
namespace {

// Larger pictures are refused rather than left to fail somewhere inside Qt.
constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;

HBITMAP AddBitmap(QImage image) {
    if (image.isNull())
        return 0;
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    auto object = std::make_unique<Object>();
    object->kind = Kind::Bitmap;
    object->image = std::move(image);
    return AddObject(std::move(object));
}

// The raised button face the OEM pictures sit on.
QImage ButtonFace(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
    p.setPen(Qt::black);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    return image;
}

// A filled triangle pointing in direction (dx, dy) around the centre of image.
void Arrow(QImage& image, int dx, int dy, QPoint shift = {}) {
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPointF c = QPointF(image.width() / 2.0, image.height() / 2.0) + shift;
    const double r = std::min(image.width(), image.height()) / 4.0;
    QPolygonF triangle;
    triangle << c + QPointF(dx * r, dy * r) << c + QPointF(-dx * r - dy * r, -dy * r - dx * r)
             << c + QPointF(-dx * r + dy * r, -dy * r + dx * r);
    p.drawPolygon(triangle);
}

} // namespace

QString ResourcePath(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return {};
    const QString module = QString::fromStdString(win16::kernel::ResourceModule(instance));
    if (module.isEmpty())
        return {};
    const QString base =
        IS_INTRESOURCE(name)
            ? QString::number(uintptr_t(name))
            : QString::fromStdString(Cp932ToUtf8(std::string_view(name, strnlen(name, 256))));
    // Resource names are not case-sensitive on the original system.
    for (const QString& n : {base, base.toUpper(), base.toLower()}) {
        for (const char* ext : {".xpm", ".png"}) {
            const QString path = QStringLiteral(":/korvan/") + module + '/' + n + ext;
            if (QFile::exists(path))
                return path;
        }
    }
    return {};
}

namespace {

// The strings of an XPM text, outside its comments; none when a string is not closed.
std::vector<QByteArray> XpmStrings(const QByteArray& text) {
    std::vector<QByteArray> strings;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            at = text.indexOf("*/", at + 2);
            if (at < 0)
                return {};
            ++at;
        } else if (text[at] == '"') {
            const qsizetype end = text.indexOf('"', at + 1);
            if (end < 0)
                return {};
            strings.push_back(text.mid(at + 1, end - at - 1));
            at = end;
        }
    }
    return strings;
}

// An XPM picture read from its strings by QImage's own reader of them; null unless the text
// holds every line its header announces, as that reader reads on without looking.
QImage ReadXpm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const std::vector<QByteArray> strings = XpmStrings(file.readAll());
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (strings.empty() || std::sscanf(strings[0].constData(), "%d %d %d %d", &width, &height,
                                       &colours, &perPixel) != 4)
        return QImage();
    if (width <= 0 || height <= 0 || colours <= 0 || perPixel <= 0 ||
        qint64(width) * height > kMaxPixels || strings.size() < size_t(1) + colours + height)
        return QImage();
    std::vector<const char*> lines;
    lines.reserve(strings.size());
    for (const QByteArray& s : strings)
        lines.push_back(s.constData());
    return QImage(lines.data());
}

} // namespace

// Guessing the format would load and ask every image plugin installed, and a reader asks them
// even when told the format; the resources' XPM pictures are read without a reader.
QImage ReadResourceImage(const QString& path) {
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix == "xpm")
        return ReadXpm(path);
    QImageReader reader(path, suffix);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage BuiltInBitmap(int id) {
    switch (id) {
    case OBM_UPARROW:
    case OBM_DNARROW:
    case OBM_LFARROW:
    case OBM_RGARROW: {
        QImage image = ButtonFace(16, 16);
        const int dx = id == OBM_LFARROW ? -1 : id == OBM_RGARROW ? 1 : 0;
        const int dy = id == OBM_UPARROW ? -1 : id == OBM_DNARROW ? 1 : 0;
        Arrow(image, dx, dy);
        return image;
    }
    case OBM_COMBO: {
        QImage image = ButtonFace(16, 16);
        Arrow(image, 0, 1, QPoint(0, -1));
        return image;
    }
    case OBM_REDUCE:
    case OBM_REDUCED:
    case OBM_ZOOM:
    case OBM_ZOOMD: {
        QImage image = ButtonFace(18, 18);
        const int shift = id == OBM_REDUCED || id == OBM_ZOOMD ? 1 : 0;
        Arrow(image, 0, id == OBM_REDUCE || id == OBM_REDUCED ? 1 : -1, QPoint(shift, shift));
        return image;
    }
    case OBM_RESTORE:
    case OBM_RESTORED: {
        QImage image = ButtonFace(18, 18);
        const int shift = id == OBM_RESTORED ? 1 : 0;
        Arrow(image, 0, -1, QPoint(shift, shift - 3));
        Arrow(image, 0, 1, QPoint(shift, shift + 3));
        return image;
    }
    case OBM_CLOSE: {
        // The system-menu box: a bar on a grey square.
        QImage image(18, 18, QImage::Format_RGB32);
        image.fill(QColor(192, 192, 192));
        QPainter p(&image);
        p.fillRect(3, 7, 12, 3, QColor(128, 128, 128));
        p.fillRect(2, 6, 12, 3, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(2, 6, 11, 2);
        return image;
    }
    case OBM_CHECK: {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 11), QPoint(12, 4)}));
        return image;
    }
    case OBM_SIZE: {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(192, 192, 192));
        QPainter p(&image);
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::white);
            p.drawLine(4 + 4 * i, 15, 15, 4 + 4 * i);
            p.setPen(QColor(128, 128, 128));
            p.drawLine(5 + 4 * i, 15, 15, 5 + 4 * i);
        }
        return image;
    }
    default:
        return {};
    }
}

} // namespace win16::gdi

using namespace win16::gdi;

QImage win16::BitmapOf(HBITMAP bitmap) {
    Object* object = FindObject(bitmap, Kind::Bitmap);
    return object ? object->image.copy() : QImage();
}

// CreateCompatibleBitmap: a black colour bitmap (never monochrome, whatever the DC holds).
HBITMAP CreateCompatibleBitmap(HDC, int16_t width, int16_t height) {
    if (width < 0 || height < 0)
        return 0;
    width = std::max<int16_t>(width, 1);
    height = std::max<int16_t>(height, 1);
    if (qint64(width) * height > kMaxPixels) {
        qCWarning(lcGdi) << "bitmap too large:" << width << "x" << height;
        return 0;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    image.fill(Qt::black);
    return AddBitmap(std::move(image));
}

// LoadBitmap: a bitmap resource of instance's module, or an OEM bitmap for instance 0.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return 0;
    if (!instance && IS_INTRESOURCE(name))
        return AddBitmap(BuiltInBitmap(int(uintptr_t(name))));
    const QString path = ResourcePath(instance, name);
    if (path.isEmpty()) {
        qCDebug(lcGdi) << "LoadBitmap: no resource"
                       << (IS_INTRESOURCE(name) ? QString::number(uintptr_t(name)) : name);
        return 0;
    }
    return AddBitmap(ReadResourceImage(path));
}
