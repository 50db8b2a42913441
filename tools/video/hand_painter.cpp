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

Hand openHand() {
    Hand h;
    h.fingers[0] = {{15.0, 5.0}, {5.2, 3.4, 2.6}, {6, 6, 6}, 3.7};
    h.fingers[1] = {{15.6, 1.6}, {5.6, 3.8, 2.8}, {1, 1, 1}, 3.8};
    h.fingers[2] = {{15.4, -1.9}, {5.2, 3.5, 2.6}, {-4, -4, -4}, 3.6};
    h.fingers[3] = {{14.3, -5.2}, {4.0, 2.7, 2.2}, {-10, -10, -10}, 3.2};
    h.thumb = {{4.5, 5.6}, {6.0, 5.0, 0}, {45, 30, 0}, 4.2};
    return h;
}

// A curled finger seen from the back of the hand: a short knuckle.
void curl(Finger& f, double amount) {
    f.lengths = {f.lengths[0] * (1 - 0.55 * amount), f.lengths[1] * (1 - 0.75 * amount),
                 f.lengths[2] * (1 - amount)};
    f.nail = amount < 0.5;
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
    const std::vector<QPointF> palm{{0, -5.0},   {1.5, -6.4}, {13.5, -7.2}, {16.3, -5.0}, {16.8, 0},
                                    {16.2, 6.2}, {13.5, 7.3}, {4, 7.0},     {0.5, 5.2}};
    fillOutlined(p, roundedPolygon(palm, 2.6), palette::kHand, line);
    // Knuckle marks on the back of the hand.
    p.setPen(roundPen(withAlpha(palette::kOutline, 0.45), 0.55 / h.size));
    for (const Finger& f : h.fingers) {
        p.drawLine(f.base + QPointF(-2.2, -0.7), f.base + QPointF(-2.2, 0.7));
    }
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

void paintWarmth(QPainter& p, QPointF at, double phase) {
    // Wavy lines rising from warm palms.
    p.setBrush(Qt::NoBrush);
    for (int i = -1; i <= 1; ++i) {
        const double rise = std::fmod(phase + 0.33 * (i + 1), 1.0);
        const double alpha = std::sin(rise * kPi) * 0.9;
        QPainterPath wave;
        const QPointF start = at + QPointF(i * 5.0, -rise * 5.0);
        wave.moveTo(start);
        wave.cubicTo(start + QPointF(1.6, -1.2), start + QPointF(-1.6, -2.4),
                     start + QPointF(0, -3.6));
        p.setPen(roundPen(withAlpha(QColor(0xe8, 0x8a, 0x4e), alpha), 0.8));
        p.drawPath(wave);
    }
}

void paintPalmsRubbing(QPainter& p, const HeadModel& head, const Pose& pose) {
    (void)head;
    const double slide = 3.2 * std::sin(2 * kPi * pose.handPhase * 2);
    for (double side : {-1.0, 1.0}) {
        const double dy = side * slide;
        const QPointF wrist(80 + side * 5.5, 111 + dy);
        paintForearm(p, wrist, QPointF(80 + side * 30, 134 + dy), 10);
        // A hand pressed flat against the other, seen from its thumb side.
        QPainterPath hand;
        hand.moveTo(80, 106 + dy);
        hand.lineTo(80, 82 + dy);
        hand.cubicTo(80, 77.5 + dy, 80 + side * 6.5, 77.5 + dy, 80 + side * 7.5, 84 + dy);
        hand.cubicTo(80 + side * 9.8, 93 + dy, 80 + side * 10.5, 103 + dy, 80 + side * 9.0,
                     113 + dy);
        hand.lineTo(80 + side * 1.5, 113 + dy);
        hand.closeSubpath();
        fillOutlined(p, hand, palette::kHand, kLineWidth);
        p.setPen(roundPen(withAlpha(palette::kOutline, 0.6), 0.6));
        p.drawLine(QPointF(80 + side * 1.2, 90 + dy), QPointF(80 + side * 6.8, 91.5 + dy));
        p.drawLine(QPointF(80 + side * 1.2, 84.5 + dy), QPointF(80 + side * 5.5, 85.5 + dy));
        Finger thumb{
            {80 + side * 2.6, 104 + dy}, {6.0, 5.0, 0}, {side > 0 ? -95.0 : -85.0, -90, 0}, 3.8};
        thumb.nail = true;
        paintFinger(p, thumb, kLineWidth);
    }
    // Motion marks beside the hands.
    p.setPen(roundPen(withAlpha(palette::kAccent, 0.8), 0.75));
    for (double side : {-1.0, 1.0}) {
        const double x = 80 + side * 14;
        p.drawLine(QPointF(x, 87 - side * slide), QPointF(x, 96 - side * slide));
        p.drawLine(QPointF(x + side * 2.5, 89 - side * slide),
                   QPointF(x + side * 2.5, 94 - side * slide));
    }
    paintWarmth(p, QPointF(80, 75), pose.handPhase * 2);
}

void paintTemplesCircling(QPainter& p, const HeadModel& head, const Pose& pose) {
    const double a = 2 * kPi * pose.handPhase;
    for (double side : {-1.0, 1.0}) {
        const QPointF temple = head.projectSurface(side * 26.5, -6);
        // The right hand (viewer's left) turns clockwise, the left one the other way.
        const QPointF circle = 1.4 * QPointF(std::cos(side * -a), std::sin(side * -a));
        Hand h = openHand();
        h.angle = side < 0 ? -72 : -108;
        h.mirror = side > 0;
        curl(h.fingers[3], 0.5);
        h.thumb.lengths = {5.0, 3.5, 0};
        h.thumb.angles = {70, 80, 0};
        h.place(h.fingers[1].tip(), temple + circle + QPointF(-side * 0.5, 0));
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 14, 50), 9);
        paintHand(p, h);
        paintCircleArrow(p, temple + QPointF(side * 5.0, -7.0), 3.2, 3.2, side < 0 ? 200 : -20,
                         side < 0 ? 240 : -240);
    }
}

