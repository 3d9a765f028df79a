// zepora-icon SVG SIZE OUT.png: draws the application icon at one size (build step; no display needed).
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

// Exit codes are 2 for a wrong argument count, 1 for an unusable SVG or size or an unwritable PNG,
// and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zepora-icon SVG SIZE OUT.png\n");
        return 2;
    }
    // atoi yields 0 for non-numeric text, so "abc" fails the range check below just as 0 or 2048
    // would.
    const int size = std::atoi(argv[2]);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid() || size < 1 || size > 1024) {
        std::fprintf(stderr, "zepora-icon: cannot draw %s at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The image starts fully transparent, so anything the SVG leaves undrawn stays see-through in
    // the PNG.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    // Painting must be finished before save reads the image.
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "zepora-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
