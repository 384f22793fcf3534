#pragma once
// main() for the windows' QtTest programs: the utility's own application
// object, so that the tests see its title, style, fonts and exception net.
#include <QTest>

#include "ui/qt/application.h"

#define VSK_UI_TEST_MAIN(TestClass)                        \
    int main(int argc, char** argv) {                      \
        vsk::ui::TApplication application(argc, argv);     \
        TestClass test;                                    \
        return QTest::qExec(&test, argc, argv);            \
    }
