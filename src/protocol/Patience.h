#pragma once

// How long a request waits for its reply, and how often a read is asked:
// 1 s (10 ticks of 100 ms) per try, three tries for a read. A write is sent
// once, since its read-back tells whether it took.

namespace vms::protocol
{

inline constexpr int kTicksPerTry = 10;
inline constexpr int kReadTries = 3;

// The wait for the reply to the request in flight: one item's tries and the
// ticks of its current try.
class Patience
{
public:
    // A wait of its own length, such as the windows' two seconds for a read
    // of one reply, is given its ticks per try.
    explicit Patience(int ticksPerTry = kTicksPerTry) : m_ticksPerTry(ticksPerTry) {}

    enum class Verdict {
        Wait,     // nothing in flight, or its try has time left
        AskAgain, // the try ran out: send the request again
        GiveUp,   // the last try ran out
    };

    // A try of the item was sent: its wait begins.
    void sent();
    // The reply came: the next item starts with fresh tries.
    void answered();
    // 100 ms passed; `tries` is how many the item in flight may have.
    Verdict tick(int tries = kReadTries);

    bool waiting() const { return m_waiting; }
    // Tries of the current item so far, the one in flight included.
    int tries() const { return m_tries; }

private:
    int m_ticksPerTry;
    bool m_waiting = false;
    int m_tries = 0;
    int m_ticks = 0;
};

} // namespace vms::protocol
