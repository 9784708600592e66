/*
 * Hands the command line to AppMain::Run and returns its exit code.
 */
#include "AppMain.h"

int main(int argc, char **argv) { return AppMain::Run(argc, argv); }
