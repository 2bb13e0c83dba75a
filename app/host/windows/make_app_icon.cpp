// Build tool: renders the logo SVG into a Windows icon file holding seven PNG images
// (16 to 256 pixels). Usage: quendrix-app-icon LOGO.svg OUT.ico [OUT-512.png]
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

// The order here is the order of the icon's entries: images[i] is rendered at kSizes[i], and the
// header's count follows from this list.
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QByteArray renderPng(QSvgRenderer& svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, which would show through wherever the logo
    // paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

template <class T>
void put(QByteArray& out, T value) {
    // T fixes the field's width in the file, so callers name it: put<quint16>(ico, 1) appends the
    // bytes 01 00, while a bare 1 would go out as a four-byte int.
    T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: quendrix-app-icon LOGO.svg OUT.ico [OUT-512.png]\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "quendrix-app-icon: %s is not a usable SVG\n", argv[1]);
        return 1;
    }
    std::vector<QByteArray> images;
    for (int size : kSizes) images.push_back(renderPng(svg, size));

    // ICONDIR, then one ICONDIRENTRY per image, then the PNG data.
    QByteArray ico;
    put<quint16>(ico, 0);
    put<quint16>(ico, 1);
    put<quint16>(ico, static_cast<quint16>(images.size()));
    // The PNG data begins after the 6-byte header and the 16-byte entries: for seven images, 6 +
    // 16 * 7 = 118.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kSizes[i];
        // Width and height have one byte each, too small for 256, which the format writes as 0.
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append('\0');  // no palette
        ico.append('\0');
        put<quint16>(ico, 1);   // planes
        put<quint16>(ico, 32);  // bits per pixel
        put<quint32>(ico, static_cast<quint32>(images[i].size()));
        put<quint32>(ico, offset);
        // Images follow each other without gaps in entry order: a first PNG of 500 bytes at 118
        // puts the second at 618.
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& png : images) ico.append(png);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
        std::fprintf(stderr, "quendrix-app-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc > 3) {
        QFile big(QString::fromLocal8Bit(argv[3]));
        if (!big.open(QIODevice::WriteOnly) || big.write(renderPng(svg, 512)) <= 0) return 1;
    }
    return 0;
}
