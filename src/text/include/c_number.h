#pragma once

#include <cstddef>

// Numbers in texts (states, parameter texts, the editor's figures) are always written and
// read with a decimal point, whatever locale the host process has switched to: hosts
// built on Qt call setlocale(LC_ALL, "") at start-up, and a project saved in one locale
// must load in every other.
namespace tarnel {

// snprintf in the "C" locale.
int printC(char* out, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));

// strtod in the "C" locale: leading white space skipped, trailing characters left to
// `end`, 0 when nothing converts.
double parseC(const char* text, char** end = nullptr);

}  // namespace tarnel
