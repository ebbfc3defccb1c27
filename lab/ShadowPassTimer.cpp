/*
 * Wraps one GPU timer query round the shadow pass. A query name of 0 means there are no timer
 * queries: begin and end then do nothing and lastNanoseconds gives -1. Otherwise the result is
 * read after a begin and end pair.
 */
#include "lab/ShadowPassTimer.h"

#include "glext/GlExtensions.h"

namespace lab {

ShadowPassTimer::ShadowPassTimer(bool timerQueries) {
    if (timerQueries) glGenQueriesARB(1, &query);
}

ShadowPassTimer::~ShadowPassTimer() {
    if (query != 0) glDeleteQueriesARB(1, &query);
}

void ShadowPassTimer::begin() {
    if (query != 0) glBeginQueryARB(GL_TIME_ELAPSED, query);
}

void ShadowPassTimer::end() {
    if (query != 0) glEndQueryARB(GL_TIME_ELAPSED);
}

double ShadowPassTimer::lastNanoseconds() const {
    if (query == 0) return -1;
    // 32 bits of nanoseconds hold 4 s, far more than one shadow pass.
    GLuint nanoseconds = 0;
    glGetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &nanoseconds);
    return nanoseconds;
}

} // namespace lab
