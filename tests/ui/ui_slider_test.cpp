// The slider's integer arithmetic, and its drag step driven by real input
// events through the pump and the input object.

#include "ui/ui_slider.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "scene/layer.h"
#include "support/dummy_window.h"
#include "support/fake_renderer.h"

namespace {

TEST(SliderArithmetic, KnobPlaceAndValueFollowTheIntegerFormulas) {
  struct Row {
    std::int32_t value, minimum, range, travel, offset;
  };
  // offset = (value - minimum) * travel / range, truncated toward zero.
  for (const Row& row :
       {Row{50, 0, 100, 180, 90},  // track 200, knob 20: the knob starts 90 in
        Row{0, 0, 100, 180, 0}, Row{100, 0, 100, 180, 180}, Row{15, 10, 10, 140, 70}, Row{33, 0, 100, 180, 59},  // 59.4
        Row{25, 100, -100, 180, 135},  // var_min above var_max: runs backwards
        Row{-7, 0, 100, 180, -12},     // -12.6 toward zero, beyond the start
        Row{7, 5, 0, 180, 0},          // no range
        Row{7, 0, 100, 0, 0},          // knob as large as the track
        Row{INT32_MAX, INT32_MIN, INT32_MAX, 180, 360}}) {
    EXPECT_EQ(CUISlider::knobOffset(row.value, row.minimum, row.range, row.travel), row.offset)
        << row.value << " in " << row.minimum << "+" << row.range;
  }
  struct Back {
    std::int32_t offset, minimum, range, travel, value;
  };
  // value = minimum + offset * range / travel.
  for (const Back& row : {Back{90, 0, 100, 180, 50}, Back{0, 0, 100, 180, 0}, Back{180, 0, 100, 180, 100},
                          Back{70, 10, 10, 140, 15}, Back{1, 0, 100, 180, 0}, Back{135, 100, -100, 180, 25},
                          Back{40, 5, 0, 180, 5}, Back{40, 5, 10, 0, 5}, Back{180, INT32_MIN, INT32_MAX, 180, -1}}) {
    EXPECT_EQ(CUISlider::valueAt(row.offset, row.minimum, row.range, row.travel), row.value) << row.offset;
  }
}

// A slider with a 200 x 20 track at (20, 40) and a 20 x 20 knob, on a
// renderer that only records, fed by injected mouse events.
class SliderDrag : public DummyWindowTest {
 protected:
  void SetUp() override {
    DummyWindowTest::SetUp();
    slider_ = std::make_shared<CUISlider>(renderer_, input(), [](const std::string& file) -> std::shared_ptr<ISurface> {
      if (file == "missing.png") return nullptr;
      auto surface = std::make_shared<CSurface>();
      const bool track = file == "track.png", tall = file == "vtrack.png";
      if (surface->create(track ? 200 : 20, tall ? 160 : 20, kPixelFormatAlpha, 0)) return nullptr;
      return surface;
    });
  }
  CUISlider::TProperties properties(std::int32_t now, bool vertical = false) {
    CUISlider::TProperties map;
    map[vertical ? "height" : "width"] = std::string("1");
    map["x"] = std::int32_t{20};
    map["y"] = std::int32_t{40};
    map["background_path"] = std::string(vertical ? "vtrack.png" : "track.png");
    map["controller_path"] = std::string("knob.png");
    map["var_min"] = std::int32_t{0};
    map["var_max"] = std::int32_t{100};
    map["var_now"] = now;
    map["onslide"] = CUISlider::TValueSetter([this](std::int32_t value) { writes_.push_back(value); });
    return map;
  }
  // One frame: the events so far are pumped and polled, then the slider's
  // update runs under the identity matrix.
  void frame() {
    time_ += 16;
    poll(time_);
    slider_->update(CMatrix2D(), 255.0f);
  }
  void moveTo(int x, int y) {
    platform::injectMouseMove(x, y);
    frame();
  }
  void button(bool down) {
    platform::injectButton(platform::VK_LBUTTON, down);
    frame();
  }

