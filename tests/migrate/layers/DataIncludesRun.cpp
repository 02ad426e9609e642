// Compiled only by the layer tests, never part of a program. The migration run lies above the
// data layer: built against the data layer this include must not be found; built against the
// engine the file compiles, so nothing but the layer keeps it from compiling.
#include "TMigrationRun.h"
