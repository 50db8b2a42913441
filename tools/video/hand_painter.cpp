#include "hand_painter.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "marks.h"
#include "palette.h"

namespace qv::video {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLineWidth = 0.8;

double rad(double degrees) {
    return degrees * kPi / 180;
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// One finger as a chain of segments from its knuckle, in the hand's frame:
// x from the wrist toward the fingers, y toward the thumb.
struct Finger {
    QPointF base;
    std::array<double, 3> lengths{};
    std::array<double, 3> angles{};  // degrees in the hand's frame
    double width = 3.6;
    bool nail = true;

    std::vector<QPointF> joints() const {
        std::vector<QPointF> points{base};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (lengths[i] <= 0) {
                break;
            }
            const double a = rad(angles[i]);
            points.push_back(points.back() + lengths[i] * QPointF(std::cos(a), std::sin(a)));
        }
        return points;
    }
    QPointF tip() const { return joints().back(); }
};

struct Hand {
    QPointF wrist;
    double angle = -90;   // screen degrees of the hand's x axis
    bool mirror = false;  // thumb on the viewer's left
    double size = 1.0;
    std::array<Finger, 4> fingers;  // index, middle, ring, little
    Finger thumb;
    bool thumbInFront = false;

    QTransform toScreen() const {
        QTransform t;
        t.translate(wrist.x(), wrist.y());
        t.rotate(angle);
        t.scale(size, mirror ? -size : size);
        return t;
    }
    // Moves the hand so that a point of its own frame lands on a screen point.
    void place(QPointF local, QPointF screen) { wrist += screen - toScreen().map(local); }
};

// Fingers held together, seen from the back of the hand.
Hand openHand() {
    Hand h;
    h.fingers[0] = {{14.6, 4.6}, {5.4, 3.4, 2.6}, {2.0, 2.0, 2.0}, 4.0};
    h.fingers[1] = {{15.2, 1.5}, {5.8, 3.8, 2.8}, {0.5, 0.5, 0.5}, 4.1};
    h.fingers[2] = {{15.0, -1.7}, {5.4, 3.5, 2.6}, {-1.0, -1.0, -1.0}, 3.9};
    h.fingers[3] = {{14.0, -4.7}, {4.4, 2.8, 2.2}, {-2.5, -2.5, -2.5}, 3.5};
    h.thumb = {{4.5, 5.6}, {6.0, 5.0, 0}, {45, 30, 0}, 4.2};
    return h;
}

// A finger curled into the palm shows only its first joint from the back.
void curl(Finger& f) {
    f.lengths = {2.6, 0, 0};
    f.nail = false;
}

QPainterPath roundedPolygon(const std::vector<QPointF>& points, double radius) {
    QPainterPath path;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF prev = points[(i + n - 1) % n];
        const QPointF at = points[i];
        const QPointF next = points[(i + 1) % n];
        auto toward = [&](QPointF to) {
            const QPointF d = to - at;
            const double len = std::hypot(d.x(), d.y());
            return at + d * std::min(radius, len / 2) / len;
        };
        if (i == 0) {
            path.moveTo(toward(prev));
        } else {
            path.lineTo(toward(prev));
        }
        path.quadTo(at, toward(next));
    }
    path.closeSubpath();
    return path;
}

void fillOutlined(QPainter& p, const QPainterPath& shape, const QColor& fill, double lineWidth) {
    p.setPen(roundPen(palette::kOutline, lineWidth));
    p.setBrush(fill);
    p.drawPath(shape);
}

void paintFinger(QPainter& p, const Finger& f, double lineWidth) {
    const auto joints = f.joints();
    QPainterPath bone;
    bone.moveTo(joints.front());
    for (std::size_t i = 1; i < joints.size(); ++i) {
        bone.lineTo(joints[i]);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(f.width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    fillOutlined(p, stroker.createStroke(bone).simplified(), palette::kHand, lineWidth);
    if (f.nail && joints.size() >= 3) {
        const QPointF tip = joints.back();
        const QPointF d = tip - joints[joints.size() - 2];
        const double len = std::hypot(d.x(), d.y());
        const QPointF at = tip - d / len * 0.9;
        p.save();
        p.translate(at);
        p.rotate(std::atan2(d.y(), d.x()) * 180 / kPi);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xfb, 0xe3, 0xd6));
        p.drawEllipse(QPointF(0, 0), 1.1, f.width * 0.3);
        p.restore();
    }
}

