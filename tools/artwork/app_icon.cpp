/*
 * Draws the program's mark three ways from one set of colours. paintAppIcon works in fractions of
 * the box it is given, appIcon rasterises through it at the size asked for, and appIconSvg writes
 * the same three shapes as text in a 256-unit square. trayIcon takes its own route for 16 pixels:
 * coverageAt measures how much of a pixel each shape fills, the shares are added up as
 * premultiplied colours, and each sum is matched to the nearest entry of a small fixed palette. No
 * state is kept between calls.
 */
#include "app_icon.h"

#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qv::artwork {
namespace {

// Proportions of the mark, as fractions of the icon's size; the SVG, the
// large PNGs and the tray icons all take them from here.
constexpr double kDiscRadius = 0.47;
constexpr double kRimWidth = 0.035;
constexpr double kRingRadius = 0.215;  // middle of the ring
constexpr double kRingWidth = 0.12;

const QColor kTeal(0x1d, 0x8a, 0x84);
const QColor kTealLight(0x4f, 0xb5, 0xa9);
const QColor kTealDark(0x10, 0x5a, 0x56);
const QColor kYellow(0xf2, 0xc8, 0x4b);
const QColor kYellowLight(0xfb, 0xe3, 0x8a);
const QColor kYellowDark(0xb8, 0x8d, 0x1e);

}  // namespace

void paintAppIcon(QPainter& painter, QRectF box) {
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The dark disc goes down first at full radius, and the smaller one over it leaves its edge
    // showing as the rim. At a size of 256 the radii are 120.32 and 111.36, so the rim is 8.96
    // wide.
    painter.setBrush(kTealDark);
    painter.drawEllipse(c, kDiscRadius * s, kDiscRadius * s);
    QRadialGradient disc(c - QPointF(0.16 * s, 0.18 * s), 0.62 * s);
    disc.setColorAt(0.0, kTealLight);
    disc.setColorAt(1.0, kTeal);
    painter.setBrush(disc);
    const double inner = (kDiscRadius - kRimWidth) * s;
    painter.drawEllipse(c, inner, inner);

    QRadialGradient ring(c - QPointF(0.08 * s, 0.09 * s), 0.34 * s);
    ring.setColorAt(0.0, kYellowLight);
    ring.setColorAt(1.0, kYellow);
    // Without this the ellipse below would also be filled with the disc's gradient. The pen is
    // centred on its radius, so the ring covers 0.155 to 0.275 of the size, or 39.68 to 70.4 at
    // 256.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(ring), kRingWidth * s));
    painter.drawEllipse(c, kRingRadius * s, kRingRadius * s);
    painter.restore();
}

QImage appIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAppIcon(painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The offsets and radii of both gradients are repeated here as literals from paintAppIcon; change
// them in both places, or the SVG and the painted icons drift apart.
QByteArray appIconSvg() {
    // QByteArray::number ignores the locale, so the decimal sign is a point, as SVG requires: 0.47
    // becomes 120.32.
    const auto n = [](double fraction) { return QByteArray::number(fraction * 256.0, 'f', 2); };
    const auto hex = [](QColor c) { return c.name().toLatin1(); };
    QByteArray svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n";
    svg += "  <defs>\n";
    // userSpaceOnUse makes the coordinates count in viewBox units; by default they would be
    // relative to the bounding box of each circle, and the highlights would shift.
    svg += "    <radialGradient id=\"disc\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
           n(0.5 - 0.16) + "\" cy=\"" + n(0.5 - 0.18) + "\" r=\"" + n(0.62) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + hex(kTealLight) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + hex(kTeal) + "\"/>\n";
    svg += "    </radialGradient>\n";
    svg += "    <radialGradient id=\"ring\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
           n(0.5 - 0.08) + "\" cy=\"" + n(0.5 - 0.09) + "\" r=\"" + n(0.34) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + hex(kYellowLight) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + hex(kYellow) + "\"/>\n";
    svg += "    </radialGradient>\n";
    svg += "  </defs>\n";
    svg += "  <circle cx=\"128\" cy=\"128\" r=\"" + n(kDiscRadius) + "\" fill=\"" + hex(kTealDark) +
           "\"/>\n";
    svg += "  <circle cx=\"128\" cy=\"128\" r=\"" + n(kDiscRadius - kRimWidth) +
           "\" fill=\"url(#disc)\"/>\n";
    svg += "  <circle cx=\"128\" cy=\"128\" r=\"" + n(kRingRadius) +
           "\" fill=\"none\" stroke=\"url(#ring)\" stroke-width=\"" + n(kRingWidth) + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

namespace {

// Tray icon geometry in pixels: at 16 px the proportions above give a ring
// that blurs, so the small icon is laid out on whole pixels.
constexpr double kTrayCentre = 8.0;
constexpr double kTrayDisc = 8.0;
constexpr double kTrayRim = 1.0;
constexpr double kTrayRingInner = 2.0;
constexpr double kTrayRingOuter = 4.0;
constexpr int kSupersample = 8;

// Shares of one pixel, from 0 to 1. Whatever the three lack to a sum of 1 lies outside the disc
// and becomes transparency.
struct Coverage {
    double disc = 0;  // inside the disc, rim excluded
    double rim = 0;
    double ring = 0;
};

// Takes 64 sample points, the centres of an 8 x 8 grid in the pixel, and sorts them by distance
// from the icon's centre. In pixel (5, 7) the distances run from 2.06 to 3.08, so ring is 1; in
// the corner pixel (0, 0) the nearest point is 9.99 away, so all three stay 0.
Coverage coverageAt(int px, int py) {
    Coverage c;
    const double step = 1.0 / kSupersample;
    for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
            const double dx = px + (sx + 0.5) * step - kTrayCentre;
            const double dy = py + (sy + 0.5) * step - kTrayCentre;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= kTrayDisc) {
                continue;
            }
            if (r >= kTrayDisc - kTrayRim) {
                c.rim += 1;
            } else if (r >= kTrayRingInner && r < kTrayRingOuter) {
                c.ring += 1;
            } else {
                c.disc += 1;
            }
        }
    }
    const double n = kSupersample * kSupersample;
    c.disc /= n;
    c.rim /= n;
    c.ring /= n;
    return c;
}

