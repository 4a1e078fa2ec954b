// Makes one SVG drawing into a one-page PDF document of the drawing's size, for the route head icons the
// program ships in "Map Icons": map_icons_pdf <source.svg> <target.pdf>. Exits with 1 and a message when the
// drawing cannot be read or the document cannot be written.

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: map_icons_pdf <source.svg> <target.pdf>\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "map_icons_pdf: %s is no readable SVG drawing\n", argv[1]);
        return 1;
    }
    // One point of the page per unit of the drawing's view box.
    const QSizeF size = drawing.viewBoxF().size();
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    if (!writer.setPageSize(QPageSize(size, QPageSize::Point))) {
        std::fprintf(stderr, "map_icons_pdf: %s has no usable size\n", argv[1]);
        return 1;
    }
    QPainter painter;
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "map_icons_pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    drawing.render(&painter, QRectF(QPointF(0, 0), size));
    return painter.end() ? 0 : 1;
}
