// The process entry: hands everything to the shell.
#include "lib/run.h"

namespace larkwheel {

int main(int argc, char** argv) {
    larkwheel_lib::run(argc, argv);
    return 0;
}

}  // namespace larkwheel

int main(int argc, char** argv) { return larkwheel::main(argc, argv); }
