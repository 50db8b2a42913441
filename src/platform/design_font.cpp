#include "platform/design_font.h"

#include <QStringList>

namespace qv::platform {

QFont designFont(const QString& face, int pixelSize) {
    QFont f;
    // Faces drawn to the metrics of the system's sans faces (Arial, Helvetica).
    f.setFamilies({face, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                   QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                   QStringLiteral("FreeSans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    return f;
}

}  // namespace qv::platform
