#pragma once

#include <optional>

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

namespace qv::video {

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The head as an egg-shaped solid turned by yaw and pitch about the neck and
// projected straight onto the picture. Face coordinates: x to the viewer's
// right, y down, in picture pixels of the head seen from the front.
class HeadModel {
  public:
    HeadModel(QPointF centre, double yawRadians, double pitchRadians);

    // The point of the face surface at (x, y), lifted by `lift` off it.
    Vec3 surface(double x, double y, double lift = 0) const;
    QPointF project(const Vec3& p) const;
    QPointF projectSurface(double x, double y, double lift = 0) const {
        return project(surface(x, y, lift));
    }
    // Depth toward the viewer after turning; larger is nearer.
    double depth(const Vec3& p) const;
    // How much the surface at (x, y) faces the viewer, -1..1.
    double facing(double x, double y) const;
    // Maps a flat drawing around (x, y) onto the turned surface; one unit is
    // one pixel along the surface. With mirror the drawing's x runs leftward.
    QTransform frameAt(double x, double y, bool mirror = false, double lift = 0) const;
    QPainterPath outline() const;
    // The face-coordinate point of the head seen at a picture point, if any.
    std::optional<Vec3> pointAt(QPointF picture) const;

    static constexpr double kRadiusX = 29;
    static constexpr double kRadiusY = 36;
    static constexpr double kRadiusZ = 27;

  private:
    Vec3 turn(const Vec3& p) const;
    Vec3 unturn(const Vec3& p) const;
    static double inside(const Vec3& p);  // below 0 inside the head
    Vec3 unitToHead(double sx, double sy, double sz) const;

    QPointF centre_;
    double cy_, sy_, cp_, sp_;
};

}  // namespace qv::video
