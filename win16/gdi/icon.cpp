// Icons: predefined icons, icons from the program's resources, DrawIcon.
#include "gdi_private.h"

#include "win16/surface.h"

#include <QPainterPath>

#include <map>

namespace win16::gdi {
namespace {

constexpr int kIconSize = 32;

HICON AddIcon(QImage image, bool shared) {
    if (image.isNull())
        return 0;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    auto object = std::make_unique<Object>();
    object->kind = Kind::Icon;
    object->stock = shared;
    object->image = std::move(image);
    return AddObject(std::move(object));
}

// A round sign with a symbol in it: the message box icons.
QImage Sign(QColor fill, QColor ink, const QString& symbol, bool triangle = false) {
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    if (triangle)
        p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30, 29), QPointF(2, 29)}));
    else
        p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    QFont font = SystemFont();
    font.setPixelSize(triangle ? 18 : 20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, triangle ? 7 : 2, kIconSize, kIconSize - 4), Qt::AlignCenter, symbol);
    return image;
}

// A program window: a title bar over a white client area.
QImage ApplicationIcon() {
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 27, 24);
    p.fillRect(3, 5, 26, 5, QColor(0, 0, 128));
    return image;
}

} // namespace

QImage BuiltInIcon(int id) {
    switch (id) {
    case 32512:
        return ApplicationIcon();
    case 32513:
        return Sign(QColor(224, 0, 0), Qt::white, QStringLiteral("×"));
    case 32514:
        return Sign(Qt::white, QColor(0, 0, 160), QStringLiteral("?"));
    case 32515:
        return Sign(QColor(255, 224, 0), Qt::black, QStringLiteral("!"), true);
    case 32516:
        return Sign(Qt::white, QColor(0, 0, 160), QStringLiteral("i"));
    default:
        return {};
    }
}

} // namespace win16::gdi

using namespace win16::gdi;

QImage win16::IconOf(HICON icon) {
    Object* object = FindObject(icon, Kind::Icon);
    return object ? object->image : QImage();
}

HICON win16::IconFromImage(const QImage& image) {
    return AddIcon(image, false);
}

// LoadIcon: an icon resource of instance's module, or a predefined icon (IDI_xxx). Loading
// the same icon again gives the same handle, as on the original system.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return 0;
    static std::map<std::pair<HINSTANCE, QString>, HICON> loaded;
    const bool predefined = IS_INTRESOURCE(name) && !BuiltInIcon(int(uintptr_t(name))).isNull();
    const QString path = instance ? ResourcePath(instance, name) : QString();
    if (path.isEmpty() && !predefined) {
        qCDebug(lcGdi) << "LoadIcon: no resource"
                       << (IS_INTRESOURCE(name) ? QString::number(uintptr_t(name)) : name);
        return 0;
    }
    const auto key = std::make_pair(path.isEmpty() ? HINSTANCE(0) : instance,
                                    path.isEmpty() ? QString::number(uintptr_t(name)) : path);
    if (auto it = loaded.find(key); it != loaded.end() && FindObject(it->second, Kind::Icon))
        return it->second;
    const HICON icon =
        AddIcon(path.isEmpty() ? BuiltInIcon(int(uintptr_t(name))) : ReadResourceImage(path), true);
    if (icon)
        loaded[key] = icon;
    return icon;
}

// DestroyIcon: frees an icon made by the program; loaded icons stay shared.
BOOL DestroyIcon(HICON icon) {
    Object* object = FindObject(icon, Kind::Icon);
    if (!object)
        return FALSE;
    return object->stock ? TRUE : FreeObject(icon);
}

// DrawIcon: draws an icon with its transparency at (x, y).
BOOL DrawIcon(HDC handle, int16_t x, int16_t y, HICON icon) {
    DeviceContext* dc = FindDC(handle);
    Object* object = FindObject(icon, Kind::Icon);
    if (!dc || !object)
        return FALSE;
    QPainter painter;
    if (!BeginPainter(*dc, painter))
        return TRUE;
    painter.drawImage(QPoint(x, y), object->image);
    painter.end();
    Touch(*dc, QRect(QPoint(x, y), object->image.size()).translated(dc->origin));
    return TRUE;
}
