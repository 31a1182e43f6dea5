// Force-included into release builds (TARNEL_PORTABLE): the maths functions bound to
// their oldest symbol versions. glibc 2.29 gave exp, exp2, log, log2 and pow new versions (the same
// results, without the old error handling wrappers' overhead); binding to the old ones
// lets the binaries load on glibc 2.28 systems too, and on newer ones they reach the same
// implementation through the compatibility wrapper.
#pragma once
#if defined(__x86_64__) && defined(__linux__)
__asm__(".symver exp,exp@GLIBC_2.2.5");
__asm__(".symver exp2,exp2@GLIBC_2.2.5");
__asm__(".symver log,log@GLIBC_2.2.5");
__asm__(".symver log2,log2@GLIBC_2.2.5");
__asm__(".symver pow,pow@GLIBC_2.2.5");
#endif
