#pragma once
// Lane shuffles of GCC vector types, written once for every compiler the project builds
// with. __builtin_shufflevector arrived in GCC 12; the older GCC that builds the release
// binaries for older systems has __builtin_shuffle with a mask vector instead. Both move
// lanes only, so the results are the same bit for bit.
//
//   TARNEL_SHUFFLE(Mask, a, b, i...)      lanes of a (0..n-1) and b (n..2n-1), picked by i
//   TARNEL_SHUFFLE_JOIN(Mask, a, b, i...) the same when a and b are half as wide as the
//                                         result; needs join(a, b) in scope (a then b)
#if defined(__clang__) || __GNUC__ >= 12
#define TARNEL_SHUFFLE(Mask, a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#define TARNEL_SHUFFLE_JOIN(Mask, a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define TARNEL_SHUFFLE(Mask, a, b, ...) __builtin_shuffle(a, b, (Mask){__VA_ARGS__})
#define TARNEL_SHUFFLE_JOIN(Mask, a, b, ...) __builtin_shuffle(join(a, b), (Mask){__VA_ARGS__})
#endif