void paintLidsMassage(QPainter& p, const HeadModel& head, const Pose& pose) {
    const double a = 2 * kPi * pose.handPhase;
    for (double side : {-1.0, 1.0}) {
        const QPointF lid = head.projectSurface(side * 12, -2.5);
        const QPointF circle = 1.1 * QPointF(std::cos(side * -a), std::sin(side * -a));
        Hand h = openHand();
        h.angle = side < 0 ? -74 : -106;
        h.mirror = side > 0;
        h.fingers[0].angles = {8, 8, 8};
        h.fingers[1].angles = {-2, -2, -2};
        curl(h.fingers[2], 0.8);
        curl(h.fingers[3], 0.9);
        h.thumb.lengths = {5.0, 3.0, 0};
        h.thumb.angles = {80, 100, 0};
        const QPointF between = (h.fingers[0].tip() + h.fingers[1].tip()) / 2;
        h.place(between, lid + circle + QPointF(side * 0.3, 0));
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 10, 50), 9);
        paintHand(p, h);
    }
}

QPointF pointFor(int stage, double side, const HeadModel& head) {
    switch (stage) {
        case 0:  // inner ends of the brows
            return head.projectSurface(side * 5.5, -8.0, 0.5);
        case 1:  // middle of the lower rim of the eye socket
            return head.projectSurface(side * 12.0, 6.0, 0.5);
        default:  // outer corners of the eyes
            return head.projectSurface(side * 20.5, -1.0, 0.5);
    }
}

void paintThumbsOnPoints(QPainter& p, const HeadModel& head, const Pose& pose) {
    for (double side : {-1.0, 1.0}) {
        const QPointF point = pointFor(pose.handStage, side, head);
        paintGlow(p, point, 4.0, 1.0);
        Hand h = openHand();
        h.angle = side < 0 ? -48 : -132;
        h.mirror = side > 0;
        for (Finger& f : h.fingers) {
            curl(f, 0.35);
        }
        h.thumbInFront = true;
        const double thumbTurn = std::array<double, 3>{70, 95, 110}[pose.handStage % 3];
        h.thumb.lengths = {7.0, 6.0, 0};
        h.thumb.angles = {thumbTurn - 10, thumbTurn, 0};
        h.place(h.thumb.tip(), point);
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 40, 30), 9);
        paintHand(p, h);
    }
}

void paintKnucklesCircling(QPainter& p, const HeadModel& head, const Pose& pose) {
    const bool above = pose.handStage == 0;
    for (double side : {-1.0, 1.0}) {
        const QPointF eye = head.projectSurface(side * 12, -1);
        paintCircleArrow(p, eye, 11.5, 9.5, side < 0 ? (above ? 180 : 0) : (above ? 0 : 180),
                         side < 0 ? 300 : -300, 0.9);
        const QPointF temple = head.projectSurface(side * 26.5, -5);
        Hand h = openHand();
        h.angle = side < 0 ? 0 : 180;
        h.mirror = side < 0;
        for (std::size_t i = 1; i < 4; ++i) {
            curl(h.fingers[i], 1.0);
            h.fingers[i].angles = {-40, -80, -80};
        }
        // The bent forefinger lies along the rim of the eye socket.
        h.fingers[0].lengths = {5.0, 9.0, 2.5};
        h.fingers[0].angles =
            above ? std::array<double, 3>{30, 2, -70} : std::array<double, 3>{-30, -2, 70};
        h.fingers[0].nail = false;
        h.thumbInFront = true;
        h.thumb.lengths = {6.0, 5.0, 0};
        h.thumb.angles = {above ? 115.0 : 150.0, above ? 130.0 : 165.0, 0};
        h.place(h.thumb.tip(), temple);
        paintForearm(p, h.wrist, h.wrist + QPointF(side * 12, 50), 9);
        paintHand(p, h);
    }
}

}  // namespace

void paintHands(QPainter& painter, const HeadModel& head, const Pose& pose) {
    switch (pose.hands) {
        case Hands::None:
            break;
        case Hands::PalmsRubbing:
            paintPalmsRubbing(painter, head, pose);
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
