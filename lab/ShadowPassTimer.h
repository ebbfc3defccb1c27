#pragma once
// GPU time of the shadow pass through a GL_TIME_ELAPSED query, where the context has timer
// queries.

namespace lab {

class ShadowPassTimer {
public:
    explicit ShadowPassTimer(bool timerQueries);
    ~ShadowPassTimer();
    ShadowPassTimer(const ShadowPassTimer&) = delete;
    ShadowPassTimer& operator=(const ShadowPassTimer&) = delete;

    void begin();
    void end();
    // Nanoseconds of the last begin/end pair (waits for it), or -1 without timer queries.
    double lastNanoseconds() const;

private:
    unsigned query = 0;
};

} // namespace lab
