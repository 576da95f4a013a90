/*
 * Builds small trees of layer sets and checks ids and paths, the two pages, transforms, hit
 * regions, cloning, dragging and attachments. Leaves wrap recording objects that append to one log
 * shared with the fixture, so a test learns what was drawn or updated, and with which matrix,
 * opacity and flags, by reading that log. Changes to the children land on the back page, so a test
 * that draws the tree with render commits first. The log keeps growing, and is cleared before a
 * pass whose records are counted on their own.
 */
#include "display/layer_set.h"

#include <gtest/gtest.h>

#include "render/image_layer.h"
#include "support/recording_object.h"
#include "display/velmora_layer.h"

namespace {

using Log = std::shared_ptr<std::vector<CPassRecord>>;

class LayerSetTest : public ::testing::Test {
 protected:
  std::shared_ptr<CVelmoraLayer> container() { return std::make_shared<CVelmoraLayer>(nullptr); }
  // With the default size of 0 x 0 the object still records its passes but offers no hit region.
  // The cast to IDisplayObject selects the constructor for a plain object; the image tests cast to
  // ILayer instead and get another kind.
  std::shared_ptr<CVelmoraLayer> object(const std::string& name, int width = 0, int height = 0) {
    auto wrapped = std::make_shared<CRecordingObject>(name, log, width, height);
    return std::make_shared<CVelmoraLayer>(nullptr, std::static_pointer_cast<IDisplayObject>(wrapped));
  }
  // Clears the log first, so that records of earlier passes do not mix in, then draws the front
  // page. Children that are not yet committed are therefore absent from the result.
  std::vector<std::string> renderOrder(CLayerSet& set) {
    log->clear();
    set.render(CMatrix2D(), 255);
    std::vector<std::string> names;
    for (const CPassRecord& record : *log) names.push_back(record.name);
    return names;
  }

  Log log = std::make_shared<std::vector<CPassRecord>>();
  std::shared_ptr<CVelmoraLayer> root = container();
};

TEST_F(LayerSetTest, ChildrenAreDrawnInIdOrder) {
  // Numeric ids sort by value ahead of the names: 2 comes before 10, though as text "10" would be
  // first, and -1 counts as a number. Names follow in alphabetical order.
  for (const char* id : {"chara", "10", "a", "2", "bg", "-1"}) root->setChild(id, object(id));
  root->commit();
  const std::vector<std::string> expected = {"-1", "2", "10", "a", "bg", "chara"};
  EXPECT_EQ(renderOrder(*root), expected);
}

TEST_F(LayerSetTest, NumericIdsOfEqualValueNameOneChild) {
  root->setChild("1", object("first"));
  // "01" has the value 1, so this replaces the first child instead of adding a second.
  root->setChild("01", object("second"));
  EXPECT_EQ(root->getBackChildren().size(), 1u);
  root->commit();
  EXPECT_EQ(renderOrder(*root), std::vector<std::string>{"second"});
}

TEST_F(LayerSetTest, DottedPathsFindAndCreateContainers) {
  auto eye = object("eye");
  // Setting one deep path also makes the containers bg and bg.face on the way.
  root->setChild("bg.face.eye", eye);
  auto bg = root->find("bg");
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->getKind(), CLayerSet::KIND_CONTAINER);
  EXPECT_TRUE(std::dynamic_pointer_cast<CVelmoraLayer>(bg));  // made by clone of the node
  EXPECT_EQ(root->find("bg.face.eye"), eye);
  EXPECT_EQ(bg->find("face.eye"), eye);

  // An empty path, an empty part at either end, and a step below an object all find nothing.
  for (const char* missing : {"", "nothing", "bg.", "bg.nothing", "bg.face.eye.x", ".bg"}) {
    EXPECT_FALSE(root->find(missing)) << missing;
  }

