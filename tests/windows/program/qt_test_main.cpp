#include <gtest/gtest.h>

#include <QApplication>

// Window tests need an application object; the offscreen platform draws
// without a display.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
