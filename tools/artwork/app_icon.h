#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace qv::artwork {

// The program's mark: a teal disc with a yellow ring in its middle.
void paintAppIcon(QPainter& painter, QRectF box);
QImage appIcon(int size);
QByteArray appIconSvg();

// The 16 x 16 tray icons in 16 colours; the alternate one, shown while the
// icon blinks, swaps the disc's and the ring's colours.
QImage trayIcon(bool alternate);

}  // namespace qv::artwork
