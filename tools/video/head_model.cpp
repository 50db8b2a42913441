/*
 * Models the head as an egg-shaped solid, turns it about the neck and gives picture positions,
 * depths, drawing frames and the silhouette. Face coordinates go through surface to a 3D point and
 * then through turn; projection drops the depth and adds the centre. pointAt goes the other way,
 * searching along the line of sight with unturn and inside. The constructor fixes the sines and
 * cosines and the methods only read them, so a new pose needs a new object.
 */
#include "head_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qv::video {

namespace {

// The head turns about the top of the neck, not about its own middle.
constexpr Vec3 kPivot{0, 30, -6};

Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 scale(const Vec3& a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalized(const Vec3& a) {
    return scale(a, 1.0 / std::sqrt(dot(a, a)));
}

// The jaw narrows toward the chin.
double widthAt(double unitY) {
    // Full width down to the middle, then 1 - 0.34 * 0.25 = 0.915 halfway to the chin and 0.66 at
    // the chin. The factor reaches zero near 1.71, so callers that divide by it clamp unitY first.
    return unitY > 0 ? 1.0 - 0.34 * unitY * unitY : 1.0;
}

double cross2(QPointF o, QPointF a, QPointF b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

}  // namespace

HeadModel::HeadModel(QPointF centre, double yawRadians, double pitchRadians)
    : centre_(centre),
      cy_(std::cos(yawRadians)),
      sy_(std::sin(yawRadians)),
      cp_(std::cos(pitchRadians)),
      sp_(std::sin(pitchRadians)) {}

Vec3 HeadModel::unitToHead(double sx, double sy, double sz) const {
    return {kRadiusX * widthAt(sy) * sx, kRadiusY * sy, kRadiusZ * sz};
}

Vec3 HeadModel::surface(double x, double y, double lift) const {
    const double uy = std::clamp(y / kRadiusY, -1.0, 1.0);
    const double ux = x / (kRadiusX * widthAt(uy));
    // Beyond the rim the value under the root would be negative, so such points get depth 0
    // instead of NaN.
    const double rest = std::max(0.0, 1.0 - ux * ux - uy * uy);
    Vec3 p{x, y, kRadiusZ * std::sqrt(rest)};
    if (lift != 0) {
        // Lift along the surface normal, estimated from the neighbours.
        const double e = 0.5;
        const Vec3 du = sub(surface(x + e, y), surface(x - e, y));
        const Vec3 dv = sub(surface(x, y + e), surface(x, y - e));
        // surface keeps x and y as given, so du is (1, 0, dz) and dv is (0, 1, dz). Their cross
        // product has z = -1, so its length cannot be zero in the division, and the flip points it
        // out of the face.
        Vec3 n = normalized(cross(dv, du));
        if (n.z < 0) {
            n = scale(n, -1);
        }
        p = add(p, scale(n, lift));
    }
    return p;
}

Vec3 HeadModel::turn(const Vec3& p) const {
    const Vec3 q = sub(p, kPivot);
    // Yaw about the vertical axis: positive turns the face to the viewer's right.
    const Vec3 a{q.x * cy_ + q.z * sy_, q.y, -q.x * sy_ + q.z * cy_};
    // Pitch about the horizontal axis: positive lifts the face.
    const Vec3 b{a.x, a.y * cp_ - a.z * sp_, a.y * sp_ + a.z * cp_};
    return add(b, kPivot);
}

// Undoes turn in reverse order, pitch first and then yaw. A change to turn must be mirrored here,
// or pointAt stops matching project.
Vec3 HeadModel::unturn(const Vec3& p) const {
    const Vec3 b = sub(p, kPivot);
    const Vec3 a{b.x, b.y * cp_ + b.z * sp_, -b.y * sp_ + b.z * cp_};
    const Vec3 q{a.x * cy_ - a.z * sy_, a.y, a.x * sy_ + a.z * cy_};
    return add(q, kPivot);
}

double HeadModel::inside(const Vec3& p) {
    const double uy = p.y / kRadiusY;
    // The clamp serves the width lookup alone; uy enters the sum as it is, so points above the
    // crown or below the chin still come out positive.
    const double ux = p.x / (kRadiusX * widthAt(std::clamp(uy, -1.0, 1.0)));
    const double uz = p.z / kRadiusZ;
    return ux * ux + uy * uy + uz * uz - 1;
}

std::optional<Vec3> HeadModel::pointAt(QPointF picture) const {
    const QPointF d = picture - centre_;
    // The whole head lies within a ball round its turned middle.
    constexpr double kReach = kRadiusY + 1;
    const Vec3 middle = turn({0, 0, 0});
    if (std::hypot(d.x() - middle.x, d.y() - middle.y) > kReach) {
        return std::nullopt;
    }
    auto local = [&](double depth) { return unturn({d.x(), d.y(), depth}); };
    // March from the viewer into the head, then narrow the crossing down.
    constexpr double kStep = 1.5;
    double outside = middle.z + kReach;
    for (double z = outside; z > middle.z - kReach; z -= kStep) {
        if (inside(local(z)) <= 0) {
            double in = z;
            // in stays inside and outside stays outside; ten halvings cut the 1.5 step to about
            // 0.0015.
            for (int i = 0; i < 10; ++i) {
                const double mid = (in + outside) / 2;
                (inside(local(mid)) <= 0 ? in : outside) = mid;
            }
            return local(in);
        }
        outside = z;
    }
    return std::nullopt;
}

QPointF HeadModel::project(const Vec3& p) const {
    const Vec3 t = turn(p);
    return centre_ + QPointF(t.x, t.y);
}

double HeadModel::depth(const Vec3& p) const {
    return turn(p).z;
}

double HeadModel::facing(double x, double y) const {
    const double e = 0.5;
    const Vec3 du = sub(surface(x + e, y), surface(x - e, y));
    const Vec3 dv = sub(surface(x, y + e), surface(x, y - e));
    Vec3 n = normalized(cross(dv, du));
    if (n.z < 0) {
        n = scale(n, -1);
    }
    // turn also shifts by the pivot, so subtracting the turned origin leaves just the rotated
    // direction.
    const Vec3 origin = turn({0, 0, 0});
    return turn(n).z - origin.z;
}

QTransform HeadModel::frameAt(double x, double y, bool mirror, double lift) const {
    const double e = 0.5;
    const Vec3 du = normalized(sub(surface(x + e, y), surface(x - e, y)));
    Vec3 dv = sub(surface(x, y + e), surface(x, y - e));
    dv = normalized(sub(dv, scale(du, dot(dv, du))));
    const Vec3 origin = turn({0, 0, 0});
    Vec3 u = sub(turn(du), origin);
    const Vec3 v = sub(turn(dv), origin);
    if (mirror) {
        u = scale(u, -1);
    }
    const QPointF at = projectSurface(x, y, lift);
    // The first two pairs are where one step in the drawing's x and y lands. At (0, 0) with yaw
    // 0.5 and no pitch, u is (0.88, 0), so the drawing narrows to 88 percent.
    return QTransform(u.x, u.y, v.x, v.y, at.x(), at.y());
}

QPainterPath HeadModel::outline() const {
    // The silhouette is the convex hull of the turned solid's points.
    std::vector<QPointF> points;
    constexpr int kRings = 48;
    constexpr int kSteps = 96;
    for (int i = 0; i <= kRings; ++i) {
        const double theta = std::numbers::pi * i / kRings;
        for (int j = 0; j < kSteps; ++j) {
            const double phi = 2 * std::numbers::pi * j / kSteps;
            const double sy = -std::cos(theta);
            const double r = std::sin(theta);
            points.push_back(project(unitToHead(r * std::cos(phi), sy, r * std::sin(phi))));
        }
    }
    std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    std::vector<QPointF> hull(2 * points.size());
    std::size_t k = 0;
    for (const QPointF& p : points) {
        // Popping zero turns as well as wrong ones drops collinear points and duplicates, such as
        // the 96 equal points at the crown.
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross2(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The way back ends on the starting point again, so that last copy is dropped.
    hull.resize(k - 1);
    QPainterPath path;
    path.moveTo(hull.front());
    for (std::size_t i = 1; i < hull.size(); ++i) {
        path.lineTo(hull[i]);
    }
    path.closeSubpath();
    return path;
}

}  // namespace qv::video
