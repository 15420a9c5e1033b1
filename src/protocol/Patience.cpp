/*
 * Counts the tries and ticks of the one request in flight: sent starts a try, answered clears
 * everything, and tick chooses between Wait, AskAgain and GiveUp.
 */
#include "protocol/Patience.h"

namespace vms::protocol
{

void Patience::sent()
{
    m_waiting = true;
    ++m_tries;
    m_ticks = 0;
}

void Patience::answered()
{
    m_waiting = false;
    m_tries = 0;
    m_ticks = 0;
}

Patience::Verdict Patience::tick(int tries)
{
    if (!m_waiting || ++m_ticks < m_ticksPerTry)
        return Verdict::Wait;
    if (m_tries >= tries)
        return Verdict::GiveUp;
    m_waiting = false;
    m_ticks = 0;
    return Verdict::AskAgain;
}

} // namespace vms::protocol
