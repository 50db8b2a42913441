/*
 * Draws the translucent marks laid over the face: a dashed arrow along an ellipse and a soft round
 * glow. Both set the painter's pen and brush and leave them changed for the caller.
 */
#include "marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "palette.h"

namespace qv::video {

namespace {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

}  // namespace

void paintCircleArrow(QPainter& p, QPointF centre, double rx, double ry, double startDeg,
                      double sweepDeg, double alpha) {
    QPainterPath arc;
    constexpr int kSteps = 40;
    QPointF last;
    QPointF beforeLast;
    for (int i = 0; i <= kSteps; ++i) {
        const double a = (startDeg + sweepDeg * i / kSteps) * std::numbers::pi / 180;
        const QPointF at = centre + QPointF(rx * std::cos(a), ry * std::sin(a));
        if (i == 0) {
            arc.moveTo(at);
        } else {
            arc.lineTo(at);
        }
        beforeLast = last;
        last = at;
    }
    QPen pen(withAlpha(palette::kAccent, alpha), 0.75);
    pen.setCapStyle(Qt::RoundCap);
    // Dash lengths count in pen widths, so 2.6 at width 0.75 is about 1.95 units.
    pen.setDashPattern({2.6, 2.0});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // The last short chord gives the arrow head its direction, so it must have some length: a
    // sweep of zero would divide by zero here.
    const QPointF d = last - beforeLast;
    const QPointF u = d / std::hypot(d.x(), d.y());
    const QPointF n(-u.y(), u.x());
    QPolygonF head;
    head << last + u * 1.7 << last - u * 1.3 + n * 1.6 << last - u * 1.3 - n * 1.6;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(palette::kAccent, alpha));
    p.drawPolygon(head);
}

void paintGlow(QPainter& p, QPointF at, double radius, double strength) {
    QRadialGradient glow(at, radius);
    // strength scales the two inner stops together; the rim keeps the same colour at alpha 0, so
    // the glow ends without an edge.
    glow.setColorAt(0, withAlpha(palette::kSpark, 0.95 * strength));
    glow.setColorAt(0.45, withAlpha(palette::kSpark, 0.6 * strength));
    glow.setColorAt(1, withAlpha(palette::kSpark, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(at, radius, radius);
}

}  // namespace qv::video
