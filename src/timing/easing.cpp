/*
 * Computes the value of an animated change at a given time and turns curve names into codes.
 * ease() picks the formula by code; the elastic and bounce curves go through helpers, the rest are
 * worked out in place. Codes 1 to 30 come in threes, as in, out and in-out of one family. d must
 * not be zero, since times are divided by it; TTween calls ease() only strictly between start and
 * end.
 */
#include "timing/easing.h"

#include <cmath>
#include <cstdlib>

namespace {

// The constants of the curves are single-precision values.
constexpr double kOvershoot = static_cast<float>(1.70158);
constexpr double kBackInOut = static_cast<float>(1.525);
constexpr double kElasticPeriod = static_cast<float>(0.3);
constexpr double kElasticPeriodInOut = 0.45000001788139343;  // the float just above 0.45
constexpr double kHalfPi = static_cast<float>(1.5707963267948966);
constexpr double kPi = static_cast<float>(3.141592653589793);
constexpr double kTwoPi = static_cast<float>(6.283185307179586);

// The index is the code, so the order must match the cases of ease(): "easeout_back" stands at 23
// and is case 23.
constexpr std::string_view kNames[kEasingCount] = {
    "",
    "easein_quad",    "easeout_quad",    "easeinout_quad",
    "easein_cubic",   "easeout_cubic",   "easeinout_cubic",
    "easein_quart",   "easeout_quart",   "easeinout_quart",
    "easein_quint",   "easeout_quint",   "easeinout_quint",
    "easein_expo",    "easeout_expo",    "easeinout_expo",
    "easein_circ",    "easeout_circ",    "easeinout_circ",
    "easein_sine",    "easeout_sine",    "easeinout_sine",
    "easein_back",    "easeout_back",    "easeinout_back",
    "easein_elastic", "easeout_elastic", "easeinout_elastic",
    "easein_bounce",  "easeout_bounce",  "easeinout_bounce",
};

// The out-bounce without b: four parabolas of equal steepness, each shifted to its own low point.
// At t = d/2, x is 0.5 and lies in the second, giving 0.765625 c; at t = d the last gives c.
double bounce(double t, double c, double d) {
  double x = t / d;
  if (x < static_cast<float>(1 / 2.75)) return c * (7.5625 * x * x);
  if (x < static_cast<float>(2 / 2.75)) {
    x -= static_cast<float>(1.5 / 2.75);
    return c * (7.5625 * x * x + 0.75);
  }
  if (x < static_cast<float>(2.5 / 2.75)) {
    x -= static_cast<float>(2.25 / 2.75);
    return c * (7.5625 * x * x + 0.9375);
  }
  x -= static_cast<float>(2.625 / 2.75);
  return c * (7.5625 * x * x + 0.984375);
}

// The elastic curves' phase shift and amplitude.
void elasticShape(double c, double amplitude, double period, double& a, double& shift) {
  // An amplitude below |c| would push asin's argument past 1 and yield NaN, so c itself is used;
  // asin(1) then makes the shift a quarter period.
  if (amplitude == 0 || amplitude < std::abs(c)) {
    a = c;
    shift = period / 4;
  } else {
    a = amplitude;
    shift = period / kTwoPi * std::asin(c / a);
  }
}

double elastic(int easing, double t, double b, double c, double d, double amplitude, double period) {
  // Both ends are returned directly, as the damped sine can leave a small remainder there.
  if (t == 0) return b;
  const double x = t / d;
  const bool inOut = easing == 27;
  if ((inOut ? x * 2 : x) == (inOut ? 2 : 1)) return b + c;
  // For a d of 1000 the default period is 300, or about 450 for in-out.
  const double p = period != 0 ? period : d * (inOut ? kElasticPeriodInOut : kElasticPeriod);
  double a = 0, shift = 0;
  elasticShape(c, amplitude, p, a, shift);
  if (easing == 25) {
    const double v = x - 1;
    return b - a * std::pow(2, 10 * v) * std::sin((v * d - shift) * kTwoPi / p);
  }
  if (easing == 26) return b + c + a * std::pow(2, -10 * x) * std::sin((x * d - shift) * kTwoPi / p);
  // v runs from -1 to 1: the swing grows up to the middle and dies away after it. With a equal to
  // c both halves meet at b + c/2.
  const double v = x * 2 - 1;
  if (v < 0) return b - 0.5 * a * std::pow(2, 10 * v) * std::sin((v * d - shift) * kTwoPi / p);
  return b + c + 0.5 * a * std::pow(2, -10 * v) * std::sin((v * d - shift) * kTwoPi / p);
}

}  // namespace

