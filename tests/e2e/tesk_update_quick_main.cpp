// tesk-update with every wait and sleep at a quarter of its length, for test
// tables that run many whole updates.
#include "cli/update_main.h"

int main(int argc, char** argv) {
    return UpdateMain(argc, argv, 0.25);
}
