/*
 * Picks one of several static coefficient pairs by order and steepness and builds two all-pass
 * cascades from it. Each output sample averages branch A's response to the current input with
 * branch B's response to the previous input. The one-sample delay on B comes from previousB, which
 * is the only state kept outside the cascades.
 */
#include "dsp/HalfBandFilter.h"

#include <iterator>

namespace
{
// Each pair holds one array per branch. For order N both arrays have N/2 entries, so order 12 has
// 6 per branch and order 2 has 1.
constexpr double steep12A[] = { 0.036681502163648017, 0.2746317593794541, 0.5610989697879195,
                                0.769741833862266,    0.8922608180038789, 0.962094548378084 };
constexpr double steep12B[] = { 0.13654762463195771, 0.42313861743656667, 0.6775400499741616,
                                0.839889624849638,   0.9315419599631839,  0.9878163707328971 };

constexpr double steep10A[] = { 0.051457617441190984, 0.35978656070567017, 0.6725475931034693,
                                0.8590884928249939, 0.9540209867860787 };
constexpr double steep10B[] = { 0.18621906251989334, 0.529951372847964, 0.7810257527489514,
                                0.9141815687605308, 0.985475023014907 };

constexpr double steep8A[] = { 0.07711507983241622, 0.4820706250610472, 0.7968204713315797,
                               0.9412514277740471 };
constexpr double steep8B[] = { 0.2659685265210946, 0.6651041532634957, 0.8841015085506159,
                               0.9820054141886075 };

constexpr double steep6A[] = { 0.1271414136264853, 0.6528245886369117, 0.9176942834328115 };
constexpr double steep6B[] = { 0.40056789819445626, 0.8204163891923343, 0.9763114515836773 };

constexpr double steep4A[] = { 0.12073211751675449, 0.6632020224193995 };
constexpr double steep4B[] = { 0.3903621872345006, 0.890786832653497 };

constexpr double normal12A[] = { 0.01677466677723562, 0.13902148819717805, 0.3325011117394731,
                                 0.53766105314488,    0.7214184024215805,  0.8821858402078155 };
constexpr double normal12B[] = { 0.06501319274445962, 0.23094129990840923, 0.4364942348420355,
                                 0.6329609551399348,  0.8037808679411123,  0.9599687404800694 };

constexpr double normal10A[] = { 0.02366831419883467, 0.18989476227180174, 0.43157318062118555,
                                 0.6632020224193995, 0.860015542499582 };
constexpr double normal10B[] = { 0.09056555904993387, 0.3078575723749043, 0.5516782402507934,
                                 0.7652146863779808, 0.9524772837866754 };

constexpr double normal8A[] = { 0.03583278843106211, 0.2720401433964576, 0.5720571972357003,
                                0.827124761997324 };
constexpr double normal8B[] = { 0.1340901419430669, 0.4243248712718685, 0.7062921421386394,
                                0.9415030941737551 };

constexpr double normal6A[] = { 0.06029739095712437, 0.4125907203610563, 0.7727156537429234 };
constexpr double normal6B[] = { 0.21597144456092948, 0.6043586264658363, 0.9238861386532906 };

constexpr double normal4A[] = { 0.07986642623635751, 0.5453536510711322 };
constexpr double normal4B[] = { 0.28382934487410993, 0.8344118914807379 };

constexpr double order2A[] = { 0.23647102099689224 };
constexpr double order2B[] = { 0.7145421497126001 };

} // namespace

// Any order other than 12, 10, 8, 6 or 4 (odd, zero or negative included) gets the order-2 pair,
// and steep is then ignored.
HalfBandFilter::CoefficientSet HalfBandFilter::coefficientsFor (int order, bool steep)
{
    // The count is taken from a alone, which suits b because every pair has branches of equal
    // length.
    const auto branches = [] (const auto& a, const auto& b) -> CoefficientSet {
        return { a, b, static_cast<int> (std::size (a)) };
    };

    switch (order)
    {
        case 12:
            return steep ? branches (steep12A, steep12B) : branches (normal12A, normal12B);
        case 10:
            return steep ? branches (steep10A, steep10B) : branches (normal10A, normal10B);
        case 8:
            return steep ? branches (steep8A, steep8B) : branches (normal8A, normal8B);
        case 6:
            return steep ? branches (steep6A, steep6B) : branches (normal6A, normal6B);
        case 4:
            return steep ? branches (steep4A, steep4B) : branches (normal4A, normal4B);
        default:
            return branches (order2A, order2B);
    }
}

HalfBandFilter::HalfBandFilter (int order, bool steep)
    : HalfBandFilter (coefficientsFor (order, steep))
{
}

// The arrays have static storage duration, so the pointers stay valid for the whole program.
HalfBandFilter::HalfBandFilter (CoefficientSet set)
    : filterA (set.a, set.count)
    , filterB (set.b, set.count)
{
}

double HalfBandFilter::process (double in) noexcept
{
    // Computing out before updating previousB delays B by one sample. On the first call previousB
    // is 0, so an input of 1 gives half of A's output.
    const auto out = (filterA.process (in) + previousB) * 0.5;
    previousB = filterB.process (in);
    return out;
}
