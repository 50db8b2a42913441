#include "platform/desktop/design_font.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

namespace qv::platform {
namespace {

// A line of each alphabet, and its advance per pixel of height in the design's
// metrics (those of the sans faces that stand in for it), regular and bold.
struct Sample {
    const char16_t* text;
    double advance;
    double boldAdvance;
};
constexpr std::array<Sample, 2> kSamples{{
    {u"The quick brown fox jumps over the lazy dog. ", 20.34, 21.95},
    {u"Съешь же ещё этих мягких французских булок, да выпей чаю.", 29.10, 31.24},
}};
// A face up to this much wider is left alone; narrower than the last percent
// a synthesised face grows hard to read.
constexpr double kTolerance = 1.02;
constexpr int kNarrowest = 75;

// The name of the filter that waits to narrow a window's face.
constexpr const char* kPending = "qv-design-stretch";

void narrow(QWidget& window) {
    QFont font = window.font();
    const int stretch = designStretch(font);
    if (stretch != 100) {
        font.setStretch(stretch);
        window.setFont(font);
    }
}

// Narrows the window's font once, when the window is first shown: measuring
// loads the face, which a window nobody has opened yet need not do.
class DesignStretch : public QObject {
  public:
    explicit DesignStretch(QWidget& window) : QObject(&window) {
        setObjectName(QLatin1String(kPending));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            narrow(*static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

}  // namespace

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

int designStretch(const QFont& font) {
    QFont plain = font;
    plain.setStretch(QFont::Unstretched);
    const double pixels = plain.pixelSize() > 0 ? plain.pixelSize() : QFontInfo(plain).pixelSize();
    const QFontMetricsF metrics(plain);
    // The alphabet that comes out widest decides.
    double widest = 0;
    for (const Sample& sample : kSamples) {
        const double advance = metrics.horizontalAdvance(QString::fromUtf16(sample.text)) / pixels;
        widest = std::max(widest, advance / (font.bold() ? sample.boldAdvance : sample.advance));
    }
    if (widest <= kTolerance) {
        return 100;
    }
    return std::max(kNarrowest, static_cast<int>(std::floor(100.0 / widest)));
}

void useDesignFont(QWidget& window, const QString& face, int pixelSize, bool bold) {
    QFont font = designFont(face, pixelSize);
    font.setBold(bold);
    window.setFont(font);
    new DesignStretch(window);
}

void fitDesignFace(QWidget& window) {
    if (QObject* pending =
            window.findChild<QObject*>(QLatin1String(kPending), Qt::FindDirectChildrenOnly)) {
        delete pending;
        narrow(window);
    }
}

}  // namespace qv::platform
