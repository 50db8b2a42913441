#pragma once

#include <QPainter>
#include <QPointF>

#include "landscape_kit.h"
#include "noise.h"

namespace qv::artwork {

// Colours of a tree as the light falls on it; far trees take more haze.
struct TreeColours {
    Rgb shadow;
    Rgb lit;
    Rgb trunk;
    Rgb haze;
    double hazeAmount;
};

// A spruce: a narrow crown of drooping tiers, lit from the right.
void paintConifer(QPainter& painter, QPointF base, double height, const TreeColours& colours,
                  Rng& rng);

// A broadleaf tree: a trunk with a few limbs and a crown of leaf clusters.
void paintBroadleaf(QPainter& painter, QPointF base, double height, const TreeColours& colours,
                    bool paleBark, Rng& rng);

// A tuft of reeds or grass blades rising from a point.
void paintReeds(QPainter& painter, QPointF base, double height, Rgb colour, Rng& rng);

}  // namespace qv::artwork
