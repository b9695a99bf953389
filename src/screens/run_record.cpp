/*
 * Defines the results overlay's frame counter that the run-record header declares.
 */
#include "screens/run_record.h"

int32_t ResultsFrame;