struct Premultiplied {
    double r, g, b, a;
};

Premultiplied premultiplied(QColor colour, double alpha) {
    return {colour.redF() * alpha, colour.greenF() * alpha, colour.blueF() * alpha, alpha};
}

// Left squared, since only the order of distances matters. Alpha counts double, so a wrong
// transparency costs more than an equal error in one colour channel.
double distance(const Premultiplied& x, const Premultiplied& y) {
    const double dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + 2.0 * da * da;
}

QRgb unpremultiplied(const Premultiplied& p) {
    if (p.a <= 0.0) {
        return qRgba(0, 0, 0, 0);
    }
    const auto ch = [&](double v) {
        return std::clamp(static_cast<int>(v / p.a * 255.0 + 0.5), 0, 255);
    };
    return qRgba(ch(p.r), ch(p.g), ch(p.b),
                 std::clamp(static_cast<int>(p.a * 255.0 + 0.5), 0, 255));
}

// The colours that represent the icon: transparent, three edge alphas of
// the rim, and the blends that the antialiased edges need.
std::vector<Premultiplied> trayPalette(QColor disc, QColor rim, QColor ring) {
    const auto blend = [](QColor a, QColor b, double t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                                a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t);
    };
    // The order is the index stored in the image: 0 is transparent, 4 the solid rim, 6 the disc
    // and 10 the ring, 11 entries in all. The partly transparent steps use the rim alone because
    // it is the outermost shape.
    return {
        {0, 0, 0, 0},
        premultiplied(rim, 0.25),
        premultiplied(rim, 0.5),
        premultiplied(rim, 0.75),
        premultiplied(rim, 1.0),
        premultiplied(blend(rim, disc, 0.5), 1.0),
        premultiplied(disc, 1.0),
        premultiplied(blend(disc, ring, 0.25), 1.0),
        premultiplied(blend(disc, ring, 0.5), 1.0),
        premultiplied(blend(disc, ring, 0.75), 1.0),
        premultiplied(ring, 1.0),
    };
}

}  // namespace

QImage trayIcon(bool alternate) {
    const QColor disc = alternate ? kYellow : kTeal;
    const QColor rim = alternate ? kYellowDark : kTealDark;
    const QColor ring = alternate ? kTeal : kYellow;

    // Every pixel's exact colour, then the nearest of at most 16 colours.
    std::array<Premultiplied, 256> exact{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Coverage c = coverageAt(x, y);
            const Premultiplied d = premultiplied(disc, c.disc);
            const Premultiplied m = premultiplied(rim, c.rim);
            const Premultiplied g = premultiplied(ring, c.ring);
            // Premultiplied shares can simply be added: each is already weighted by its coverage,
            // and the summed alpha is the part of the pixel inside the disc.
            exact[y * 16 + x] = {d.r + m.r + g.r, d.g + m.g + g.g, d.b + m.b + g.b,
                                 d.a + m.a + g.a};
        }
    }
    const std::vector<Premultiplied> palette = trayPalette(disc, rim, ring);

    QImage image(16, 16, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Premultiplied& p : palette) {
        table.append(unpremultiplied(p));
    }
    // setPixel on an indexed image refuses an index outside the table, so the table has to be set
    // first.
    image.setColorTable(table);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Premultiplied& want = exact[y * 16 + x];
            const auto best = std::min_element(palette.begin(), palette.end(),
                                               [&](const Premultiplied& a, const Premultiplied& b) {
                                                   return distance(a, want) < distance(b, want);
                                               });
            image.setPixel(x, y, static_cast<uint>(best - palette.begin()));
        }
    }
    return image;
}

}  // namespace qv::artwork
