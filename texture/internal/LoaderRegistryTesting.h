#pragma once
// For test programs only (not installed): returns the loader registry to its state at start-up.

// Destroys every registered loader (each once, also when stored under several extensions),
// empties the table and clears the once-only flag of the default loaders.
void resetLoaderTableForTesting();
