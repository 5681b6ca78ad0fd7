// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace halvora;

namespace {

// Checks Signal and Subscription, above all what happens when connections change while an emission
// is running. Connect returns a Subscription that keeps the slot connected until it is reset or
// destroyed, and Emit calls the connected slots in the order they were added. Slots in these tests
// disconnect themselves and others, connect new ones, and even destroy the signal that is calling
// them.
TEST(Signal, SlotsHearInOrderUntilTheirSubscriptionEnds)
{
    Signal<int> signal;
    std::string heard;
    Subscription a = signal.Connect([&](int v) { heard += "a" + std::to_string(v); });
    {
        const Subscription b = signal.Connect([&](int v) { heard += "b" + std::to_string(v); });
        signal.Emit(1);
    }
    signal.Emit(2);
    a.Reset();
    signal.Emit(3);
    // b ended with its block after the first emission, and a was reset before the third, so nobody
    // heard 3.
    EXPECT_EQ(heard, "a1b1a2");
    EXPECT_FALSE(signal.HasSlots());
}

TEST(Signal, ASlotDisconnectedByAnEarlierOneIsNotCalled)
{
    Signal<> signal;
    std::string heard;
    // Declared before the first slot, whose lambda refers to it, and filled in after that slot is
    // connected.
    Subscription second;
    Subscription first = signal.Connect([&] {
        heard += "1";
        second.Reset();
        first.Reset(); // itself too, while it runs
    });
    second = signal.Connect([&] { heard += "2"; });
    signal.Emit();
    // The second emission shows that both slots are really gone, not just skipped once.
    signal.Emit();
    EXPECT_EQ(heard, "1");
}

TEST(Signal, ASlotConnectedWhileEmittingHearsTheNextEmission)
{
    Signal<> signal;
    int late = 0;
    Subscription added;
    const Subscription first = signal.Connect([&] {
        if (!added.HasConnection())
            added = signal.Connect([&] { ++late; });
    });
    // Gives the emission another slot to go on to after the first one has added to the list.
    const Subscription other = signal.Connect([] {});
    signal.Emit();
    EXPECT_EQ(late, 0);
    signal.Emit();
    EXPECT_EQ(late, 1);
}

TEST(Signal, OwnerAndSubscriptionMayEndInEitherOrder)
{
    // The signal's owner goes away while its slots run: the rest are not called.
    auto owner = std::make_unique<Signal<>>();
    int calls = 0;
    const Subscription destroyer = owner->Connect([&] {
        // Counted before the reset, which destroys the signal while its Emit is still running.
        ++calls;
        owner.reset();
    });
    const Subscription after = owner->Connect([&] { ++calls; });
    owner->Emit();
    EXPECT_EQ(calls, 1);

    // A subscription that outlives its signal ends quietly.
    Subscription survivor;
    {
        Signal<> shortLived;
        survivor = shortLived.Connect([] {});
    }
    // The signal is already gone, so this must not reach into it.
    survivor.Reset();
}

} // namespace