// An exact, case-sensitive match. The -1 for an unknown name still works in ease(), where it moves
// straight.
int easingFromName(std::string_view name) {
  if (name.empty()) return -1;
  for (int code = 1; code < kEasingCount; ++code) {
    if (kNames[code] == name) return code;
  }
  return -1;
}

double ease(int easing, double t, double b, double c, double d, double overshoot, double period) {
  // x runs from 0 to 1 over the whole time, u from 0 to 2 so that each half of an in-out curve has
  // its own unit. With b 100, c 50 and t = d/2, case 1 gives 112.5 and case 2 gives 137.5.
  const double x = t / d;
  const double u = t / (d / 2);
  const double s = overshoot != 0 ? overshoot : kOvershoot;
  switch (easing) {
    case 1: return b + c * x * x;
    case 2: return b - c * x * (x - 2);
    case 3: {
      if (u < 1) return b + c / 2 * u * u;
      const double v = u - 1;
      return b - c / 2 * (v * (v - 2) - 1);
    }
    case 4: return b + c * x * x * x;
    case 5: return b + c * (std::pow(x - 1, 3) + 1);
    case 6: return u < 1 ? b + c / 2 * u * u * u : b + c / 2 * (std::pow(u - 2, 3) + 2);
    case 7: return b + c * std::pow(x, 4);
    case 8: return b - c * (std::pow(x - 1, 4) - 1);
    case 9: return u < 1 ? b + c / 2 * std::pow(u, 4) : b - c / 2 * (std::pow(u - 2, 4) - 2);
    case 10: return b + c * std::pow(x, 5);
    case 11: return b + c * (std::pow(x - 1, 5) + 1);
    case 12: return u < 1 ? b + c / 2 * std::pow(u, 5) : b + c / 2 * (std::pow(u - 2, 5) + 2);
    // Without the test the curve would start at b + c/1024, not at b.
    case 13: return t == 0 ? b : b + c * std::pow(2, 10 * (x - 1));
    case 14: return t == d ? b + c : b + c * (1 - std::pow(2, -10 * x));
    case 15:
      if (t == 0) return b;
      if (t == d) return b + c;
      if (u < 1) return b + c / 2 * std::pow(2, 10 * (u - 1));
      return b + c / 2 * (2 - std::pow(2, -10 * (u - 1)));
    // The circle curves need t within [0, d]; outside it the root can turn negative and give NaN.
    case 16: return b - c * (std::sqrt(1 - x * x) - 1);
    case 17: return b + c * std::sqrt(1 - (x - 1) * (x - 1));
    case 18: {
      if (u < 1) return b - c / 2 * (std::sqrt(1 - u * u) - 1);
      const double v = u - 2;
      return b + c / 2 * (std::sqrt(1 - v * v) + 1);
    }
    case 19: return b + c - c * std::cos(x * kHalfPi);
    case 20: return b + c * std::sin(x * kHalfPi);
    case 21: return b - c / 2 * (std::cos(kPi * x) - 1);
    // The back curves leave the range from b to b + c: with b 0, c 100 and the default s, halfway
    // gives about -8.8.
    case 22: return b + c * x * x * ((s + 1) * x - s);
    case 23: {
      const double v = x - 1;
      return b + c * (v * v * ((s + 1) * v + s) + 1);
    }
    case 24: {
      const double s2 = s * kBackInOut;
      if (u < 1) return b + c / 2 * (u * u * ((s2 + 1) * u - s2));
      const double v = u - 2;
      return b + c / 2 * (v * v * ((s2 + 1) * v + s2) + 2);
    }
    // Passes overshoot as given, not s, so that 0 still means no amplitude was set.
    case 25:
    case 26:
    case 27: return elastic(easing, t, b, c, d, overshoot, period);
    // The in-bounce is the out-bounce run backwards; case 30 plays each at double speed and half
    // height.
    case 28: return b + c - bounce(d - t, c, d);
    case 29: return b + bounce(t, c, d);
    case 30: return t < d / 2 ? b + (c - bounce(d - 2 * t, c, d)) * 0.5 : b + bounce(2 * t - d, c, d) * 0.5 + c / 2;
    default: return b + t * (c / d);
  }
}
