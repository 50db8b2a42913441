/*
 * Draws the whole head in painter's order, so each layer may cover the ones before it. The head
 * model maps head coordinates to the picture, and y grows downward. Most features are drawn in
 * small flat frames that onFace lays on the turned surface, with one half drawn once and mirrored
 * for the other side. The pose supplies the numbers that bend the lids, brows and mouth. Nothing
 * is kept between calls, but the order inside paintHead matters, and the hair, its line and the
 * ears must agree on the same head shape.
 */
#include "face_painter.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "marks.h"
#include "palette.h"

namespace qv::video {

namespace {

constexpr double kEyeX = 12;
constexpr double kEyeY = -1;
// Lid curves, shading and corner creases are all built from this half width, so the parts of an
// eye stay fitted together when it changes.
constexpr double kEyeHalfWidth = 5.6;
constexpr double kLineWidth = 0.8;

// t is not limited to 0..1; a wide-open eye with t = 1.1 carries the upper lid past its normal
// height.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The clamp lets callers pass raw pose arithmetic as an opacity without checking its range.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Runs a drawing in the flat frame laid on the face at (x, y).
template <typename Draw>
void onFace(QPainter& p, const HeadModel& head, double x, double y, bool mirror, Draw draw,
            double lift = 0) {
    // Only the anchor point is tested, so a feature disappears as a whole and is never cut in
    // half.
    if (head.facing(x, y) < 0.12) {
        return;  // turned away
    }
    p.save();
    // Passing true combines the frame with the painter's current transform instead of replacing
    // it. The surrounding save and restore also undo pen and brush, so the drawing may change them
    // freely.
    p.setTransform(head.frameAt(x, y, mirror, lift), true);
    draw();
    p.restore();
}

// The side is -1 or 1 and multiplies every x, which mirrors one drawing into two ears.
void paintEar(QPainter& p, const HeadModel& head, double side) {
    const Vec3 centre{side * 28.2, 3, -1};
    const QPointF at = head.project(centre);
    const QPointF to = head.project({side * 28.2, 3, -7});
    // The ear is a flap standing out from the side of the head.
    const double lean = std::clamp((at.x() - to.x()) * side / 6.0, -1.0, 1.0);
    // The lean comes from two points that differ only by 6 in z, so their sideways shift on screen
    // shows how far the head has turned. A shift of 3 gives a lean of 0.5 and a width of 4.9; the
    // range is 4.2 to 5.6.
    const double width = 4.2 + 1.4 * std::abs(lean);
    p.save();
    p.translate(at + QPointF(side * 1.5, 0));
    p.setPen(roundPen(palette::kOutline, kLineWidth));
    p.setBrush(palette::kSkin);
    p.drawEllipse(QPointF(0, 0), width, 7.0);
    p.setPen(roundPen(withAlpha(palette::kOutline, 0.7), 0.7));
    p.setBrush(Qt::NoBrush);
    QPainterPath inner;
    inner.moveTo(side * 0.5, -4.5);
    inner.cubicTo(side * (width - 0.5), -4.5, side * (width - 1), 3.5, side * 0.2, 4);
    p.drawPath(inner);
    p.restore();
}

void paintBackHair(QPainter& p, const HeadModel& head) {
    const QPointF c = head.project({0, -5, -4});
    p.save();
    // The ellipse reaches 37 below its centre, but the clip cuts it off flat at 16 below.
    p.setClipRect(QRectF(0, 0, 160, c.y() + 16));
    p.setPen(roundPen(palette::kLine, kLineWidth));
    p.setBrush(palette::kHair);
    p.drawEllipse(c, 33.5, 37.0);
    p.restore();
}

// The hairline as a height for each angle round the head: 0 straight
// ahead, 90 at the viewer's right ear. The front is a fringe swept to one
// side in small locks; it comes down in front of the ears and to the nape.
double hairEdge(double angleDeg) {
    // Pairs of angle and height. The angles must rise strictly, because the search takes the first
    // one not below the input and the interpolation divides by the gap between neighbours.
    static constexpr std::array<std::array<double, 2>, 17> kEdge{{{-180, 26},
                                                                  {-110, 24},
                                                                  {-96, 6},
                                                                  {-80, 2},
                                                                  {-64, -9},
                                                                  {-48, -17},
                                                                  {-31, -21.5},
                                                                  {-16, -21.5},
                                                                  {-3, -24},
                                                                  {12, -21},
                                                                  {29, -23.5},
                                                                  {48, -17},
                                                                  {64, -9},
                                                                  {80, 2},
                                                                  {96, 6},
                                                                  {110, 24},
                                                                  {180, 26}}};
    // Starting at 1 keeps i - 1 valid. For 38.5 degrees the loop stops at the pair for 48, t is
    // 0.5 and the straight interpolation gives -20.25.
    for (std::size_t i = 1; i < kEdge.size(); ++i) {
        if (angleDeg <= kEdge[i][0]) {
            const double t = (angleDeg - kEdge[i - 1][0]) / (kEdge[i][0] - kEdge[i - 1][0]);
            const double y = lerp(kEdge[i - 1][1], kEdge[i][1], t);
            const bool lock = std::abs(angleDeg) < 64;
            // The sine is zero at both ends of a segment, so neighbouring locks join without a
            // step. At 38.5 degrees the sag is the full 1.5, giving -18.75. The limit of 64 falls
            // on table entries, so the sag also ends at zero there.
            return y + (lock ? 1.5 * std::sin(std::numbers::pi * t) : 0);
        }
    }
    return kEdge.back()[1];
}

// The angle round the head of a point of its surface.
double angleRound(const Vec3& p) {
    // Below y = 0 the head narrows, by 34 percent at the full radius; at half the radius the
    // factor is 0.915. Dividing x and z by their own radii turns the oval section into a circle,
    // so atan2 gives an even angle. paintHairline repeats this taper, and the two must change
    // together.
    const double w =
        HeadModel::kRadiusX * (p.y > 0 ? 1.0 - 0.34 * std::pow(p.y / HeadModel::kRadiusY, 2) : 1.0);
    return std::atan2(p.x / w, p.z / HeadModel::kRadiusZ) * 180 / std::numbers::pi;
}

// Smaller y is higher up, so hair is whatever lies above the edge.
bool isHair(const Vec3& p) {
    return p.y < hairEdge(angleRound(p));
}

// The hair is found pixel by pixel on the turned head, so that it stays
// where it grows whichever way the head turns.
void paintHairCover(QPainter& p, const HeadModel& head, const QPainterPath& outline) {
    const QTransform toDevice = p.transform();
    const QTransform toPicture = toDevice.inverted();
    // Cutting the box to the device avoids work on pixels that can't be seen. If nothing overlaps,
    // the box is empty and the loops do not run.
    const QRect box = toDevice.map(outline).boundingRect().toAlignedRect().intersected(
        QRect(0, 0, p.device()->width(), p.device()->height()));
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The colour is fully opaque, so its premultiplied value is the same and can be stored
    // directly in the layer.
    const QRgb hair = palette::kHair.rgb();
    for (int y = 0; y < box.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < box.width(); ++x) {
            // The half pixel samples the centre of the pixel rather than its corner.
            const QPointF at = toPicture.map(QPointF(box.x() + x + 0.5, box.y() + y + 0.5));
            const auto hit = head.pointAt(at);
            // A pixel that misses the head stays transparent. Each pixel is either hair or not,
            // with no blending; the hairline and outline strokes drawn later cover the stepped
            // edge in front and at the rim.
            if (hit && isHair(*hit)) {
                line[x] = hair;
            }
        }
    }
    p.save();
    // The box and layer are in device pixels already, so the painter's own transform would apply a
    // second time without this reset.
    p.resetTransform();
    p.drawImage(box.topLeft(), layer);
    p.restore();
}

// The hairline where it faces the viewer, drawn as a line.
void paintHairline(QPainter& p, const HeadModel& head) {
    QPainterPath line;
    bool drawing = false;
    for (double a = -86; a <= 86; a += 1.0) {
        const double y = hairEdge(a);
        const double uy = y / HeadModel::kRadiusY;
        const double w = y > 0 ? 1.0 - 0.34 * uy * uy : 1.0;
        // The radius of the head's section at this height, as a share of the full one; the max
        // keeps a height beyond the radius from giving the square root of a negative number.
        const double r = std::sqrt(std::max(0.0, 1 - uy * uy));
        const double x = HeadModel::kRadiusX * w * r * std::sin(a * std::numbers::pi / 180);
        const QPointF at = head.projectSurface(x, y);
        if (head.facing(x, y) > 0.15) {
            // After a hidden stretch the line starts afresh with moveTo, so no stroke is drawn
            // across the gap.
            drawing ? line.lineTo(at) : line.moveTo(at);
            drawing = true;
        } else {
            drawing = false;
        }
    }
    p.setPen(roundPen(palette::kLine, kLineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
}

void paintFaceAndHair(QPainter& p, const HeadModel& head) {
    const QPainterPath outline = head.outline();
    // The light spot is tied to a point of the surface, so the shading moves with the head as it
    // turns.
    const QPointF light = head.projectSurface(-9, -8);
    QRadialGradient shade(light, 46);
    shade.setColorAt(0.0, palette::kSkin.lighter(103));
    shade.setColorAt(0.62, palette::kSkin);
    shade.setColorAt(1.0, palette::kSkinShade);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(outline);
    // The hair must follow the skin, which would paint over it, and precede the strands that lie
    // on top.
    paintHairCover(p, head, outline);

    p.save();
    p.setClipPath(outline);
    // A few strands catch the light.
    p.setPen(roundPen(withAlpha(palette::kHairLight, 0.9), 0.9));
    p.setBrush(Qt::NoBrush);
    // Each strand holds three x, y pairs: start, control point and end. Its visibility is judged
    // at the control point alone.
    for (const auto& strand : {std::array<double, 6>{-22, -29, -14, -27, -8, -24},
                               std::array<double, 6>{-4, -33, 4, -30, 10, -25},
                               std::array<double, 6>{10, -32, 17, -29, 21, -22}}) {
        if (head.facing(strand[2], strand[3]) < 0.2) {
            continue;
        }
        QPainterPath s;
        s.moveTo(head.projectSurface(strand[0], strand[1]));
        s.quadTo(head.projectSurface(strand[2], strand[3]),
                 head.projectSurface(strand[4], strand[5]));
        p.drawPath(s);
    }
    // The clip has to end here, or the outline stroke below would lose its outer half.
    p.restore();
    paintHairline(p, head);

    p.setPen(roundPen(palette::kOutline, kLineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

// Where the eye looks under the closed lid, 0 = toward the viewer's right,
// clockwise on screen; the same for both eyes.
QPointF bulgeAt(const Pose& pose, bool mirrored) {
    // The bulge moves on an ellipse: angle 0 gives (2.4, -1.3), a quarter turn gives (0, 0). The
    // right-hand eye is drawn in a mirrored frame, so its x is negated beforehand and both bulges
    // move the same way on screen.
    const double a = pose.bulgeAngle;
    return {(mirrored ? -1 : 1) * 2.4 * std::cos(a), -1.3 + 1.3 * std::sin(a)};
}

// Both paths are in the eye's own frame, with the outer corner at negative x and the inner one at
// positive x.
struct EyeShape {
    QPainterPath upper;  // outer corner to inner corner
    QPainterPath lower;  // inner corner back to outer corner
    bool open = false;
};

EyeShape eyeShape(const Pose& pose, bool mirrored) {
    const double w = kEyeHalfWidth;
    const double o = pose.eyeOpen;
    EyeShape e;
    // Below this opening the eye counts as closed and the lid is a single curve or a chevron.
    e.open = o > 0.12;
    if (e.open) {
        e.upper.moveTo(-w, 0.4);
        // Only the control points follow the opening; the corners stay put. At 0.5 they sit at
        // -1.9 and -2.0, and the lower lid does not depend on the opening.
        e.upper.cubicTo(-w * 0.55, lerp(1.2, -5.0, o), w * 0.45, lerp(1.2, -5.2, o), w, 0.5);
        e.lower.moveTo(w, 0.5);
        e.lower.cubicTo(w * 0.45, 3.3, -w * 0.55, 3.3, -w, 0.4);
        return e;
    }
    // Closed: one gentle downward arc, or a tight chevron when squeezed.
    const double s = pose.squeeze;
    // With no squeeze the two closed curves coincide as one arc. At full squeeze the upper line
    // starts at y = -1.5 and the lower ends at 2.3, while both meet at (4.8, 0.7), which makes the
    // chevron point toward the nose.
    const QPointF inner(w - 0.8 * s, 0.7);
    e.upper.moveTo(-w, 0.4 - 1.9 * s);
    if (pose.lidBulge) {
        // The lid line follows the cornea a little.
        const QPointF at = bulgeAt(pose, mirrored);
        // The max lets the lid line sag further when the eye looks down, to 3.25 at most, but
        // never lifts it when the eye looks up.
        e.upper.quadTo(QPointF(at.x() * 1.4, 2.6 + 0.5 * std::max(0.0, at.y() + 1.3)), inner);
        // An empty lower path means paintEye has nothing to draw for it, even when the pose also
        // squeezes.
        e.lower = QPainterPath();
        return e;
    }
    e.upper.quadTo(QPointF(0, lerp(2.6, 0.1, s)), inner);
    e.lower.moveTo(inner);
    e.lower.quadTo(QPointF(0, lerp(2.6, 1.6, s)), QPointF(-w, 0.4 + 1.9 * s));
    return e;
}

void paintBulge(QPainter& p, const Pose& pose, bool mirrored) {
    // The closed lid as a rounded mound, lifted where the cornea is.
    const QPointF at = bulgeAt(pose, mirrored);
    p.setPen(Qt::NoPen);
    QRadialGradient lid(QPointF(0, -0.6), kEyeHalfWidth);
    lid.setColorAt(0, withAlpha(palette::kSkinShade, 0.55));
    lid.setColorAt(1, withAlpha(palette::kSkinShade, 0.0));
    p.setBrush(lid);
    p.drawEllipse(QPointF(0, -0.6), kEyeHalfWidth + 0.8, 4.2);
    // This shadow is larger than the highlight drawn next and sits slightly lower, so a dark rim
    // is left under the mound.
    p.setBrush(withAlpha(palette::kOutline, 0.30));
    p.drawEllipse(at + QPointF(0.5, 0.6), 2.7, 2.4);
    QRadialGradient glow(at + QPointF(-0.7, -0.7), 2.8);
    glow.setColorAt(0, QColor(0xff, 0xfa, 0xf4));
    glow.setColorAt(0.6, QColor(0xfc, 0xe6, 0xd4));
    glow.setColorAt(1, palette::kSkin);
    p.setBrush(glow);
    p.drawEllipse(at, 2.5, 2.2);
}

void paintEye(QPainter& p, const Pose& pose, bool mirrored) {
    const EyeShape e = eyeShape(pose, mirrored);
    const double w = kEyeHalfWidth;
    if (e.open) {
        QPainterPath opening = e.upper;
        // The lower path starts where the upper one ends, so joining them gives one closed opening
        // to clip the iris with.
        opening.connectPath(e.lower);
        opening.closeSubpath();
        p.save();
        p.setClipPath(opening);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::kEyeWhite);
        p.drawPath(opening);
        // Positive gazeIn moves the iris toward the inner corner in both eyes, because one frame
        // is mirrored. With both gaze values at 1 it sits at (2.3, 1.6).
        const QPointF iris(2.3 * pose.gazeIn, -0.6 + 2.2 * pose.gazeDown);
        p.setBrush(palette::kIris);
        p.setPen(roundPen(palette::kLine, 0.5));
        p.drawEllipse(iris, 3.0, 3.0);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::kPupil);
        p.drawEllipse(iris, 1.55, 1.55);
        p.setBrush(Qt::white);
        const double side = mirrored ? 1 : -1;  // the light comes from the viewer's left
        p.drawEllipse(iris + QPointF(side * 1.0, -1.1), 0.85, 0.85);
        // The clip is dropped before the lids are stroked, since their lines straddle its edge.
        p.restore();
        p.setPen(roundPen(withAlpha(palette::kOutline, 0.45), 0.6));
        p.drawPath(e.lower);
        // Upper lid crease.
        QPainterPath crease;
        crease.moveTo(-w + 0.6, -1.6);
        crease.quadTo(QPointF(0, lerp(-1.0, -6.6, std::min(pose.eyeOpen, 1.3))),
                      QPointF(w - 0.8, -1.2));
        p.setPen(roundPen(withAlpha(palette::kOutline, 0.35), 0.55));
        p.drawPath(crease);
    } else if (pose.lidBulge) {
        paintBulge(p, pose, mirrored);
    }
    p.setPen(roundPen(palette::kLine, e.open ? 1.25 : 1.15));
    p.setBrush(Qt::NoBrush);
    p.drawPath(e.upper);
    // Under a slight squeeze the two curves lie almost on each other, so the second is left out.
    if (!e.open && pose.squeeze > 0.05) {
        p.drawPath(e.lower);
    }
    // Lashes at the outer corner.
    const QPointF corner = e.upper.pointAtPercent(0.0);
    // Positive is downward: lashes point up on an open eye, down on a relaxed closed one and
    // slightly up in a squeeze.
    const double up = e.open ? -1.0 : (pose.squeeze > 0.3 ? -0.4 : 1.0);
    p.setPen(roundPen(palette::kLine, 0.8));
    p.drawLine(corner, corner + QPointF(-1.3, up * 1.2));
    if (!e.open && pose.squeeze < 0.3) {
        for (double t : {0.35, 0.6}) {
            const QPointF at = e.upper.pointAtPercent(t);
            p.drawLine(at, at + QPointF(-0.3, 1.3));
        }
    }
    if (pose.squeeze > 0.3) {
        // Creases at the outer corner of a hard squeeze.
        p.setPen(roundPen(withAlpha(palette::kOutline, pose.squeeze), 0.6));
        // The outer ends are spread more than the inner ones, so the three creases fan out from
        // the corner.
        for (double dy : {-2.2, 0.5, 3.0}) {
            p.drawLine(QPointF(-w - 1.4, 0.4 + dy * 0.9), QPointF(-w - 3.4, 0.4 + dy * 1.5));
        }
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // this covers 200 to 340 degrees, the bottom of the ellipse.
        p.drawArc(QRectF(-4, 3.2, 8, 3), 200 * 16, 140 * 16);
    }
}

void paintBrow(QPainter& p, const Pose& pose) {
    // A squeeze acts as a partly lowered and knitted brow. With squeeze 1 and no other brow
    // movement, raise is -0.5 and knit 0.7, which puts the inner end at about (6.86, 2.98).
    // paintBrows uses the same mixture and should stay in step.
    const double raise = pose.browRaise - 0.5 * pose.squeeze;
    const double knit = std::max(pose.browKnit, 0.7 * pose.squeeze);
    // Knitting pulls the inner ends down and together; raising arches the brow.
    const QPointF outer(-6.8, 1.0 - 0.2 * raise - 0.3 * knit);
    const QPointF middle(-0.5 + 1.0 * knit, -2.0 - 1.3 * raise + 0.2 * knit);
    const QPointF inner(5.6 + 1.8 * knit, 0.4 + 3.4 * knit - 0.4 * raise);
    QPainterPath top;
    QPainterPath bottom;
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        // Points along a quadratic curve through the three controls; the edges run above and below
        // it, from 0.9 thick at the outer end to 2.1 at the inner.
        const QPointF c = (1 - t) * (1 - t) * outer + 2 * (1 - t) * t * middle + t * t * inner;
        const double half = lerp(0.45, 1.05, t);
        if (i == 0) {
            top.moveTo(c - QPointF(0, half));
            bottom.moveTo(c + QPointF(0, half));
        } else {
            top.lineTo(c - QPointF(0, half));
            bottom.lineTo(c + QPointF(0, half));
        }
    }
    QPainterPath brow = top;
    // Reversing the lower edge makes the contour run round the brow; otherwise it would cross
    // itself.
    brow.connectPath(bottom.toReversed());
    brow.closeSubpath();
    p.setPen(roundPen(palette::kHair, 0.5));
    p.setBrush(palette::kHair);
    p.drawPath(brow);
}

void paintBrows(QPainter& p, const HeadModel& head, const Pose& pose) {
    // This moves the whole brow, on top of the bending in paintBrow. A full raise without squeeze
    // shifts the anchor from -10.5 to -13.7.
    const double lift = 3.2 * (pose.browRaise - 0.5 * pose.squeeze);
    for (double side : {-1.0, 1.0}) {
        onFace(p, head, side * 12.5, -10.5 - lift, side > 0, [&] { paintBrow(p, pose); });
    }
    const double knit = std::max(pose.browKnit, 0.7 * pose.squeeze);
    if (knit > 0.25) {
        onFace(p, head, 0, -8.5, false, [&] {
            p.setPen(roundPen(withAlpha(palette::kOutline, knit * 0.8), 0.6));
            p.drawLine(QPointF(-1.3, -1.8), QPointF(-1.0, 1.2));
            p.drawLine(QPointF(1.3, -1.8), QPointF(1.0, 1.2));
        });
    }
    if (pose.browRaise > 0.35) {
        onFace(p, head, 0, -18.0, false, [&] {
            // Subtracting the threshold makes the forehead lines fade in from nothing instead of
            // appearing at once.
            p.setPen(roundPen(withAlpha(palette::kOutline, (pose.browRaise - 0.35) * 1.1), 0.55));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(-8, -1, 16, 4), 30 * 16, 120 * 16);
            p.drawArc(QRectF(-6, 1.6, 12, 3.4), 30 * 16, 120 * 16);
        });
    }
}

void paintEyes(QPainter& p, const HeadModel& head, const Pose& pose) {
    for (double side : {-1.0, 1.0}) {
        // The same side test sets the mirrored frame and tells paintEye about it; if they
        // differed, the highlight and bulge would move to the wrong side.
        onFace(p, head, side * kEyeX, kEyeY, side > 0, [&] { paintEye(p, pose, side > 0); });
    }
}

void paintCheeks(QPainter& p, const HeadModel& head, const Pose& pose) {
    // A squeeze pushes the blush up toward the eyes.
    const double up = 1.8 * pose.squeeze;
    for (double side : {-1.0, 1.0}) {
        onFace(p, head, side * 17, 9 - up, side > 0, [&] {
            QRadialGradient blush(QPointF(0, 0), 5.0);
            blush.setColorAt(0, withAlpha(palette::kBlush, 0.55));
            blush.setColorAt(1, withAlpha(palette::kBlush, 0.0));
            p.setPen(Qt::NoPen);
            p.setBrush(blush);
            p.drawEllipse(QPointF(0, 0), 5.5, 3.8);
        });
    }
}

// The nose passes onFace a lift of 3.0, where the other features use the default of 0. Its bridge
// line is drawn on one side only.
void paintNose(QPainter& p, const HeadModel& head) {
    onFace(
        p, head, 0, 8.0, false,
        [&] {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(palette::kSkinShade, 0.8));
            p.drawEllipse(QPointF(0.6, 2.6), 3.2, 1.4);
            p.setPen(roundPen(palette::kOutline, 0.8));
            p.setBrush(Qt::NoBrush);
            QPainterPath tip;
            tip.moveTo(-2.8, 1.0);
            tip.cubicTo(-2.6, 3.0, 2.6, 3.0, 2.8, 1.0);
            p.drawPath(tip);
            p.setPen(roundPen(withAlpha(palette::kOutline, 0.5), 0.6));
            QPainterPath bridge;
            bridge.moveTo(1.6, -8.0);
            bridge.quadTo(QPointF(2.4, -3), QPointF(3.0, 0.2));
            p.drawPath(bridge);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(Qt::white, 0.6));
            p.drawEllipse(QPointF(-0.9, -0.6), 0.9, 0.7);
        },
        3.0);
}

