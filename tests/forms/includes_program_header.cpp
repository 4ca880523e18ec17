// A test of the form layer that reaches for the program's calendar window. It must not compile:
// the layer's tests see the layer alone (layer_tests_cannot_include_the_program).
#include "frm_main.h"
