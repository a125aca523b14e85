// tesk-update with every wait and sleep at a quarter of its length and each
// write cut to its first four blocks, for test tables that run many whole
// updates.
#include "cli/update_main.h"
#include "short_build.h"

int main(int argc, char** argv) {
    return UpdateMain(argc, argv, 0.25, [](const BuildConfig& build) -> const BuildConfig& {
        return ShortBuildConfig(build.build);
    });
}
