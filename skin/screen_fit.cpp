#include "skin/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tavlero {

ScreenFit FitToScreen(QSize available) {
    const auto fits = [&](QSize window) {
        return available.width() >= window.width() && available.height() >= window.height();
    };
    if (fits(kLargeSkinWindow)) {
        return {1024, 1.0};
    }
    if (fits(kSmallSkinWindow) || available.isEmpty()) {
        return {800, 1.0};
    }
    const double scale = std::min(double(available.width()) / kSmallSkinWindow.width(),
                                  double(available.height()) / kSmallSkinWindow.height());
    // Rounded down to a hundredth, so the scaled window never comes out a pixel too large.
    return {800, std::max(0.25, std::floor(scale * 100.0) / 100.0)};
}

void ScaleToFitScreen(int argc, char** argv) {
    // With an application object already there (a test's), the scale factor is set for good.
    if (qEnvironmentVariableIsSet("TAVLERO_NO_SCREEN_FIT") || QCoreApplication::instance() != nullptr) {
        return;
    }
    QSize available;
    {
        // A first look at the screen; the scale factor is read when the program's own application
        // object starts, so it must be known before.
        // On copies of the arguments: the application object takes its own options out of them.
        std::vector<char*> arguments(argv, argv + argc);
        arguments.push_back(nullptr);
        int count = argc;
        QGuiApplication probe(count, arguments.data());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            available = screen->availableGeometry().size();
        }
    }
    const ScreenFit fit = FitToScreen(available);
    if (fit.scale >= 1.0) {
        return;
    }
    bool ok = false;
    double current = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || current <= 0) {
        current = 1.0;
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(current * fit.scale, 'f', 4));
}

} // namespace tavlero
