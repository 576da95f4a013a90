// The 31 easing curves against the textbook forms written out again here
// (as functions of the progress p = t / d), and the tween's walk through
// delays, loops and reversals on a virtual clock.

#include "timing/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "timing/tween.h"

namespace {

constexpr double kS = 1.7015800476074219;  // 1.70158 as a float
constexpr double kPiF = 3.1415927410125732;

double bounceOut(double p) {
  const double n = 7.5625;
  if (p < 0.36363637447357178) return n * p * p;
  if (p < 0.72727274894714355) return n * std::pow(p - 0.54545456171035767, 2) + 0.75;
  if (p < 0.90909093618392944) return n * std::pow(p - 0.81818181276321411, 2) + 0.9375;
  return n * std::pow(p - 0.95454543828964233, 2) + 0.984375;
}

// Progress (0-1) to eased progress, per curve; c = 1, b = 0, d = 1000.
double reference(int curve, double p) {
  const double d = 1000;
  switch (curve) {
    case 1: return p * p;
    case 2: return 1 - (1 - p) * (1 - p);
    case 3: return p < 0.5 ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2) / 2;
    case 4: return p * p * p;
    case 5: return 1 - std::pow(1 - p, 3);
    case 6: return p < 0.5 ? 4 * p * p * p : 1 - std::pow(-2 * p + 2, 3) / 2;
    case 7: return std::pow(p, 4);
    case 8: return 1 - std::pow(1 - p, 4);
    case 9: return p < 0.5 ? 8 * std::pow(p, 4) : 1 - std::pow(-2 * p + 2, 4) / 2;
    case 10: return std::pow(p, 5);
    case 11: return 1 - std::pow(1 - p, 5);
    case 12: return p < 0.5 ? 16 * std::pow(p, 5) : 1 - std::pow(-2 * p + 2, 5) / 2;
    case 13: return p == 0 ? 0 : std::pow(2, 10 * p - 10);
    case 14: return p == 1 ? 1 : 1 - std::pow(2, -10 * p);
    case 15:
      if (p == 0 || p == 1) return p;
      return p < 0.5 ? std::pow(2, 20 * p - 10) / 2 : (2 - std::pow(2, -20 * p + 10)) / 2;
    case 16: return 1 - std::sqrt(1 - p * p);
    case 17: return std::sqrt(1 - std::pow(p - 1, 2));
    case 18: return p < 0.5 ? (1 - std::sqrt(1 - 4 * p * p)) / 2 : (std::sqrt(1 - std::pow(-2 * p + 2, 2)) + 1) / 2;
    case 19: return 1 - std::cos(p * kPiF / 2);
    case 20: return std::sin(p * kPiF / 2);
    case 21: return -(std::cos(kPiF * p) - 1) / 2;
    case 22: return (kS + 1) * p * p * p - kS * p * p;
    case 23: return 1 + (kS + 1) * std::pow(p - 1, 3) + kS * std::pow(p - 1, 2);
    case 24: {
      const double s = kS * 1.5249999761581421;
      return p < 0.5 ? (std::pow(2 * p, 2) * ((s + 1) * 2 * p - s)) / 2
                     : (std::pow(2 * p - 2, 2) * ((s + 1) * (p * 2 - 2) + s) + 2) / 2;
    }
    case 25: {  // period 0.3 d, amplitude 1: shift p / 4
      if (p == 0 || p == 1) return p;
      const double period = d * 0.30000001192092896;
      return -std::pow(2, 10 * (p - 1)) * std::sin(((p - 1) * d - period / 4) * 6.2831854820251465 / period);
    }
    case 26: {
      if (p == 0 || p == 1) return p;
      const double period = d * 0.30000001192092896;
      return std::pow(2, -10 * p) * std::sin((p * d - period / 4) * 6.2831854820251465 / period) + 1;
    }
    case 27: {
      if (p == 0 || p == 1) return p;
      const double period = d * 0.45000001788139343;
      const double v = 2 * p - 1;
      const double wave = std::sin((v * d - period / 4) * 6.2831854820251465 / period);
      return v < 0 ? -0.5 * std::pow(2, 10 * v) * wave : 1 + 0.5 * std::pow(2, -10 * v) * wave;
    }
    case 28: return 1 - bounceOut(1 - p);
    case 29: return bounceOut(p);
    case 30: return p < 0.5 ? (1 - bounceOut(1 - 2 * p)) / 2 : (1 + bounceOut(2 * p - 1)) / 2;
    default: return p;
  }
}

