/*
 * Checks the editor's randomiser by seeding its juce::Random and replaying the same seed in a
 * reference generator. Each unlocked control takes one draw in lockable-control order, rounded
 * down to hundredths, while locked controls keep their value and use no draw. Further tests check
 * the range of the values, that locking everything draws and changes nothing, and how the hundred
 * possible "Effect Combination" values divide among the six combination buttons.
 */
#include "EditorFixture.h"

#include <cmath>
#include <map>
#include <set>

namespace
{
using EditorRandomiserTest = EditorFixture;

// A fixed seed lets the reference generator replay the editor's draws.
constexpr juce::int64 seed = 20261214;

TEST_F (EditorRandomiserTest, UnlockedControlsTakeTheNextNumbersInLockOrder)
{
    openEditor();
    const auto controls = access->lockableControls();

    // Nothing locked draws all 18 rows, "Effect Combination" (the lock holder, row 17) among them.
    for (const auto& locked :
         { std::set<size_t>{}, std::set<size_t>{ 1, 8, 13, 17 }, std::set<size_t>{ 0, 16 } })
    {
        for (size_t i = 0; i < controls.size(); ++i)
        {
            controls[i].setLocked (locked.count (i) == 1);
            // 1.0 lies above the largest draw, 0.99, so any control that still holds it was not
            // randomised.
            controls[i].parameter->setValue (1.0f); // a value the randomiser never gives
        }

        const auto dspBypass = processor->dspBypassParam->getValue();
        ParameterRecorder bypassRecorder (*processor->dspBypassParam);
        ParameterRecorder sizeRecorder (*processor->freezeSizeParam);

        // Seeding just before the click lines the editor's generator up with the reference one.
        access->random().setSeed (seed);
        access->randomizeButton().triggerClick();
        drainMessages();

        juce::Random reference (seed);

        for (size_t i = 0; i < controls.size(); ++i)
        {
            if (locked.count (i) == 1)
            {
                EXPECT_EQ (controls[i].parameter->getValue(), 1.0f) << "locked " << i;
                continue;
            }

            // Each unlocked row uses one float, mirrored here. For example, a draw of 0.537
            // becomes floor(53.7) / 100 = 0.53.
            const float r = std::floor (reference.nextFloat() * 100.0f) / 100.0f;
            EXPECT_EQ (controls[i].parameter->getValue(), r)
                << "lock index " << i << ", " << locked.size() << " locked";
        }

        // Equal next ints mean the editor drew exactly as many numbers as there were unlocked
        // rows.
        EXPECT_EQ (access->random().nextInt(), reference.nextInt()) << "one number per unlocked row, no more";
        EXPECT_EQ (processor->dspBypassParam->getValue(), dspBypass);
        EXPECT_TRUE (bypassRecorder.events.isEmpty());

        // Row 0 drives "Freeze Size", and when it is unlocked the parameter must change by a plain
        // value with no gesture around it.
        if (locked.count (0) == 0)
        {
            EXPECT_EQ (sizeRecorder.events.joinIntoString (" "), "value")
                << "no gesture around a random value";
        }
    }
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
            // The value must equal itself rounded to the nearest hundredth, a form that tolerates
            // float error in v * 100.
            EXPECT_EQ (v, std::floor (v * 100.0f + 0.5f) / 100.0f) << v;
        }
    }
}

TEST_F (EditorRandomiserTest, AllLockedDrawsNothingAndChangesNothing)
{
    openEditor();
    // One "lockAll" message sent from a single control locks every row.
    access->lockableControls()[0].getBroadcaster().sendActionMessage ("lockAll");
    drainMessages();

    std::vector<std::unique_ptr<ParameterRecorder>> recorders;
    for (auto* parameter : processor->getParameters())
        recorders.push_back (std::make_unique<ParameterRecorder> (*parameter));

    access->random().setSeed (seed);
    access->randomizeParameters();

    // A fresh generator with the same seed gives the same first int only if the editor drew
    // nothing.
    EXPECT_EQ (access->random().nextInt(), juce::Random (seed).nextInt()) << "no number was drawn";

    for (const auto& recorder : recorders)
        EXPECT_TRUE (recorder->events.isEmpty());
}

TEST_F (EditorRandomiserTest, TheHundredRandomCombinationValuesSelectTheStatedShares)
{
    // Only "Effect Combination" unlocked: the randomiser runs until it has drawn each of its hundred
    // values at least once, and the buttons show which combination each value selects.
    openEditor();
    const auto controls = access->lockableControls();

    // Every row is locked except the last one, which is "Effect Combination".
    for (size_t i = 0; i + 1 < controls.size(); ++i)
        controls[i].setLocked (true);

    access->random().setSeed (seed);
    std::map<int, int> combinationOfStep;

    // 5000 rounds bound the loop in case some value never turns up.
    for (int round = 0; round < 5000 && combinationOfStep.size() < 100; ++round)
    {
        access->randomizeParameters();
        drainMessages();

        const auto value = processor->effectCombinationParam->getValue();
        const auto step = (int) std::lround (value * 100.0f);
        // Confirms that the value is exactly some number of hundredths, so the step is that count,
        // 0 to 99.
        ASSERT_EQ (value, static_cast<float> (step) / 100.0f);

        const auto buttons = access->combinationButtons();
        int shown = -1;

        for (int c = 0; c < 6; ++c)
            if (buttons[(size_t) c]->getToggleState())
                shown = c;

        // emplace keeps the first combination seen for a step, so any later draw of the same step
        // must show that same combination.
        const auto entry = combinationOfStep.emplace (step, shown).first;
        ASSERT_EQ (entry->second, shown) << "step " << step << " drawn before showed another combination";
    }

    ASSERT_EQ (combinationOfStep.size(), 100u);
    std::map<int, int> counts;

    for (const auto& [step, combination] : combinationOfStep)
        ++counts[combination];

    // The six shares add up to 100, one for each step.
    EXPECT_EQ (counts,
               (std::map<int, int>{ { 0, 17 }, { 1, 16 }, { 2, 16 }, { 3, 16 }, { 4, 20 }, { 5, 15 } }));
}
} // namespace