void paintMouth(QPainter& p, const HeadModel& head, const Pose& pose) {
    onFace(p, head, 0, 20.5, false, [&] {
        const double sm = pose.smile;
        QPainterPath mouth;
        // At smile 0 the line is nearly straight. At 1 the corners rise to -0.6 while the control
        // points drop to 2.8.
        mouth.moveTo(-5.6, -0.6 * sm);
        mouth.cubicTo(-2.5, 2.4 * sm + 0.4, 2.5, 2.4 * sm + 0.4, 5.6, -0.6 * sm);
        p.setPen(roundPen(palette::kLips.darker(130), 1.05));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mouth);
        p.setPen(roundPen(withAlpha(palette::kLips, 0.55), 0.9));
        p.drawArc(QRectF(-2.2, 2.2 + sm, 4.4, 1.8), 200 * 16, 140 * 16);
    });
}

void paintGazeMark(QPainter& p, const HeadModel& head, const Pose& pose) {
    if (!pose.gazeMark || pose.markGlow <= 0.01) {
        return;
    }
    // The mark is placed straight in the picture rather than through onFace, so it is not hidden
    // when its point turns away. Marks below y = 0 get the larger lift.
    const QPointF at = head.projectSurface(pose.markX, pose.markY, pose.markY > 0 ? 3.5 : 0.5);
    const double g = pose.markGlow;
    paintGlow(p, at, 4.5, g);
    p.setPen(roundPen(withAlpha(QColor(0xe0, 0x9a, 0x20), g), 0.6));
    // The cross grows and fades with the same glow value, so it shrinks to nothing as it
    // disappears.
    const double r = 2.4 * g;
    p.drawLine(at - QPointF(r, 0), at + QPointF(r, 0));
    p.drawLine(at - QPointF(0, r), at + QPointF(0, r));
}

}  // namespace

void paintHead(QPainter& painter, const HeadModel& head, const Pose& pose) {
    // An ear turned toward the viewer lies over the face's outline.
    auto earFacing = [&](double side) {
        return head.depth({side, 0, 0}) - head.depth({0, 0, 0}) > 0.2;
    };
    paintBackHair(painter, head);
    // This loop and the one after the face use opposite tests, so each ear is painted exactly
    // once.
    for (double side : {-1.0, 1.0}) {
        if (!earFacing(side)) {
            paintEar(painter, head, side);
        }
    }
    paintFaceAndHair(painter, head);
    for (double side : {-1.0, 1.0}) {
        if (earFacing(side)) {
            paintEar(painter, head, side);
        }
    }
    // Features follow both ear passes and the hair, and the gaze mark comes last so that nothing
    // on the head covers it.
    paintCheeks(painter, head, pose);
    paintBrows(painter, head, pose);
    paintEyes(painter, head, pose);
    paintNose(painter, head);
    paintMouth(painter, head, pose);
    paintGazeMark(painter, head, pose);
}

}  // namespace qv::video
