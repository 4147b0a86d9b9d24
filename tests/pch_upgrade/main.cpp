// Prints what the precompiled header says; this file includes nothing of it.
#include <cstdio>

int main() { std::printf("%d\n", SYSTEM_VALUE); }