TEST(Easing, EveryCurveFollowsItsFormula) {
  const double from = 40, change = 200, duration = 1000;
  for (int curve = 0; curve <= 31; ++curve) {  // 31: outside the table, straight
    for (double t : {0.0, 1.0, 100.0, 250.0, 333.0, 499.0, 500.0, 501.0, 750.0, 900.0, 999.0, 1000.0}) {
      const double expected = from + change * reference(curve, t / duration);
      EXPECT_NEAR(ease(curve, t, from, change, duration), expected, 1e-9) << "curve " << curve << " at " << t;
    }
  }
}

TEST(Easing, NamesAndEnds) {
  EXPECT_EQ(easingFromName("easein_quad"), 1);
  EXPECT_EQ(easingFromName("easeinout_bounce"), 30);
  EXPECT_EQ(easingFromName("linear"), -1);
  EXPECT_EQ(easingFromName(""), -1);
  EXPECT_EQ(ease(13, 0, 7, 100, 1000), 7.0);     // easein_expo starts exactly at b
  EXPECT_EQ(ease(14, 1000, 7, 100, 1000), 107.0);  // easeout_expo ends exactly at b + c
  // easeout_back overshoots before it settles.
  double highest = 0;
  for (int t = 0; t <= 1000; t += 10) highest = std::max(highest, ease(23, t, 0, 100, 1000));
  EXPECT_GT(highest, 100);
}

// Runs a tween at the given frame times and collects what it wrote and
// whether each update finished it.
struct TweenRun {
  std::vector<int> values;
  std::vector<bool> done;
  std::shared_ptr<int> completions = std::make_shared<int>(0);  // outlives the run
};

TweenRun play(TTween<int>& tween, const std::vector<uint32_t>& times) {
  TweenRun run;
  tween.setCompletion([count = run.completions] { ++*count; });
  for (uint32_t now : times) {
    const bool finished = tween.update(now);
    run.done.push_back(finished);
  }
  return run;
}

TEST(Tween, StraightDelayLoopsAndReversals) {
  std::vector<int> written;
  const auto setter = [&written](int v) { written.push_back(v); };

  TTween<int> straight(setter, 0, 10, 1000);
  TweenRun run = play(straight, {1000, 1500, 1999, 2000, 2100});
  EXPECT_EQ(written, (std::vector<int>{0, 5, 9, 10}));  // 10 only at the end; nothing once finished
  EXPECT_EQ(run.done, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(*run.completions, 1);

  written.clear();
  TTween<int> negative(setter, 0, -10, 1000);  // -2.7 becomes -2
  play(negative, {100, 370});
  EXPECT_EQ(written, (std::vector<int>{0, -2}));

  written.clear();
  TTween<int> delayed(setter, 0, 100, 100, 50);  // starts 50 ms after its first update
  play(delayed, {1000, 1050, 1100, 1150});
  EXPECT_EQ(written, (std::vector<int>{0, 0, 50, 100}));

  written.clear();
  TTween<int> looped(setter, 0, 100, 100);
  looped.setLoopCount(2);  // three runs, no delay again
  run = play(looped, {1000, 1100, 1150, 1200, 1250, 1300, 1400});
  EXPECT_EQ(written, (std::vector<int>{0, 100, 50, 100, 50, 100}));
  EXPECT_EQ(run.done, (std::vector<bool>{false, false, false, false, false, true, true}));

  written.clear();
  TTween<int> yoyo(setter, 0, 100, 100);
  yoyo.setYoyoCount(1);  // forward, then back, ending at from
  run = play(yoyo, {1000, 1100, 1150, 1200});
  EXPECT_EQ(written, (std::vector<int>{0, 100, 50, 0}));
  EXPECT_TRUE(run.done.back());

  written.clear();
  TTween<int> endless(setter, 0, 10, 10);
  endless.setYoyoCount(-1);
  int endlessCompletions = 0;
  play(endless, {1, 11, 21, 31, 41, 51});  // five reversals: heading for 0 now
  endless.setCompletion([&endlessCompletions] { ++endlessCompletions; });
  endless.finish();  // an endless count is not positive: the end of this run
  EXPECT_EQ(written.back(), 0);
  EXPECT_EQ(endlessCompletions, 1);

  written.clear();
  TTween<int> odd(setter, 0, 10, 10);
  odd.setYoyoCount(3);
  odd.finish();  // three reversals left: it ends where it began
  EXPECT_EQ(written, (std::vector<int>{0}));

  written.clear();
  TTween<int> backwards(setter, 5, 9, -30);  // a negative duration ends at once
  EXPECT_TRUE(backwards.update(100));
  EXPECT_EQ(written, (std::vector<int>{9}));
}

}  // namespace
