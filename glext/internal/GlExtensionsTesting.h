#pragma once
// For test programs only (not installed): returns the extension layer to its state at start-up.

// Sets every entry point pointer back to null and clears entryPointsLoaded, so that the next
// loadGlEntryPoints looks everything up again.
void resetEntryPointsForTesting();
