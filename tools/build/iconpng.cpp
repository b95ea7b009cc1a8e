// iconpng: the program icon as PNG at the sizes a desktop's icon theme asks for (run by the build).
#include <QImage>

#include <cstdio>
#include <cstdlib>

// Usage: iconpng ICON.xpm SIZE OUT.png. Whole multiples keep the drawn pixels sharp; other sizes
// are filtered so that the picture stays legible.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconpng ICON.xpm SIZE OUT.png\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    if (icon.isNull() || size <= 0) {
        std::fprintf(stderr, "iconpng: cannot read %s\n", argv[1]);
        return 1;
    }
    const bool whole = size % icon.width() == 0;
    const QImage out = icon.convertToFormat(QImage::Format_ARGB32)
                           .scaled(size, size, Qt::IgnoreAspectRatio,
                                   whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (!out.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "iconpng: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
