// One updater program per pedal model; TESK_UPDATER_BUILD names the build.
#include "app/q9_updator_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CQ9UpdatorApp theApp(GetBuildConfig(UpdaterBuild::TESK_UPDATER_BUILD));
    theApp.InitInstance();
    return 0;
}
