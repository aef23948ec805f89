/*
 * Passes the command line to RunProgram, whose result becomes the exit status.
 */
#include "ui/Startup.h"

int main(int argc, char** argv) { return zelbo::RunProgram(argc, argv); }
