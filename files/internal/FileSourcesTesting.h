#pragma once
// For test programs only (not installed): returns the source list to its state at start-up.

// Destroys every registered source and empties the list.
void resetFileSourcesForTesting();
