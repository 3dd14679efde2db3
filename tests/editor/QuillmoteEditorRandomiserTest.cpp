#include "EditorFixture.h"

#include <cmath>
#include <map>
#include <set>

namespace
{
using EditorRandomiserTest = EditorFixture;

constexpr juce::int64 seed = 20261214;

TEST_F (EditorRandomiserTest, UnlockedControlsTakeTheNextNumbersInLockOrder)
{
    openEditor();
    const auto controls = access->lockableControls();
    const std::set<size_t> locked{ 1, 8, 13, 17 };

    for (size_t i : locked)
        controls[i].setLocked (true);

    std::vector<float> before;
    for (const auto& control : controls)
        before.push_back (control.parameter->getValue());

    const auto dspBypass = processor->dspBypassParam->getValue();
    ParameterRecorder bypassRecorder (*processor->dspBypassParam);
    ParameterRecorder sizeRecorder (*processor->freezeSizeParam);

    access->random().setSeed (seed);
    access->randomizeButton().triggerClick();
    drainMessages();

    juce::Random reference (seed);

    for (size_t i = 0; i < controls.size(); ++i)
    {
        if (locked.count (i) == 1)
        {
            EXPECT_EQ (controls[i].parameter->getValue(), before[i]) << "locked " << i;
            continue;
        }

        const float r = std::floor (reference.nextFloat() * 100.0f) / 100.0f;
        EXPECT_EQ (controls[i].parameter->getValue(), r) << "lock index " << i;
    }

    EXPECT_EQ (processor->dspBypassParam->getValue(), dspBypass);
    EXPECT_TRUE (bypassRecorder.events.isEmpty());
    EXPECT_EQ (sizeRecorder.events.joinIntoString (" "), "value") << "no gesture around a random value";
}

TEST_F (EditorRandomiserTest, ValuesLieOnTheHundredthsBelowOne)
{
    openEditor();
    access->random().setSeed (seed);

    for (int round = 0; round < 50; ++round)
    {
        access->randomizeParameters();

        for (const auto& control : access->lockableControls())
        {
            const float v = control.parameter->getValue();
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 0.99f);
            EXPECT_EQ (v, std::floor (v * 100.0f + 0.5f) / 100.0f) << v;
        }
    }
}

TEST_F (EditorRandomiserTest, AllLockedDrawsNothingAndChangesNothing)
{
    openEditor();
    access->lockableControls()[0].getBroadcaster().sendActionMessage ("lockAll");
    drainMessages();

    std::vector<std::unique_ptr<ParameterRecorder>> recorders;
    for (auto* parameter : processor->getParameters())
        recorders.push_back (std::make_unique<ParameterRecorder> (*parameter));

    access->random().setSeed (seed);
    access->randomizeParameters();

    EXPECT_EQ (access->random().nextInt(), juce::Random (seed).nextInt()) << "no number was drawn";

    for (const auto& recorder : recorders)
        EXPECT_TRUE (recorder->events.isEmpty());
}

TEST_F (EditorRandomiserTest, TheHundredRandomCombinationValuesSelectTheStatedShares)
{
    openEditor();
    std::map<int, int> counts;

    for (int k = 0; k < 100; ++k)
    {
        const float n = (static_cast<float> (k) + 0.5f) / 100.0f; // a draw inside step k
        processor->effectCombinationParam->setValueNotifyingHost (std::floor (n * 100.0f) / 100.0f);
        drainMessages();

        const auto buttons = access->combinationButtons();
        for (int c = 0; c < 6; ++c)
            if (buttons[(size_t) c]->getToggleState())
                ++counts[c];
    }

    EXPECT_EQ (counts,
               (std::map<int, int>{ { 0, 17 }, { 1, 16 }, { 2, 16 }, { 3, 16 }, { 4, 20 }, { 5, 15 } }));
}
} // namespace