  std::shared_ptr<CFakeRenderer> renderer_ =
      std::make_shared<CFakeRenderer>(std::make_shared<std::vector<CPassRecord>>());
  std::shared_ptr<CUISlider> slider_;
  std::vector<std::int32_t> writes_;
  uint32_t time_ = 1000;
};

TEST_F(SliderDrag, DraggingWritesTheValueOfEachNewKnobPlace) {
  ASSERT_FALSE(slider_->applyProperties(properties(50)));
  EXPECT_EQ(slider_->travel(), 180);
  EXPECT_EQ(slider_->knobLayer()->getX(), 20 + 90);
  // The press on the track starts the drag without moving the knob.
  moveTo(120, 50);
  button(true);
  EXPECT_TRUE(slider_->dragging());
  EXPECT_TRUE(writes_.empty());
  struct Step {
    int x;
    int knobX;
    std::int32_t value;
  };
  // The pointer holds the knob by its middle: x - 10 is the knob's place.
  for (const Step& step : {Step{30, 20, 0}, Step{0, 20, 0}, Step{15, 20, 0}, Step{400, 200, 100}, Step{215, 200, 100},
                           Step{120, 110, 50}, Step{121, 111, 50}, Step{57, 47, 15}}) {
    writes_.clear();
    moveTo(step.x, 50);
    EXPECT_EQ(slider_->knobLayer()->getX(), step.knobX) << step.x;
    EXPECT_EQ(writes_, std::vector<std::int32_t>{step.value}) << step.x;
  }
  // Held still: no more writes.
  writes_.clear();
  frame();
  frame();
  EXPECT_TRUE(writes_.empty());
  button(false);
  EXPECT_FALSE(slider_->dragging());
  moveTo(30, 50);
  EXPECT_TRUE(writes_.empty());
  EXPECT_EQ(slider_->knobLayer()->getX(), 47);
  // The button counts only over the window: leaving it ends the drag.
  button(true);
  moveTo(-50, 50);
  EXPECT_FALSE(slider_->dragging());
  EXPECT_EQ(slider_->knobLayer()->getX(), 47);
}

TEST_F(SliderDrag, APressOffTheTrackThenMovingOntoItDoesNotDrag) {
  ASSERT_FALSE(slider_->applyProperties(properties(50)));
  moveTo(120, 100);
  button(true);
  moveTo(120, 50);
  moveTo(60, 50);
  EXPECT_FALSE(slider_->dragging());
  EXPECT_TRUE(writes_.empty());
  EXPECT_EQ(slider_->knobLayer()->getX(), 110);
}

TEST_F(SliderDrag, AVerticalSliderRunsAlongY) {
  ASSERT_FALSE(slider_->applyProperties(properties(25, true)));
  EXPECT_TRUE(slider_->isVertical());
  EXPECT_EQ(slider_->travel(), 140);
  EXPECT_EQ(slider_->knobLayer()->getY(), 40 + 35);
  EXPECT_EQ(slider_->knobLayer()->getX(), 20);
  moveTo(30, 100);
  button(true);
  moveTo(30, 200);  // the knob's top at 190
  EXPECT_EQ(slider_->knobLayer()->getY(), 180);
  EXPECT_EQ(writes_, std::vector<std::int32_t>{100});
}

TEST_F(SliderDrag, MissingPropertiesAndImagesFail) {
  struct Case {
    const char* what;
    std::function<void(CUISlider::TProperties&)> change;
  };
  for (const Case& c : std::vector<Case>{
           {"no width or height", [](auto& map) { map.erase("width"); }},
           {"no x", [](auto& map) { map.erase("x"); }},
           {"no var_now", [](auto& map) { map.erase("var_now"); }},
           {"no setter", [](auto& map) { map.erase("onslide"); }},
           {"x of another type", [](auto& map) { map["x"] = std::string("20"); }},
           {"no track image", [](auto& map) { map["background_path"] = std::string("missing.png"); }},
           {"no knob image", [](auto& map) { map["controller_path"] = std::string("missing.png"); }},
       }) {
    CUISlider::TProperties map = properties(50);
    c.change(map);
    EXPECT_TRUE(slider_->applyProperties(map)) << c.what;
  }
}

}  // namespace
