#pragma once

// DOVRIN_ADDRESS_SANITIZER is 1 in a build checked by the address sanitizer. g++ says so with
// __SANITIZE_ADDRESS__; clang 14 (the checking build's compiler) defines no such macro and
// answers only through __has_feature, so a test of __SANITIZE_ADDRESS__ alone is silently false
// there.
#if defined(__SANITIZE_ADDRESS__)
#define DOVRIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOVRIN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef DOVRIN_ADDRESS_SANITIZER
#define DOVRIN_ADDRESS_SANITIZER 0
#endif
