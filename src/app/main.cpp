#include "program.h"

// The command line is deliberately not passed on: the program takes no arguments.
int main()
{
    return RunProgram();
}
