#pragma once
// The driver report: vendor, renderer, version and a few extensions of interest.

// Writes the report of the current context to standard output.
void printGlInfo();
