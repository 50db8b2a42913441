#pragma once

#include <QPointF>

class QPainter;

namespace qv::video {

// A thin dashed arc with an arrow head at its end: the way something turns.
// Angles in degrees, clockwise on screen from the viewer's right.
void paintCircleArrow(QPainter& painter, QPointF centre, double rx, double ry, double startDeg,
                      double sweepDeg, double alpha = 0.85);

// A soft yellow glow that marks a point on the face.
void paintGlow(QPainter& painter, QPointF at, double radius, double strength);

}  // namespace qv::video
