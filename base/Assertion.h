// Assertions of the library modules: a failed one reports its expression
// text, source file and line through the installed handler. The default
// handler writes the report to the standard error stream and aborts; a test
// may install its own handler to observe a misuse and let the code go on.
// Always compiled in, whatever the build type.
#pragma once

// Called with the failed expression's text, the source file and the line.
typedef void (*AssertionHandler)(const char* expression, const char* file, int line);

// Installs `handler` (null restores the default) and returns the previous one.
AssertionHandler SetAssertionHandler(AssertionHandler handler);
// Reports a failed assertion through the installed handler.
void AssertionFailed(const char* expression, const char* file, int line);

#define ASSERTION(expression) ((expression) ? static_cast<void>(0) : AssertionFailed(#expression, __FILE__, __LINE__))
