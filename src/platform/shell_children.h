#pragma once
// The desktop openers that openUrl started and that have not been reaped.

namespace platform::detail {

// Reaps the openers that have ended, without waiting; the pump calls it.
void reapUrlOpeners();

}  // namespace platform::detail
