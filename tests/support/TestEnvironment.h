#pragma once

// Prepares the environment of a test program before its Qt application exists: the test servers
// are those of this build unless KLADDE_TEST_SERVERS names others, and windows, the tests' own
// and those of the programs they start, need no display unless QT_QPA_PLATFORM names one.
// REQUIRES: called first thing in main.
void PrepareTestEnvironment();
