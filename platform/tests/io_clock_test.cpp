/*
 * Tests the clock helpers. sleepMs must last its full time even when signals keep interrupting it,
 * and must return at once for zero or negative input. tickCount64 must advance in milliseconds,
 * and tickCount must be its low 32 bits.
 */
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

#include "platform/clock.h"
#include "testing/testing.h"

using namespace orvelix::platform;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> signalsSeen{0};
void countSignal(int) { signalsSeen.fetch_add(1); }

}  // namespace

TEST(AnExactSleep, LastsItsTimeEvenWhenSignalsCutItShort) {
  orvelix::testing::ScopedUserState state;
  struct sigaction action {};
  action.sa_handler = countSignal;  // no SA_RESTART: every signal ends the sleep early
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  signalsSeen = 0;
  std::atomic<bool> sleeping{true};
  const pthread_t sleeper = pthread_self();
  // A second thread signals the sleeping thread every 10 ms until the sleep ends, so the 150 ms
  // sleep is interrupted many times.
  std::thread interrupter([&] {
    while (sleeping) {
      pthread_kill(sleeper, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const auto start = Clock::now();
  sleepMs(150);
  const auto took = Clock::now() - start;
  sleeping = false;
  interrupter.join();
  sigaction(SIGUSR1, &old, nullptr);
  // The test checks both that a signal was actually seen and that the full duration passed.
  // Without a signal, a full-length sleep would prove nothing about resuming after interruption.
  EXPECT_GT(signalsSeen.load(), 0);
  EXPECT_GE(took, std::chrono::milliseconds(150));
}

TEST(AnExactSleep, OfNothingReturnsAtOnce) {
  orvelix::testing::ScopedUserState state;
  const auto start = Clock::now();
  sleepMs(0);
  sleepMs(-5);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

TEST(TheTickCount, CountsMillisecondsAndWrapsAt32Bits) {
  orvelix::testing::ScopedUserState state;
  const uint64_t before = tickCount64();
  const uint32_t before32 = tickCount();
  sleepMs(50);
  const uint64_t after = tickCount64();
  EXPECT_GE(after - before, 50u);
  // The 5000 ms upper bound catches a counter that runs far faster than real time.
  EXPECT_LT(after - before, 5000u);
  // Unsigned 32-bit subtraction stays correct across a wrap: going from 0xFFFFFFF0 to 0x22 gives
  // 50.
  EXPECT_GE(static_cast<uint32_t>(tickCount() - before32), 50u);
  // The 32-bit count is the low half of the 64-bit one: read between two 32-bit
  // reads, the low half lies between them (wrap-safe differences).
  const uint32_t first = tickCount();
  const uint64_t wide = tickCount64();
  const uint32_t last = tickCount();
  EXPECT_LE(static_cast<uint32_t>(static_cast<uint32_t>(wide) - first),
            static_cast<uint32_t>(last - first));
}
