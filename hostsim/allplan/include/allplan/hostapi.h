// Export marker of the simulated host's API library.
#pragma once

#if defined(_WIN32)
#if defined(ALLPLANHOST_BUILDING)
#define ALLPLANHOST_API __declspec(dllexport)
#else
#define ALLPLANHOST_API __declspec(dllimport)
#endif
#else
#define ALLPLANHOST_API __attribute__((visibility("default")))
#endif
