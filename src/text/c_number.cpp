#include "c_number.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace tarnel {

namespace {

// Made once and never freed; null only if the C library cannot make it, and then the
// process locale is used as it is.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

}  // namespace

int printC(char* out, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const locale_t c = cLocale();
    const locale_t previous = c ? uselocale(c) : locale_t(nullptr);  // this thread only
    const int n = std::vsnprintf(out, capacity, format, args);
    if (c) uselocale(previous);
    va_end(args);
    return n;
}

double parseC(const char* text, char** end) {
    const locale_t c = cLocale();
    return c ? strtod_l(text, end, c) : std::strtod(text, end);
}

}  // namespace tarnel
