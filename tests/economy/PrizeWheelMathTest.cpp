// The prize wheel's motion: where a release lands, how long it turns, the release speed's floor and
// the rounding of whole turns.

#include <gtest/gtest.h>

#include <cmath>

#include "economy/rewards/PrizeWheelMath.h"

namespace {

using namespace PrizeWheelMath;

// Steps a spin as the wheel's routine does, one frame of 1/60 s at a time, until it is done.
struct SpinRun {
    float seconds = 0.0f;
    float spin = 0.0f;
};
SpinRun RunSpin(const SpinPlan& plan) {
    SpinRun r;
    for (int frame = 0; frame < 60 * 60 && !IsDone(plan, r.spin); ++frame) {
        r.seconds = frame / 60.0f;
        r.spin = SpinAt(plan, r.seconds);
    }
    return r;
}

TEST(PrizeWheelMath, EachPieceHasItsShiftedResult) {
    const float expected[8] = {0.5f, 1.5f, 2.5f, 3.5f, -3.5f, -2.5f, -1.5f, -0.5f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(ShiftedResult(i), expected[i]) << "piece " << i;
}

TEST(PrizeWheelMath, AForwardReleaseTurnsOneTurnAndAPieceHalfAndStopsOnPieceZero) {
    SpinPlan plan = PlanSpin(0.0f, 360.0f, 0, 0.0f, 2.0f);
    EXPECT_NEAR(360.0f / std::log(2.0f), 519.37f, 0.01f);  // the free spin it is rounded from
    EXPECT_FLOAT_EQ(plan.totalSpin, 382.5f);
    // It starts at the release speed.
    EXPECT_NEAR(SpinAt(plan, 0.001f) / 0.001f, 360.0f, 0.5f);
    SpinRun run = RunSpin(plan);
    EXPECT_NEAR(run.seconds, 5.15f, 0.05f);
    float rest = plan.startPosition + run.spin;
    EXPECT_LE(rest, 382.5f);
    EXPECT_GE(rest, 382.5f - kStopDegrees);
    EXPECT_NEAR(FloorMod(rest, 360.0f), 22.5f, kStopDegrees);
}

TEST(PrizeWheelMath, ABackwardReleaseTurnsTwoTurnsBackAndStopsOnTheSamePiece) {
    SpinPlan plan = PlanSpin(0.0f, -360.0f, 0, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(plan.direction, -1.0f);
    EXPECT_FLOAT_EQ(plan.totalSpin, -697.5f);
    SpinRun run = RunSpin(plan);
    EXPECT_NEAR(run.seconds, 10.6f, 0.1f);
    float rest = plan.startPosition + run.spin;
    EXPECT_GE(rest, -697.5f);
    EXPECT_LE(rest, -697.5f + kStopDegrees);
    EXPECT_NEAR(FloorMod(rest, 360.0f), 22.5f, kStopDegrees);
}

TEST(PrizeWheelMath, EveryPieceAndStartLandsUnderThePointer) {
    for (int piece = 0; piece < 8; ++piece)
        for (float start : {0.0f, 100.0f, -170.0f, 725.0f})
            for (float speed : {360.0f, -360.0f, 1500.0f, -4000.0f})
                for (float jitter : {-0.4f, 0.0f, 0.4f}) {
                    SpinPlan plan = PlanSpin(start, speed, piece, jitter, 2.0f);
                    EXPECT_EQ(Sign(plan.totalSpin), Sign(speed));
                    float rest = plan.startPosition + plan.totalSpin;
                    EXPECT_NEAR(FloorMod(rest - (ShiftedResult(piece) + jitter) * 45.0f + 180.0f, 360.0f), 180.0f,
                                0.01f)
                        << "piece " << piece << " from " << start << " at " << speed;
                }
}

TEST(PrizeWheelMath, PieceFourTargetsMinusThreeAndAHalfPieces) {
    EXPECT_FLOAT_EQ(PlanSpin(0.0f, 360.0f, 4, 0.0f, 2.0f).targetPosition, -3.5f * 45.0f);
}

TEST(PrizeWheelMath, ReleasesSpinAtLeastAtTheMinimumInTheLastStepsDirection) {
    struct Case {
        float angle, seconds, expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f / 60, 360.0f},    // 60 degrees/s: too slow
        {-1.0f, 1.0f / 60, -360.0f},  // backwards stays backwards
        {0.0f, 1.0f / 60, 360.0f},    // a step that did not move: forwards
        {10.0f, 1.0f / 60, 600.0f},   // fast enough as it is
        {-12.0f, 1.0f / 60, -720.0f},
        {5.0f, 0.0f, 360.0f},         // a frame without time
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ReleaseSpeed(c.angle, c.seconds, 360.0f), c.expected, 0.01f) << c.angle << " in " << c.seconds;
}

TEST(PrizeWheelMath, HalvesRoundToEven) {
    const float in[] = {0.5f, 1.5f, 2.5f, -2.5f, -0.5f, 3.5f};
    const float out[] = {0.0f, 2.0f, 2.0f, -2.0f, -0.0f, 4.0f};
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(RoundHalfEven(in[i]), out[i]) << in[i];
    // An offset of exactly half a turn stays +180 (away from zero would make it -180).
    EXPECT_FLOAT_EQ(PlanSpin(0.0f, 360.0f, 3, 0.5f, 2.0f).offset, 180.0f);
    // Piece boundaries: 22.5 degrees is inside piece 0, 45 is the next boundary.
    EXPECT_EQ(TickAt(0.0f), 0);
    EXPECT_EQ(TickAt(22.5f), 1);
    EXPECT_EQ(TickAt(45.0f), 2);
}

TEST(PrizeWheelMath, StartPositionsFoldIntoHalfOpenRange) {
    const float in[] = {0.0f, 180.0f, 540.0f, -190.0f, -180.0f, 359.0f};
    const float out[] = {0.0f, -180.0f, -180.0f, 170.0f, -180.0f, -1.0f};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(StartPosition(in[i]), out[i], 1e-4f) << in[i];
}

TEST(PrizeWheelMath, ABrokenSlowDownStillStops) {
    for (float slowDown : {1.0f, 0.5f, 0.0f, -3.0f, NAN}) {
        SpinPlan plan = PlanSpin(0.0f, 360.0f, 0, 0.0f, slowDown);
        EXPECT_TRUE(std::isfinite(plan.totalSpin) && std::isfinite(plan.correctedSlowDown)) << slowDown;
        EXPECT_LT(RunSpin(plan).seconds, 30.0f) << slowDown;
    }
}

}  // namespace
