#include "trees.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::artwork {
namespace {

QColor qcolor(Rgb c, double alpha = 1.0) {
    const auto ch = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    return QColor(ch(c.r), ch(c.g), ch(c.b), ch(alpha * 255.0));
}

Rgb hazed(Rgb c, const TreeColours& colours) {
    return mix(c, colours.haze, colours.hazeAmount);
}

}  // namespace

void paintConifer(QPainter& painter, QPointF base, double height, const TreeColours& colours,
                  Rng& rng) {
    const double width = height * rng.range(0.26, 0.34);
    const double trunk = height * 0.06;
    painter.setPen(Qt::NoPen);
    painter.setBrush(qcolor(hazed(colours.trunk, colours)));
    painter.drawRect(
        QRectF(base.x() - width * 0.04, base.y() - trunk * 1.5, width * 0.08, trunk * 1.5));

    // Tiers from the top down; each is a drooping fan whose tips stick out.
    const int tiers = std::max(6, static_cast<int>(height / 9.0));
    const double crownTop = base.y() - height;
    const double crownBottom = base.y() - trunk;
    for (int side = 0; side < 2; ++side) {
        const Rgb tone = side == 0 ? colours.shadow : mix(colours.shadow, colours.lit, 0.55);
        QPainterPath crown;
        crown.moveTo(base.x(), crownTop);
        for (int i = 1; i <= tiers; ++i) {
            const double t = i / double(tiers);
            const double y = crownTop + (crownBottom - crownTop) * t;
            const double half = width / 2.0 * std::pow(t, 0.85) * rng.range(0.8, 1.1);
            const double tipY = y + height * 0.012 * rng.range(0.5, 1.5);
            const double inner = half * rng.range(0.45, 0.6);
            const double sign = side == 0 ? -1.0 : 1.0;
            crown.lineTo(base.x() + sign * half, tipY);
            if (i < tiers) {
                crown.lineTo(base.x() + sign * inner, y + height * 0.02);
            }
        }
        crown.lineTo(base.x(), crownBottom);
        crown.closeSubpath();
        // The lit half is painted narrower, so a shadowed edge stays on the right too.
        painter.setBrush(qcolor(hazed(tone, colours)));
        painter.drawPath(side == 0 ? crown : crown.translated(-width * 0.04, 0));
    }
    // A few lighter needles on the sunny side.
    const Rgb glint = hazed(mix(colours.shadow, colours.lit, 0.9), colours);
    painter.setBrush(qcolor(glint, 0.55));
    for (int i = 0; i < tiers; ++i) {
        const double t = rng.range(0.15, 0.95);
        const double y = crownTop + (crownBottom - crownTop) * t;
        const double half = width / 2.0 * std::pow(t, 0.85);
        painter.drawEllipse(QPointF(base.x() + half * rng.range(0.2, 0.6), y), half * 0.25 + 0.6,
                            height * 0.008 + 0.5);
    }
}

namespace {

// A lobe of a crown: a rounded mass of small leaf dabs, dark at its core and
// lower left, lit towards the upper right.
void paintLobe(QPainter& painter, QPointF centre, double radius, double dab,
               const TreeColours& colours, Rng& rng) {
    const int count =
        static_cast<int>(std::clamp(3.0 * radius * radius / (dab * dab), 12.0, 900.0));
    painter.setPen(Qt::NoPen);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const double a = rng.range(0.0, 2.0 * M_PI);
            const double r = radius * std::sqrt(rng.uniform());
            const QPointF offset(std::cos(a) * r, std::sin(a) * r * 0.85);
            // How much this dab faces the light, -1 .. 1.
            const double facing = (offset.x() * 0.6 - offset.y() * 0.8) / radius;
            double light = pass == 0 ? 0.12 : std::clamp(0.45 + 0.55 * facing, 0.0, 1.0);
            if (pass == 1 && facing < -0.1) {
                continue;  // the shaded side keeps its dark first pass
            }
            light *= rng.range(0.8, 1.15);
            const Rgb c =
                hazed(mix(colours.shadow, colours.lit, std::clamp(light, 0.0, 1.0)), colours);
            painter.setBrush(qcolor(c, pass == 0 ? 1.0 : 0.85));
            const double size = dab * rng.range(0.7, 1.2);
            painter.drawEllipse(centre + offset, size, size * 0.75);
        }
    }
}

}  // namespace