void paintHand(QPainter& p, const Hand& h) {
    p.save();
    p.setTransform(h.toScreen(), true);
    const double line = kLineWidth / h.size;
    if (!h.thumbInFront) {
        paintFinger(p, h.thumb, line);
    }
    for (int i = 3; i >= 0; --i) {
        paintFinger(p, h.fingers[static_cast<std::size_t>(i)], line);
    }
    // Narrow at the wrist, widest across the knuckles.
    const std::vector<QPointF> palm{{-0.5, -4.4}, {9.0, -7.0}, {15.8, -6.6}, {17.0, 0},
                                    {16.0, 6.6},  {10.0, 7.4}, {3.0, 6.2},   {-0.5, 4.4}};
    fillOutlined(p, roundedPolygon(palm, 3.2), palette::kHand, line);
    if (h.thumbInFront) {
        paintFinger(p, h.thumb, line);
    }
    p.restore();
}

// The forearm in its sleeve, from the wrist out of the picture.
void paintForearm(QPainter& p, QPointF wrist, QPointF elbow, double width) {
    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath bone;
    const QPointF d = elbow - wrist;
    bone.moveTo(wrist - d * 0.02);
    bone.lineTo(elbow);
    stroker.setWidth(width);
    fillOutlined(p, stroker.createStroke(bone), palette::kHand, kLineWidth);
    QPainterPath sleeve;
    sleeve.moveTo(wrist + d * 0.32);
    sleeve.lineTo(elbow + d);
    stroker.setWidth(width + 3.5);
    fillOutlined(p, stroker.createStroke(sleeve), palette::kSweater, kLineWidth);
    p.setPen(roundPen(palette::kSweaterShade, 1.2));
    const QPointF n = QPointF(-d.y(), d.x()) / std::hypot(d.x(), d.y()) * ((width + 3.5) / 2 - 0.6);
    const QPointF cuff = wrist + d * 0.32 + d / std::hypot(d.x(), d.y()) * 1.6;
    p.drawLine(cuff - n, cuff + n);
}

