/*
 * Entry point: hands the command line to bilvaro::Run and returns its status.
 */
#include "host/gtk/app.h"

int main(int argc, char** argv) { return bilvaro::Run(argc, argv); }
