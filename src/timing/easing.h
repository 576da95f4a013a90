#pragma once
// The 31 easing curves shared by every command that animates. A curve maps
// the time t in [0, d] of a change from b by c to a value; codes outside
// 0-30 behave as 0 (straight line).

#include <string_view>

constexpr int kEasingCount = 31;
// The code of effect records that name no curve: it moves straight, as 0.
constexpr int kEasingUnset = 31;

// overshoot: the back curves' overshoot, 0 for the usual 1.70158 (it would
// be the elastic amplitude too, but the elastic curves always take c);
// period: the elastic period in ms, 0 for the curve's default.
double ease(int easing, double t, double b, double c, double d, double overshoot = 0, double period = 0);

// "easein_quad" ... "easeinout_bounce" to 1-30; -1 for any other name.
int easingFromName(std::string_view name);
