/*
 * Pins the hash and the displacement arithmetic of the perfect-hash lookup to fixed numbers, so a
 * change in either shows up here.
 */
#include <gtest/gtest.h>

#include "assets/phf.h"
#include "assets/siphash13.h"

using namespace larkwheel::assets;

// Reference values computed independently of this implementation.
TEST(SipHash13, MatchesReferenceValues) {
    const Hash128 h = siphash13_128(0, 0xb33780d1db3dcb27ULL, "/index.html");
    EXPECT_EQ(h.first, 0x8f78cbe8ec479df1ULL);
    EXPECT_EQ(h.second, 0x3815fac56ff540fcULL);
}

TEST(Phf, SplitsTheHashIntoBucketAndDisplacementInputs) {
    const PhfHashes h = phf_hash("/index.html", 0xb33780d1db3dcb27ULL);
    // g and f1 are the high and low halves of the first word, f2 the low half of the second.
    EXPECT_EQ(h.g, 0x8f78cbe8u);
    EXPECT_EQ(h.f1, 0xec479df1u);
    EXPECT_EQ(h.f2, 0x6ff540fcu);
}

TEST(Phf, DisplacementWrapsModulo2To32) {
    EXPECT_EQ(phf_displace(0xffffffffu, 2, 2, 1), 1u);  // 1 + 0xffffffff*2 + 2 == 2^33 + 1
}