void paintUpDownArrow(QPainter& p, QPointF at) {
    const QColor c = withAlpha(palette::kAccent, 0.9);
    p.setPen(roundPen(c, 0.8));
    p.drawLine(at + QPointF(0, -4), at + QPointF(0, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (double dir : {-1.0, 1.0}) {
        QPolygonF head;
        head << at + QPointF(0, dir * 6.0) << at + QPointF(-1.7, dir * 3.6)
             << at + QPointF(1.7, dir * 3.6);
        p.drawPolygon(head);
    }
}

void paintWarmth(QPainter& p, QPointF at, double phase) {
    // Wavy lines rising from warm palms.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const double rise = std::fmod(phase + 0.5 * i, 1.0);
        const double alpha = std::sin(rise * kPi) * 0.95;
        QPainterPath wave;
        const QPointF start = at + QPointF((i == 0 ? -1 : 1) * 2.2, -rise * 4.0);
        wave.moveTo(start);
        wave.cubicTo(start + QPointF(1.5, -1.2), start + QPointF(-1.5, -2.4),
                     start + QPointF(0, -3.6));
        p.setPen(roundPen(withAlpha(QColor(0xe8, 0x84, 0x48), alpha), 0.8));
        p.drawPath(wave);
    }
}

// Palms pressed together in front of the chest and slid up and down.
void paintPalmsRubbing(QPainter& p, const Pose& pose) {
    const double slide = 2.6 * std::sin(2 * kPi * pose.handPhase * 2);
    constexpr double kTop = 80;
    for (double side : {-1.0, 1.0}) {
        const double dy = side * slide;
        const double x0 = 80;
        paintForearm(p, QPointF(x0 + side * 7.5, 117 + dy), QPointF(x0 + side * 34, 138 + dy), 12);
        QPainterPath hand;
        hand.moveTo(x0, 121 + dy);
        hand.lineTo(x0, kTop + 3 + dy);
        hand.cubicTo(x0, kTop + dy, x0 + side * 5.0, kTop - 1 + dy, x0 + side * 8.5, kTop + 5 + dy);
        hand.cubicTo(x0 + side * 13.5, kTop + 12 + dy, x0 + side * 14.5, kTop + 26 + dy,
                     x0 + side * 13.0, 121 + dy);
        hand.closeSubpath();
        fillOutlined(p, hand, palette::kHand, kLineWidth);
        // The fingers lie one behind the other along the outer edge.
        p.setPen(roundPen(withAlpha(palette::kOutline, 0.65), 0.6));
        p.setBrush(Qt::NoBrush);
        for (int f = 0; f < 3; ++f) {
            QPainterPath line;
            const double y = kTop + 6.5 + 3.2 * f + dy;
            line.moveTo(x0 + side * (8.6 + 0.8 * f), y + 5.5);
            line.quadTo(x0 + side * (5.0 + 0.5 * f), y + 1.5, x0 + side * (1.5 + 0.8 * f), y - 0.6);
            p.drawPath(line);
        }
    }
    // Arrows up and down beside the hands, warmth rising from them.
    for (double side : {-1.0, 1.0}) {
        const double x = 80 + side * 19;
        paintUpDownArrow(p, QPointF(x, 101 - side * slide * 0.6));
        paintWarmth(p, QPointF(80 + side * 17, 89), pose.handPhase * 2);
    }
}

// Fingertips making small circles on the temples.
void paintTemplesCircling(QPainter& p, const HeadModel& head, const Pose& pose) {
    const double a = 2 * kPi * pose.handPhase;
    for (double side : {-1.0, 1.0}) {
        const QPointF temple = head.projectSurface(side * 25.5, -4.5);
        // The right hand (viewer's left) turns clockwise, the left one the other way.
        const QPointF circle = 1.3 * QPointF(std::cos(side * -a), std::sin(side * -a));
        Hand h = openHand();
        h.angle = side < 0 ? -76 : -104;
        h.mirror = side > 0;
        h.thumb.lengths = {5.0, 4.0, 0};
        h.thumb.angles = {25, 10, 0};  // tucked behind the palm
        // The middle three fingertips rest on the temple.
        h.place(h.fingers[1].tip() + QPointF(1.2, 0), temple + circle);
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 16, 50), 10);
        paintHand(p, h);
        paintCircleArrow(p, temple + QPointF(-side * 1.5, -0.5), 5.0, 5.0, side < 0 ? 110 : 70,
                         side < 0 ? 250 : -250);
    }
}

// Index and middle fingertips circling on the closed lids.
void paintLidsMassage(QPainter& p, const HeadModel& head, const Pose& pose) {
    const double a = 2 * kPi * pose.handPhase;
    for (double side : {-1.0, 1.0}) {
        const QPointF lid = head.projectSurface(side * 12.5, -3.0);
        const QPointF circle = 1.0 * QPointF(std::cos(side * -a), std::sin(side * -a));
        Hand h = openHand();
        h.angle = side < 0 ? -74 : -106;
        h.mirror = side > 0;
        h.fingers[0].angles = {1.5, 1.5, 1.5};
        h.fingers[1].angles = {-0.5, -0.5, -0.5};
        curl(h.fingers[2]);
        curl(h.fingers[3]);
        h.thumb.lengths = {5.0, 4.0, 0};
        h.thumb.angles = {25, 10, 0};  // tucked behind the palm
        const QPointF between = (h.fingers[0].tip() + h.fingers[1].tip()) / 2 + QPointF(1.0, 0);
        h.place(between, lid + circle);
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 8, 50), 10);
        paintHand(p, h);
    }
}

QPointF pointFor(int stage, double side, const HeadModel& head) {
    switch (stage) {
        case 0:  // inner ends of the brows
            return head.projectSurface(side * 6.0, -8.5, 0.5);
        case 1:  // middle of the lower rim of the eye socket
            return head.projectSurface(side * 12.0, 5.5, 0.5);
        default:  // outer corners of the eye sockets
            return head.projectSurface(side * 20.0, -2.0, 0.5);
    }
}

