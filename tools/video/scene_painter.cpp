/*
 * Composes one video frame from a pose by painting back to front: background, neck and shoulders,
 * head, eye trails, hands. renderFrame sets up an enlarged canvas whose painter is scaled to frame
 * units, and builds one HeadModel from the yaw and pitch that the head, trails and hands share,
 * which keeps them aligned. The order of the calls decides what covers what.
 */
#include "scene_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <numbers>

#include "face_painter.h"
#include "hand_painter.h"
#include "head_model.h"
#include "marks.h"
#include "palette.h"

namespace qv::video {

namespace {

constexpr int kSupersample = 4;
const QPointF kHeadCentre(80, 53);
const QPointF kZoomCentre(80, 50);
constexpr double kZoom = 1.12;

void paintBackground(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kFrameHeight);
    sky.setColorAt(0, palette::kBackgroundTop);
    sky.setColorAt(1, palette::kBackgroundBottom);
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), sky);
    QRadialGradient halo(kHeadCentre, 62);
    halo.setColorAt(0, palette::kHalo);
    // Fading to the same colour at alpha 0 lets the halo vanish at radius 62, where the ellipse
    // also ends.
    QColor clear = palette::kHalo;
    clear.setAlpha(0);
    halo.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(kHeadCentre, 62, 62);
}

void paintBody(QPainter& p) {
    QPen outline(palette::kOutline, 0.8);
    outline.setJoinStyle(Qt::RoundJoin);
    QPainterPath neck;
    neck.moveTo(69, 78);
    neck.lineTo(69, 98);
    neck.quadTo(80, 104, 91, 98);
    neck.lineTo(91, 78);
    neck.closeSubpath();
    p.setPen(outline);
    p.setBrush(palette::kSkinShade);
    p.drawPath(neck);

    QPainterPath shoulders;
    // Drawn after the neck to cover its lower end. The base at y = 121 lies below the 120-unit
    // frame, so its outline stays out of the picture.
    shoulders.moveTo(10, 121);
    shoulders.cubicTo(14, 104, 34, 97, 62, 95);
    shoulders.quadTo(80, 106, 98, 95);
    shoulders.cubicTo(126, 97, 146, 104, 150, 121);
    shoulders.closeSubpath();
    p.setBrush(palette::kSweater);
    p.drawPath(shoulders);
    // The collar.
    QPainterPath collar;
    collar.moveTo(62, 95);
    collar.quadTo(80, 109, 98, 95);
    QPen band(palette::kSweaterShade, 2.2);
    band.setCapStyle(Qt::RoundCap);
    p.setPen(band);
    p.setBrush(Qt::NoBrush);
    p.drawPath(collar);
    p.setPen(QPen(palette::kSweaterShade, 0.7));
    p.drawLine(QPointF(40, 108), QPointF(43, 121));
    p.drawLine(QPointF(120, 108), QPointF(117, 121));
}

// The path the eyes have just come along under the lids, ending in an
// arrow where they look now.
void paintEyeTrails(QPainter& p, const HeadModel& head, const Pose& pose) {
    const double now = pose.bulgeAngle * 180 / std::numbers::pi;
    for (double side : {-1.0, 1.0}) {
        const QPointF eye = head.projectSurface(side * 12, -1.5);
        // The arc ends 10 degrees short of the current direction: for -90 it runs from -240 to
        // -100.
        paintCircleArrow(p, eye, 9.5, 7.5, now - 150, 140, 0.9);
    }
}

}  // namespace

QImage renderFrame(const Pose& pose) {
    QImage large(kFrameWidth * kSupersample, kFrameHeight * kSupersample,
                 QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::white);
    {
        // The inner block ends the painter before large is read for scaling.
        QPainter p(&large);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kSupersample, kSupersample);
        paintBackground(p);
        // The figure is drawn a little larger than its own coordinates so
        // that the face fills the small panel.
        p.translate(kZoomCentre);
        // Moving to kZoomCentre and back around the scale keeps (80, 50) fixed; the head centre at
        // y = 53 lands on 50 + 3 * 1.12 = 53.36.
        p.scale(kZoom, kZoom);
        p.translate(-kZoomCentre);
        paintBody(p);
        const HeadModel head(kHeadCentre, pose.yaw, pose.pitch);
        paintHead(p, head, pose);
        if (pose.motionArrows) {
            paintEyeTrails(p, head, pose);
        }
        paintHands(p, head, pose);
    }
    return large.scaled(kFrameWidth, kFrameHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace qv::video
