// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Written by scripts/generate-soft-tables.py (mpmath at 400 bits): the
// constants of the software real's exponential, logarithm, sine, cosine and
// arc tangent
// (distrib/soft_extended_functions.h), each rounded to 128 bits.
// clang-format off

#include <cstdint>

namespace distrib::soft::tables {

struct Word2 { std::uint64_t Hi, Lo; };
struct Float128 { bool Negative; int Exponent; Word2 Significand; };

constexpr int kExpTable = 64;
constexpr int kExpDegree = 13;
constexpr int kLogStep = 128;
constexpr int kLogFirst = -32;
constexpr int kLogLast = 64;
constexpr int kLogDegree = 16;
constexpr int kInverseBits = 16;

// ln 2, ln 2/64 and 1/ln 2.
constexpr Float128 kLn2 = {false, -1, {0xb17217f7d1cf79abu, 0xc9e3b39803f2f6afu}};
constexpr Float128 kLn2OverTable = {false, -7, {0xb17217f7d1cf79abu, 0xc9e3b39803f2f6afu}};
constexpr Float128 kInverseLn2 = {false, 0, {0xb8aa3b295c17f0bbu, 0xbe87fed0691d3e89u}};
// The x87's ln 2 (its constant, rounded to 64 bits) over ln 2: the x87's
// logarithms are that constant times log2 x, rounded once.
constexpr Float128 kX87Ln2OverLn2 = {false, 0, {0x8000000000000000u, 0x27085236bdd22dfbu}};
// 64/ln 2 in double, to choose the reduction's multiple.
constexpr double kTableOverLn2 = 92.33248261689366;

// 1/n! for n = 0…13, units of 2^-127.
constexpr Word2 kExpCoefficients[14] = {
    {0x8000000000000000u, 0x0000000000000000u},
    {0x8000000000000000u, 0x0000000000000000u},
    {0x4000000000000000u, 0x0000000000000000u},
    {0x1555555555555555u, 0x5555555555555555u},
    {0x0555555555555555u, 0x5555555555555555u},
    {0x0111111111111111u, 0x1111111111111111u},
    {0x002d82d82d82d82du, 0x82d82d82d82d82d8u},
    {0x0006806806806806u, 0x8068068068068068u},
    {0x0000d00d00d00d00u, 0xd00d00d00d00d00du},
    {0x0000171de3a556c7u, 0x338faac1c88e5001u},
    {0x0000024fc9f6ef13u, 0xeb8e5de02da7d4cdu},
    {0x00000035cc8acfeau, 0x89c71fce8fc97070u},
    {0x000000047bb63bfeu, 0x3625ed5136a61eb4u},
    {0x000000005849184eu, 0xa1b425f28e0cc749u},
};

// The same in double, for the polynomials' high-order tails.
constexpr double kExpTail[14] = {
    1.0,
    1.0,
    0.5,
    0.16666666666666666,
    0.041666666666666664,
    0.008333333333333333,
    0.001388888888888889,
    0.0001984126984126984,
    2.48015873015873e-05,
    2.7557319223985893e-06,
    2.755731922398589e-07,
    2.505210838544172e-08,
    2.08767569878681e-09,
    1.6059043836821613e-10,
};

// 2^(j/64) for j = 0…63, units of 2^-127.
constexpr Word2 kExpTwoPowers[64] = {
    {0x8000000000000000u, 0x0000000000000000u},
    {0x8164d1f3bc030773u, 0x7be56527bd14def5u},
    {0x82cd8698ac2ba1d7u, 0x3e2a475b46520bffu},
    {0x843a28c3acde4046u, 0x1af92eca13fd1582u},
    {0x85aac367cc487b14u, 0xc5c95b8c2154c1b2u},
    {0x871f61969e8d1010u, 0x3a1727c57b52a956u},
    {0x88980e8092da8527u, 0x5df8d76c98c67563u},
    {0x8a14d575496efd9au, 0x080ca1d92c3680c2u},
    {0x8b95c1e3ea8bd6e6u, 0xfbe4628758a53c90u},
    {0x8d1adf5b7e5ba9e5u, 0xb4c7b4968e41ad36u},
    {0x8ea4398b45cd53c0u, 0x2dc0144c8783d4c6u},
    {0x9031dc431466b1dcu, 0x775814a8494e87e2u},
    {0x91c3d373ab11c336u, 0x0fd6d8e0ae5ac9d8u},
    {0x935a2b2f13e6e92bu, 0xd339940e9d924ee7u},
    {0x94f4efa8fef70961u, 0x2e8afad12551de54u},
    {0x96942d3720185a00u, 0x48ea9b683a9c22c5u},
    {0x9837f0518db8a96fu, 0x46ad23182e42f6f6u},
    {0x99e0459320b7fa64u, 0xe43086cb34b5fcafu},
    {0x9b8d39b9d54e5538u, 0xa2a817a2a3cc3f1fu},
    {0x9d3ed9a72cffb750u, 0xde494cf050e99b0bu},
    {0x9ef5326091a111adu, 0xa0911f09ebb9fdd1u},
    {0xa0b0510fb9714fc2u, 0x192dc79edb0fd9a9u},
    {0xa27043030c496818u, 0x9b7a04ef80cfdea8u},
    {0xa43515ae09e6809eu, 0x0d1db4831781e1efu},
    {0xa5fed6a9b15138eau, 0x1cbd7f621710701bu},
    {0xa7cd93b4e9653569u, 0x9ec5b4d5039f72afu},
    {0xa9a15ab4ea7c0ef8u, 0x541e24ec3531fa73u},
    {0xab7a39b5a93ed337u, 0x658023b2759e0079u},
    {0xad583eea42a14ac6u, 0x4980a8c8f59a2ec4u},
    {0xaf3b78ad690a4374u, 0xdf26101ccbb35033u},
    {0xb123f581d2ac258fu, 0x87d037e96d215d8eu},
    {0xb311c412a9112489u, 0x3ecf14dc798a519cu},
    {0xb504f333f9de6484u, 0x597d89b3754abe9fu},
    {0xb6fd91e328d17791u, 0x07165f0ddd541a5au},
    {0xb8fbaf4762fb9ee9u, 0x1b879778566b65a2u},
    {0xbaff5ab2133e45fbu, 0x74d519d24593838cu},
    {0xbd08a39f580c36beu, 0xa8811fb66d0faf7au},
    {0xbf1799b67a731082u, 0xe815d0abcbf0b851u},
    {0xc12c4cca66709456u, 0x7c457d59a50087b5u},
    {0xc346ccda24976407u, 0x20ec856128b83a42u},
    {0xc5672a115506daddu, 0x3e2ad0c964dd9f37u},
    {0xc78d74c8abb9b15cu, 0xc13a2e3976c0277eu},
    {0xc9b9bd866e2f27a2u, 0x80e1f92a0511697eu},
    {0xcbec14fef2727c5cu, 0xf4907c8f45ebf6ddu},
    {0xce248c151f8480e3u, 0xe235838f95f2c6edu},
    {0xd06333daef2b2594u, 0xd6d45c6559a4d502u},
    {0xd2a81d91f12ae45au, 0x12248e57c3de4028u},
    {0xd4f35aabcfedfa1fu, 0x5921deffa6262c5bu},
    {0xd744fccad69d6af4u, 0x39a68bb9902d3fdeu},
    {0xd99d15c278afd7b5u, 0xfe873deca3e12bacu},
    {0xdbfbb797daf23755u, 0x3d840d5a9e29aa64u},
    {0xde60f4825e0e9123u, 0xdd07a2d9e8466859u},
    {0xe0ccdeec2a94e111u, 0x065895048dd333cau},
    {0xe33f8972be8a5a51u, 0x09bfe90795980eedu},
    {0xe5b906e77c8348a8u, 0x1e5e8f4a4edbb0edu},
    {0xe8396a503c4bdc68u, 0x791790d0ac70c7deu},
    {0xeac0c6e7dd24392eu, 0xd02d75b3706e54fbu},
    {0xed4f301ed9942b84u, 0x600d2db6a64bfb12u},
    {0xefe4b99bdcdaf5cbu, 0x46561cf6948db913u},
    {0xf281773c59ffb139u, 0xe8980a9cc8f47a4bu},
    {0xf5257d152486cc2cu, 0x7b9d0c7aed980fc3u},
    {0xf7d0df730ad13bb8u, 0xfe90d496d60fb6ebu},
    {0xfa83b2db722a033au, 0x7c25bb14315d7fcdu},
    {0xfd3e0c0cf486c174u, 0x853f3a5931e0ee03u},
};

// 1/(n + 1) for n = 0…16, units of 2^-127: ln(1 + r)/r = Σ (−r)^n/(n + 1).
constexpr Word2 kLogCoefficients[17] = {
    {0x8000000000000000u, 0x0000000000000000u},
    {0x4000000000000000u, 0x0000000000000000u},
    {0x2aaaaaaaaaaaaaaau, 0xaaaaaaaaaaaaaaabu},
    {0x2000000000000000u, 0x0000000000000000u},
    {0x1999999999999999u, 0x999999999999999au},
    {0x1555555555555555u, 0x5555555555555555u},
    {0x1249249249249249u, 0x2492492492492492u},
    {0x1000000000000000u, 0x0000000000000000u},
    {0x0e38e38e38e38e38u, 0xe38e38e38e38e38eu},
    {0x0cccccccccccccccu, 0xcccccccccccccccdu},
    {0x0ba2e8ba2e8ba2e8u, 0xba2e8ba2e8ba2e8cu},
    {0x0aaaaaaaaaaaaaaau, 0xaaaaaaaaaaaaaaabu},
    {0x09d89d89d89d89d8u, 0x9d89d89d89d89d8au},
    {0x0924924924924924u, 0x9249249249249249u},
    {0x0888888888888888u, 0x8888888888888889u},
    {0x0800000000000000u, 0x0000000000000000u},
    {0x0787878787878787u, 0x8787878787878788u},
};

constexpr double kLogTail[17] = {
    1.0,
    0.5,
    0.3333333333333333,
    0.25,
    0.2,
    0.16666666666666666,
    0.14285714285714285,
    0.125,
    0.1111111111111111,
    0.1,
    0.09090909090909091,
    0.08333333333333333,
    0.07692307692307693,
    0.07142857142857142,
    0.06666666666666667,
    0.0625,
    0.058823529411764705,
};

// For the cell c = 1 + j/128, j = -32…64: an inverse of 16 bits,
// I = round(2^16/c), so that m·I/2^16 − 1 is exact and small, and −ln(I/2^16).
constexpr std::uint32_t kLogInverses[97] = {
    87381, 86480, 85598, 84733, 83886, 83056, 82241, 81443,
    80660, 79892, 79138, 78398, 77672, 76960, 76260, 75573,
    74898, 74235, 73584, 72944, 72316, 71698, 71090, 70493,
    69905, 69327, 68759, 68200, 67650, 67109, 66576, 66052,
    65536, 65028, 64528, 64035, 63550, 63072, 62602, 62138,
    61681, 61231, 60787, 60350, 59919, 59494, 59075, 58662,
    58254, 57852, 57456, 57065, 56680, 56299, 55924, 55554,
    55188, 54828, 54471, 54120, 53773, 53431, 53092, 52759,
    52429, 52103, 51782, 51464, 51150, 50840, 50534, 50231,
    49932, 49637, 49345, 49056, 48771, 48489, 48210, 47935,
    47663, 47393, 47127, 46864, 46603, 46346, 46091, 45839,
    45590, 45344, 45100, 44859, 44620, 44384, 44151, 43919,
    43691,
};
// −ln(I/2^16) = ±S·2^(E − 127), negative for the cells below 1 (zero at 1).
constexpr Word2 kLogSignificands[97] = {
    {0x934a908996dc9117u, 0x343108f1c10b47b7u},
    {0x8dfc0b1aaf5c9dedu, 0x4ebfbcf47727cf22u},
    {0x88bc64113ee3def0u, 0x4704b28e416b8694u},
    {0x83891f02507f0dffu, 0x86da0dc718235264u},
    {0xfcc8a3659b9bcbd7u, 0x74b689dab20f9342u},
    {0xf299f7fef080a291u, 0x35f211264e5fe186u},
    {0xe880ef9315d3d7e4u, 0x6f5f9e26bdc1dfb3u},
    {0xde84e1c1d0fd69f9u, 0x2d285f8a96b64a27u},
    {0xd4a069e436cf20ceu, 0xb3a912b6c8ec44c8u},
    {0xcad476e7638c0ff6u, 0xd0021ca672ea3649u},
    {0xc11eab2a809e0f28u, 0xef9163dd4727bb97u},
    {0xb77fe45b9c35db28u, 0x89e3e08aaaa611a9u},
    {0xadf9035a81ed8a86u, 0xbe42125b879e39f7u},
    {0xa48aec197dab0c47u, 0xfe50c2797531ef98u},
    {0x9b2fa580aa80b167u, 0xebc4063ee8a8643bu},
    {0x91eb61524d480d1eu, 0x5a7e62f6fc48a91cu},
    {0x88bb74111f23d99cu, 0x4604ba5b0e60dbe8u},
    {0xff4139ce2f1afc30u, 0x47c45e46a5f4ef46u},
    {0xed373b1be23507d5u, 0x92a38354f1f16ef4u},
    {0xdb53446cdad8baffu, 0x9df12b2c0b81c98du},
    {0xc99df2ea3a4c6970u, 0xe0d5227001cedea1u},
    {0xb80a385683c74726u, 0xaa273674e906b794u},
    {0xa6994ae8faf5637du, 0x3e7b6f091be191a0u},
    {0x9553d5215f2d6738u, 0x191c5f1bef1cc4eeu},
    {0x842c45acedd0341au, 0x754034fd55751afeu},
    {0xe6567e6e1b762f58u, 0x00827f898e2ae387u},
    {0xc4a410a4f11a1902u, 0x13e2f75edce19f36u},
    {0xa33476a1671f4c0eu, 0xfcb6c16807c53e35u},
    {0x8209ec4f3222232bu, 0x648a59513bbc63d4u},
    {0xc24d6945fe15fac2u, 0x8466c6fcb2db76edu},
    {0x80fab2c39ac20fa4u, 0xdf25d6989f44338cu},
    {0x807eabac3ef3891bu, 0xbb8196d23bef690au},
    {0, 0},
    {0xfefd5358933c478cu, 0x65f4c7397f1f478du},
    {0xfdf54589e01ec927u, 0xb17e4e134e0cd8f8u},
    {0xbdce983f31c8e520u, 0xec779f049a49c34au},
    {0xfc16d873d1980312u, 0x729348e8f5650c3cu},
    {0x9cf83dd075eb129du, 0x642e5777eaf3f02cu},
    {0xbb9b47b358e75591u, 0xd9053ce841ff5241u},
    {0xda142b89080def25u, 0xbee05805973b9e90u},
    {0xf8508600931532b6u, 0x90fa3621d10f03afu},
    {0x8b2747757ae6f3f3u, 0xd74a54fb41cd3fd0u},
    {0x9a0edcb0dece8495u, 0x76c65d2d134cb922u},
    {0xa8d599f89f01e32bu, 0x4262a3c2a6716a82u},
    {0xb7835457d45a2f19u, 0xdd6a958b2f7f18b3u},
    {0xc6174eb21118e7feu, 0x18d63d658c2dcebau},
    {0xd490c9d2c4eb030au, 0x6480b552ff0ce4f9u},
    {0xe2ef047bb079d92bu, 0x70ffc0e2b071203au},
    {0xf13a3b71979739fau, 0x00eaaa2106171159u},
    {0xff68c99000563bacu, 0x45ffabc9526279bdu},
    {0x86bcf3e6a472d08au, 0x11e1278e9e07a457u},
    {0x8dbafea9d3051983u, 0x6cff02104b08cb31u},
    {0x94a997c11fa9150au, 0xda8e32872f556648u},
    {0x9b91a9015a03c002u, 0xd6c75497a747221du},
    {0xa2699b665de8f353u, 0xf420dd19531284d8u},
    {0xa935bf1d4fc1ad3fu, 0x79a92c39683710dfu},
    {0xaffa83855c9ea398u, 0xf565a5c191b10b29u},
    {0xb6ae1f3983109cf8u, 0x18d9389e46143d0au},
    {0xbd5e981131e88ad3u, 0x8d47bedf7b6b2fd7u},
    {0xc3fd432908488496u, 0x559e6143aeddf962u},
    {0xca9374e7af35a4ffu, 0x5f000f1ffc09a94bu},
    {0xd11c08ff8272f75cu, 0x4ec6814c95610963u},
    {0xd7a08a74a7ffd386u, 0x8ca1d546e049896cu},
    {0xde11eba212ee71feu, 0xdedebb7b0eec7397u},
    {0xe47ebe3cf4d1080bu, 0xda6ba20f754f3477u},
    {0xeae1d35a91648d67u, 0x9375389339631f1au},
    {0xf135db720c16e7dcu, 0xc96655486a26b01eu},
    {0xf784ae5ef4c9b050u, 0xc743a1ac1b2c2770u},
    {0xfdc9036af3f1547fu, 0xff89b71208b87316u},
    {0x82014ca5a78206e1u, 0xbe89b05a8e3cd9efu},
    {0x85189713b0c7172fu, 0xa08a08955e9fc838u},
    {0x882cdbcd815aab31u, 0xa2cb6bd8c5e30d42u},
    {0x8b3b655d6d3072c7u, 0x9169564c7b609e19u},
    {0x8e44120b6c73d073u, 0xc66839fcfefa8533u},
    {0x914967de975b270au, 0x95a5c55734932466u},
    {0x944b509f04351da0u, 0x4fc2d2a4c614b050u},
    {0x974705d7092984e0u, 0x10f386d2eb515e70u},
    {0x9a3f18d4c5cea6cdu, 0xe5e6f3a12aa6f2fcu},
    {0x9d3372ab926f67d0u, 0x2e8b22a058432151u},
    {0xa021403439c31d82u, 0x05f377027257a535u},
    {0xa30b1e1146f5ea3du, 0xc4b7092b3e0588a0u},
    {0xa5f3b8abde490f4du, 0x61c8a5199104cc43u},
    {0xa8d574396fd1684eu, 0x7495b1a802388b98u},
    {0xabb2f8ba4ed359a4u, 0xd83e4faa5b505b78u},
    {0xae8efdfb088e6c1bu, 0x214d328fec1eda59u},
    {0xb163cf95d34ca901u, 0xfb05e5ae9d43386au},
    {0xb436f8f4f9b57e0du, 0xed68671994dde3beu},
    {0xb7059151abd33981u, 0x236179cbefca0220u},
    {0xb9cf7fb602803de7u, 0x14eaa099061ef1d0u},
    {0xbc94aafefa3d1136u, 0x04a7950f96913c4fu},
    {0xbf57e1dc167e1b30u, 0x47da684fdb197f92u},
    {0xc2162ad0fe1cb904u, 0x537d88b4061fb2fcu},
    {0xc4d25c362e12deadu, 0x3b4c0944474e8e79u},
    {0xc7897439c3163e9bu, 0x66795610789cc8d4u},
    {0xca3b58e171c7a8f3u, 0xa7225406aec48772u},
    {0xccede80920887e7du, 0x015f66c50e807302u},
    {0xcf981f663cc24a40u, 0x67165af17b5dd847u},
};
constexpr std::int8_t kLogExponents[97] = {
    -2, -2, -2, -2, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3,
    -3, -4, -4, -4, -4, -4, -4, -4, -4, -5, -5, -5, -5, -6, -6, -7,
    0, -8, -7, -6, -6, -5, -5, -5, -5, -4, -4, -4, -4, -4, -4, -4,
    -4, -4, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3,
    -3, -3, -3, -3, -3, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
    -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
    -2,
};

// π/2 in three parts, of 64, 64 and 128 bits (q times either of the first
// two exact for |q| < 2^63); π/4, π/2, π and 2/π whole.
constexpr Float128 kHalfPiHigh = {false, 0, {0xc90fdaa22168c234u, 0x0000000000000000u}};
constexpr Float128 kHalfPiMiddle = {false, -64, {0xc4c6628b80dc1cd1u, 0x0000000000000000u}};
constexpr Float128 kHalfPiLow = {false, -130, {0xa4093822299f31d0u, 0x082efa98ec4e6c89u}};
constexpr Float128 kQuarterPi = {false, -1, {0xc90fdaa22168c234u, 0xc4c6628b80dc1cd1u}};
constexpr Float128 kTwoOverPi = {false, -1, {0xa2f9836e4e441529u, 0xfc2757d1f534ddc1u}};
// 1/√π, for erfc.
constexpr Float128 kInverseSqrtPi = {false, -1, {0x906eba8214db688du, 0x71d48a7f6bfec344u}};
constexpr Float128 kHalfPi = {false, 0, {0xc90fdaa22168c234u, 0xc4c6628b80dc1cd1u}};
constexpr Float128 kPi = {false, 1, {0xc90fdaa22168c234u, 0xc4c6628b80dc1cd1u}};
constexpr int kSineDegree = 16;
constexpr int kAtanStep = 64;
constexpr int kAtanDegree = 10;

// 1/(2n + 1)! and 1/(2n)! for n = 0…16, units of 2^-127: sin r = r·Σ (−r²)^n/(2n + 1)!,
// cos r = Σ (−r²)^n/(2n)!.
constexpr Word2 kSineCoefficients[17] = {
    {0x8000000000000000u, 0x0000000000000000u},
    {0x1555555555555555u, 0x5555555555555555u},
    {0x0111111111111111u, 0x1111111111111111u},
    {0x0006806806806806u, 0x8068068068068068u},
    {0x0000171de3a556c7u, 0x338faac1c88e5001u},
    {0x00000035cc8acfeau, 0x89c71fce8fc97070u},
    {0x000000005849184eu, 0xa1b425f28e0cc749u},
    {0x00000000006b9fcfu, 0x9ccee07c476195acu},
    {0x000000000000654bu, 0x1dc0c2b529ac9814u},
    {0x000000000000004bu, 0xd26d1a05055c9328u},
    {0x0000000000000000u, 0x2e371dedb9eae318u},
    {0x0000000000000000u, 0x001761b41316381au},
    {0x0000000000000000u, 0x000009f9e66e8b30u},
    {0x0000000000000000u, 0x00000003a356385cu},
    {0x0000000000000000u, 0x0000000001259f99u},
    {0x0000000000000000u, 0x00000000000050d3u},
    {0x0000000000000000u, 0x0000000000000014u},
};
constexpr Word2 kCosineCoefficients[17] = {
    {0x8000000000000000u, 0x0000000000000000u},
    {0x4000000000000000u, 0x0000000000000000u},
    {0x0555555555555555u, 0x5555555555555555u},
    {0x002d82d82d82d82du, 0x82d82d82d82d82d8u},
    {0x0000d00d00d00d00u, 0xd00d00d00d00d00du},
    {0x0000024fc9f6ef13u, 0xeb8e5de02da7d4cdu},
    {0x000000047bb63bfeu, 0x3625ed5136a61eb4u},
    {0x00000000064e5d2au, 0x301f27482eb7c517u},
    {0x000000000006b9fcu, 0xf9ccee07c476195bu},
    {0x00000000000005a0u, 0x9e18ee5f65deec01u},
    {0x0000000000000003u, 0xca8574804044a0f5u},
    {0x0000000000000000u, 0x0219c72db6ff0a53u},
    {0x0000000000000000u, 0x0000f96780cb97acu},
    {0x0000000000000000u, 0x000000623a17f1a9u},
    {0x0000000000000000u, 0x000000002143144cu},
    {0x0000000000000000u, 0x000000000009c996u},
    {0x0000000000000000u, 0x0000000000000287u},
};

// 1/(2n + 1) for n = 0…10, units of 2^-127: atan w = w·Σ (−w²)^n/(2n + 1).
constexpr Word2 kAtanCoefficients[11] = {
    {0x8000000000000000u, 0x0000000000000000u},
    {0x2aaaaaaaaaaaaaaau, 0xaaaaaaaaaaaaaaabu},
    {0x1999999999999999u, 0x999999999999999au},
    {0x1249249249249249u, 0x2492492492492492u},
    {0x0e38e38e38e38e38u, 0xe38e38e38e38e38eu},
    {0x0ba2e8ba2e8ba2e8u, 0xba2e8ba2e8ba2e8cu},
    {0x09d89d89d89d89d8u, 0x9d89d89d89d89d8au},
    {0x0888888888888888u, 0x8888888888888889u},
    {0x0787878787878787u, 0x8787878787878788u},
    {0x06bca1af286bca1au, 0xf286bca1af286bcau},
    {0x0618618618618618u, 0x6186186186186186u},
};
constexpr double kAtanTail[11] = {
    1.0,
    0.3333333333333333,
    0.2,
    0.14285714285714285,
    0.1111111111111111,
    0.09090909090909091,
    0.07692307692307693,
    0.06666666666666667,
    0.058823529411764705,
    0.05263157894736842,
    0.047619047619047616,
};
// atan(j/64) = S·2^(E − 127) for j = 0…64 (zero at 0).
constexpr Word2 kAtanSignificands[65] = {
    {0, 0},
    {0xfffaaadddb94d5bbu, 0xe78c564015f76048u},
    {0xffeaaddd4bb12542u, 0x779d776dda8c6214u},
    {0xbfdc0c2186d14fcfu, 0x220e10d61df56ec7u},
    {0xffaaddb967ef4e36u, 0xcb2792dc0e2e0d51u},
    {0x9facf873e2aceb58u, 0x99c50bbf08e6cdf6u},
    {0xbf70c13017887460u, 0x93567e784cf83676u},
    {0xdf1cf5f3783e1befu, 0x71e5340b30e5d9efu},
    {0xfeadd4d5617b6e32u, 0xc897989f3e888ef8u},
    {0x8f0fd7d821b93725u, 0xbd37592983a0af9au},
    {0x9eb77746331362c3u, 0x47619d250360fe85u},
    {0xae4c08f1f6134efau, 0xb54d3fef0c2de994u},
    {0xbdcbda5e72d81134u, 0x7b0b4f881c9c7488u},
    {0xcd35474b643130e7u, 0xb00f3da1a46eeb3bu},
    {0xdc86ba9493051022u, 0xf621a5c1cb552f03u},
    {0xebbeaef902b9b38cu, 0x91a2a68b2fbd78e8u},
    {0xfadbafc96406eb15u, 0x6dc79ef5f7a217e6u},
    {0x84ee2cbec31b12c5u, 0xc8e721970cabd3a3u},
    {0x8c5fad185f8bc130u, 0xca4748b1bf88298du},
    {0x93c1b902bf7a2df1u, 0x064592406fe1447au},
    {0x9b13b9b83f5e5e69u, 0xc5abb498d27af328u},
    {0xa25521b615784d45u, 0x4378754988b8d9e3u},
    {0xa9856cca8e6a4edau, 0x99b7f77bf7d9e8c1u},
    {0xb0a420184e7f0cb1u, 0xb51d51dc200a0fc3u},
    {0xb7b0ca0f26f78473u, 0x8aa32122dcfe4483u},
    {0xbeab025b1d9fbad3u, 0x910b856493411026u},
    {0xc59269ca50d92b6du, 0xa1746e91f50a28deu},
    {0xcc66aa2a6b58c33cu, 0xd9311fa14ed9b7c4u},
    {0xd327761e611fe5b6u, 0x427c95e9001e7136u},
    {0xd9d488ed32e3635cu, 0x30f6394a0806345du},
    {0xe06da64a764f7c67u, 0xc631ed96798cb804u},
    {0xe6f29a19609a84bau, 0x60b77ce1ca6dc2c8u},
    {0xed63382b0dda7b45u, 0x6fe445ecbc3a8d03u},
    {0xf3bf5bf8bad1a21cu, 0xa7b837e686adf3fau},
    {0xfa06e85aa0a0be5cu, 0x66d23c7d5dc8ecc2u},
    {0x801ce39e0d205c99u, 0xa6d6c6c54d938596u},
    {0x832bf4a6d9867e2au, 0x4b6a09cb61a515c1u},
    {0x8630a2dada1ed065u, 0xd3e84ed5013ca37eu},
    {0x892aecdfde9547b5u, 0x094478fc472b4afcu},
    {0x8c1ad445f3e09b8cu, 0x439d801860205921u},
    {0x8f005d5ef7f59f9bu, 0x5c835e1665c43748u},
    {0x91db8f1664f350e2u, 0x10e4f9c1126e0220u},
    {0x94ac72c9847186f6u, 0x18c4f393f78a32f9u},
    {0x97731420365e538bu, 0xabd3fe19f1aeb6b3u},
    {0x9a2f80e671bdda20u, 0x4226f8e2204ff3bdu},
    {0x9ce1c8e6a0b8cdb9u, 0xf799c4e8174cf11cu},
    {0x9f89fdc4f4b7a1ecu, 0xf8b492644f0701e0u},
    {0xa22832dbcadaae08u, 0x92fe9c08637af0e6u},
    {0xa4bc7d1934f70924u, 0x19a87f2a457dac9fu},
    {0xa746f2ddb7602294u, 0x67b7d66f2d74e019u},
    {0xa9c7abdc4830f5c8u, 0x916a84b5be7933f6u},
    {0xac3ec0fb997dd6a1u, 0xa36273a56afa8ef4u},
    {0xaeac4c38b4d8c080u, 0x14725e2f3e52070au},
    {0xb110688aebdc6f6au, 0x43d65788b9f6a7b5u},
    {0xb36b31c91f043691u, 0x590141744462f93au},
    {0xb5bcc49059ecc4afu, 0xf8f3cee75e3907d5u},
    {0xb8053e2bc2319e73u, 0xcb2da55210a4443du},
    {0xba44bc7dd470782fu, 0x654c2cb10942e386u},
    {0xbc7b5deae98af280u, 0xd4113006e80fb290u},
    {0xbea94144fd049aacu, 0x1043c5e755282e7du},
    {0xc0ce85b8ac526640u, 0x89dd62c46e92fa25u},
    {0xc2eb4abb661628b5u, 0xb373fe45c61bb9fbu},
    {0xc4ffaffabf8fbd54u, 0x8cb43d10bc9e0221u},
    {0xc70bd54ce602ee13u, 0xe7d54fbd09f2be38u},
    {0xc90fdaa22168c234u, 0xc4c6628b80dc1cd1u},
};
constexpr std::int8_t kAtanExponents[65] = {
    0, -7, -6, -5, -5, -4, -4, -4, -4, -3, -3, -3, -3, -3, -3, -3,
    -3, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
    -2, -2, -2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1,
};

} // namespace distrib::soft::tables