  // Through a non-container nothing is created.
  root->setChild("bg.face.eye.lid", object("lid"));
  EXPECT_FALSE(root->find("bg.face.eye.lid"));
  // Removing a missing path creates nothing either.
  root->setChild("gone.x", nullptr);
  EXPECT_FALSE(root->find("gone"));
  root->setChild("nothing", nullptr);

  // A null child removes just the node at the end of the path; its parent bg.face stays, though
  // now empty.
  root->setChild("bg.face.eye", nullptr);
  EXPECT_FALSE(root->find("bg.face.eye"));
  EXPECT_TRUE(root->find("bg.face"));
}

TEST_F(LayerSetTest, ChangesGoToTheBackPageUntilCommit) {
  auto before = object("before");
  root->setChild("a", before);
  root->commit();

  auto after = object("after");
  root->setChild("a", after);
  // The pages now differ: render draws "before" from the front, while find and renderBack already
  // use "after" from the back.
  EXPECT_EQ(root->getFrontChildren().at("a"), before);
  EXPECT_EQ(root->find("a"), after);
  EXPECT_EQ(renderOrder(*root), std::vector<std::string>{"before"});
  log->clear();
  root->renderBack(CMatrix2D(), 255);
  ASSERT_EQ(log->size(), 1u);
  EXPECT_EQ((*log)[0].name, "after");

  root->commit();
  EXPECT_EQ(renderOrder(*root), std::vector<std::string>{"after"});
  // The same map, not an equal one: after a commit the pages share their children until the next
  // change.
  EXPECT_EQ(&root->getFrontChildren(), &root->getBackChildren());
}

TEST_F(LayerSetTest, WritableBackDisplayIsACopyUntilCommit) {
  auto child = object("c");
  root->setChild("c", child);
  root->commit();
  child->setX(1);  // through the set: both pages

  // The first call splits the pages by copying the display. Writing to the copy leaves the front
  // at x = 1, whereas a setter called on the set reaches both pages. The commit then makes this
  // very object the front, which brings x = 50 with it.
  auto back = child->getWritableBackDisplay();
  back->setX(50);
  EXPECT_EQ(child->getX(), 1);
  EXPECT_EQ(child->getBackDisplay()->getX(), 50);
  EXPECT_EQ(child->getWritableBackDisplay(), back);  // split once

  child->setY(9);  // both pages while split
  EXPECT_EQ(child->getY(), 9);
  EXPECT_EQ(back->getY(), 9);

  root->commit();
  EXPECT_EQ(child->getX(), 50);
  EXPECT_EQ(child->getFrontDisplay(), back);

  // With direct write there is no split: the writable display is the front one itself.
  child->setDirectWrite(true);
  EXPECT_EQ(child->getWritableBackDisplay(), child->getFrontDisplay());
}

TEST_F(LayerSetTest, ContainerComposesMatrixAndOpacityDownTheTree) {
  auto group = container();
  group->setX(10);
  group->setAlpha(128);
  group->setXScale(0x20000);
  auto leaf = object("leaf");
  leaf->setX(5);
  leaf->setAlpha(128);
  group->setChild("leaf", leaf);
  root->setChild("group", group);
  root->setAlpha(255);
  root->commit();

  root->update(CMatrix2D(), 255);
  ASSERT_EQ(log->size(), 1u);
  const CPassRecord& record = (*log)[0];
  // Opacity multiplies down the tree on a scale of 255: 128 * 128 / 255 is about 64.25. For the
  // matrix, the leaf's offset is applied before the group's scale of 2 (0x20000) and its offset,
  // so x = 1 becomes 10 + 2 * (5 + 1) = 22.
  EXPECT_FLOAT_EQ(record.opacity, 128.0f * (128.0f * 255 / 255) / 255);
  float x = 0, y = 0;
  record.world.transformPoint(1, 1, x, y);
  EXPECT_FLOAT_EQ(x, 10 + 2 * (5 + 1));
  EXPECT_FLOAT_EQ(y, 1);

  // A change of the container's shape reaches the leaf as a geometry change,
  // a move as a matrix change only.
  group->setXScale(0x30000);
  log->clear();
  root->update(CMatrix2D(), 255);
  ASSERT_EQ(log->size(), 1u);
  // Bit 1 marks the changed matrix and bit 2 the changed geometry, so a new scale sets both and
  // the later move gives 1.
  EXPECT_EQ((*log)[0].dirtyFlags, 3);
  root->render(CMatrix2D(), 255);  // draws the new geometry
  group->setX(11);
  log->clear();
  root->update(CMatrix2D(), 255);
  ASSERT_EQ(log->size(), 1u);
  EXPECT_EQ((*log)[0].dirtyFlags, 1);

  // A zero scale on the container stops everything below it.
  group->setYScale(0);
  EXPECT_TRUE(renderOrder(*root).empty());
}

