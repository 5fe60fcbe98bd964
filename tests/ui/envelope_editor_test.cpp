#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/envelope_math.h"
#include "ui/model/control_ids.h"
#include "ui/model/envelope_editor_model.h"

namespace plim {
namespace {

class EnvelopeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.sendCommand = [this](int32_t command) { commands.push_back(command); };
    editor.onChanged = [this] { ++repaints; };
    editor.ResetShape();
  }
  EnvelopeEditorModel editor;
  std::vector<int32_t> commands;
  int repaints = 0;
};

TEST_F(EnvelopeEditorTest, ResetGivesTheDefaultShapeOnThe207By110ClientArea) {
  EXPECT_EQ(editor.clientRect.right, 207);
  EXPECT_EQ(editor.clientRect.bottom, 110);
  EXPECT_EQ(editor.innerRect.left, 6);
  EXPECT_EQ(editor.innerRect.top, 6);
  EXPECT_EQ(editor.innerRect.right, 201);
  EXPECT_EQ(editor.innerRect.bottom, 104);
  // R div 10 = 20, B div 3 = 34.
  const PixelPoint expected[5] = {{6, 104}, {20, 7}, {60, 34}, {80, 68}, {201, 104}};
  const double xPercent[5] = {0, 7.18, 27.69, 37.95, 100};
  const double yPercent[5] = {0, 98.98, 71.43, 36.73, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(editor.points[i].x, expected[i].x) << i;
    EXPECT_EQ(editor.points[i].y, expected[i].y) << i;
    EXPECT_NEAR(editor.PercentOf(i).x, xPercent[i], 0.005) << i;
    EXPECT_NEAR(editor.PercentOf(i).y, yPercent[i], 0.005) << i;
  }
  // The reset asks the form for "1 ⇒ 2" and does not repaint by itself.
  EXPECT_EQ(commands, std::vector<int32_t>{ids::kCopyFilter1To2});
  EXPECT_EQ(repaints, 0);
}

TEST_F(EnvelopeEditorTest, APressSelectsAHandleOnlyCloserThanTwelvePixels) {
  struct Case {
    int32_t dx, dy;
    int32_t selected;
  };
  // Point 2 sits at (60, 34); its neighbours are far enough away.
  const Case cases[] = {{12, 0, -1}, {11, 0, 2}, {0, -12, -1}, {0, 11, 2},
                        {7, 9, 2},   {8, 9, -1}, {-8, -8, 2},  {-9, -9, -1}};
  for (const Case& c : cases) {
    editor.ResetShape();
    editor.MouseDown(60 + c.dx, 34 + c.dy);
    EXPECT_EQ(editor.selectedPoint, c.selected) << c.dx << "," << c.dy;
    EXPECT_TRUE(editor.dragging);
    editor.MouseUp();
  }
}

TEST_F(EnvelopeEditorTest, OverlappingHandlesPickTheLowerIndex) {
  editor.points[1] = {50, 50};
  editor.points[2] = {51, 50};
  editor.MouseDown(51, 50);
  EXPECT_EQ(editor.selectedPoint, 1);
  // The press is itself a move step: point 1 goes to the pointer.
  EXPECT_EQ(editor.points[1].x, 51);
}

TEST_F(EnvelopeEditorTest, DraggingPastANeighbourIsIgnoredUntilThePointerComesBack) {
  editor.MouseDown(60, 34);  // point 2; neighbours at x 20 and 80
  editor.MouseMove(19, 50);
  EXPECT_EQ(editor.points[2].x, 60);
  EXPECT_EQ(editor.points[2].y, 34);  // the height does not follow either
  editor.MouseMove(81, 50);
  EXPECT_EQ(editor.points[2].x, 60);
  editor.MouseMove(20, 50);  // equal x is allowed
  EXPECT_EQ(editor.points[2].x, 20);
  EXPECT_EQ(editor.points[2].y, 50);
  editor.MouseMove(40, 60);
  EXPECT_EQ(editor.points[2].x, 40);
  EXPECT_EQ(editor.points[2].y, 60);
  editor.MouseUp();
  editor.MouseMove(45, 45);  // not dragging: nothing moves
  EXPECT_EQ(editor.points[2].x, 40);
  EXPECT_EQ(editor.selectedPoint, 2);  // kept between drags
}

TEST_F(EnvelopeEditorTest, EndPointsMoveOnlyVerticallyAndHeightsAreClamped) {
  editor.MouseDown(6, 104);
  editor.MouseMove(15, 50);  // right of point 0 but left of point 1: only y changes
  EXPECT_EQ(editor.points[0].x, 6);
  EXPECT_EQ(editor.points[0].y, 50);
  editor.MouseMove(10, -40);
  EXPECT_EQ(editor.points[0].y, 6);  // pinned to the top line
  editor.MouseUp();
  editor.MouseDown(201, 104);
  editor.MouseMove(195, 500);
  EXPECT_EQ(editor.points[4].x, 201);
  EXPECT_EQ(editor.points[4].y, 104);  // pinned to the bottom line
  editor.MouseMove(196, 70);
  EXPECT_EQ(editor.points[4].y, 70);
  editor.MouseUp();
  editor.MouseDown(20, 7);
  editor.MouseMove(30, 1000);
  EXPECT_EQ(editor.points[1].x, 30);
  EXPECT_EQ(editor.points[1].y, 104);
}

TEST_F(EnvelopeEditorTest, DoubleClickNearPointZeroFlattensTheEnvelope) {
  editor.points[0].y = 40;
  editor.DoubleClick(6 + 11, 40);
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(editor.points[i].y, 40) << i;
  EXPECT_EQ(editor.points[3].x, 80);

  editor.ResetShape();
  const auto before = editor.points;
  editor.DoubleClick(6 + 12, 104);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(editor.points[i].y, before[i].y) << i;
}

TEST_F(EnvelopeEditorTest, SustainShapeHoldsFullLevelToTheRightEdge) {
  editor.SetSustainShape();
  const PixelPoint expected[5] = {{6, 6}, {20, 6}, {60, 6}, {201, 6}, {201, 104}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(editor.points[i].x, expected[i].x) << i;
    EXPECT_EQ(editor.points[i].y, expected[i].y) << i;
  }
  EXPECT_GT(repaints, 0);
}

TEST_F(EnvelopeEditorTest, PercentRoundTripTruncatesTowardTheLeftAndTop) {
  editor.points[1] = {15, 32};
  editor.points[2] = {20, 34};
  editor.SetFromEnvelope(editor.ToEnvelope());
  EXPECT_EQ(editor.points[1].x, 14);
  EXPECT_EQ(editor.points[1].y, 31);
  EXPECT_EQ(editor.points[2].x, 20);
  EXPECT_EQ(editor.points[2].y, 34);
}

TEST_F(EnvelopeEditorTest, RightClickAsksForAPreview) {
  commands.clear();
  editor.RightClick();
  EXPECT_EQ(commands, std::vector<int32_t>{ids::kCmdPreview});
}

TEST_F(EnvelopeEditorTest, PointsAtTheLimitsOfThe32BitRangeAreHandledWithoutOverflow) {
  // What a NaN percentage from a file turns into.
  for (auto& p : editor.points)
    p = {INT_MIN, INT_MIN};
  editor.points[4] = {INT_MAX, INT_MAX};
  editor.MouseDown(INT_MAX, INT_MIN);
  editor.MouseMove(INT_MIN, INT_MAX);
  editor.DoubleClick(INT_MIN, INT_MIN);
  EXPECT_EQ(editor.points[1].y, INT_MIN);  // the double click was on point 0
}

}  // namespace
}  // namespace plim
