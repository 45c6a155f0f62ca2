// monster-game: parses the command line and runs the game.
#include "app/App.h"

int main(int argc, char** argv) {
    int code = 0;
    auto options = ParseAppOptions(argc, argv, code);
    if (!options) return code;
    return RunApp(*options);
}
