#include "windows/Cascade.h"

#include "windows/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>

namespace vms::windows
{
namespace
{

// A corner this close to an open window's would show nothing of that one
// but a sliver; a frame over an open window's whole title bar hides it.
bool hidesAny(const QRect& frame, const std::vector<QRect>& open, int step)
{
    return std::any_of(open.begin(), open.end(), [&](const QRect& other) {
        const bool onItsSpot = std::abs(other.left() - frame.left()) < step &&
                               std::abs(other.top() - frame.top()) < step;
        return onItsSpot || frame.contains(QRect(other.topLeft(), QSize(other.width(), step)));
    });
}

} // namespace

QRect cascadeFrame(const QRect& mainFrame, QSize preferred, QSize minimum, const QRect& available,
                   const std::vector<QRect>& open, int step)
{
    const QRect first = settingsFrame(mainFrame, preferred, minimum, available, 0, step);
    if (open.empty())
        return first;
    // Clear of the dashboard only where the first window could be.
    const bool clearOfMain = !first.intersects(mainFrame);
    const auto fits = [&](const QRect& frame) {
        return available.contains(frame) && (!clearOfMain || !frame.intersects(mainFrame)) &&
               !hidesAny(frame, open, step);
    };

    // Away from the dashboard.
    const bool rightward = first.left() >= mainFrame.right();
    const int outward = rightward ? step : -step;
    const QRect& last = open.back();

    // Where the screen has the room, beside the last one or below it,
    // covering none.
    const QRect besideLast(rightward ? QPoint(last.right() + 1, last.top())
                                     : QPoint(last.left() - first.width(), last.top()),
                           first.size());
    const QRect belowLast(QPoint(last.left(), last.bottom() + 1), first.size());
    for (const QRect& candidate : {besideLast, belowLast})
        if (fits(candidate) && std::none_of(open.begin(), open.end(), [&](const QRect& other) {
                return other.intersects(candidate);
            }))
            return candidate;

    // Else a step down and out from the last one.
    std::vector<QRect> candidates;
    candidates.emplace_back(last.topLeft() + QPoint(outward, step), first.size());
    // Then down the dashboard's side again, further out for each round that
    // meets the screen's bottom.
    const int rounds = std::max(1, available.width() / step);
    for (int round = 0; round < rounds; ++round) {
        for (const int x : {first.left() + round * 2 * outward, first.left() - round * 2 * outward})
            for (int y = first.top();
                 y == first.top() || y + first.height() <= available.bottom() + 1; y += step)
                candidates.emplace_back(QPoint(x, y), first.size());
    }
    for (const QRect& candidate : candidates)
        if (fits(candidate))
            return candidate;
    // A window too large for the screen's room: at least its corner apart
    // from the others', with its title bar on the screen.
    for (const QRect& candidate : candidates)
        if (!hidesAny(candidate, open, step) && available.contains(candidate.topLeft()) &&
            candidate.right() <= available.right() && candidate.top() + step <= available.bottom())
            return candidate;
    // A crowded screen: the cascade by count, as far as it goes.
    return settingsFrame(mainFrame, preferred, minimum, available, static_cast<int>(open.size()),
                         step);
}

} // namespace vms::windows
