/*
 * Checks that a layer group with intermediate rendering flattens its children into one image and
 * then draws that image. A fake renderer and recording objects share one log, and each test runs
 * frames on the same two-child group and compares the log and renderer calls with bounds worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "support/fake_renderer.h"
#include "display/velmora_layer.h"

namespace {

using Log = std::shared_ptr<std::vector<CPassRecord>>;

class IntermediateRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    group->setX(1000);
    group->setAlpha(128);
    addChild("a", 10, 20, 4, 3);   // covers x 10-13, y 20-22
    addChild("b", 30, 5, 2, 2);    // covers x 30-31, y 5-6
    group->setIntermediateRender(true);
    group->commit();
  }
  void addChild(const std::string& id, int x, int y, int width, int height) {
    auto object = std::make_shared<CRecordingObject>(id, log, width, height);
    auto child = std::make_shared<CVelmoraLayer>(renderer, std::static_pointer_cast<IDisplayObject>(object));
    child->setX(x);
    child->setY(y);
    group->setChild(id, child);
  }
  // Renderer calls from both update and render are kept, but the log is emptied in between, so the
  // passes counted are those of render alone.
  void frame() {
    log->clear();
    renderer->calls.clear();
    group->update(CMatrix2D(), 255);
    log->clear();
    group->render(CMatrix2D(), 255);
  }

  // Members initialise in this order: the renderer needs the log, and the group needs the
  // renderer.
  Log log = std::make_shared<std::vector<CPassRecord>>();
  std::shared_ptr<CFakeRenderer> renderer = std::make_shared<CFakeRenderer>(log);
  std::shared_ptr<CVelmoraLayer> group = std::make_shared<CVelmoraLayer>(renderer);
};

TEST_F(IntermediateRenderTest, ChildrenAreFlattenedIntoOneImageOfTheirBounds) {
  ASSERT_EQ(renderer->layers.size(), 1u);
  frame();
  EXPECT_EQ(renderer->calls, (std::vector<std::string>{"createSurface", "target", "offscreen 1",
                                                       "target frame", "offscreen 0"}));
  auto image = renderer->layers[0]->getImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->getWidth(), 22);   // 10 to 31
  EXPECT_EQ(image->getHeight(), 18);  // 5 to 22
  EXPECT_EQ(image->getFormat(), 2);

  // The children at full opacity, shifted to the image's origin; then the
  // image with the group's opacity and transform.
  ASSERT_EQ(log->size(), 3u);
  EXPECT_EQ((*log)[0].name, "a");
  EXPECT_FLOAT_EQ((*log)[0].opacity, 255);
  // Child position minus the bounds' corner (10, 5): a at (10, 20) lands at (0, 15), b at (30, 5)
  // at (20, 0).
  EXPECT_FLOAT_EQ((*log)[0].world.getTx(), 0);
  EXPECT_FLOAT_EQ((*log)[0].world.getTy(), 15);
  EXPECT_EQ((*log)[1].name, "b");
  EXPECT_FLOAT_EQ((*log)[1].world.getTx(), 20);
  EXPECT_FLOAT_EQ((*log)[1].world.getTy(), 0);
  EXPECT_EQ((*log)[2].name, "layer");
  EXPECT_FLOAT_EQ((*log)[2].opacity, 128);
  // The group's 1000 plus the corner's 10; the children's passes above leave the 1000 out, so it
  // counts once.
  EXPECT_FLOAT_EQ((*log)[2].world.getTx(), 1010);
  EXPECT_FLOAT_EQ((*log)[2].world.getTy(), 5);
}

TEST_F(IntermediateRenderTest, CleanChildrenReuseTheImage) {
  frame();
  auto image = renderer->layers[0]->getImage();
  frame();
  EXPECT_TRUE(renderer->calls.empty());
  ASSERT_EQ(log->size(), 1u);
  EXPECT_EQ((*log)[0].name, "layer");

  // A moved child redraws into the same image while the bounds keep their size.
  group->find("b")->setX(31);
  // Both children move by one, so the bounds go from 10-31 to 11-32, still 22 wide; moving b alone
  // would make them 23.
  group->find("a")->setX(11);
  frame();
  EXPECT_EQ(renderer->layers[0]->getImage(), image);
  EXPECT_EQ(log->size(), 3u);

  // Growing bounds need a new image.
  group->find("b")->setX(40);
  frame();
  EXPECT_NE(renderer->layers[0]->getImage(), image);
  // a now covers x 11-14 and b 40-41, so 11 to 41 gives 31 columns.
  EXPECT_EQ(renderer->layers[0]->getImage()->getWidth(), 31);
}

TEST_F(IntermediateRenderTest, TurningItOffDrawsChildrenDirectly) {
  group->setIntermediateRender(false);
  frame();
  EXPECT_TRUE(renderer->calls.empty());
  ASSERT_EQ(log->size(), 2u);
  // With no image in between, the group's opacity and x reach the child's own pass: 1000 + 10.
  EXPECT_FLOAT_EQ((*log)[0].opacity, 128);
  EXPECT_FLOAT_EQ((*log)[0].world.getTx(), 1010);
}

}  // namespace
