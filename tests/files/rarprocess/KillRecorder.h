#pragma once
// Every kill() the test program makes, the kit's included: this program defines kill() itself
// (it wins over the C library's at link time), records the call and passes it on.

#include <sys/types.h>

namespace killrecorder {

// The calls since the last reset; the pid of the last one.
int calls();
pid_t lastPid();
void reset();

} // namespace killrecorder
