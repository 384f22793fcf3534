// Writes the test installation's form and language file into a folder, for
// the tests that drive the built program from outside.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "ui/qt/testing/fixture.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_fixture_form FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("Sub"));
    vsk::ui::testing::WriteFile(folder + QStringLiteral("CUSTOMER.DFM"), vsk::ui::testing::CustomerForm());
    vsk::ui::testing::WriteFile(folder + QStringLiteral("Sub/ORDERS.DFM"), vsk::ui::testing::CustomerForm());
    vsk::ui::testing::WriteFile(folder + QStringLiteral("VSKLANG.DK"), vsk::ui::testing::CustomerFormDanish());
    return 0;
}
