#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "document/envelope_pixels.h"
#include "tests/support/id_printing.h"
#include "ui/model/control_ids.h"
#include "ui/model/envelope_editor_model.h"

namespace plim {
namespace {

class EnvelopeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.sendCommand = [this](CommandId command) { commands.push_back(command); };
    editor.onChanged = [this] { ++repaints; };
    editor.ResetShape();
  }
  EnvelopeEditorModel editor;
  std::vector<CommandId> commands;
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
  EXPECT_EQ(commands, std::vector<CommandId>{ids::kCmdCopyFilter1To2});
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

TEST_F(EnvelopeEditorTest, DraggingPastANeighbourStopsAtTheNeighbour) {
  struct Case {
    int32_t px, py;  // one quick move from the press on point 2 at (60, 34)
    int32_t x, y;    // where point 2 ends up
  };
  // Neighbours at x 20 and 80.
  const Case cases[] = {
      {19, 50, 20, 50},   {-500, 40, 20, 40},  {81, 50, 80, 50},
      {4000, 90, 80, 90}, {20, 50, 20, 50},    {80, 60, 80, 60},
      {40, 60, 40, 60},   {-500, -500, 20, 6}, {900, 900, 80, 104},
  };
  for (const Case& c : cases) {
    editor.ResetShape();
    editor.MouseDown(60, 34);
    editor.MouseMove(c.px, c.py);
    EXPECT_EQ(editor.points[2].x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(editor.points[2].y, c.y) << c.px << "," << c.py;
    EXPECT_EQ(editor.points[1].x, 20);  // the neighbours stay
    EXPECT_EQ(editor.points[3].x, 80);
    editor.MouseUp();
  }
  // Back from beyond the neighbour, the point follows the pointer again.
  editor.ResetShape();
  editor.MouseDown(60, 34);
  editor.MouseMove(5, 50);
  editor.MouseMove(40, 60);
  EXPECT_EQ(editor.points[2].x, 40);
  EXPECT_EQ(editor.points[2].y, 60);
  editor.MouseUp();
  editor.MouseMove(45, 45);  // not dragging: nothing moves
  EXPECT_EQ(editor.points[2].x, 40);
  EXPECT_EQ(editor.selectedPoint, 2);  // kept between drags
}

TEST_F(EnvelopeEditorTest, APointBetweenNeighboursOutOfOrderStays) {
  // As a patch file may hold them: point 1 right of point 3.
  editor.points[1] = {90, 50};
  editor.points[2] = {60, 34};
  editor.points[3] = {70, 50};
  editor.MouseDown(60, 34);
  editor.MouseMove(65, 40);
  EXPECT_EQ(editor.points[2].x, 60);
  EXPECT_EQ(editor.points[2].y, 34);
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
  EXPECT_EQ(commands, std::vector<CommandId>{ids::kCmdPreview});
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

// The drawing reaches 14 pixels (two handle radii and two) beyond the 207 x 110 client area:
// x in [-14, 221], y in [-14, 124].
TEST_F(EnvelopeEditorTest, TheResetShapeIsDrawnAsItsFivePoints) {
  const EnvelopeDrawing d = editor.Drawing();
  ASSERT_TRUE(d.hasFill && d.hasFrame);
  EXPECT_EQ(d.fill.width, 207);
  EXPECT_EQ(d.fill.height, 110);
  EXPECT_EQ(d.frame.x, 6);
  EXPECT_EQ(d.frame.width, 194);  // drawRect's outline covers x = 6..200
  EXPECT_EQ(d.frame.height, 97);  // and y = 6..103
  EXPECT_TRUE(d.wholeLine);
  EXPECT_EQ(d.handleCount, 5);
  EXPECT_EQ(d.handles[2].x, 60);
  EXPECT_EQ(d.handles[2].y, 34);
  EXPECT_EQ(d.handleRadius, 6);
}

TEST_F(EnvelopeEditorTest, FarPointsAreLeftOutAndTheirLinesClippedAlongTheirOwnDirection) {
  struct Case {
    const char* what;
    PixelPoint far;  // point 2; points 1 and 3 stay at (20, 50) and (80, 50)
    int segments;
    EnvelopeDrawing::Segment toFar, fromFar;  // pieces 1-2 and 2-3 as clipped
  };
  const Case cases[] = {
      {"far right on the line's height",
       {INT_MAX, 50},
       4,
       {{20, 50}, {221, 50}},
       {{221, 50}, {80, 50}}},
      {"far left", {INT_MIN, 50}, 4, {{20, 50}, {-14, 50}}, {{-14, 50}, {80, 50}}},
      // The same slope as from (20, 50) to (21, 51): the piece leaves through the bottom.
      {"far down the diagonal",
       {20 + 1000000000, 50 + 1000000000},
       4,
       {{20, 50}, {94, 124}},
       {{80 + 74, 124}, {80, 50}}},
      // Nearly vertical: each piece leaves the area above its own end, not above the far x.
      {"far above", {50, INT_MIN}, 4, {{20, 50}, {20, -14}}, {{80, -14}, {80, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.points = {PixelPoint{6, 104}, PixelPoint{20, 50}, c.far, PixelPoint{80, 50},
                     PixelPoint{201, 104}};
    const EnvelopeDrawing d = editor.Drawing();
    EXPECT_FALSE(d.wholeLine);
    EXPECT_EQ(d.handleCount, 4);  // the far handle could not show
    EXPECT_EQ(d.handles[2].x, 80);
    ASSERT_EQ(d.segmentCount, c.segments);
    const EnvelopeDrawing::Segment& a = d.segments[1];
    const EnvelopeDrawing::Segment& b = d.segments[2];
    EXPECT_EQ(a.from.x, c.toFar.from.x);
    EXPECT_EQ(a.from.y, c.toFar.from.y);
    EXPECT_EQ(a.to.x, c.toFar.to.x);
    EXPECT_EQ(a.to.y, c.toFar.to.y);
    EXPECT_EQ(b.from.x, c.fromFar.from.x);
    EXPECT_EQ(b.from.y, c.fromFar.from.y);
    EXPECT_EQ(b.to.x, c.fromFar.to.x);
    EXPECT_EQ(b.to.y, c.fromFar.to.y);
    EXPECT_EQ(editor.points[2].x, c.far.x);  // drawing never changes a stored point
  }
  // A line that passes wholly outside is not drawn at all.
  editor.points = {PixelPoint{6, 104}, PixelPoint{INT_MIN, INT_MIN}, PixelPoint{INT_MAX, INT_MIN},
                   PixelPoint{80, 50}, PixelPoint{201, 104}};
  const EnvelopeDrawing d = editor.Drawing();
  EXPECT_EQ(d.handleCount, 3);
  EXPECT_EQ(d.segmentCount, 3);  // 0-1, 2-3 and 3-4; 1-2 runs far above the control
}

}  // namespace
}  // namespace plim