namespace {

// Trunk and limbs end inside the crown, which hides most of them.
void paintTrunk(QPainter& painter, QPointF base, QPointF top, double height, double spread,
                const TreeColours& colours, bool paleBark, Rng& rng) {
    const Rgb bark = paleBark ? hexRgb(0xdcdbd0) : colours.trunk;
    painter.setPen(QPen(qcolor(hazed(bark, colours)), height * (paleBark ? 0.022 : 0.035),
                        Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(base, top);
    painter.setPen(QPen(qcolor(hazed(bark, colours)), height * 0.012, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        const QPointF from = base + (top - base) * rng.range(0.45, 0.85);
        const double dir = i % 2 == 0 ? -1.0 : 1.0;
        painter.drawLine(from, from + QPointF(dir * spread * rng.range(0.4, 0.7),
                                              -height * rng.range(0.06, 0.14)));
    }
    if (paleBark) {
        // Birch bark: short dark marks across the white trunk.
        painter.setPen(QPen(qcolor(hazed(hexRgb(0x3a3a34), colours)), 1.0));
        for (int i = 0; i < static_cast<int>(height / 12.0); ++i) {
            const QPointF at = base + (top - base) * rng.range(0.02, 0.45);
            const double w = height * 0.011;
            painter.drawLine(at - QPointF(w, 0), at + QPointF(w * 0.2, 0));
        }
    }
}

}  // namespace

void paintBroadleaf(QPainter& painter, QPointF base, double height, const TreeColours& colours,
                    bool paleBark, Rng& rng) {
    // Birches are slim, with a tall crown from low on the trunk; others broad.
    const double lean = height * rng.range(-0.03, 0.03);
    const QPointF centre(base.x() + lean, base.y() - height * (paleBark ? 0.62 : 0.66));
    const double rx = height * (paleBark ? 0.19 : 0.33);
    const double ry = height * (paleBark ? 0.35 : 0.29);
    paintTrunk(painter, base, QPointF(centre.x(), centre.y() - ry * 0.5), height, rx, colours,
               paleBark, rng);
    // A centre lobe, a ring of overlapping lobes that makes the outline, and
    // a few smaller ones breaking it; bottom ones first, so the lit upper
    // masses overlap the shaded lower ones.
    struct Lobe {
        QPointF at;
        double radius;
    };
    std::vector<Lobe> lobes{{centre, rx * 0.6}};
    const int ring = paleBark ? 8 : 9;
    for (int i = 0; i < ring; ++i) {
        const double a = 2.0 * M_PI * (i + rng.range(-0.25, 0.25)) / ring;
        const double r = rng.range(0.5, 0.62);
        lobes.push_back({centre + QPointF(std::cos(a) * rx * r, std::sin(a) * ry * r),
                         rx * rng.range(0.38, 0.5) * (paleBark ? 1.15 : 1.0)});
    }
    for (int i = 0; i < 4; ++i) {
        const double a = rng.range(-M_PI, 0.2);  // mostly on the upper side
        lobes.push_back({centre + QPointF(std::cos(a) * rx * 0.82, std::sin(a) * ry * 0.82),
                         rx * rng.range(0.18, 0.26)});
    }
    std::sort(lobes.begin(), lobes.end(),
              [](const Lobe& a, const Lobe& b) { return a.at.y() > b.at.y(); });
    const double dab = std::max(1.1, height * (paleBark ? 0.013 : 0.016));
    for (const Lobe& lobe : lobes) {
        paintLobe(painter, lobe.at, lobe.radius, dab, colours, rng);
    }
}

void paintReeds(QPainter& painter, QPointF base, double height, Rgb colour, Rng& rng) {
    const int blades = 7 + rng.below(6);
    for (int i = 0; i < blades; ++i) {
        const double h = height * rng.range(0.5, 1.0);
        const double lean = rng.range(-0.35, 0.35) * h;
        const QPointF foot = base + QPointF(rng.range(-4.0, 4.0), 0);
        QPainterPath blade;
        blade.moveTo(foot + QPointF(-1.2, 0));
        blade.quadTo(foot + QPointF(lean * 0.2, -h * 0.6), foot + QPointF(lean, -h));
        blade.quadTo(foot + QPointF(lean * 0.2 + 1.0, -h * 0.6), foot + QPointF(1.2, 0));
        blade.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(qcolor(scaled(colour, rng.range(0.8, 1.2))));
        painter.drawPath(blade);
    }
}

}  // namespace qv::artwork
