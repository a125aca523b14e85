// tesk-update: the updater for a terminal. See UPDATE_USAGE.
#include "cli/update_main.h"

int main(int argc, char** argv) {
    return UpdateMain(argc, argv, 1.0);
}