TEST_F(LayerSetTest, ContainerHitRegionsAreThoseOfItsChildren) {
  auto group = container();
  group->setX(100);
  group->setRotate(90);
  auto leaf = object("leaf", 4, 2);
  leaf->setX(10);
  group->setChild("leaf", leaf);
  group->setChild("empty", object("empty"));
  group->commit();

  CHitRegionList regions;
  group->collectHitRegions(regions, CMatrix2D(), false);
  ASSERT_EQ(regions.size(), 1u);
  // The far corner is the last pixel, not the size: 4 x 2 at x = 10 spans (10, 0) to (13, 1).
  // Turned by 90 degrees, (x, y) becomes (-y, x), and the group's offset adds 100, so (13, 1) ends
  // at (99, 13). The 0 x 0 child adds no polygon, hence the single region.
  const CHitPolygon expected = {{{100, 10}, {100, 13}, {99, 13}, {99, 10}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(regions[0][i].x, expected[i].x, 1e-4);
    EXPECT_NEAR(regions[0][i].y, expected[i].y, 1e-4);
  }
  // Without the container's own transform.
  regions.clear();
  group->collectHitRegions(regions, CMatrix2D(), true);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_NEAR(regions[0][2].x, 13, 1e-4);
  EXPECT_NEAR(regions[0][2].y, 1, 1e-4);
}

TEST_F(LayerSetTest, CollectIdsGivesFullPathsParentsFirst) {
  root->setChild("bg", object("bg"));
  root->setChild("ui.button", object("button"));
  root->setChild("ui.panel.text", object("text"));
  std::vector<std::string> all;
  // The start node is left out when the path is empty, but listed first when a path names it.
  // Containers made on the way, such as ui, are listed too.
  root->collectIds("", all);
  EXPECT_EQ(all, (std::vector<std::string>{"bg", "ui", "ui.button", "ui.panel", "ui.panel.text"}));

  std::vector<std::string> sub;
  root->collectIds("ui.panel", sub);
  EXPECT_EQ(sub, (std::vector<std::string>{"ui.panel", "ui.panel.text"}));
  std::vector<std::string> none;
  root->collectIds("bg.x", none);
  EXPECT_TRUE(none.empty());
}

TEST_F(LayerSetTest, SetterThroughTheSetLeavesOtherKindsLayerCallsEmpty) {
  EXPECT_FALSE(root->getImage());
  EXPECT_FALSE(root->getHandler(ILayer::EVENT_CLICK));
  EXPECT_FALSE(root->isHandlerEnabled(ILayer::EVENT_CLICK));
  // A container has no image layer to take the flag, so the call has no effect.
  root->setDraggable(true);
  EXPECT_FALSE(root->getDraggable());
}

TEST_F(LayerSetTest, CloneMakesANewSetOfTheSameKind) {
  root->setX(4);
  root->setChild("a", object("a"));
  // A clone takes over the set's own properties but none of its children.
  auto copy = std::dynamic_pointer_cast<CVelmoraLayer>(root->clone(true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getKind(), CLayerSet::KIND_CONTAINER);
  EXPECT_EQ(copy->getX(), 4);
  EXPECT_TRUE(copy->getBackChildren().empty());
  // The copy's property holder drives the copy's children, not the original's.
  copy->setChild("b", object("b"));
  copy->commit();
  EXPECT_EQ(renderOrder(*copy), std::vector<std::string>{"b"});

  auto wrapper = object("w");
  wrapper->setY(3);
  auto wrapperCopy = std::dynamic_pointer_cast<CLayerSet>(wrapper->clone(true));
  ASSERT_TRUE(wrapperCopy);
  EXPECT_EQ(wrapperCopy->getKind(), CLayerSet::KIND_OBJECT);
  EXPECT_EQ(wrapperCopy->getY(), 3);
  EXPECT_NE(wrapperCopy->getFrontDisplay(), wrapper->getFrontDisplay());
}

TEST_F(LayerSetTest, ImageLayerWrapperWritesBothPagesAndReadsTheFront) {
  auto image = std::make_shared<CLayer>(nullptr, nullptr);
  auto set = std::make_shared<CVelmoraLayer>(nullptr, std::static_pointer_cast<ILayer>(image));
  EXPECT_EQ(set->getKind(), CLayerSet::KIND_LAYER);
  auto back = std::dynamic_pointer_cast<ILayer>(set->getWritableBackDisplay());
  ASSERT_TRUE(back);
  ASSERT_NE(back, image);

  back->setModeParameter(7);  // back page only
  EXPECT_EQ(set->getModeParameter(), 0);
  // Unlike the write to the back layer above, setters on the set reach both pages, even after the
  // split.
  set->setClickableThreshold(9);
  set->setDraggable(true);
  EXPECT_EQ(image->getClickableThreshold(), 9);
  EXPECT_EQ(back->getClickableThreshold(), 9);

  set->suspendDragging(true);
  EXPECT_FALSE(image->getDraggable());
  EXPECT_FALSE(back->getDraggable());
  set->suspendDragging(false);
  EXPECT_TRUE(image->getDraggable());
  EXPECT_TRUE(back->getDraggable());

  set->commit();
  EXPECT_EQ(set->getModeParameter(), 7);
  EXPECT_EQ(set->getFrontDisplay(), back);
}

TEST_F(LayerSetTest, SuspendDraggingRestoresOnlyTheLayersItStopped) {
  auto dragged = std::make_shared<CLayer>(nullptr, nullptr);
  dragged->setDraggable(true);
  auto still = std::make_shared<CLayer>(nullptr, nullptr);
  root->setChild("ui.drag", std::make_shared<CVelmoraLayer>(nullptr, std::static_pointer_cast<ILayer>(dragged)));
  root->setChild("still", std::make_shared<CVelmoraLayer>(nullptr, std::static_pointer_cast<ILayer>(still)));
  // The call descends through ui to the nested layer. Resuming must not simply turn dragging on
  // everywhere, or the layer that was never draggable would become so.
  root->suspendDragging(true);
  EXPECT_FALSE(dragged->getDraggable());
  root->suspendDragging(false);
  EXPECT_TRUE(dragged->getDraggable());
  EXPECT_FALSE(still->getDraggable());
}

TEST_F(LayerSetTest, AttachmentIsToldBeforeEachRender) {
  // The state turns true at the second call, which shows that attachedState asks the attachment
  // anew; update must not raise the count.
  struct CCounter : CVelmoraLayer::IAttachment {
    void beforeRender() override { ++calls; }
    bool getState() const override { return calls > 1; }
    int calls = 0;
  };
  auto counter = std::make_shared<CCounter>();
  EXPECT_FALSE(root->attachedState());
  root->setAttachment(counter);
  root->render(CMatrix2D(), 255);
  EXPECT_EQ(counter->calls, 1);
  EXPECT_FALSE(root->attachedState());
  root->render(CMatrix2D(), 255);
  EXPECT_TRUE(root->attachedState());
  root->update(CMatrix2D(), 255);
  EXPECT_EQ(counter->calls, 2);
}

}  // namespace
