/*
 * Hands the command line to CliMain and returns its status.
 */
#include "cli/RunCli.h"

int main(int argc, char** argv) {
    return zelbo::cli::CliMain(argc, argv);
}
