#include <gtest/gtest.h>

#include <QApplication>

// Widgets need an application object; the platform is offscreen (set by CTest).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