// Small rings round a fingertip that presses.
void paintPress(QPainter& p, QPointF at) {
    p.setBrush(Qt::NoBrush);
    for (double r : {3.6, 5.4}) {
        p.setPen(roundPen(withAlpha(palette::kAccent, r < 4 ? 0.9 : 0.55), 0.7));
        p.drawEllipse(at, r, r);
    }
}

// Thumbs pressing a pair of points, the other fingertips on the forehead.
void paintThumbsOnPoints(QPainter& p, const HeadModel& head, const Pose& pose) {
    const int stage = std::clamp(pose.handStage, 0, 2);
    for (double side : {-1.0, 1.0}) {
        const QPointF point = pointFor(stage, side, head);
        // Each pair of points has its own lean of the hand and turn of the
        // thumb, so that the fingers stay on the forehead.
        constexpr std::array<double, 3> kLean{-62, -66, -58};
        constexpr std::array<double, 3> kThumbTurn{72, 98, 148};
        const auto at = static_cast<std::size_t>(stage);
        Hand h = openHand();
        h.angle = side < 0 ? kLean[at] : -180 - kLean[at];
        h.mirror = side > 0;
        h.thumbInFront = true;
        const double thumbTurn = kThumbTurn[at];
        h.thumb.lengths = {7.5, 6.5, 0};
        h.thumb.angles = {thumbTurn - 12, thumbTurn, 0};
        h.place(h.thumb.tip(), point);
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 22, 46), 10);
        paintHand(p, h);
        paintGlow(p, point, 3.0, 0.8);
        paintPress(p, point);
    }
}

// Thumbs on the temples, the bent forefingers stroking round the eyes.
void paintKnucklesCircling(QPainter& p, const HeadModel& head, const Pose& pose) {
    const bool above = pose.handStage == 0;
    for (double side : {-1.0, 1.0}) {
        const QPointF eye = head.projectSurface(side * 12, -1);
        paintCircleArrow(p, eye, 10.5, 8.5, side < 0 ? (above ? 200 : 20) : (above ? -20 : 160),
                         side < 0 ? 300 : -300, 0.9);
        // A loose fist beside the eye, thumb up on the temple; the middle
        // part of the bent forefinger lies on the rim of the eye socket.
        Hand h = openHand();
        h.angle = side < 0 ? 0 : 180;
        h.mirror = side < 0;  // thumb side up
        for (std::size_t i = 1; i < 4; ++i) {
            curl(h.fingers[i]);
        }
        h.fingers[0].lengths = {above ? 6.0 : 3.0, 9.0, 0};
        h.fingers[0].angles = {above ? 55.0 : 20.0, 0, 0};
        h.fingers[0].nail = false;
        h.thumbInFront = true;
        h.thumb.lengths = {5.0, 4.5, 0};
        h.thumb.angles = {above ? 110.0 : 95.0, above ? 120.0 : 100.0, 0};
        const auto joints = h.fingers[0].joints();
        const QPointF rim = head.projectSurface(side * 11.5, above ? -8.5 : 5.5);
        h.place((joints[1] + joints[2]) / 2, rim);
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 18, 50), 10);
        paintHand(p, h);
    }
}

}  // namespace

void paintHands(QPainter& painter, const HeadModel& head, const Pose& pose) {
    switch (pose.hands) {
        case Hands::None:
            break;
        case Hands::PalmsRubbing:
            paintPalmsRubbing(painter, pose);
            break;
        case Hands::TemplesCircling:
            paintTemplesCircling(painter, head, pose);
            break;
        case Hands::LidsMassage:
            paintLidsMassage(painter, head, pose);
            break;
        case Hands::ThumbsOnPoints:
            paintThumbsOnPoints(painter, head, pose);
            break;
        case Hands::KnucklesCircling:
            paintKnucklesCircling(painter, head, pose);
            break;
    }
}

}  // namespace qv::video
