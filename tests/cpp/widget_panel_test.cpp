/*
 * Tests point_over_frame with points on, inside and just beyond the edges of one fixed rectangle.
 * Each case carries its point and the expected answer, and a single parameterized test compares
 * the two.
 */
#include <gtest/gtest.h>

#include "lib/macos/widget_panel.h"

namespace {

struct HitCase {
    const char* name;
    QPointF point;
    bool over;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class WidgetHitTest : public testing::TestWithParam<HitCase> {};

// A 140 x 30 panel at (20, 20): its edges count as inside, one point beyond does not.
TEST_P(WidgetHitTest, EdgesCountAsInside) {
    // QRectF takes x, y, width and height, so the right edge is 20 + 140 = 160 and the bottom edge
    // 20 + 30 = 50.
    EXPECT_EQ(larkwheel_lib::point_over_frame(QRectF(20, 20, 140, 30), GetParam().point), GetParam().over);
}

// x = 160 is inside and 161 outside. The case names become test names, which allow only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Panel, WidgetHitTest,
                         testing::Values(HitCase{"inside", {80, 35}, true}, HitCase{"left_edge", {20, 35}, true},
                                         HitCase{"right_edge", {160, 35}, true}, HitCase{"top_edge", {80, 20}, true},
                                         HitCase{"bottom_edge", {80, 50}, true}, HitCase{"corner", {160, 50}, true},
                                         HitCase{"left_outside", {19, 35}, false},
                                         HitCase{"right_outside", {161, 35}, false},
                                         HitCase{"top_outside", {80, 19}, false},
                                         HitCase{"bottom_outside", {80, 51}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
